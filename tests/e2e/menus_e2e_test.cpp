// The main menu, the pause overlay and the end-of-run overlay in the real program, driven with real
// key presses under a private X display. Screenshots are kept in menus-shots/ under the build folder
// for a person to look at.
#include "tests/support/game_test.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using td_test::GameTest;
using td_test::Image;

namespace {

void Keep(const Image& shot, const std::string& name) {
    td_test::KeepShot(shot, "menus-shots", name);
}

bool HasStateFile(const std::vector<std::string>& files) {
    return std::find(files.begin(), files.end(), ".tambrostate") != files.end();
}

class MenusE2E : public GameTest {
protected:
    // One press: held across updates, then released across more, so that the menus see it down and
    // then up.
    void Press(const std::string& key) { PressKey(key); }
    // The picture once it has stopped changing.
    Image Settled() {
        EXPECT_TRUE(WaitForStill()) << "the picture never settled";
        return x().Screenshot(window());
    }
};

TEST_F(MenusE2E, StartAtEasyPauseAndQuitTheRunBackToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(StartAtFrontPage());
    Image front = Settled();
    Keep(front, "front-page");

    // "Start Game": the difficulty page, "Normal" preselected; then "Easy".
    ASSERT_TRUE(PressAndWaitFor("z", "screen difficulty"));
    Press("Up");
    Image levels = Settled();
    Keep(levels, "difficulty-page");
    EXPECT_GT(levels.CountDifferent(front, 8), 640 * 480 / 4) << "the doors did not open";
    EXPECT_TRUE(game().WorkFiles().empty());

    ASSERT_TRUE(PressAndWaitFor("z", "run start 1")) << "no Easy run";
    ASSERT_TRUE(WaitUpdates(60)); // the level slides in (51 updates)
    Image play = x().Screenshot(window());
    Keep(play, "play");
    EXPECT_GT(play.CountDifferent(levels, 8), 640 * 480 / 4) << "still the menu";

    ASSERT_TRUE(PressAndWaitFor("Escape", "screen paused"));
    ASSERT_TRUE(WaitUpdates(30)); // the overlay's buttons slide in
    Image paused = x().Screenshot(window());
    Keep(paused, "paused");
    EXPECT_GT(paused.CountDifferent(play, 8), 640 * 480 / 10) << "no pause overlay";
    EXPECT_TRUE(game().WorkFiles().empty());

    Press("Up"); // from "resume" to the quit button
    const size_t quit = TraceMark();
    ASSERT_TRUE(PressAndWaitFor("z", "run end 2")) << "quitting did not end the run";
    ASSERT_TRUE(WaitUpdates(40)); // the doors close and the reason shows
    Image over = x().Screenshot(window());
    Keep(over, "run-over");

    // Back to the menu, the doors open again; the run was recorded and saved on the way.
    ASSERT_TRUE(WaitForEvent("screen difficulty", quit)) << "not back at the menu";
    ASSERT_TRUE(WaitForEvent("save done", quit)) << "the run was not saved";
    Image back = Settled();
    Keep(back, "back-at-the-menu");
    EXPECT_TRUE(game().Running());
    EXPECT_TRUE(HasStateFile(game().WorkFiles()));
    // The menu shows its difficulty page again.
    EXPECT_LT(back.CountDifferent(levels, 8), back.CountDifferent(play, 8));
    EXPECT_LT(back.CountDifferent(levels, 8), 640 * 480 / 20);
}

TEST_F(MenusE2E, QuitFromTheMenuEndsWithStatusZeroAndSavesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartAtFrontPage());
    for (int i = 0; i < 4; ++i)
        Press("Down"); // to "Quit"
    ASSERT_TRUE(game().Running());
    x().KeyDown("z");
    ASSERT_TRUE(game().WaitForExit(td_test::kGiveUpMs));
    x().KeyUp("z");
    EXPECT_EQ(game().ExitCode(), 0);
    EXPECT_FALSE(HasStateFile(game().WorkFiles()));
}

} // namespace
