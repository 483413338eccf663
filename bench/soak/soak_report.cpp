/*
 * Turns what a long session gathered into a printed summary and a pass or fail verdict. The driver
 * feeds every figures line to Recorder::OnStatus, which keeps the frame times, counts events from
 * changes of the screen state against the previous line, counts sweeps and tracks the largest free
 * list. Memory samples arrive separately through AddSample, read from /proc by ReadProcessMemory.
 * Report prints the counts, the memory and collector figures, a per-bucket series and frame-time
 * percentiles, then asks JudgeFlatness for the verdict.
 */
#include "bench/soak/soak_report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace td_soak {

namespace {

// Only for byte counts; the kB figures from /proc are divided by 1024 directly instead.
double MiB(int64_t bytes) {
    return bytes / 1048576.0;
}

// Takes a copy so sorting leaves the caller's order alone. For an even count it picks the upper
// middle: {1, 2, 3, 4} gives index 2, so 3. Empty gives 0.
int64_t Median(std::vector<int64_t> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Least-squares slope of y over x (units of y per unit of x).
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
    // Fewer than two points, or all x equal (sxx is 0), give a slope of 0 instead of a division by
    // zero.
    const size_t n = x.size();
    if (n < 2) return 0;
    double mx = 0, my = 0;
    for (size_t i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < n; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
    }
    return sxx > 0 ? sxy / sxx : 0;
}

// Nearest-rank percentile of sorted values, in milliseconds.
double Percentile(const std::vector<int>& sorted, double p) {
    if (sorted.empty()) return 0;
    // Rounds p % of the count up: p = 95 with 20 values gives 19 + 0.999999, so rank 19 and index
    // 18; with 10 values, 9.5 rounds up to rank 10.
    size_t rank = static_cast<size_t>(p / 100.0 * sorted.size() + 0.999999);
    // Keeps p = 0 on the first value and never runs past the last. The division by 10 turns tenths
    // of a millisecond into milliseconds.
    rank = std::min(std::max<size_t>(rank, 1), sorted.size());
    return sorted[rank - 1] / 10.0;
}

std::string Signed(double v, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.2f %s", v, unit);
    return text;
}

} // namespace

// Each status line is split into a key and its first number, in kB. True only when both keys were
// seen; if just one is found it is still written out but false is returned. A missing file, as for
// a process that has gone, gives false at once.
bool ReadProcessMemory(int pid, int64_t* rssKb, int64_t* hwmKb) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    if (!in) return false;
    bool rss = false, hwm = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key;
        int64_t kb = 0;
        words >> key >> kb;
        if (key == "VmRSS:") {
            *rssKb = kb;
            rss = true;
        } else if (key == "VmHWM:") {
            *hwmKb = kb;
            hwm = true;
        }
    }
    return rss && hwm;
}

Flatness JudgeFlatness(const std::vector<Sample>& samples, double duration) {
    Flatness f;
    // A fifth of the session, capped at 120 s: 300 s gives 60 s of warm-up, 1800 s gives 120 s.
    f.warmUp = std::min(120.0, duration / 5);
    std::vector<const Sample*> after;
    for (const Sample& s : samples) {
        if (s.elapsed >= f.warmUp) after.push_back(&s);
    }
    f.samples = static_cast<int>(after.size());
    if (after.empty()) return f;
    // The thirds are cut by time span, not by sample count. With a single sample, third is 0 and
    // that sample lands in both thirds, but enough stays false.
    const double from = after.front()->elapsed, to = after.back()->elapsed, third = (to - from) / 3;
    std::vector<int64_t> rssFirst, rssLast, liveFirst, liveLast;
    std::vector<double> minutes, rss, live;
    for (const Sample* s : after) {
        if (s->elapsed <= from + third) {
            rssFirst.push_back(s->rssKb);
            liveFirst.push_back(s->live);
        }
        if (s->elapsed >= to - third) {
            rssLast.push_back(s->rssKb);
            liveLast.push_back(s->live);
        }
        minutes.push_back(s->elapsed / 60);
        rss.push_back(static_cast<double>(s->rssKb));
        // Live bytes divided by 1024 so both slopes come out in KiB per minute.
        live.push_back(s->live / 1024.0);
    }
    f.enough = rssFirst.size() >= 3 && rssLast.size() >= 3;
    f.rssFirstKb = Median(rssFirst);
    f.rssLastKb = Median(rssLast);
    f.liveFirst = Median(liveFirst);
    f.liveLast = Median(liveLast);
    f.rssSlopeKbPerMin = Slope(minutes, rss);
    f.liveSlopeKbPerMin = Slope(minutes, live);
    // RSS moves with the driver's caches and the allocator's arenas: 4 MiB or 3 % is noise.
    // The collector's survivors depend only on what the screens hold: 512 KiB or 2 %.
    f.rssFlat = f.rssLastKb - f.rssFirstKb <= std::max<int64_t>(4096, f.rssFirstKb * 3 / 100);
    f.liveFlat = f.liveLast - f.liveFirst <= std::max<int64_t>(512 * 1024, f.liveFirst * 2 / 100);
    return f;
}

void Recorder::OnStatus(const GameStatus& s) {
    // Frame times are kept from every line, while the stored previous status drops its own copy
    // below.
    frameTimes_.insert(frameTimes_.end(), s.frameTime.begin(), s.frameTime.end());
    // What happened, from the changes of the screen state.
    if (havePrevious_) {
        const GameStatus& p = previous_;
        static const char* const kTypes[] = {"?", "Easy", "Normal", "Hard"};
        // Difficulty numbers outside 1..3 are counted under "?".
        if (s.mode == 10 && p.mode != 10)
            Count(std::string("run started ") + kTypes[s.type >= 1 && s.type <= 3 ? s.type : 0]);
        if (s.end > 0 && p.end == 0)
            Count(s.why == 0 ? "run lost all lives" : s.why == 2 ? "run quit" : "run ended otherwise");
        if (s.paused && !p.paused) Count("pause");
        // Only changes to overlays 1..3 are counted; closing one, or any other value, counts
        // nothing.
        if (s.over != p.over && s.over >= 1 && s.over <= 3) {
            static const char* const kOverlays[] = {"", "options opened", "credits opened",
                                                    "name entry opened"};
            Count(kOverlays[s.over]);
        }
        if (s.mode == 0 && p.mode != 0) Count("back at the menu");
    }
    previous_ = s;
    previous_.frameTime.clear();
    havePrevious_ = true;
    // A fall in newBytes is taken as one sweep; the first line only sets the reference, since
    // lastNew_ starts at -1.
    if (lastNew_ >= 0 && s.newBytes < lastNew_) ++sweeps_;
    lastNew_ = s.newBytes;
    maxFree_ = std::max(maxFree_, s.freeBytes);
}

bool Recorder::Report(std::ostream& out, double duration, bool gameKeptRunning,
                      const std::string& gameState) const {
    char line[512];
    out << "game: " << gameState << (gameKeptRunning ? " (it ran the whole session)" : " (IT DID NOT LAST)")
        << "\n";

    out << "actions:";
    for (const auto& kv : counts_)
        out << " " << kv.first << "=" << kv.second;
    out << "\n";

    // Without samples it fails before the series, frame times and flatness are printed.
    if (samples_.empty()) {
        out << "no memory samples\n";
        return false;
    }
    int64_t peakHwm = 0;
    for (const Sample& s : samples_)
        peakHwm = std::max(peakHwm, s.hwmKb);
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    std::snprintf(line, sizeof line,
                  "memory: RSS first %.1f MiB, peak %.1f MiB (VmHWM), final %.1f MiB; C heap first %.1f MiB, "
                  "final %.1f MiB\n",
                  first.rssKb / 1024.0, peakHwm / 1024.0, last.rssKb / 1024.0, MiB(first.heap),
                  MiB(last.heap));
    out << line;
    std::snprintf(
        line, sizeof line,
        "collector: live first %.2f MiB, final %.2f MiB; %d sweeps seen; at most %.2f MiB of garbage "
        "waiting to be destroyed\n",
        MiB(first.live), MiB(last.live), sweeps_, MiB(maxFree_));
    out << line;

    // The series, one row per minute (per 10 seconds for short sessions).
    const int bucket = duration >= 300 ? 60 : 10;
    out << "series (every " << bucket << " s): time, RSS max MiB, live MiB min..max, heap MiB at the end\n";
    for (size_t i = 0; i < samples_.size();) {
        const int index = static_cast<int>(samples_[i].elapsed / bucket);
        int64_t rssMax = 0, liveMin = INT64_MAX, liveMax = 0, heap = 0;
        for (; i < samples_.size() && static_cast<int>(samples_[i].elapsed / bucket) == index; ++i) {
            rssMax = std::max(rssMax, samples_[i].rssKb);
            liveMin = std::min(liveMin, samples_[i].live);
            liveMax = std::max(liveMax, samples_[i].live);
            heap = samples_[i].heap;
        }
        std::snprintf(line, sizeof line, "  %5d s  %7.1f  %7.2f..%-7.2f  %7.1f\n", index * bucket,
                      rssMax / 1024.0, MiB(liveMin), MiB(liveMax), MiB(heap));
        out << line;
    }

    std::vector<int> sorted = frameTimes_;
    std::sort(sorted.begin(), sorted.end());
    // Counts frames strictly above the threshold in tenths: over(330) means over 33.0 ms.
    const auto over = [&](int tenths) {
        return sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), tenths);
    };
    std::snprintf(
        line, sizeof line,
        "frame time over %zu frames: median %.1f ms, p95 %.1f ms, p99 %.1f ms, max %.1f ms; %ld over "
        "33 ms, %ld over 100 ms\n",
        sorted.size(), Percentile(sorted, 50), Percentile(sorted, 95), Percentile(sorted, 99),
        sorted.empty() ? 0.0 : sorted.back() / 10.0, static_cast<long>(over(330)),
        static_cast<long>(over(1000)));
    out << line;

    const Flatness f = JudgeFlatness(samples_, duration);
    std::snprintf(
        line, sizeof line,
        "flatness after a %.0f s warm-up (%d samples), median of the first third -> the last third:\n"
        "  RSS  %.2f -> %.2f MiB (%s; slope %+.1f KiB/min): %s\n"
        "  live %.2f -> %.2f MiB (%s; slope %+.1f KiB/min): %s\n",
        f.warmUp, f.samples, f.rssFirstKb / 1024.0, f.rssLastKb / 1024.0,
        Signed((f.rssLastKb - f.rssFirstKb) / 1024.0, "MiB").c_str(), f.rssSlopeKbPerMin,
        f.rssFlat ? "flat" : "GROWING", MiB(f.liveFirst), MiB(f.liveLast),
        Signed(MiB(f.liveLast - f.liveFirst), "MiB").c_str(), f.liveSlopeKbPerMin,
        f.liveFlat ? "flat" : "GROWING");
    out << line;
    if (!f.enough) out << "  (too few samples for a verdict)\n";
    // The game has to have lasted, and both memory figures must be flat on enough samples.
    const bool pass = gameKeptRunning && f.enough && f.rssFlat && f.liveFlat;
    out << "RESULT: " << (pass ? "PASS" : "FAIL") << "\n";
    return pass;
}

} // namespace td_soak
