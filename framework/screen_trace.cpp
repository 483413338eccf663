// What the game shows, for the game-state report (see screen_trace.h).
#include "framework/screen_trace.h"

#include <cstring>

#include "app/trace.h"
#include "framework/game_state.h"

namespace {

constexpr int kPage = 0; // menu-state slot: 1 front page, 2 difficulty page

const char* lastScreen = nullptr; // reported last; null before the first report
bool wasRunning = false;          // a run was under way at the last report
bool wasEnding = false;           // that run was ending

bool Running() {
    return bb_zamp_ZAMP_GameMode == 10 || bb_zamp_ZAMP_GameMode == 11;
}

} // namespace

const char* zamp_ScreenName() {
    if (bb_zamp_ZAMP_Loader > 0) return "loading";
    switch (bb_zamp_ZAMP_OptCred) {
    case 1:
        return "options";
    case 2:
        return "credits";
    case 3:
        return "name";
    default:
        break;
    }
    if (Running()) {
        if (bb_zamp_ZAMP_EndofGame > 0) return "over";
        return bb_zamp_ZAMP_Paused == 1 ? "paused" : "play";
    }
    return bb_zamp_ZAMP_MenuPos[kPage] == 2 ? "difficulty" : "front";
}

void zamp_TraceScreen() {
    if (!TraceOn()) return;
    const bool running = Running();
    const bool ending = running && bb_zamp_ZAMP_EndofGame > 0;
    if (running && !wasRunning) TraceEvent("run start %d", bb_zamp_ZAMP_GameType);
    if (ending && !wasEnding) TraceEvent("run end %d", bb_zamp_ZAMP_EndReason);
    wasRunning = running;
    wasEnding = ending;
    const char* screen = zamp_ScreenName();
    if (!lastScreen || std::strcmp(screen, lastScreen) != 0) TraceEvent("screen %s", screen);
    lastScreen = screen;
}

void zamp_ResetScreenTrace() {
    lastScreen = nullptr;
    wasRunning = false;
    wasEnding = false;
}
