// The long-session figures line (see soak_stats.h); empty unless TD_SOAK_STATS.
#include "framework/soak_stats.h"

#ifdef TD_SOAK_STATS

#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <string>

#include "framework/game_state.h"
#include "runtime/gc.h"

namespace {

using Clock = std::chrono::steady_clock;

// The screen state a driver steers by; a change prints a line at once.
struct ScreenState {
    // page, fsel and dsel come from menu slots 0..2, psel from slot 40 and osel from slot 49; over
    // holds bb_zamp_ZAMP_OptCred.
    int mode, over, loading, page, fsel, dsel, paused, psel, osel, ending;
    bool operator!=(const ScreenState& o) const {
        return mode != o.mode || over != o.over || loading != o.loading || page != o.page || fsel != o.fsel ||
               dsel != o.dsel || paused != o.paused || psel != o.psel || osel != o.osel || ending != o.ending;
    }
};

ScreenState Current() {
    const Array<int>& m = bb_zamp_ZAMP_MenuPos;
    // A menu array too short for the slots yields an all-zero state rather than a read past its
    // end.
    if (m.Length() < kZampMenuPosSize) return {};
    return {bb_zamp_ZAMP_GameMode,
            bb_zamp_ZAMP_OptCred,
            bb_zamp_ZAMP_Loader > 0 ? 1 : 0,
            m[0],
            m[1],
            m[2],
            bb_zamp_ZAMP_Paused,
            m[40],
            m[49],
            bb_zamp_ZAMP_EndofGame > 0 ? 1 : 0};
}

bool started = false;
Clock::time_point start, lastFrame, lastLine;
ScreenState lastState;
std::string frameTimes; // tenths of a millisecond, comma-separated, since the last line

// Bytes the C heap has handed out: the arenas' blocks and the large blocks it maps on its own.
size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void PrintLine(Clock::time_point now, const ScreenState& s) {
    const double t = std::chrono::duration<double>(now - start).count();
    const long live = static_cast<long>(gc_alloced_bytes) - gc_new_bytes;
    std::printf("td-soak t=%.3f mode=%d over=%d loader=%d page=%d fsel=%d dsel=%d paused=%d psel=%d osel=%d "
                "end=%d why=%d type=%d lives=%d live=%ld alloced=%d new=%d free=%d ext=%d heap=%zu ft=%s\n",
                t, s.mode, s.over, bb_zamp_ZAMP_Loader, s.page, s.fsel, s.dsel, s.paused, s.psel, s.osel,
                bb_zamp_ZAMP_EndofGame, bb_zamp_ZAMP_EndReason, bb_zamp_ZAMP_GameType,
                static_cast<int>(bb_zamp_plr.Length() > 51 ? bb_zamp_plr[51] : 0.0f), live, gc_alloced_bytes,
                gc_new_bytes, gc_free_bytes, gc_ext_new_bytes.load(), HeapInUse(), frameTimes.c_str());
    std::fflush(stdout);
    // Frame times are cleared after each line, so every line lists only the frames since the
    // previous one.
    frameTimes.clear();
    lastLine = now;
}

} // namespace

void zamp_SoakStatsFrame() {
    const Clock::time_point now = Clock::now();
    // The first call prints a baseline line and records no frame time, because there is no earlier
    // frame to measure from.
    if (!started) {
        started = true;
        start = lastFrame = lastLine = now;
        // Reserving 4096 characters lets about a second of frame times be appended without
        // regrowing the string.
        frameTimes.reserve(4096);
        lastState = Current();
        PrintLine(now, lastState);
        return;
    }
    // Times are stored in tenths of a millisecond: a 16.7 ms frame is 16700 microseconds, stored
    // as 167.
    const long tenths = std::chrono::duration_cast<std::chrono::microseconds>(now - lastFrame).count() / 100;
    lastFrame = now;
    if (!frameTimes.empty()) frameTimes += ',';
    frameTimes += std::to_string(tenths);

    const ScreenState s = Current();
    // A line is printed on any screen-state change, or on the first frame a second or more after
    // the last line. Because this runs once per frame, a stalled game prints nothing.
    if (s != lastState || now - lastLine >= std::chrono::seconds(1)) {
        lastState = s;
        PrintLine(now, s);
    }
}

#endif
