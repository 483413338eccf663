#include "tests/support/xvfb.h"

#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace td_test {

namespace {

// Under the leak checker only: Mesa's software GL driver is unloaded when a test closes its X
// connection, and the block it still holds then shows as a leak of an unknown library that no
// suppression limited to Mesa can match. Kept loaded, its own globals still reach the block.
void KeepGlDriverNameable() {
#if defined(__SANITIZE_ADDRESS__)
    static void* const driver =
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    (void)driver;
#endif
}

} // namespace

XvfbDisplay::XvfbDisplay(int width, int height, const std::string& extra) {
    KeepGlDriverNameable();
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> args = {
        "Xvfb",      "-displayfd", std::to_string(fds[1]),
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    std::istringstream more(extra);
    for (std::string a; more >> a;)
        args.push_back(a);

    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    pid_ = pid;

    // Xvfb writes the display number followed by a newline once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return;
    }
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

static XvfbDisplay* g_display = nullptr;

void XvfbEnvironment::SetUp() {
    g_display = new XvfbDisplay();
    ASSERT_TRUE(g_display->ok()) << "could not start Xvfb";
}

void XvfbEnvironment::TearDown() {
    delete g_display;
    g_display = nullptr;
}

XvfbDisplay* XvfbEnvironment::display() {
    return g_display;
}

} // namespace td_test
