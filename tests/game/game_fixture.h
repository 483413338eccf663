// A game object on a windowless host, for the level generator and the gameplay: the modules'
// start values, the zamp module on a scripted machine (clock, keys), and OpenAL's null device
// so that sound effects take channels without a sound card.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/audio.h"
#include "framework/framework.h"
#include "game/my_game.h"
#include "tests/support/windowless_game.h"
#include "game/player_slots.h"
#include "tests/framework/zamp_fakes.h"

namespace game_test {

class WindowlessHost : public BBGame {
public:
    int Millisecs() override { return 1000; }
    int GetDeviceWidth() override { return 640; }
    int GetDeviceHeight() override { return 480; }
};

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game = td_test::CreateWindowlessGame();
        ASSERT_NE(game, nullptr);
        zamp_test::InstallFakeMachine();
    }
    void TearDown() override { zamp_UseAppPlatform(); }

    static float& Plr(int slot) { return bb_zamp_plr[slot]; }
    // Field f of grid cell (x, y).
    static float& Cell(int x, int y, int f = kCellType) { return bb_zamp_grid[CellIndex(x, y) + f]; }

    WindowlessHost host;
    c_MyGame* game = nullptr;
};

} // namespace game_test
