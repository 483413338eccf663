// The in-game score display: the shown score easing toward the score, and the two targets beside it.
#include "tests/scores/drawing_fixture.h"

#include <cmath>

using namespace scores_test;

namespace {

// Slots of bb_zamp_plr that the display reads: kScore holds the score and kShown the value on
// screen that eases toward it. The tests write both slots directly.
constexpr int kScore = 50, kShown = 53;

class ScoreDisplay : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // Game type 2 is Normal, whose places start at index 40 of the score arrays, and
        // FillTables writes them there.
        bb_zamp_ZAMP_GameType = 2;
        FillTables();
    }
    // Normal's local best 500, 400, 300 and two empty places; a full online table.
    static void FillTables() {
        const int best[5] = {500, 400, 300, 0, 0};
        std::copy(best, best + 5, bb_zamp_ZAMP_Score + 40);
        const int online[5] = {1000, 800, 600, 400, 200};
        const char* names[5] = {"Ada", "Bo", "Cy", "Di", "Ed"};
        for (int k = 0; k < 5; ++k) {
            bb_zamp_ZAMP_OnScore[40 + k] = online[k];
            bb_zamp_ZAMP_OnName[40 + k] = names[k];
        }
    }
    static void SetScore(float score) { bb_zamp_plr[kScore] = bb_zamp_plr[kShown] = score; }
};

// Each update moves the shown score a sixth of the way to the score: 0 toward 60 gives 10, 100
// toward 40 gives 90, and -12 toward 0 gives -10. A gap of 0.5 is closed at once, as 59.5 to 60
// and 10 to 10.5 show.
TEST_F(ScoreDisplay, ShownScoreEasesTowardTheScore) {
    struct Case {
        float shown, score, next;
    } cases[] = {
        {0, 60, 10}, {50, 62, 52},       {59.5f, 60, 60}, {100, 40, 90},
        {0, 0, 0},   {10, 10.5f, 10.5f}, {-12, 0, -10},
    };
    for (const Case& c : cases) {
        bb_zamp_plr[kShown] = c.shown;
        bb_zamp_plr[kScore] = c.score;
        bb_zamp_ShowScores();
        EXPECT_FLOAT_EQ(bb_zamp_plr[kShown], c.next) << c.shown << " toward " << c.score;
        EXPECT_EQ(bb_zamp_plr[kScore], c.score) << "the score itself is not touched";
    }
}

TEST_F(ScoreDisplay, ShownScoreArrivesWithoutOvershooting) {
    bb_zamp_plr[kShown] = 0;
    bb_zamp_plr[kScore] = 1000;
    int updates = 0;
    float last = 0;
    // The loop stops on arrival or after 1000 updates, so a display that never lands fails the
    // count check instead of hanging.
    while (bb_zamp_plr[kShown] != 1000 && updates < 1000) {
        bb_zamp_ShowScores();
        ASSERT_LE(bb_zamp_plr[kShown], 1000);
        // The shown score must rise strictly, so any overshoot or stall fails here.
        ASSERT_GT(bb_zamp_plr[kShown], last);
        last = bb_zamp_plr[kShown];
        ++updates;
        Take();
    }
    EXPECT_LT(updates, 60) << "arrives within a second";
}

TEST_F(ScoreDisplay, ScreenshotModeDrawsNothingButKeepsCounting) {
    bb_zamp_ZAMP_ScreenshotMode = 1;
    bb_zamp_plr[kShown] = 0;
    bb_zamp_plr[kScore] = 60;
    // In screenshot mode the display list stays empty, yet the shown score still takes its step,
    // from 0 to 10 toward 60.
    bb_zamp_ShowScores();
    EXPECT_EQ(bb_zamp_Sprtup, 0);
    EXPECT_FLOAT_EQ(bb_zamp_plr[kShown], 10);
}

// The targets for a shown score: the online place to beat on the left, the local place on the right,
// blue once the score is past the best.
TEST_F(ScoreDisplay, TargetsBesideTheScore) {
    // The target is the lowest filled place at or above the score. A score of 350 aims at the
    // online 400 (4th) and the local 400 (2nd), and a tie such as 500 aims at the tied place.
    // Empty local places (0) are passed over, so a score of 0 aims at the local 300 (3rd). Blue
    // marks a score above first place, and with every local place empty the right target is 1st
    // and blue.
    struct Case {
        int score;
        int onlineR; // 0: no online target
        bool onlineBlue;
        int localR;
        bool localBlue;
        bool noOnlineTable = false, emptyLocal = false;
    } cases[] = {
        {350, 4, false, 2, false},       {0, 5, false, 3, false},
        {1000, 1, false, 1, true},       {1200, 1, true, 1, true},
        {500, 3, false, 1, false},       {300, 4, false, 3, false},
        {350, 0, false, 2, false, true}, {0, 5, false, 1, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score);
        // A table is emptied only for its own case, and FillTables at the end of the loop puts
        // both tables back for the next case.
        if (c.noOnlineTable) std::fill(bb_zamp_ZAMP_OnScore + 40, bb_zamp_ZAMP_OnScore + 45, 0);
        if (c.emptyLocal) std::fill(bb_zamp_ZAMP_Score + 40, bb_zamp_ZAMP_Score + 45, 0);
        // Score and shown score are set equal, so the update's easing leaves the drawn number at
        // c.score.
        SetScore(static_cast<float>(c.score));
        bb_zamp_ShowScores();
        Records drawn = Take();

        const float middle = W / 2;
        // The expected drawing is rebuilt from the same calls in the same order: the score in the
        // middle, the online place 128 to its left, and the local place 128 to its right.
        bb_zamp_SetCol(100, 255, 100, 0.75f);
        bb_zamp_SetSize(0.75f);
        Text(middle, 16, std::to_string(c.score).c_str());
        bb_zamp_SetSize(0.35f);
        if (c.onlineR) {
            bb_zamp_SetCol(255, 255, 100);
            if (c.onlineBlue) bb_zamp_SetCol(100, 180, 255);
            Text(middle - 128, 24, std::to_string(bb_zamp_ZAMP_OnScore[40 + c.onlineR - 1]).c_str());
            bb_zamp_SetCol(255, 180, 100, 0.75f);
            bb_zamp_Text(middle - 128, 8, bb_zamp_ZAMP_OnName[40 + c.onlineR - 1], 1, 1, 0, 0);
        }
        bb_zamp_SetCol(255, 255, 100);
        if (c.localBlue) bb_zamp_SetCol(100, 180, 255);
        Text(middle + 128, 24, std::to_string(bb_zamp_ZAMP_Score[40 + c.localR - 1]).c_str());
        bb_zamp_SetCol(255, 180, 100, 0.75f);
        const char* labels[5] = {"1st", "2nd", "3rd", "4th", "5th"};
        Text(middle + 128, 8, labels[c.localR - 1]);
        ExpectSame(drawn, Take());
        FillTables();
    }
}

TEST_F(ScoreDisplay, TheShownScoreIsDrawnTruncated) {
    bb_zamp_plr[kShown] = 41.9f;
    bb_zamp_plr[kScore] = 47;
    bb_zamp_ShowScores(); // 41.9 - (41.9 - 47) / 6 = 42.75
    Records drawn = Take();
    bb_zamp_SetCol(100, 255, 100, 0.75f);
    bb_zamp_SetSize(0.75f);
    Text(W / 2, 16, "42");
    Records expected = Take();
    ASSERT_GE(drawn.size(), expected.size());
    // Only the leading records are compared, because the score is drawn first and the targets
    // follow it.
    ExpectSame(Records(drawn.begin(), drawn.begin() + static_cast<long>(expected.size())), expected);
}

} // namespace
