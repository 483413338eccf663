// Console output, runtime errors, the debugger stop and the crash-signal handler,
// each run in a child process because the error path ends the process.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/runtime.h"
#include "tests/support/child_process.h"

namespace {

const std::string kReport = "Tambro Runtime Error : x\n\n";
const std::string kHandshake = "{{~~(null)~~}}\n\n";

TEST(RuntimeError, EmptyMessageExitsZeroSilently) {
    ChildResult r = RunInChild([] { bbError(String()); });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(RuntimeError, MessageWithStdinClosedReportsAndExitsMinusOne) {
    ChildResult r = RunInChild([] { bbError(String("x")); });
    EXPECT_EQ(r.status, 255); // -1 as the parent sees it
    EXPECT_EQ(r.out, kReport);
    EXPECT_EQ(r.err, kHandshake);
}

TEST(RuntimeError, MessageIsReducedToEightBits) {
    const Char units[] = {'a', 0x0142}; // 0x42 is 'B'
    ChildResult r = RunInChild([&] { bbError(String(units, 2)); });
    EXPECT_EQ(r.out, "Tambro Runtime Error : aB\n\n");
}

TEST(RuntimeError, DebugPositionAppearsInTraceAndHandshake) {
    ChildResult r = RunInChild([] {
        dbg_info = "game.cpp<12>";
        dbg_error("boom");
    });
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "Tambro Runtime Error : boom\ngame.cpp<12>\n\n");
    EXPECT_EQ(r.err, "{{~~game.cpp<12>~~}}\n\n");
}

struct DebuggerCase {
    const char* name;
    std::string input;
    int status;
    std::string out;
    std::string err;
};
class Debugger : public testing::TestWithParam<DebuggerCase> {};
TEST_P(Debugger, ActsOnTheFirstCharacterOfEachLine) {
    const DebuggerCase& c = GetParam();
    ChildResult r = RunInChild([] { bbError(String("x")); }, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
}
INSTANTIATE_TEST_SUITE_P(
    Commands, Debugger,
    testing::Values(DebuggerCase{"Query", "?\n", 255, kReport, kHandshake},
                    DebuggerCase{"NullObject", "@0\n", 255, kReport, kHandshake + "\n"},
                    DebuggerCase{"NotAnObject", "@12345678\n", 255, kReport, kHandshake + "\n"},
                    DebuggerCase{"Quit", "q\n", 0, kReport, kHandshake},
                    DebuggerCase{"QuitAfterQuery", "?\nq\n", 0, kReport, kHandshake},
                    // Resuming reports the error again.
                    DebuggerCase{"ResumeE", "e\n", 255, kReport + kReport, kHandshake + kHandshake},
                    DebuggerCase{"ResumeL", "l\n", 255, kReport + kReport, kHandshake + kHandshake},
                    DebuggerCase{"ResumeR", "r\n", 255, kReport + kReport, kHandshake + kHandshake},
                    DebuggerCase{"ResumeS", "s\nq\n", 0, kReport + kReport, kHandshake + kHandshake},
                    DebuggerCase{"Unknown", "zap\n", 255, kReport + "????? zap ?????", kHandshake},
                    DebuggerCase{"EmptyLine", "\n", 255, kReport + "?????  ?????", kHandshake},
                    DebuggerCase{"LineWithoutLineFeed", "q", 255, kReport, kHandshake}),
    [](const testing::TestParamInfo<DebuggerCase>& info) { return std::string(info.param.name); });

TEST(Debugger, AtAddressOfALiveObjectPrintsItsDebugText) {
    Object* live = new Object;
    char line[64];
    std::snprintf(line, sizeof line, "@%p\nq\n", static_cast<void*>(live));
    ChildResult r = RunInChild([] { bbError(String("x")); }, line);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, kHandshake + "+Object\n\n");
}

struct SignalCase {
    int sig;
    const char* text;
};
class CrashSignal : public testing::TestWithParam<SignalCase> {};
TEST_P(CrashSignal, BecomesARuntimeError) {
    const SignalCase& c = GetParam();
    ChildResult r = RunInChild([&] { sighandler(c.sig); });
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, std::string("Tambro Runtime Error : ") + c.text + "\n\n");
}
INSTANTIATE_TEST_SUITE_P(Table, CrashSignal,
                         testing::Values(SignalCase{4, "Illegal instruction"},
                                         SignalCase{8, "Floating point exception"},
                                         SignalCase{11, "Memory access violation"},
                                         SignalCase{5, "Unknown signal"}));

struct PrintCase {
    std::vector<Char> units;
    std::string bytes;
};
class Print : public testing::TestWithParam<PrintCase> {};
TEST_P(Print, WritesUtf8LineToStandardOutput) {
    const PrintCase& c = GetParam();
    ChildResult r = RunInChild([&] {
        bbPrint(String(c.units.data(), static_cast<int>(c.units.size())));
        bbDebugLog(String("log"));
        std::exit(0);
    });
    EXPECT_EQ(r.out, c.bytes + "log\n");
}
INSTANTIATE_TEST_SUITE_P(Table, Print,
                         testing::Values(PrintCase{{'h', 'i'}, "hi\n"}, PrintCase{{0xE9}, "\xC3\xA9\n"},
                                         PrintCase{{0x20AC}, "\xE2\x82\xAC\n"}, PrintCase{{}, "\n"},
                                         // Output stops at a code unit 0.
                                         PrintCase{{'a', 0, 'b'}, "a"}));

TEST(DebugPrint, WritesLowBytesAndLineFeedToStandardError) {
    const Char units[] = {'o', 'k', 0x01E9};
    ChildResult r = RunInChild([&] {
        dbg_print(String(units, 3));
        std::exit(0);
    });
    EXPECT_EQ(r.err, "ok\xE9\n");
    EXPECT_EQ(r.out, "");
}

TEST(DebugTrace, EmptyUnlessAPositionIsSet) {
    EXPECT_EQ(dbg_stacktrace().Length(), 0);
    dbg_info = "";
    EXPECT_EQ(dbg_stacktrace().Length(), 0);
    dbg_info = "pos";
    EXPECT_TRUE(dbg_stacktrace() == String("pos\n"));
    dbg_info = nullptr;
}

} // namespace
