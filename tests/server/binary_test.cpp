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

#include "tests/server/server_process.h"
#include "tests/server/store_fixture.h"

namespace {

using server_test::Get;
using server_test::ServerProcess;
using server_test::TempFolder;

// Parameterised by the signal sent to the running server.
class StopSignal : public ::testing::TestWithParam<int> {};

// Port 0 lets the server pick a free port, which Port() reads back; a non-positive value means it
// never started listening. A rate limit of 0 keeps the request unlimited. After the signal, the
// exit status must be zero and stderr must hold both the request's log line and the stop line.
TEST_P(StopSignal, EndsCleanlyWithStatusZero) {
    TempFolder folder;
    ServerProcess server(
        {"--listen", "127.0.0.1:0", "--db", folder.Path() + "/s.sqlite", "--rate-limit", "0"});
    int port = server.Port();
    ASSERT_GT(port, 0) << server.Err();
    EXPECT_EQ(Get(port, "/scores.json").rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    server.Signal(GetParam());
    EXPECT_EQ(server.Exit(), 0) << server.Err();
    EXPECT_NE(server.Err().find(" info stopped\n"), std::string::npos) << server.Err();
    EXPECT_NE(server.Err().find(" info 200 GET /scores.json "), std::string::npos) << server.Err();
}

// Cases are named after the signal so a failure shows which signal was sent.
INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

// One refused command line: its test name, the arguments, the exit status expected and a part of
// the message expected on stderr.
struct BadCommandLine {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* says;
};

// Lets gtest print the case by its name rather than by its bytes.
void PrintTo(const BadCommandLine& b, std::ostream* os) {
    *os << b.name;
}

class RefusedCommandLine : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(RefusedCommandLine, EndsWithItsStatusAndSaysWhy) {
    ServerProcess server(GetParam().args);
    EXPECT_EQ(server.Exit(), GetParam().status) << server.Err();
    EXPECT_NE(server.Err().find(GetParam().says), std::string::npos) << server.Err();
}

// Usage errors end with status 2, including the "=" form of an option with a negative value. A
// database path in a folder that does not exist gets past the checks and fails at opening the
// store, which ends with status 1.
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
