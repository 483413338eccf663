// The real program on the OpenGL ES 2.0 renderer (TUMBLEDRIFT_GL=es2): the
// resting main menu is the fixed-function program's picture (under the
// renderer's tolerance, tests/support/picture_compare.h), full screen and
// back brings every picture back, and without an ES 2.0 driver the program
// says so in one line and draws fixed-function. Screenshots are kept in
// renderer-shots/ under the build folder.
#include "tests/support/game_test.h"
#include "tests/support/picture_compare.h"

#include <string>

using td_test::GameProcess;
using td_test::GameTest;
using td_test::Image;

namespace {

const char kFallbackLine[] =
    "No OpenGL ES 2.0 context could be made; drawing with fixed-function OpenGL instead\n";

GameProcess::Options WithRenderer(const char* name) {
    GameProcess::Options options;
    options.env.push_back({"TUMBLEDRIFT_GL", name});
    return options;
}

class RendererE2E : public GameTest {
protected:
    // Starts the game, waits through the loading screen and until the main menu's title, doors and
    // background colour come to rest; returns that picture.
    Image MenuAtRest(const GameProcess::Options& options) {
        StartAtFrontPage(options);
        return AtRest(window());
    }

    // Ends the game and waits until its window has gone from the display.
    void EndGame() {
        game().Kill();
        EXPECT_TRUE(td_test::WaitUntil([&] { return x().FindWindows("Tumbledrift").empty(); }))
            << "the window stayed after the game ended";
    }

    // The window's picture once something is drawn in it (a new window is black until the game's first
    // frame) and it stays the same while the game does a dozen updates.
    Image AtRest(unsigned long w) {
        Image before = x().Screenshot(w);
        long long same_since = Updates();
        const bool rested = td_test::WaitUntil(
            [&] {
                Image now = x().Screenshot(w);
                const long long at = Updates();
                if (now.CountDifferent(before) != 0 || !Drawn(now)) {
                    before = std::move(now);
                    same_since = at;
                    return false;
                }
                return at - same_since >= 12;
            },
            td_test::kGiveUpMs, 40);
        EXPECT_TRUE(rested) << "the picture never came to rest";
        return before;
    }

    // Whether the picture holds more than one colour over a good part of it.
    static bool Drawn(const Image& shot) {
        Image blank = shot;
        for (size_t i = 3; i < blank.rgb.size(); ++i)
            blank.rgb[i] = blank.rgb[i % 3];
        return shot.CountDifferent(blank) > shot.width * shot.height / 10;
    }
};

TEST_F(RendererE2E, Es2MenuIsTheFixedFunctionMenu) {
    Image es2 = MenuAtRest(WithRenderer("es2"));
    td_test::KeepShot(es2, "renderer-shots", "menu-es2");
    EXPECT_EQ(game().Stderr().find("OpenGL ES"), std::string::npos) << "the ES 2.0 context was not made";
    EndGame();

    Image gl1 = MenuAtRest(WithRenderer("gl1"));
    td_test::KeepShot(gl1, "renderer-shots", "menu-gl1");
    td_test::RenderingDifference d = td_test::CompareRenderings(gl1, es2);
    EXPECT_EQ(d.faults, 0) << d.Describe();
    RecordProperty("difference", d.Describe());
}

TEST_F(RendererE2E, Es2FullScreenAndBackKeepsEveryPicture) {
    Image before = MenuAtRest(WithRenderer("es2"));
    ASSERT_TRUE(PressAndWaitFor("F11", "fullscreen on"));
    unsigned long full = WindowOfSize(x().ScreenWidth(), x().ScreenHeight());
    ASSERT_NE(full, 0u) << "no full-screen window";
    Image fullShot = AtRest(full);
    td_test::KeepShot(fullShot, "renderer-shots", "full-screen-es2");

    x().Focus(full);
    ASSERT_TRUE(PressAndWaitFor("F11", "fullscreen off"));
    unsigned long windowed = WindowOfSize(640, 480);
    ASSERT_NE(windowed, 0u) << "did not come back to 640 x 480";
    Image after = AtRest(windowed);
    td_test::KeepShot(after, "renderer-shots", "windowed-again-es2");
    EXPECT_TRUE(Drawn(fullShot));
    // The resting menu again, every picture in place.
    EXPECT_EQ(after.CountDifferent(before), 0);
    EXPECT_TRUE(game().Running());
    EXPECT_EQ(game().Stderr(), "");
}

TEST_F(RendererE2E, WithoutAnEs2DriverOneLineAndTheFixedFunctionPicture) {
    // Mesa told to offer OpenGL ES no later than 1.1: the ES 2.0 context cannot be made.
    GameProcess::Options options = WithRenderer("es2");
    options.env.push_back({"MESA_GLES_VERSION_OVERRIDE", "1.1"});
    Image fallback = MenuAtRest(options);
    EXPECT_EQ(game().Stderr(), kFallbackLine);
    EXPECT_TRUE(game().Running());
    EndGame();

    Image gl1 = MenuAtRest(WithRenderer("gl1"));
    EXPECT_EQ(fallback.CountDifferent(gl1), 0);
}

} // namespace
