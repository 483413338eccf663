/*
 * Forks a child whose three standard streams are fresh pipes, runs body there, feeds input to its
 * stdin and then closes it. Stdout and stderr are collected until both close, or until 10 s pass
 * with nothing to read, in which case the child is killed. The child is then reaped, and its exit
 * status or signal is reported. Flushing both streams before fork keeps the parent's buffered
 * output from being written twice.
 */
#include "tests/support/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

ChildResult RunInChild(const std::function<void()>& body, const std::string& input) {
    int in[2], out[2], err[2];
    ChildResult r;
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return r;
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        body();
        std::fflush(stdout);
        // _exit does not flush stdio, hence the explicit flush. Status 99 marks a body that
        // returned.
        _exit(99);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // The child may end before reading everything: a closed pipe is no error here.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    // SIGPIPE is ignored only around the write and restored right after it.
    sigaction(SIGPIPE, &ignore, &previous);
    if (!input.empty()) {
        ssize_t ignored = write(in[1], input.data(), input.size());
        (void)ignored;
    }
    close(in[1]);
    sigaction(SIGPIPE, &previous, nullptr);

    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, 10000) <= 0) break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is read as well, so end of file (a read of 0) closes that pipe and counts it
            // out.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& f : fds) {
        if (f.fd >= 0) {
            close(f.fd);
            kill(pid, SIGKILL); // a child that hangs is a failure, not a stuck test
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        r.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    return r;
}
