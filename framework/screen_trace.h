// What the game shows, for the game-state report (app/trace.h): the screen
// named from the modes the dispatch and the screens keep, and the start and
// end of a run, each reported once when it changes.
#pragma once

// The name of what the current update shows: loading, front, difficulty,
// options, credits, name, play, paused or over.
const char* zamp_ScreenName();
// Reports, at the end of an update, what changed since the last call.
void zamp_TraceScreen();
// Forgets what was reported (a new start reports the screen again).
void zamp_ResetScreenTrace();
