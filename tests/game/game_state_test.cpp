// The game state of the zamp module: the world arrays, their resets, the
// game-flow helpers and the world's random draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#include "framework/framework.h"
#include "util/util.h"

namespace {

// Each test starts from freshly initialised game state with the clock fixed at 5000 ms, so
// anything reseeded from the clock expects a seed of 5000.
class GameState : public ::testing::Test {
protected:
    void SetUp() override {
        zamp_InitGameState();
        zamp_platform.millisecs = [] { return 5000; };
    }
    // Writes v into every element, so after a reset the edge between zeros and v shows where the
    // cleared range ends.
    static void Fill(Array<float>& a, float v) {
        for (float& x : a)
            x = v;
    }
};

TEST_F(GameState, WorldArraysHaveTheirLengthsAndAreAllocatedOnce) {
    EXPECT_EQ(bb_zamp_grid.Length(), 5500000);
    EXPECT_EQ(bb_zamp_plr.Length(), 1024);
    EXPECT_EQ(bb_zamp_obj.Length(), 10240);
    EXPECT_EQ(bb_zamp_part.Length(), 2600);
    EXPECT_EQ(bb_zamp_astar.Length(), 2600);
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos.Length(), 50);

    // Keeping the storage pointer checks that a second initialisation reuses the grid's storage
    // yet still zeroes its contents.
    const void* grid = bb_zamp_grid.rep;
    bb_zamp_grid[123] = 4;
    bb_zamp_ZAMP_MenuPos[10] = -64;
    zamp_InitGameState();
    EXPECT_EQ(bb_zamp_grid.rep, grid);
    EXPECT_EQ(bb_zamp_grid[123], 0);
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[10], 0);
}

TEST_F(GameState, ResetsClearTheirRangesOnly) {
    struct Case {
        Array<float>* array;
        int (*reset)();
        // The bound is exclusive: the loop checks the first and last cleared elements and, when
        // the range stops short of the length, the first kept one and the array's last. For
        // example, objects are cleared to 5099, with element 5100 of 10240 still 7; players clear
        // all 1024, so no kept element is checked.
        int cleared; // elements 0 .. cleared - 1
    } cases[] = {
        {&bb_zamp_grid, bb_zamp_ResetGrid, 5000000},
        {&bb_zamp_plr, bb_zamp_ResetPlrs, 1024},
        {&bb_zamp_obj, bb_zamp_ResetObjs, 5100},
        {&bb_zamp_part, bb_zamp_ResetParticles, 2501},
    };
    for (const Case& c : cases) {
        Fill(*c.array, 7);
        c.reset();
        Array<float>& a = *c.array;
        EXPECT_EQ(a[0], 0);
        EXPECT_EQ(a[c.cleared - 1], 0) << c.cleared;
        if (c.cleared < a.Length()) {
            EXPECT_EQ(a[c.cleared], 7) << c.cleared;
            EXPECT_EQ(a[a.Length() - 1], 7) << c.cleared;
        }
    }
}

// The grid's reset writes only where something was written, so a lone value anywhere in the range,
// whatever its bits (negative zero and NaN compare unlike 7), must still be found and cleared.
TEST_F(GameState, GridResetClearsLoneValuesAnywhereInItsRange) {
    const float kNegativeZero = -0.0f, kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kTiny = std::numeric_limits<float>::denorm_min();
    // The positions sit on both sides of multiples of 1024 and at the two ends of the range.
    const int positions[] = {0, 1023, 1024, 2047, 777777, 2500000, 4999998, 4999999};
    const float values[] = {7, kNegativeZero, kNaN, kTiny, -1, 1e30f, kNaN, kNegativeZero};
    for (size_t i = 0; i < std::size(positions); ++i)
        bb_zamp_grid[positions[i]] = values[i];
    bb_zamp_grid[5000000] = 9;
    bb_zamp_ResetGrid();
    int dirty = 0;
    for (int i = 0; i < 5000000; ++i) {
        uint32_t bits;
        // Comparing bits rather than floats is needed because -0.0f compares equal to 0 while NaN
        // compares unequal to everything.
        std::memcpy(&bits, &bb_zamp_grid[i], sizeof bits);
        dirty += bits != 0;
    }
    EXPECT_EQ(dirty, 0);
    EXPECT_EQ(bb_zamp_grid[5000000], 9); // past the range, kept
}

TEST_F(GameState, FlushGameResetsWhatItIsAskedAndAlwaysTheParticlesAndStars) {
    Fill(bb_zamp_grid, 1);
    Fill(bb_zamp_plr, 1);
    Fill(bb_zamp_obj, 1);
    Fill(bb_zamp_part, 1);
    bb_zamp_ZAMP_EndofGame = 30;
    bb_zamp_ZAMP_EndReason = 2;
    // Judging by what is cleared here and in the second call, the three flags select the grid, the
    // players and the objects, in that order; the particles are cleared on both calls.
    bb_zamp_FlushGame(0, 1, 0);
    EXPECT_EQ(bb_zamp_grid[0], 1);
    EXPECT_EQ(bb_zamp_plr[0], 0);
    EXPECT_EQ(bb_zamp_obj[0], 1);
    EXPECT_EQ(bb_zamp_part[2500], 0);
    EXPECT_EQ(bb_zamp_ZAMP_EndofGame, 0);
    EXPECT_EQ(bb_zamp_ZAMP_EndReason, 0);
    EXPECT_EQ(bb_zamp_ZAMP_Seed, 5000); // the stars reseed from the clock
    EXPECT_NE(bb_zamp_astar[3], 0);     // star 0's size: 0.25 or more

    bb_zamp_FlushGame(1, 0, 1);
    EXPECT_EQ(bb_zamp_grid[0], 0);
    EXPECT_EQ(bb_zamp_obj[0], 0);
}

TEST_F(GameState, EndGameKeepsTheFirstReason) {
    // The first call sets the pending flag and the reason; the second finds the flag set and
    // changes neither.
    bb_zamp_EndGame(2);
    bb_zamp_EndGame(0);
    EXPECT_EQ(bb_zamp_ZAMP_EndofGame, 1);
    EXPECT_EQ(bb_zamp_ZAMP_EndReason, 2);
    // Counted up by the game-over screen: still pending, still the first reason.
    bb_zamp_ZAMP_EndofGame = 12;
    bb_zamp_EndGame(0);
    EXPECT_EQ(bb_zamp_ZAMP_EndofGame, 12);
    EXPECT_EQ(bb_zamp_ZAMP_EndReason, 2);
}

TEST_F(GameState, GotoSetsTheModeAndTheGameTypeUnlessNegative) {
    bb_zamp_Goto(11, 2);
    EXPECT_EQ(bb_zamp_ZAMP_GameMode, 11);
    EXPECT_EQ(bb_zamp_ZAMP_GameType, 2);
    // A negative type keeps the previous type, 2; the next call shows that zero is applied.
    bb_zamp_Goto(1, -1);
    EXPECT_EQ(bb_zamp_ZAMP_GameMode, 1);
    EXPECT_EQ(bb_zamp_ZAMP_GameType, 2);
    bb_zamp_Goto(0, 0);
    EXPECT_EQ(bb_zamp_ZAMP_GameType, 0);
}

TEST_F(GameState, SeedRndAdvancesTwentyOneSteps) {
    uint32_t state = 1234;
    // A 32-bit linear congruential step with unsigned wraparound, run 21 times from 1234, is the
    // state SeedRnd must leave.
    for (int i = 0; i < 21; ++i)
        state = state * 1664525u + 1013904223u;
    bb_zamp_SeedRnd(1234);
    EXPECT_EQ(bb_zamp_ZAMP_Seed, 1234);
    EXPECT_EQ(static_cast<uint32_t>(bb_random_Seed), state);

    bb_zamp_SeedRnd(-37171650); // the clock instead
    // The fixture's clock reads 5000.
    EXPECT_EQ(bb_zamp_ZAMP_Seed, 5000);
}

TEST_F(GameState, RandDrawsAnIntegerFromAToBInclusive) {
    bb_random_Seed = 1234; // first draw 0.7143077
    // 7 agrees with scaling the draw by the ten values 0..9 and truncating: 0.714 × 10 gives 7.14.
    EXPECT_EQ(bb_zamp_Rand(0, 9), 7);
    bb_random_Seed = 1234;
    EXPECT_EQ(bb_zamp_Rand(5, 5), 5);
    // Even a range of one value consumes a draw.
    EXPECT_NE(bb_random_Seed, 1234); // a draw was made
    bool seen[4] = {};
    // Two thousand draws must stay within 1..4 and reach each of the four values.
    for (int i = 0; i < 2000; ++i) {
        int v = bb_zamp_Rand(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 4);
        seen[v - 1] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

} // namespace
