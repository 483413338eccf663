// The tumbledrift-scores program as a child process for the tests: its standard error drained by a
// thread of its own (a full pipe would stall the server), waits on what it writes, and a plain GET.
#pragma once

#include <arpa/inet.h>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server_test {

class ServerProcess {
public:
    // Starts the program with the arguments.
    explicit ServerProcess(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv{const_cast<char*>(TD_SERVER_BINARY)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(TD_SERVER_BINARY, argv.data());
            _exit(127);
        }
        close(fds[1]);
        reader_ = std::thread([this, fd = fds[0]] {
            char buffer[4096];
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
                std::lock_guard<std::mutex> lock(mutex_);
                err_.append(buffer, static_cast<std::size_t>(n));
                grew_.notify_all();
            }
            close(fd);
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
            grew_.notify_all();
        });
    }
    ~ServerProcess() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Waits until standard error holds `text` (true), or it ends or 10 s pass without it (false).
    bool WaitFor(const std::string& text) {
        std::unique_lock<std::mutex> lock(mutex_);
        return grew_.wait_for(lock, std::chrono::seconds(10), [&] {
            return err_.find(text) != std::string::npos || ended_;
        }) && err_.find(text) != std::string::npos;
    }
    // Waits for the end (10 s at most); the exit status, or -1 when a signal ended it or it runs on.
    int Exit() {
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                if (reader_.joinable()) reader_.join(); // the rest of standard error
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -1;
    }
    void Signal(int signal) { kill(pid_, signal); }
    // The resident memory, in KiB, from /proc (-1 when it cannot be read).
    long RssKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
        return -1;
    }
    // The port from the "serving on HOST:PORT" line, or -1.
    int Port() {
        if (!WaitFor(" with the ")) return -1;
        const std::string text = Err();
        const std::size_t at = text.find("serving on ");
        const std::size_t colon = text.find(':', at + 11);
        return std::atoi(text.c_str() + colon + 1);
    }
    // Standard error so far.
    std::string Err() {
        std::lock_guard<std::mutex> lock(mutex_);
        return err_;
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable grew_;
    std::string err_;
    bool ended_ = false;
};

// One GET on a new connection to 127.0.0.1:port, read until the server closes it; "" when nothing
// answers.
inline std::string Get(int port, const std::string& target) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return answer;
}

// The status of an answer (0 when there is none).
inline int StatusOf(const std::string& answer) {
    return answer.size() > 12 && answer.rfind("HTTP/1.", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

} // namespace server_test
