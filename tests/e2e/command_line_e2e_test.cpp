// The command lines of both programs, run as built: --version, --help and an
// argument they do not take (exit status, the first line, and where it goes);
// the game started without a graphical session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/game_process.h"
#include "td_version.h"

namespace {

enum class Program { Game, Server };
enum class Stream { Out, Err };

std::string BinaryOf(Program program) {
    return program == Program::Game ? td_test::GameBinaryPath() : std::string(TD_SCORES_BINARY);
}

// Runs the binary with args and with the environment variables in unset
// removed; the exit status and what it printed.
ChildResult RunProgram(const std::string& binary, const std::vector<std::string>& args,
                       const std::vector<std::string>& unset = {}) {
    return RunInChild([&] {
        for (const std::string& name : unset)
            unsetenv(name.c_str());
        std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    });
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

int CountLines(const std::string& text) {
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

struct CommandCase {
    const char* name;
    Program program;
    std::vector<std::string> args;
    int status;
    Stream stream; // where the first line goes; the other stream stays empty
    std::string firstLine;
};

// The case's name, for the test list.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLine, ExitStatusAndFirstLine) {
    const CommandCase& c = GetParam();
    ChildResult r = RunProgram(BinaryOf(c.program), c.args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    const std::string& said = c.stream == Stream::Out ? r.out : r.err;
    const std::string& other = c.stream == Stream::Out ? r.err : r.out;
    EXPECT_EQ(FirstLine(said), c.firstLine) << said;
    EXPECT_EQ(other, "");
}

const std::string kGameUsage = "usage: tumbledrift [--help | --version]";
const std::string kServerUsage = "usage: tumbledrift-scores [options]";

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, CommandLine,
    ::testing::Values(
        CommandCase{"GameVersion", Program::Game, {"--version"}, 0, Stream::Out, "tumbledrift " TD_VERSION},
        CommandCase{"GameHelp", Program::Game, {"--help"}, 0, Stream::Out, kGameUsage},
        CommandCase{"GameShortHelp", Program::Game, {"-h"}, 0, Stream::Out, kGameUsage},
        CommandCase{"GameUnknownOption",
                    Program::Game,
                    {"--fullscreen"},
                    2,
                    Stream::Err,
                    "tumbledrift: unknown option '--fullscreen' (tumbledrift --help lists the options)"},
        CommandCase{"GameStrayWord",
                    Program::Game,
                    {"easy"},
                    2,
                    Stream::Err,
                    "tumbledrift: unknown option 'easy' (tumbledrift --help lists the options)"},
        CommandCase{"GameUnknownAfterVersion",
                    Program::Game,
                    {"--version", "-x"},
                    2,
                    Stream::Err,
                    "tumbledrift: unknown option '-x' (tumbledrift --help lists the options)"},
        CommandCase{"ServerVersion",
                    Program::Server,
                    {"--version"},
                    0,
                    Stream::Out,
                    "tumbledrift-scores " TD_VERSION},
        CommandCase{"ServerHelp", Program::Server, {"--help"}, 0, Stream::Out, kServerUsage},
        CommandCase{"ServerUnknownOption",
                    Program::Server,
                    {"--frobnicate"},
                    2,
                    Stream::Err,
                    "tumbledrift-scores: unknown option --frobnicate"}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// The game refuses in one line, nothing else (the version line is not half
// printed before it); the server names the problem first and its options after.
TEST(CommandLineGame, AnUnknownOptionIsOneLineAndNothingMore) {
    ChildResult r = RunProgram(td_test::GameBinaryPath(), {"--version", "--bogus"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(CountLines(r.err), 1) << r.err;
}

// The help names every setting the game reads and where its record and data are.
TEST(CommandLineGame, HelpNamesTheSettingsTheRecordAndTheData) {
    ChildResult r = RunProgram(td_test::GameBinaryPath(), {"--help"});
    ASSERT_EQ(r.status, 0);
    for (const char* needed :
         {"--version", "TUMBLEDRIFT_SCORE_URL", "TUMBLEDRIFT_GAMEPAD_MAPPINGS", "TUMBLEDRIFT_GL", "es2",
          "TUMBLEDRIFT_TRACE", "./.tambrostate", "~/.local/share/tumbledrift", "share/tumbledrift/data"})
        EXPECT_NE(r.out.find(needed), std::string::npos) << needed << " missing from:\n" << r.out;
}

TEST(CommandLineServer, HelpListsVersion) {
    ChildResult r = RunProgram(TD_SCORES_BINARY, {"--help"});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
}

// Without a graphical session: one line on standard error that says so, with
// the reason, and exit status 1; no library's own words besides.
TEST(NoGraphicalSession, OneLineAndStatusOne) {
    ChildResult r = RunProgram(td_test::GameBinaryPath(), {}, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(CountLines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("tumbledrift: needs a graphical session, and none could be opened (", 0), 0u)
        << r.err;
    EXPECT_EQ(r.out, "");
}

} // namespace
