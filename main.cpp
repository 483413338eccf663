// Tumbledrift: reads the command line, then hands the game's two entry points
// to the runtime and runs the host.
#include "game/command_line.h"
#include "game/my_game.h"
#include "host/host.h"

int main(int argc, char** argv) {
    CommandLineOutcome options = HandleCommandLine(argc, argv);
    if (!options.startGame) return options.exitStatus;
    bb_std_set_program(bbInit, bbMain);
    BBTambroGame::Main(argc, const_cast<const char**>(argv));
    return 0;
}
