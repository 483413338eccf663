/*
 * Starts the game binary in a fresh temporary folder and follows it until it ends. The constructor
 * makes a root folder with a work subfolder and may seed a state file there. It then forks a child
 * that runs in work with stdin from /dev/null, its stdout and stderr in files under root, and
 * TUMBLEDRIFT_TRACE set to TracePath(). Running, WaitForExit and Kill reap the child and keep its
 * wait status, which ExitCode and TermSignal decode. The destructor kills a child still running
 * and removes the whole folder.
 */
#include "tests/support/game_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef TD_GAME_BINARY
#define TD_GAME_BINARY "tumbledrift"
#endif

namespace td_test {

// A nonempty TD_GAME_BINARY overrides the build-time default; an empty one falls back to it.
std::string GameBinaryPath() {
    const char* chosen = std::getenv("TD_GAME_BINARY");
    return chosen && *chosen ? chosen : TD_GAME_BINARY;
}

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

GameProcess::GameProcess(const Options& options) {
    char pattern[] = "/tmp/td-game-XXXXXX";
    // If either folder cannot be made, the constructor returns before fork, so no process is
    // started.
    if (!mkdtemp(pattern)) return;
    root_ = pattern;
    work_ = root_ + "/work";
    if (mkdir(work_.c_str(), 0700) != 0) return;
    if (options.writeState) {
        std::ofstream out(work_ + "/.tambrostate", std::ios::binary);
        out << options.state;
    }

    std::vector<std::string> args = {options.binary};
    args.insert(args.end(), options.args.begin(), options.args.end());
    std::string out = root_ + "/stdout.txt", err = root_ + "/stderr.txt", trace = TracePath();

    pid_t pid = fork();
    if (pid == 0) {
        // In the child, 126 marks a failed setup and 127 a binary that could not be started; the
        // message for 127 lands in the stderr file.
        if (chdir(work_.c_str()) != 0) _exit(126);
        int in = open("/dev/null", O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || o < 0 || e < 0) _exit(126);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        // The trace variable is set before options.env, so an entry there can override it.
        setenv("TUMBLEDRIFT_TRACE", trace.c_str(), 1);
        for (const auto& kv : options.env)
            setenv(kv.first.c_str(), kv.second.c_str(), 1);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    pid_ = pid;
}

GameProcess::~GameProcess() {
    if (pid_ > 0 && !ended_) Kill();
    if (!root_.empty()) std::system(("rm -rf '" + root_ + "'").c_str());
}

// Polls with WNOHANG. Once the child is reaped, ended_ stays true and later calls return false
// without calling waitpid again.
bool GameProcess::Running() {
    if (pid_ <= 0 || ended_) return false;
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        ended_ = true;
        status_ = status;
        return false;
    }
    return true;
}

// Checks every 10 ms. A process that never started makes Running false at once, so this returns
// ended_, which is false.
bool GameProcess::WaitForExit(int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ended_;
}

// Gives -1 until the process has ended, and also when a signal ended it; TermSignal is then the
// nonzero one.
int GameProcess::ExitCode() const {
    return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

int GameProcess::TermSignal() const {
    return ended_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}

// Blocks in waitpid after SIGKILL, so the status is kept and TermSignal reports the kill.
void GameProcess::Kill() {
    if (pid_ <= 0 || ended_) return;
    kill(pid_, SIGKILL);
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) {
        ended_ = true;
        status_ = status;
    }
}

std::string GameProcess::Stdout() const {
    return ReadAll(root_ + "/stdout.txt");
}
std::string GameProcess::Stderr() const {
    return ReadAll(root_ + "/stderr.txt");
}

// Names come in readdir order, unsorted, and include the state file when one was written.
std::vector<std::string> GameProcess::WorkFiles() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(work_.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

std::string GameProcess::ReadWorkFile(const std::string& name) const {
    return ReadAll(work_ + "/" + name);
}

} // namespace td_test
