// What the game shows, as the game-state report names it: each state of the
// modes the screens keep, and the lines a run's way through them writes.
#include "tests/framework/zamp_fakes.h"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <unistd.h>

#include "app/trace.h"

using namespace zamp_test;

namespace {

// One screen state as the update sees it, with the name the report must give it; the name doubles
// as the test name.
struct ScreenCase {
    const char* name;
    int loader, overlay, mode, ending, paused, page;
    const char* expected;
};

// The cases show the precedence: loading beats every page, an overlay (1 options, 2 credits, 3
// name) beats a paused run, a pause beats play, and a nonzero ending shows the game-over screen.
// With none of these, mode 10 or 11 is play, and otherwise menu page 1 is the front page and page
// 2 the difficulty page.
const ScreenCase kScreens[] = {
    {"Loading", 3, 0, 0, 0, 0, 1, "loading"},
    {"FrontPage", 0, 0, 0, 0, 0, 1, "front"},
    {"DifficultyPage", 0, 0, 0, 0, 0, 2, "difficulty"},
    {"BackToTheMenu", 0, 0, 1, 0, 0, 2, "difficulty"},
    {"Options", 0, 1, 0, 0, 0, 1, "options"},
    {"Credits", 0, 2, 0, 0, 0, 1, "credits"},
    {"NameEntry", 0, 3, 0, 0, 0, 1, "name"},
    {"OptionsFromThePauseMenu", 0, 1, 10, 0, 1, 2, "options"},
    {"StartingARun", 0, 0, 11, 0, 0, 2, "play"},
    {"Playing", 0, 0, 10, 0, 0, 2, "play"},
    {"Paused", 0, 0, 10, 0, 1, 2, "paused"},
    {"GameOver", 0, 0, 10, 3, 0, 2, "over"},
};

// Case names, not bytes, in test listings.
void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class ScreenName : public ZampTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenName, NamesWhatTheUpdateShows) {
    const ScreenCase& c = GetParam();
    bb_zamp_ZAMP_Loader = c.loader;
    bb_zamp_ZAMP_OptCred = c.overlay;
    bb_zamp_ZAMP_GameMode = c.mode;
    bb_zamp_ZAMP_EndofGame = c.ending;
    bb_zamp_ZAMP_Paused = c.paused;
    bb_zamp_ZAMP_MenuPos[0] = c.page;
    EXPECT_STREQ(zamp_ScreenName(), c.expected);
}

// The lambda names each instance after its case, so case names must stay letters and digits only
// for googletest to accept them.
INSTANTIATE_TEST_SUITE_P(States, ScreenName, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

class ScreenTrace : public ZampTest {
protected:
    // mkstemp creates the file and the descriptor is closed at once, so the trace reopens it by
    // path; resetting the screen trace makes the first update report its screen.
    void SetUp() override {
        ZampTest::SetUp();
        char name[] = "/tmp/td-screen-trace-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
        TraceOpen(path.c_str());
        zamp_ResetScreenTrace();
    }
    // The trace is closed before the file is removed, so no write goes to an unlinked file.
    void TearDown() override {
        TraceClose();
        unlink(path.c_str());
        ZampTest::TearDown();
    }
    std::string Report() const {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string path;
};

// Each change is reported once, at the update that made it; unchanged updates add nothing.
TEST_F(ScreenTrace, ARunFromTheMenuAndBack) {
    // Loading is held for two updates but reported once. Starting a run with game type 1 writes
    // the run start before the play screen, and ending it with 2 writes the run end before the
    // game-over screen. The page is still 2, so leaving the run reports the difficulty page again.
    bb_zamp_ZAMP_Loader = 1;
    zamp_TraceScreen();
    zamp_TraceScreen();
    bb_zamp_ZAMP_Loader = 0;
    bb_zamp_ZAMP_MenuPos[0] = 1;
    zamp_TraceScreen();
    bb_zamp_ZAMP_MenuPos[0] = 2;
    zamp_TraceScreen();
    bb_zamp_ZAMP_GameType = 1;
    bb_zamp_ZAMP_GameMode = 10;
    zamp_TraceScreen();
    zamp_TraceScreen();
    bb_zamp_ZAMP_Paused = 1;
    zamp_TraceScreen();
    bb_zamp_EndGame(2);
    zamp_TraceScreen();
    bb_zamp_ZAMP_EndofGame = 40; // the game-over screen counts up: still the same end
    zamp_TraceScreen();
    bb_zamp_ZAMP_GameMode = 0;
    bb_zamp_ZAMP_EndofGame = 0;
    zamp_TraceScreen();
    EXPECT_EQ(Report(), "screen loading\n"
                        "screen front\n"
                        "screen difficulty\n"
                        "run start 1\n"
                        "screen play\n"
                        "screen paused\n"
                        "run end 2\n"
                        "screen over\n"
                        "screen difficulty\n");
}

// A reset forgets the last screen, so the same screen is written a second time.
TEST_F(ScreenTrace, ANewStartReportsTheScreenAgain) {
    zamp_TraceScreen();
    zamp_ResetScreenTrace();
    zamp_TraceScreen();
    EXPECT_EQ(Report(), std::string("screen ") + zamp_ScreenName() + "\nscreen " + zamp_ScreenName() + "\n");
}

// With the trace closed, a changed screen still leaves the file empty.
TEST_F(ScreenTrace, WithoutAReportNothingIsWritten) {
    TraceClose();
    bb_zamp_ZAMP_GameMode = 10;
    zamp_TraceScreen();
    EXPECT_EQ(Report(), "");
}

} // namespace
