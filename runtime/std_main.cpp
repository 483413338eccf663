// Runtime start-up: the command line, the crash-signal handler, the locale,
// the collector's lists and the program's two entry points.
#include "runtime/std_main.h"

#include <clocale>
#include <csignal>

#include "runtime/errors.h"
#include "runtime/gc.h"

int argc;
const char** argv;

namespace {

// Registered by the executable before bb_std_main runs.
int (*programInit)();
int (*programMain)();

} // namespace

void bb_std_set_program(int (*init)(), int (*main)()) {
    programInit = init;
    programMain = main;
}

int bb_std_main(int argc, const char** argv) {
    ::argc = argc;
    ::argv = argv;
    std::signal(SIGSEGV, sighandler);
    std::signal(SIGILL, sighandler);
    std::signal(SIGFPE, sighandler);
    if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");
    gc_init_lists();
    if (programInit) programInit();
    gc_mark();
    if (programMain) programMain();
    return 0;
}
