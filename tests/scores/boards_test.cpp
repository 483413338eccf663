// The main menu's score boards: the local "Top 5" with its chart, the mirrored online board, the
// highlighted rows and what hides them.
#include "tests/scores/drawing_fixture.h"

using namespace scores_test;

namespace {

// These names fill OnName[40..44], the online table that the "Normal" highlight selects.
const char* const kOnlineNames[5] = {"Ada", "Bo", "Cy", "Di", "Ed"};

// The fixture fills the "Normal" tables, which start at index 40 of Score, OnScore and OnName; the
// tests also use index 20 for Easy and 60 for Hard. Score[40..44] holds the top five and
// Score[45..49] the last five runs that the chart draws.
class Boards : public DrawingTest {
protected:
    const float x = 300, y = 410; // top = y - 96 = 314

    // LastRank -1 and LastPlay 0 start each test with no row marked as the last run's place.
    void SetUp() override {
        DrawingTest::SetUp();
        bb_zamp_ZAMP_MenuPos[2] = 1; // "Normal" highlighted
        bb_zamp_ZAMP_MenuPos[12] = 3;
        const int normal[15] = {500, 400, 300, 0, 0, 100, 500, 0, 50, 250};
        std::copy(normal, normal + 15, bb_zamp_ZAMP_Score + 40);
        bb_zamp_ZAMP_Score[20] = 77; // Easy: must not show
        bb_zamp_ZAMP_LastRank = -1;
        bb_zamp_ZAMP_LastPlay = 0;
        const int online[5] = {900, 700, 500, 10, 0};
        for (int k = 0; k < 5; ++k) {
            bb_zamp_ZAMP_OnScore[40 + k] = online[k];
            bb_zamp_ZAMP_OnName[40 + k] = kOnlineNames[k];
        }
        zamp_test::machine.clock = 270; // the wobble at its widest: +3 sideways, -0.5 up
    }

    // The local board as it is laid out; the row wobbleRow (or none) sways.
    void ExpectLocal(int wobbleRow) {
        // The expected draw calls are replayed through the same drawing functions, so that Take()
        // afterwards returns records to compare with what Draw_Scoreboard produced. Rows sit 28
        // apart from 354, each score right-aligned in eight characters.
        bb_zamp_ResetDraw();
        bb_zamp_DrawImg(82, 300, 410, 0);
        bb_zamp_SetSize(0.5f);
        Text(236, 314, "Top 5");
        const char* rows[5] = {"     500", "     400", "     300", "       0", "       0"};
        for (int i = 0; i < 5; ++i) {
            float dx = i == wobbleRow ? 3.0f : 0.0f, dy = i == wobbleRow ? -0.5f : 0.0f;
            Text(244 + dx, 354.0f + 28 * i + dy, rows[i]);
        }
        bb_zamp_SetSize(0.4f);
        // The last runs 100, 500, 0, 50, 250 as shares of the best, 500, times 40.
        const float heights[5] = {8, 40, 0, 4, 20};
        // One colour per star, in order from red to cyan, with the muted channels at 25.5.
        const float colours[5][3] = {{255, 25.5f, 25.5f},
                                     {255, 127.5f, 25.5f},
                                     {255, 255, 25.5f},
                                     {25.5f, 255, 25.5f},
                                     {25.5f, 255, 255}};
        // Each star turns a further 15 degrees and rises from H - 78 by its share of the best
        // score.
        for (int i = 0; i < 5; ++i) {
            bb_zamp_SetRot(15.0f * i);
            bb_zamp_SetCol(colours[i][0], colours[i][1], colours[i][2]);
            bb_zamp_DrawImg(74, 200.0f + 22 * i, H - 78 - heights[i], 0);
        }
    }

    // The online board is mirrored with SetSize(-1, 1) at W - 300. Each of its rows puts the name
    // 16 above the score, and rows are 38 apart from 344.
    void ExpectOnline(int wobbleRow) {
        const float X = W - 300;
        bb_zamp_ResetDraw();
        bb_zamp_SetSize(-1, 1);
        bb_zamp_DrawImg(82, X, 410, 0);
        bb_zamp_SetSize(0.45f);
        Text(X + 64, 314, "Online");
        const char* scores[5] = {"     900", "     700", "     500", "      10", "       0"};
        for (int i = 0; i < 5; ++i) {
            float dx = i == wobbleRow ? 3.0f : 0.0f, dy = i == wobbleRow ? -0.5f : 0.0f;
            Text(X + 6 + dx, 344.0f + 38 * i + dy, kOnlineNames[i], 0);
            Text(X + 56 + dx, 360.0f + 38 * i + dy, scores[i]);
        }
    }
};

// Draw_Scoreboard's records are taken first, then the replay's, and ExpectSame compares the two
// lists.
TEST_F(Boards, WithoutAnOnlineTableOnlyTheLocalBoardShows) {
    bb_zamp_Draw_Scoreboard(x, y, 0, 0);
    Records drawn = Take();
    ExpectLocal(-1);
    ExpectSame(drawn, Take());
}

// With "Normal" highlighted, only LastPlay 2 sways a row, and that row is LastRank. LastPlay 1 or
// 3, or a LastRank of -1, leave every row still.
TEST_F(Boards, TheLastRunsPlaceWobblesOnlyInItsOwnType) {
    struct Case {
        int lastPlay, lastRank, wobbleRow;
    } cases[] = {{2, 1, 1}, {2, 4, 4}, {1, 1, -1}, {3, 0, -1}, {2, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastPlay << " " << c.lastRank);
        bb_zamp_ZAMP_LastPlay = c.lastPlay;
        bb_zamp_ZAMP_LastRank = c.lastRank;
        bb_zamp_Draw_Scoreboard(x, y, 0, 0);
        Records drawn = Take();
        ExpectLocal(c.wobbleRow);
        ExpectSame(drawn, Take());
    }
}

// Row 2 of the online board sways because its 500 equals Score[40], the local best, not because of
// LastRank.
TEST_F(Boards, TheOnlineBoardIsMirroredAndItsRowAtTheLocalBestWobbles) {
    bb_zamp_ZAMP_OnlineBoard = 1;
    bb_zamp_Draw_Scoreboard(x, y, 0, 0);
    Records drawn = Take();
    ExpectLocal(-1);
    ExpectOnline(2); // 500 online equals the local best of "Normal"
    ExpectSame(drawn, Take());
}

// The third argument hides the online board and the fourth hides the local one.
TEST_F(Boards, EachBoardCanBeHidden) {
    bb_zamp_ZAMP_OnlineBoard = 1;
    bb_zamp_Draw_Scoreboard(x, y, 1, 0);
    Records localOnly = Take();
    ExpectLocal(-1);
    ExpectSame(localOnly, Take());

    bb_zamp_Draw_Scoreboard(x, y, 0, 1);
    Records onlineOnly = Take();
    ExpectOnline(2);
    ExpectSame(onlineOnly, Take());
}

// MenuPos[2] = 2 reads the tables at 60. Score[65], the first of the last runs, equals the best
// 12345, so the first star rises the full 40 and the other four stay at H - 78.
TEST_F(Boards, HighlightingHardShowsTheHardTables) {
    bb_zamp_ZAMP_MenuPos[2] = 2;
    bb_zamp_ZAMP_Score[60] = 12345;
    bb_zamp_ZAMP_Score[65] = 12345;
    bb_zamp_ZAMP_OnlineBoard = 1;
    bb_zamp_ZAMP_OnScore[60] = 54321;
    bb_zamp_ZAMP_OnName[60] = "Hardy";
    bb_zamp_Draw_Scoreboard(x, y, 0, 0);
    Records drawn = Take();

    bb_zamp_ResetDraw();
    bb_zamp_DrawImg(82, 300, 410, 0);
    bb_zamp_SetSize(0.5f);
    Text(236, 314, "Top 5");
    Text(244, 354, "   12345");
    for (int i = 1; i < 5; ++i)
        Text(244, 354.0f + 28 * i, "       0");
    bb_zamp_SetSize(0.4f);
    const float colours[5][3] = {
        {255, 25.5f, 25.5f}, {255, 127.5f, 25.5f}, {255, 255, 25.5f}, {25.5f, 255, 25.5f}, {25.5f, 255, 255}};
    for (int i = 0; i < 5; ++i) {
        bb_zamp_SetRot(15.0f * i);
        bb_zamp_SetCol(colours[i][0], colours[i][1], colours[i][2]);
        bb_zamp_DrawImg(74, 200.0f + 22 * i, H - 78 - (i == 0 ? 40 : 0), 0);
    }
    const float X = W - 300;
    bb_zamp_ResetDraw();
    bb_zamp_SetSize(-1, 1);
    bb_zamp_DrawImg(82, X, 410, 0);
    bb_zamp_SetSize(0.45f);
    Text(X + 64, 314, "Online");
    for (int i = 0; i < 5; ++i) {
        Text(X + 6, 344.0f + 38 * i, i == 0 ? "Hardy" : "", 0);
        Text(X + 56, 360.0f + 38 * i, i == 0 ? "   54321" : "       0");
    }
    ExpectSame(drawn, Take());
}

// Without a highlighted difficulty (the first page, or a slot past the list) only the titles show.
TEST_F(Boards, NoDifficultyHighlightedShowsOnlyTheTitles) {
    // For each value of f the expected output is just the two frames and titles, with no rows and
    // no stars.
    bb_zamp_ZAMP_OnlineBoard = 1;
    for (int f : {-1, 3, 40}) {
        SCOPED_TRACE(f);
        bb_zamp_ZAMP_MenuPos[2] = f;
        bb_zamp_Draw_Scoreboard(x, y, 0, 0);
        Records drawn = Take();
        bb_zamp_DrawImg(82, 300, 410, 0);
        bb_zamp_SetSize(0.5f);
        Text(236, 314, "Top 5");
        bb_zamp_ResetDraw();
        bb_zamp_SetSize(-1, 1);
        bb_zamp_DrawImg(82, W - 300, 410, 0);
        bb_zamp_SetSize(0.45f);
        Text(W - 300 + 64, 314, "Online");
        ExpectSame(drawn, Take());
    }
}

// With no best score the chart measures the last runs against 1.
TEST_F(Boards, WithoutABestScoreTheChartMeasuresAgainstOne) {
    // All of Normal's scores are zeroed apart from one last run of 3. With a best of 0 the chart
    // divides by 1, so the first star rises 3 × 40 = 120.
    std::fill(bb_zamp_ZAMP_Score + 40, bb_zamp_ZAMP_Score + 60, 0);
    bb_zamp_ZAMP_Score[45] = 3;
    bb_zamp_Draw_Scoreboard(x, y, 0, 0);
    Records drawn = Take();
    ASSERT_GE(drawn.size(), 5u);
    const float expectedY[5] = {H - 78 - 120, H - 78, H - 78, H - 78, H - 78};
    for (int i = 0; i < 5; ++i) {
        // The stars are the last five records. Fields 9, 10 and 12 of each are checked against
        // kZampCmdImage, image 74 and the expected y.
        const std::vector<float>& star = drawn[drawn.size() - 5 + i];
        EXPECT_EQ(star[9], kZampCmdImage);
        EXPECT_EQ(star[10], 74);
        EXPECT_FLOAT_EQ(star[12], expectedY[i]) << "star " << i;
    }
}

// zamp_ScoreText pads to eight characters on the left. Longer numbers keep only their last eight
// characters, so 123456789 gives "23456789".
TEST_F(Boards, NumberTextIsRightAlignedInEight) {
    EXPECT_EQ(zamp_ScoreText(0).ToUtf8(), "       0");
    EXPECT_EQ(zamp_ScoreText(-45).ToUtf8(), "     -45");
    EXPECT_EQ(zamp_ScoreText(12345678).ToUtf8(), "12345678");
    EXPECT_EQ(zamp_ScoreText(123456789).ToUtf8(), "23456789");
}

} // namespace
