// The program's window, real input and the close button, end to end.
#include "tests/support/game_test.h"

namespace {

using td_test::GameTest;

TEST_F(GameTest, WindowHasItsTitleAndSizeCentredOnTheDesktop) {
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(x().WindowTitle(window()), "Tumbledrift");
    td_test::WindowGeometry g = x().Geometry(window());
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 480);
    EXPECT_EQ(g.x, (x().ScreenWidth() - 640) / 2);
    EXPECT_EQ(g.y, (x().ScreenHeight() - 480) / 2);
    EXPECT_EQ(x().FindWindows("Tumbledrift").size(), 1u);
}

TEST_F(GameTest, CloseRequestEndsWithStatusZeroAndWritesNoState) {
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(WaitUpdates(18)); // the game runs before it is closed
    x().SendCloseRequest(window());
    ASSERT_TRUE(game().WaitForExit(td_test::kGiveUpMs)) << "the game did not end";
    EXPECT_EQ(game().ExitCode(), 0);
    EXPECT_EQ(game().WorkFiles(), std::vector<std::string>{}) << "nothing is saved on the way out";
}

TEST_F(GameTest, CloseRequestKeepsAnExistingStateUntouched) {
    ASSERT_TRUE(StartGameWithState("previous record"));
    ASSERT_TRUE(WaitUpdates(18));
    x().SendCloseRequest(window());
    ASSERT_TRUE(game().WaitForExit(td_test::kGiveUpMs));
    EXPECT_EQ(game().ExitCode(), 0);
    EXPECT_EQ(game().ReadWorkFile(".tambrostate"), "previous record");
    EXPECT_EQ(game().WorkFiles(), std::vector<std::string>{".tambrostate"});
}

// F4 travels as a real key press through the host's translation, the
// delegate and the input device into the update, which ends the program.
TEST_F(GameTest, RealKeyPressReachesTheGame) {
    ASSERT_TRUE(StartGame());
    x().Focus(window());
    // Ordinary keys leave the game running and its window in place.
    const size_t keys = TraceMark();
    for (const char* key : {"z", "Left", "Right", "space", "BackSpace"})
        x().KeyTap(key);
    x().MoveMouse(700, 400);
    x().Click(1);
    ASSERT_TRUE(WaitForEvent("key 8 up", keys)) << "the keys did not reach the game"; // BackSpace, the last
    ASSERT_TRUE(WaitUpdates(18));
    ASSERT_TRUE(game().Running());
    EXPECT_NE(x().WaitForWindow("Tumbledrift", 1000), 0u);

    x().KeyTap("F4");
    ASSERT_TRUE(game().WaitForExit(td_test::kGiveUpMs)) << "F4 did not reach the game";
    EXPECT_EQ(game().ExitCode(), 0);
    EXPECT_EQ(game().WorkFiles(), std::vector<std::string>{});
}

} // namespace
