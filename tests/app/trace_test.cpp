// The game-state report: where it goes, what lines it writes and when, and
// the lines the delegate and the saves add to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/trace.h"
#include "tests/app/fake_host.h"

namespace {

using app_test::FakeHost;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class QuietApp : public c_App {
public:
    QuietApp* m_new() {
        c_App::m_new();
        return this;
    }
};

class Trace : public ::testing::Test {
protected:
    // mkstemp makes an empty file and writes its unique name into name in place; only the name is
    // kept, and TearDown closes the report before removing the file.
    void SetUp() override {
        char name[] = "/tmp/td-trace-test-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
    }
    void TearDown() override {
        TraceClose();
        unlink(path.c_str());
    }
    std::string path;
};

// Neither a null place nor an empty one turns the report on, and events and updates then write
// nothing.
TEST_F(Trace, WithoutAPlaceNothingIsReported) {
    for (const char* where : {static_cast<const char*>(nullptr), ""}) {
        TraceOpen(where);
        EXPECT_FALSE(TraceOn());
        TraceEvent("screen %s", "front");
        TraceUpdate();
    }
    EXPECT_EQ(ReadFile(path), "");
}

// Each line is in the file as soon as it is reported, before the report ends.
TEST_F(Trace, LinesReachTheFileAtOnceAndUpdatesAreCounted) {
    TraceOpen(path.c_str());
    ASSERT_TRUE(TraceOn());
    TraceUpdate();
    EXPECT_EQ(ReadFile(path), "update 1\n");
    TraceEvent("screen %s", "front");
    TraceUpdate();
    TraceEvent("key %d %s", 90, "down");
    EXPECT_EQ(ReadFile(path), "update 1\nscreen front\nupdate 2\nkey 90 down\n");
}

// Opening again truncates the file and restarts the update count, so the two updates before the
// reopen leave no line.
TEST_F(Trace, StartingAgainEmptiesTheFileAndCountsFromOne) {
    TraceOpen(path.c_str());
    TraceUpdate();
    TraceUpdate();
    TraceOpen(path.c_str());
    TraceUpdate();
    EXPECT_EQ(ReadFile(path), "update 1\n");
}

// Output is captured from before the report opens until after it closes, for each of the two
// names.
TEST_F(Trace, DashAndStdoutMeanStandardOutput) {
    for (const char* where : {"-", "stdout"}) {
        testing::internal::CaptureStdout();
        TraceOpen(where);
        TraceEvent("save done");
        TraceUpdate();
        TraceClose();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "save done\nupdate 1\n") << where;
    }
}

// The message must begin with this prefix, which rfind at position 0 checks, and hold exactly one
// newline; a later TraceEvent must neither write nor fail.
TEST_F(Trace, AFileThatCannotBeMadeIsNamedInOneLineAndTheGameGoesOn) {
    testing::internal::CaptureStderr();
    TraceOpen("/nonexistent-folder/trace.txt");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(TraceOn());
    EXPECT_EQ(said.rfind("TUMBLEDRIFT_TRACE: cannot write /nonexistent-folder/trace.txt (", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    TraceEvent("update 1"); // nothing, no failure
}

// The application layer reports through it: the environment setting read at start-up, every
// finished update, key downs and ups (not the characters they type), and each save's outcome.
class TraceFromTheApp : public Trace {
protected:
    // The variable is set only around bb_app_init and removed straight after, so the report is on
    // only if start-up read it.
    void SetUp() override {
        Trace::SetUp();
        setenv("TUMBLEDRIFT_TRACE", path.c_str(), 1);
        bb_app_init();
        unsetenv("TUMBLEDRIFT_TRACE");
        bb_input_init();
        (new QuietApp)->m_new();
        delegate = bb_app__delegate;
        gc_assign(delegate->m__input, (new c_InputDevice)->m_new());
        bb_input_SetInputDevice(delegate->m__input);
    }
    FakeHost host;
    c_GameDelegate* delegate = nullptr;
};

// Character event 3 adds no line; a save result of 0 writes save done, -1 save failed, and each
// update writes its number when it finishes.
TEST_F(TraceFromTheApp, UpdatesKeysAndSaves) {
    ASSERT_TRUE(TraceOn()) << "TUMBLEDRIFT_TRACE was not read at start-up";
    delegate->UpdateGame();
    delegate->KeyEvent(1, 90);
    delegate->KeyEvent(3, 'z');
    delegate->UpdateGame();
    delegate->KeyEvent(2, 90);
    host.saveResult = 0;
    bb_app_SaveState("record");
    host.saveResult = -1;
    bb_app_SaveState("record");
    delegate->UpdateGame();
    EXPECT_EQ(ReadFile(path),
              "update 1\nkey 90 down\nupdate 2\nkey 90 up\nsave done\nsave failed\nupdate 3\n");
}

} // namespace
