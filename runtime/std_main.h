// Runtime start-up.
//
// The runtime cannot call up into the game, so the executable registers the
// program's two entry points (bbInit, which gives every module global its
// initial value and registers the roots, and bbMain, which creates the game
// object) before the host calls bb_std_main.
#pragma once

// The command line as passed to the program; only stored.
extern int argc;
extern const char** argv;

void bb_std_set_program(int (*init)(), int (*main)());
// Stores argc/argv, installs the crash-signal handler, sets the character
// locale, empties the collector's lists, runs init, queues the roots and runs
// main. Returns 0.
int bb_std_main(int argc, const char** argv);
