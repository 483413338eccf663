// The end-of-run overlay over consecutive updates: its timeline, the reason's words and the doors.
#include "tests/screens/menu_fixture.h"

using namespace screens_test;

namespace {

class GameOver : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Mode 10 is a run in progress. The count starts at 1, so the first update reaches 2.
        bb_zamp_ZAMP_GameMode = 10;
        bb_zamp_ZAMP_EndofGame = 1;
        bb_zamp_ZAMP_MusicPlaying = 1;
    }
    void Frame() {
        BeginUpdate();
        bb_zamp_GameOver();
    }
};

TEST_F(GameOver, CountsUpStopsTheTuneAndReturnsToTheMenu) {
    // The timeline follows the count: the tune stops once at 60, effect 96 plays at 70, the mode
    // becomes 1 at 90, and after 160 the count goes back to 0.
    for (int n = 2; n <= 161; ++n) {
        Frame();
        EXPECT_EQ(bb_zamp_ZAMP_EndofGame, n > 160 ? 0 : n);
        EXPECT_EQ(bb_zamp_ZAMP_MusicPlaying, n < 60 ? 1 : 0) << n;
        EXPECT_EQ(audio->musicStops, n < 60 ? 0 : 1) << n;
        std::vector<int> effects = Effects();
        EXPECT_EQ(effects, n == 70 ? std::vector<int>{96} : std::vector<int>{}) << n;
        EXPECT_EQ(bb_zamp_ZAMP_GameMode, n < 90 ? 10 : (n == 90 ? 1 : 0)) << n;
        if (n == 90) bb_zamp_ZAMP_GameMode = 0; // the return to the menu runs in the next update
    }
    // The reason is cleared once the count ends.
    EXPECT_EQ(bb_zamp_ZAMP_EndReason, 0);
}

TEST_F(GameOver, ShowsTheReasonsWords) {
    struct Case {
        int reason;
        const char* words;
    } cases[] = {{0, "GameOver"},  {1, "LevelComplete"}, {2, "QuitGame"}, {3, "YouGotCuddled"},
                 {4, "OutOfTime"}, {5, "!WellDone!"},    {6, "GameOver"}, {-1, "GameOver"}};
    // Reasons 0 to 5 each have their own words, and 6 and -1 fall back to the words of reason 0.
    for (const Case& c : cases) {
        bb_zamp_ZAMP_EndofGame = 40;
        bb_zamp_ZAMP_EndReason = c.reason;
        Frame();
        EXPECT_EQ(Glyphs(), c.words) << c.reason;
        // Drawing the words leaves the reason as it was.
        EXPECT_EQ(bb_zamp_ZAMP_EndReason, c.reason);
    }
}

// The doors close by 64 per update and meet at count 36. The words drop by 32 per update and
// settle at 41. By counts 125 and 126 both move back out at the same step sizes.
TEST_F(GameOver, WordsAndDoorsComeAndGo) {
    struct Case {
        int n;        // the count this update reaches
        float doorX;  // the left door's first corner: a - 124
        float firstY; // centre line of the first word: H/2 - h - 36
    } cases[] = {{30, -384 - 124, 300 + 352 - 36}, {35, -64 - 124, 300 + 192 - 36},
                 {36, -124, 300 + 160 - 36},       {41, -124, 300 - 36},
                 {125, -124, 300 + 160 - 36},      {126, -64 - 124, 300 + 192 - 36}};
    for (const Case& c : cases) {
        // The count is set one below, because the update adds 1 first.
        bb_zamp_ZAMP_EndofGame = c.n - 1;
        Frame();
        std::vector<const float*> doors = Records(kZampCmdTriangle);
        ASSERT_EQ(doors.size(), 2u) << c.n;
        EXPECT_FLOAT_EQ(doors[0][11], c.doorX) << c.n;
        EXPECT_FLOAT_EQ(doors[0][6], 45) << c.n;
        std::vector<const float*> glyphs = Records(kZampCmdImage, 99);
        ASSERT_FALSE(glyphs.empty());
        EXPECT_FLOAT_EQ(glyphs[0][12], c.firstY) << c.n;
        // The words are drawn at scale 2 in field 4, while the left door's field 6 stays at 45
        // throughout.
        EXPECT_FLOAT_EQ(glyphs[0][4], 2) << c.n;
    }
}

} // namespace
