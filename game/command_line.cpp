// The game's command line: --help (the options, the environment settings, the
// record and the data folder) and --version; anything else is refused.
#include "game/command_line.h"

#include <cstdio>
#include <cstring>

#include "td_version.h"

namespace {

// The help is one string literal with TD_VERSION and TD_SCORE_URL joined in at compile time, so
// printing it needs no formatting.
const char kHelp[] =
    "usage: tumbledrift [--help | --version]\n"
    "Tumbledrift " TD_VERSION ", a 2D arcade game: flap a small bird through generated levels.\n"
    "\n"
    "Options:\n"
    "  -h, --help     this text\n"
    "  --version      the version\n"
    "\n"
    "Environment:\n"
    "  TUMBLEDRIFT_SCORE_URL         the score server to exchange scores with\n"
    "                                (default " TD_SCORE_URL "); without one the game plays offline\n"
    "  TUMBLEDRIFT_GAMEPAD_MAPPINGS  a file of pad mappings in the SDL game controller\n"
    "                                format (gamecontrollerdb.txt), read once at start-up\n"
    "  TUMBLEDRIFT_GL                es2 draws with the OpenGL ES 2.0 renderer, gl1 (the\n"
    "                                default) with OpenGL's fixed-function pipeline\n"
    "  TUMBLEDRIFT_TRACE             a file (or - for standard output) to report the game's\n"
    "                                progress to, one line per event: updates, keys,\n"
    "                                screens, runs, saves, score exchanges, full screen\n"
    "\n"
    "Files:\n"
    "  ./.tambrostate  the saved record (settings, name, local scores), in the folder the\n"
    "                  game is started from; the desktop menu entry starts it in\n"
    "                  $XDG_DATA_HOME/tumbledrift (by default ~/.local/share/tumbledrift)\n"
    "  data/           the pictures and sounds: the folder data beside the executable, else\n"
    "                  PREFIX/share/tumbledrift/data of the prefix it is installed in\n";

// Exact match only: "--help=x" or "-H" does not match and is refused by the caller.
bool Is(const char* arg, const char* option) {
    return std::strcmp(arg, option) == 0;
}

} // namespace

CommandLineOutcome HandleCommandLine(int argc, const char* const* argv) {
    // Every argument is checked before any is acted on, so a refused command
    // line prints its one line and nothing else.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!Is(arg, "--help") && !Is(arg, "-h") && !Is(arg, "--version")) {
            std::fprintf(stderr, "tumbledrift: unknown option '%s' (tumbledrift --help lists the options)\n",
                         arg);
            // Returns before anything has reached standard output; the game does not start and the
            // status is 2.
            return {false, 2};
        }
    }
    // With no arguments the defaults hold: start the game, status 0.
    if (argc <= 1) return {};
    // Each argument prints its own text in order, so "--version -h" gives the version line and
    // then the whole help, and a repeated option prints again.
    for (int i = 1; i < argc; ++i)
        std::fputs(Is(argv[i], "--version") ? "tumbledrift " TD_VERSION "\n" : kHelp, stdout);
    // Flushed so the text is out before the process ends on this outcome.
    std::fflush(stdout);
    // End without starting the game, with status 0.
    return {false, 0};
}
