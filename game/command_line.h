// The game's command line: the options it takes, read before anything opens
// a window, so that --help and --version work without a graphical session.
#pragma once

// What to do after reading the command line: start the game, or end the
// process at once with exitStatus (0 after --help or --version, 2 for an
// argument the game does not take, which gets one line on standard error).
struct CommandLineOutcome {
    bool startGame = true;
    int exitStatus = 0;
};

// Reads argv[1..argc-1] and prints what the options ask for.
CommandLineOutcome HandleCommandLine(int argc, const char* const* argv);
