// The game object's creation and its per-update dispatch between the loader,
// the modes and the overlays, on a host without a window (OpenAL's null
// device stands in for sound).
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/audio.h"
#include "framework/framework.h"
#include "game/my_game.h"
#include "tests/support/windowless_game.h"

namespace {

class WindowlessHost : public BBGame {
public:
    int clock = 1000;
    int Millisecs() override { return clock; }
    int GetDeviceWidth() override { return 640; }
    int GetDeviceHeight() override { return 480; }
    // The saved record stays in memory, out of the working folder.
    String state;
    String LoadState() override { return state; }
    int SaveState(String s) override {
        state = s;
        return 0;
    }
};

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        game = td_test::CreateWindowlessGame();
        ASSERT_NE(game, nullptr);
        td_test::InstallWindowlessDevices();
        game->p_OnCreate();
    }

    // One update as the delegate runs it.
    void Update() {
        bb_input_device->p_BeginUpdate();
        game->p_OnUpdate();
        bb_input_device->p_EndUpdate();
    }

    // Skips the loading sequence (it loads pictures, which needs a window).
    void Loaded() { bb_zamp_ZAMP_Loader = 0; }

    WindowlessHost host;
    c_MyGame* game = nullptr;
};

TEST_F(Dispatch, MainInstallsTheGameAsTheApplication) {
    EXPECT_EQ(host.Delegate(), bb_app__delegate);
    EXPECT_EQ(bb_zamp_grid.Length(), 5500000);
}

TEST_F(Dispatch, CreationSetsUpTheGame) {
    EXPECT_EQ(bb_zamp_ZAMP_GameNum, 520);
    EXPECT_EQ(bb_zamp_ZAMP_Keyword.Length(), 97);
    EXPECT_EQ(bb_zamp_ZAMP_AllowName, 1);
    EXPECT_EQ(bb_zamp_ZAMP_AllowMouseControl, 1);
    EXPECT_EQ(bb_zamp_ZAMP_MixControls, 1);
    EXPECT_EQ(bb_zamp_HasQuit, 1);
    EXPECT_EQ(bb_zamp_isOuya, 0);
    EXPECT_EQ(host.UpdateRate(), 60);
    EXPECT_EQ(bb_app__updateRate, 60);
    // The screen clears to black (target colour slots 15..17), fully (slot 14).
    EXPECT_EQ(bb_zamp_ZAMP_DrawStyle[14], 1);
    EXPECT_EQ(bb_zamp_ZAMP_DrawStyle[15], 0);
    EXPECT_EQ(bb_zamp_ZAMP_DrawStyle[16], 0);
    EXPECT_EQ(bb_zamp_ZAMP_DrawStyle[17], 0);
    EXPECT_EQ(bb_zamp_ZAMP_Loader, 1);
    EXPECT_EQ(bb_zamp_ZAMP_GameMode, 0);
    EXPECT_EQ(bb_zamp_ZAMP_OptCred, 0);
    for (int i = 0; i < kZampLockSize; ++i) {
        EXPECT_EQ(bb_zamp_kdis[i], 1) << i;
        EXPECT_EQ(bb_zamp_mdis[i], 1) << i;
    }
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[0], 1);
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[2], 1);
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[5], bb_zamp_jscrw - 32);
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(bb_zamp_Joy_Disable[j], 0) << j;
    EXPECT_EQ(bb_zamp_ZAMP_EndofGame, 0);
    EXPECT_EQ(bb_zamp_ZAMP_ForceSend, 0);
    EXPECT_EQ(bb_zamp_ZAMP_Seed, 1000); // the stars were reseeded from the clock
}

TEST_F(Dispatch, NoModeWorkWhileLoading) {
    bb_zamp_ZAMP_Loader = 50; // a step that loads nothing
    bb_zamp_ZAMP_GameMode = 11;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_Loader, 51);
    EXPECT_EQ(bb_zamp_ZAMP_GameMode, 11);
}

TEST_F(Dispatch, TheUpdateThatEndsLoadingRunsTheModeToo) {
    bb_zamp_ZAMP_Loader = 61;
    bb_zamp_ZAMP_GameMode = 11;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_Loader, 0);
    EXPECT_EQ(bb_zamp_ZAMP_GameMode, 10);
}

TEST_F(Dispatch, StartingAGame) {
    Loaded();
    bb_zamp_Goto(11, 2);
    bb_zamp_plr[50] = 99;
    bb_zamp_grid[10] = 3;
    bb_zamp_ZAMP_EndofGame = 5;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_GameMode, 10);
    EXPECT_EQ(bb_zamp_ZAMP_GameType, 2);
    EXPECT_EQ(bb_zamp_ZAMP_EndofGame, 0);
    EXPECT_EQ(bb_zamp_grid[10], 0);
    const struct {
        int slot;
        float value;
    } slots[] = {{1, 1},   {2, 21},  {50, 0},  {51, 3}, {55, 1},
                 {61, 50}, {62, 25}, {64, 51}, {66, 0}, {180, 90}};
    for (const auto& s : slots)
        EXPECT_EQ(bb_zamp_plr[s.slot], s.value) << "slot " << s.slot;
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[10], -64);
}

TEST_F(Dispatch, ReturningToTheMenuCountsTheGameAndLocksTheControls) {
    Loaded();
    bb_zamp_Goto(1, 3);
    int played = bb_zamp_ZAMP_Set[5];
    for (int i = 0; i < kZampLockSize; ++i)
        bb_zamp_kdis[i] = bb_zamp_mdis[i] = 0;
    bb_zamp_ZAMP_MusicPlaying = 1;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_GameMode, 0);
    EXPECT_EQ(bb_zamp_ZAMP_LastPlay, 3);
    EXPECT_EQ(bb_zamp_ZAMP_Set[5], played + 1);
    EXPECT_EQ(bb_zamp_ZAMP_MusicPlaying, 0);
    // The controls stay locked until they read zero, which they do only in a later update.
    EXPECT_EQ(bb_zamp_mdis[49], 1);
}

TEST_F(Dispatch, AnOverlayTakesThePlaceOfTheModesWork) {
    Loaded();
    bb_zamp_Goto(11, 1);
    bb_zamp_ZAMP_OptCred = 2;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_GameMode, 11); // the game did not start
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[10], -64);
    bb_zamp_ZAMP_OptCred = 0;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_GameMode, 10);
}

TEST_F(Dispatch, TheMenuModeLeavesTheMenuSlotAlone) {
    Loaded();
    bb_zamp_ZAMP_MenuPos[10] = 7;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[10], 7 + 4); // not reset: the menu's title intro counts on from 7
}

TEST_F(Dispatch, AGameThatIsEndingCannotStayPaused) {
    Loaded();
    bb_zamp_Goto(10, 1);
    bb_zamp_ZAMP_Paused = 1;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 1);
    bb_zamp_EndGame(0);
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 0);
}

TEST_F(Dispatch, AForcedSendAllowsSendingAndIsDone) {
    Loaded();
    bb_zamp_ZAMP_CanSend = 0;
    bb_zamp_ZAMP_ForceSend = 1;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_CanSend, 1);
    EXPECT_EQ(bb_zamp_ZAMP_ForceSend, 0);
}

TEST_F(Dispatch, ResumingAllowsSending) {
    bb_zamp_ZAMP_CanSend = 0;
    game->p_OnResume();
    EXPECT_EQ(bb_zamp_ZAMP_CanSend, 1);
}

} // namespace
