// The saved record in the game object: loaded at creation (and not written), the scrambler keyed
// around the keyword, and every finished run entered, counted and saved on the way back to the menu.
// Runs on a host without a window; OpenAL's null device stands in for sound.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/audio.h"
#include "framework/framework.h"
#include "game/my_game.h"
#include "tests/support/windowless_game.h"
#include "scores/scores.h"

namespace {

class RecordHost : public BBGame {
public:
    String state;
    int saves = 0;
    int Millisecs() override { return 5000; }
    int GetDeviceWidth() override { return 640; }
    int GetDeviceHeight() override { return 480; }
    void GetDate(Array<int> d) override {
        const int date[7] = {2026, 12, 13, 14, 5, 9, 0};
        for (int i = 0; i < d.Length() && i < 7; ++i)
            d[i] = date[i];
    }
    String LoadState() override { return state; }
    int SaveState(String s) override {
        state = s;
        ++saves;
        return 0;
    }
};

class GameRecord : public ::testing::Test {
protected:
    RecordHost host;
    c_MyGame* game = nullptr;

    void SetUp() override {
        game = td_test::CreateWindowlessGame();
        ASSERT_NE(game, nullptr);
        td_test::InstallWindowlessDevices();
    }

    // A stored record of a player called "Wren" with Normal's best scores 300, 200, 100.
    String StoredRecord() {
        bb_zamp_ZAMP_GameNum = 520;
        const char name[] = "Wren";
        for (int i = 0; i < 4; ++i)
            bb_zamp_ZAMP_Username[i] = name[i] - 32;
        bb_zamp_ZAMP_UserIDA = 20240101;
        bb_zamp_ZAMP_UserIDB = 99;
        const int normal[15] = {300, 200, 100, 0, 0, 100, 200, 300, 0, 0, 3, 2, 1};
        std::copy(normal, normal + 15, bb_zamp_ZAMP_Score + 40);
        bb_zamp_ZAMP_Set[5] = 4;
        bb_zamp_ZAMP_Set[0] = 2;
        bb_zamp_ZAMP_Set[6] = 520; // as bb_zamp_Save writes it
        String text = zamp_RecordText();
        zamp_InitSettings();
        bb_scores_init();
        bb_zamp_ZAMP_GameNum = 0;
        return text;
    }
};

TEST_F(GameRecord, CreationLoadsTheRecordAndWritesNothing) {
    host.state = StoredRecord();
    game->p_OnCreate();
    EXPECT_EQ(host.saves, 0);
    EXPECT_EQ(bb_zamp_MyName().ToUtf8(), "Wren         ");
    EXPECT_EQ(bb_zamp_ZAMP_UserIDA, 20240101);
    EXPECT_EQ(bb_zamp_ZAMP_Score[40], 300);
    EXPECT_EQ(bb_zamp_ZAMP_Set[0], 2);
    EXPECT_EQ(bb_zamp_ZAMP_Set[5], 4);
    // The table was keyed with the game number and the game's keyword.
    ASSERT_EQ(bb_zamp_ZAMP_Keyword.Length(), 97);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(bb_zamp_ZAMP_Scramble[i], (i + bb_zamp_ZAMP_Keyword[i % 97] + 520) % kZampScrambleAlphabet);
}

TEST_F(GameRecord, CreationWithoutARecordMakesAFreshPlayer) {
    game->p_OnCreate();
    EXPECT_EQ(host.saves, 0) << "a first start leaves no record";
    EXPECT_EQ(bb_zamp_MyName().ToUtf8(), "Enter Name   ");
    EXPECT_EQ(bb_zamp_ZAMP_UserIDA, 20261213);
    EXPECT_EQ(bb_zamp_ZAMP_Set[0], 7);
}

// The run's score and awards go into its difficulty's row; the count goes up; the record is saved.
TEST_F(GameRecord, ReturningToTheMenuRecordsCountsAndSaves) {
    struct Case {
        float score;
        int rank;
        int best[5], awards[5];
    } cases[] = {
        {250.9f, 1, {300, 250, 200, 100, 0}, {3, 6, 2, 1, 0}},
        {300, 1, {300, 300, 200, 100, 0}, {3, 6, 2, 1, 0}}, // a tie ranks below
        {900, 0, {900, 300, 200, 100, 0}, {6, 3, 2, 1, 0}},
        {0, -1, {300, 200, 100, 0, 0}, {3, 2, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        host.state = StoredRecord();
        host.saves = 0;
        game->p_OnCreate();
        bb_zamp_ZAMP_Loader = 0;
        bb_zamp_Goto(1, 2);
        bb_zamp_plr[50] = c.score;
        bb_zamp_plr[52] = 6;
        game->p_GotoMenu();

        EXPECT_EQ(bb_zamp_ZAMP_LastRank, c.rank);
        EXPECT_EQ(bb_zamp_ZAMP_LastPlay, 2);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(bb_zamp_ZAMP_Score[40 + k], c.best[k]) << "place " << k;
            EXPECT_EQ(bb_zamp_ZAMP_Score[50 + k], c.awards[k]) << "awards of place " << k;
        }
        EXPECT_EQ(bb_zamp_ZAMP_Score[45], static_cast<int>(c.score)) << "newest of the last five";
        EXPECT_EQ(bb_zamp_ZAMP_Score[46], 100);
        EXPECT_EQ(bb_zamp_ZAMP_Set[5], 5);
        ASSERT_EQ(host.saves, 1);
        EXPECT_TRUE(host.state == zamp_RecordText());
        EXPECT_EQ(host.state.Slice(0, 10).ToUtf8(), "ZAMP_v2.0|");
    }
}

} // namespace
