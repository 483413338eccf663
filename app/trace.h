// The game-state report: one plain line per thing the game has done, written
// only when asked for, so that a driver (the end-to-end tests, a person
// watching a run) can wait on the game's own progress instead of on time.
//
// The environment setting TUMBLEDRIFT_TRACE names where it goes, read once at
// start-up: a file (made, or emptied), or "-" / "stdout" for standard output.
// Every line is flushed as it is written. The lines:
//
//   update <n>               the nth update has finished
//   key <code> down|up       a key event reached the game (the host's key code)
//   screen <name>            what the update showed changed: loading, front,
//                            difficulty, options, credits, name, play, paused, over
//   run start <type>         a run began (1 Easy, 2 Normal, 3 Hard)
//   run end <reason>         a run is ending (0 lives exhausted, 2 quit from the pause menu)
//   save done|failed         a save of the record finished
//   online sent              a score exchange went out
//   online answered <status> the exchange ended: the HTTP status, -1 when no answer came
//   fullscreen on|off        the game asked for full screen or the window
//
// Without the setting each report is one test of a null pointer.
#pragma once

// Starts the report at the place `where` names (see above); null or empty
// stops it. A file that cannot be made prints one line on standard error and
// the game goes on without a report. The update count starts again from 0.
void TraceOpen(const char* where);
// Starts the report where TUMBLEDRIFT_TRACE says.
void TraceOpenFromEnvironment();
// Ends the report (its file is closed).
void TraceClose();
// Whether a report is being written.
bool TraceOn();
// One line, printf-style without the line feed.
void TraceEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Counts a finished update and reports it.
void TraceUpdate();
