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
    // Starts the game, lets the loading sequence finish and the menu's title come to rest.
    void StartAtTheMenu() {
        ASSERT_TRUE(StartGame());
        x().Focus(window());
        WaitFrames(3000);
        ASSERT_TRUE(game().Running());
    }
    // One press: held across several updates, then released across several more, so that the
    // menus see it down and then up whatever the timing of the updates.
    void Press(const std::string& key) { PressKey(key); }
    // The picture once it has stopped changing (at most a few seconds).
    Image Settled() {
        Image last = x().Screenshot(window());
        for (int i = 0; i < 40; ++i) {
            WaitFrames(150);
            Image now = x().Screenshot(window());
            if (now.CountDifferent(last, 2) == 0) return now;
            last = now;
        }
        return last;
    }
};

TEST_F(MenusE2E, StartAtEasyPauseAndQuitTheRunBackToTheMenu) {
    StartAtTheMenu();
    Image front = Settled();
    Keep(front, "front-page");

    Press("z");  // "Start Game": the difficulty page, "Normal" preselected
    Press("Up"); // "Easy"
    Image levels = Settled();
    Keep(levels, "difficulty-page");
    EXPECT_GT(levels.CountDifferent(front, 8), 640 * 480 / 4) << "the doors did not open";
    EXPECT_TRUE(game().WorkFiles().empty());

    Press("z");
    WaitFrames(2000); // the level slides in
    Image play = x().Screenshot(window());
    Keep(play, "play");
    EXPECT_GT(play.CountDifferent(levels, 8), 640 * 480 / 4) << "still the menu";

    Press("Escape"); // pause
    WaitFrames(500);
    Image paused = x().Screenshot(window());
    Keep(paused, "paused");
    EXPECT_GT(paused.CountDifferent(play, 8), 640 * 480 / 10) << "no pause overlay";
    EXPECT_TRUE(game().WorkFiles().empty());

    Press("Up"); // from "resume" to the quit button
    Press("z");
    WaitFrames(700); // the doors close and the reason shows
    Image over = x().Screenshot(window());
    Keep(over, "run-over");

    WaitFrames(3000); // back to the menu, the doors open again
    Image back = Settled();
    Keep(back, "back-at-the-menu");
    EXPECT_TRUE(game().Running());
    // The run was recorded and saved on the way back; the menu shows its difficulty page again.
    EXPECT_TRUE(HasStateFile(game().WorkFiles()));
    EXPECT_LT(back.CountDifferent(levels, 8), back.CountDifferent(play, 8));
    EXPECT_LT(back.CountDifferent(levels, 8), 640 * 480 / 20);
}

TEST_F(MenusE2E, QuitFromTheMenuEndsWithStatusZeroAndSavesNothing) {
    StartAtTheMenu();
    for (int i = 0; i < 4; ++i)
        Press("Down"); // to "Quit"
    ASSERT_TRUE(game().Running());
    x().KeyDown("z");
    ASSERT_TRUE(game().WaitForExit(5000));
    x().KeyUp("z");
    EXPECT_EQ(game().ExitCode(), 0);
    EXPECT_FALSE(HasStateFile(game().WorkFiles()));
}

} // namespace
