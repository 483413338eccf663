// Runtime start-up: entry points, roots, lists, locale and the signal handler.
// Each case runs in a child process because start-up resets process state.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "runtime/runtime.h"
#include "tests/support/child_process.h"

namespace {

std::string g_events;
Object* g_global;
void MarkGlobals() {
    g_events += "roots ";
    gc_mark_q(g_global);
}

int ProgramInit() {
    g_events += "init ";
    // The lists are empty before any global gets its value.
    if (gc_unmarked_list.next != &gc_unmarked_list || gc_free_list.next != &gc_free_list)
        g_events += "dirty ";
    gc_register_roots(MarkGlobals);
    gc_assign(g_global, new Object);
    return 0;
}

int ProgramMain() {
    g_events += "main ";
    return 0;
}

TEST(StdMain, RunsInitThenQueuesRootsThenMain) {
    ChildResult r = RunInChild([] {
        new Object; // left over from before start-up: forgotten with the old lists
        bb_std_set_program(ProgramInit, ProgramMain);
        const char* args[] = {"tumbledrift", "--ignored"};
        int result = bb_std_main(2, args);
        std::printf("%s| %d %d %s\n", g_events.c_str(), result, argc, argv[1]);
        std::exit(0);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "init roots main | 0 2 --ignored\n");
}

TEST(StdMain, SetsTheCharacterLocale) {
    ChildResult r = RunInChild([] {
        bb_std_set_program(nullptr, nullptr);
        const char* args[] = {"tumbledrift"};
        bb_std_main(1, args);
        std::string name = std::setlocale(LC_CTYPE, nullptr);
        bool utf8 = std::setlocale(LC_CTYPE, "en_US.UTF-8") != nullptr;
        std::setlocale(LC_CTYPE, "");
        std::string fallback = std::setlocale(LC_CTYPE, nullptr);
        // en_US.UTF-8 when the system has it, otherwise the environment's default.
        std::printf("%d\n", name == (utf8 ? std::string("en_US.UTF-8") : fallback));
        std::exit(0);
    });
    EXPECT_EQ(r.out, "1\n");
}

struct RaisedCase {
    int sig;
    const char* text;
};
class StdMainSignals : public testing::TestWithParam<RaisedCase> {};
TEST_P(StdMainSignals, CrashSignalsBecomeRuntimeErrors) {
    const RaisedCase& c = GetParam();
    ChildResult r = RunInChild([&] {
        bb_std_set_program(nullptr, nullptr);
        const char* args[] = {"tumbledrift"};
        bb_std_main(1, args);
        std::raise(c.sig);
    });
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, std::string("Tambro Runtime Error : ") + c.text + "\n\n");
}
INSTANTIATE_TEST_SUITE_P(Table, StdMainSignals,
                         testing::Values(RaisedCase{SIGSEGV, "Memory access violation"},
                                         RaisedCase{SIGFPE, "Floating point exception"},
                                         RaisedCase{SIGILL, "Illegal instruction"}));

} // namespace
