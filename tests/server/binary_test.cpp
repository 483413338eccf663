// The tumbledrift-scores program itself: its command line, and a clean end on SIGTERM and SIGINT.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/server/store_fixture.h"

namespace {

using server_test::TempFolder;

// The server as a child process, its standard error read through a pipe.
class ServerProcess {
public:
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
        err_ = fds[0];
    }
    ~ServerProcess() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (err_ >= 0) close(err_);
    }

    // Reads standard error until it holds `text` or 10 s pass.
    bool WaitFor(const std::string& text) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (err.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until) return false;
            pollfd p{err_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[1024];
            ssize_t n = read(err_, buffer, sizeof buffer);
            if (n <= 0) return err.find(text) != std::string::npos;
            err.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    // Waits for the end (10 s at most); the exit status, or -1 when a signal ended it or it runs on.
    int Exit() {
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                WaitFor("\x01"); // the rest of standard error
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -1;
    }
    void Signal(int signal) { kill(pid_, signal); }
    // The port from the "serving on HOST:PORT" line.
    int Port() {
        if (!WaitFor(" with the ")) return -1;
        std::size_t at = err.find("serving on ");
        std::size_t colon = err.find(':', at + 11);
        return std::atoi(err.c_str() + colon + 1);
    }

    std::string err;

private:
    pid_t pid_ = -1;
    int err_ = -1;
    bool waited_ = false;
};

std::string Get(int port, const std::string& target) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        std::string request = "GET " + target + " HTTP/1.0\r\n\r\n";
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return answer;
}

class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, EndsCleanlyWithStatusZero) {
    TempFolder folder;
    ServerProcess server(
        {"--listen", "127.0.0.1:0", "--db", folder.Path() + "/s.sqlite", "--rate-limit", "0"});
    int port = server.Port();
    ASSERT_GT(port, 0) << server.err;
    EXPECT_EQ(Get(port, "/scores.json").rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    server.Signal(GetParam());
    EXPECT_EQ(server.Exit(), 0) << server.err;
    EXPECT_NE(server.err.find(" info stopped\n"), std::string::npos) << server.err;
    EXPECT_NE(server.err.find(" info 200 GET /scores.json "), std::string::npos) << server.err;
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

struct BadCommandLine {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* says;
};

void PrintTo(const BadCommandLine& b, std::ostream* os) {
    *os << b.name;
}

class RefusedCommandLine : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(RefusedCommandLine, EndsWithItsStatusAndSaysWhy) {
    ServerProcess server(GetParam().args);
    EXPECT_EQ(server.Exit(), GetParam().status) << server.err;
    EXPECT_NE(server.err.find(GetParam().says), std::string::npos) << server.err;
}

const BadCommandLine kBadCommandLines[] = {
    {"UnknownOption", {"--loud"}, 2, "unknown option --loud"},
    {"ListenWithoutPort", {"--listen", "127.0.0.1"}, 2, "--listen needs HOST:PORT"},
    {"PortOutOfRange", {"--listen", "127.0.0.1:70000"}, 2, "--listen needs a whole number"},
    {"NoThreads", {"--threads", "0"}, 2, "--threads needs a whole number from 1"},
    {"NegativeRate", {"--rate-limit=-1"}, 2, "--rate-limit needs a whole number"},
    {"BadLogLevel", {"--log-level", "loud"}, 2, "--log-level is error, warn, info or debug"},
    {"MissingValue", {"--db"}, 2, "--db needs a value"},
    {"BadSqliteSync", {"--sqlite-sync", "sometimes"}, 2, "--sqlite-sync is normal or full"},
    {"StoreCannotOpen",
     {"--db", "/nonexistent-folder/scores.sqlite", "--listen", "127.0.0.1:0"},
     1,
     "cannot open"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefusedCommandLine, ::testing::ValuesIn(kBadCommandLines),
                         [](const ::testing::TestParamInfo<BadCommandLine>& info) {
                             return info.param.name;
                         });

} // namespace
