// The level generator over seeds and difficulties: one level per seed, the level's fixed parts,
// the perches in their bands and colour order, a corridor from the start to every perch and the
// goal, and the spinners and comet by level count and game type; the digger's footprint.
#include "tests/game/game_fixture.h"

#include <algorithm>
#include <queue>
#include <vector>

using namespace game_test;

namespace {

constexpr int W = 50, H = 25;

class Level : public GameFixture {
protected:
    // A level made from seed, as the gameType's levelCount-th level of a game at difficulty.
    void Generate(int seed, int gameType, int levelCountBefore = 1, float difficultyBefore = 1) {
        bb_zamp_ResetGrid();
        bb_zamp_ResetPlrs();
        Plr(kPlrLevelW) = W;
        Plr(kPlrLevelH) = H;
        Plr(kPlrLevelCount) = static_cast<float>(levelCountBefore);
        Plr(kPlrDifficulty) = difficultyBefore;
        bb_zamp_ZAMP_GameType = gameType;
        bb_random_Seed = seed;
        game->p_GetLev();
    }
    // Field f of cell (x, y) of the level just made.
    static float New(int x, int y, int f = kCellType) { return Cell(x + kNextLevelColumn, y, f); }

    struct Perch {
        int x, y, colour;
    };
    // The perches by their left cells, left to right.
    static std::vector<Perch> Perches() {
        std::vector<Perch> perches;
        for (int x = 0; x <= W; ++x)
            for (int y = 0; y <= H; ++y)
                if (New(x, y) == kPerch &&
                    (x == 0 || New(x - 1, y) != kPerch || New(x - 1, y, 1) != New(x, y, 1)))
                    perches.push_back({x, y, static_cast<int>(New(x, y, kCellColour))});
        return perches;
    }
    // Empty cells reachable from the row above the start block, one cell step at a time (the bird
    // fits a passage one cell wide). The shaft down to the start block always clears columns 0 and 2
    // of that row; the spawn cell between them can be hit by a bar pointing left.
    static std::vector<bool> Reachable() {
        std::vector<bool> seen((W + 1) * (H + 1), false);
        std::queue<std::pair<int, int>> open;
        for (int x : {0, 2}) {
            EXPECT_EQ(New(x, H - 4), kEmpty) << "above the start block at " << x;
            open.push({x, H - 4});
            seen[x + (H - 4) * (W + 1)] = true;
        }
        while (!open.empty()) {
            auto [x, y] = open.front();
            open.pop();
            const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
            for (int d = 0; d < 4; ++d) {
                int nx = x + dx[d], ny = y + dy[d];
                if (nx < 0 || nx > W || ny < 1 || ny > H || seen[nx + ny * (W + 1)]) continue;
                if (New(nx, ny) != kEmpty) continue; // blocks are stood on, hazards avoided
                seen[nx + ny * (W + 1)] = true;
                open.push({nx, ny});
            }
        }
        return seen;
    }
};

const int kSeeds[] = {1, 7, 42, 1234, 5150, 65537, 987654, -3, 2026, 31337, 424242, 77};

TEST_F(Level, OneSeedMakesOneLevel) {
    for (int type = 1; type <= 3; ++type) {
        for (int seed : {1, 42, 987654}) {
            Generate(seed, type, 6, 8);
            std::vector<float> first(&bb_zamp_grid[CellIndex(51, 0)], &bb_zamp_grid[CellIndex(0, H + 1)]);
            std::vector<float> record(&bb_zamp_plr[0], &bb_zamp_plr[0] + kZampPlrSize);
            int stream = bb_random_Seed;
            Generate(seed, type, 6, 8);
            EXPECT_TRUE(std::equal(first.begin(), first.end(), &bb_zamp_grid[CellIndex(51, 0)]))
                << "type " << type << " seed " << seed;
            EXPECT_TRUE(std::equal(record.begin(), record.end(), &bb_zamp_plr[0]));
            EXPECT_EQ(bb_random_Seed, stream);
        }
    }
    Generate(1, 2);
    std::vector<float> one(&bb_zamp_grid[CellIndex(51, 0)], &bb_zamp_grid[CellIndex(0, H + 1)]);
    Generate(2, 2);
    EXPECT_FALSE(std::equal(one.begin(), one.end(), &bb_zamp_grid[CellIndex(51, 0)]));
}

TEST_F(Level, CountersAndTimers) {
    const struct {
        int type;
        float step;
    } cases[] = {{1, 0.5f}, {2, 1.25f}, {3, 2.5f}};
    for (const auto& c : cases) {
        Generate(99, c.type, 3, 2);
        EXPECT_EQ(Plr(kPlrDifficulty), 2 + c.step) << c.type;
        EXPECT_EQ(Plr(kPlrLevelCount), 4);
        EXPECT_EQ(Plr(kPlrSpawnTimer), 90);
        EXPECT_EQ(Plr(kPlrSlideLeft), 51);
        EXPECT_EQ(Plr(kPlrActivePerch), 0); // the swap space is cleared
        EXPECT_EQ(Plr(kPlrPerchCursor), 5); // the digger visited all five perches
    }
}

// The fixed parts and the bounds of the hazards, over many seeds and difficulties.
TEST_F(Level, FixedPartsAndHazardBounds) {
    for (int seed : kSeeds) {
        for (float difficulty : {0.5f, 4.0f, 12.0f, 40.0f}) {
            Generate(seed, 2, 1, difficulty);
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " difficulty " << difficulty);
            for (int x = 0; x <= W; ++x)
                ASSERT_EQ(New(x, 0), kHazard) << "ceiling at " << x;
            for (int y = H - 3; y <= H; ++y) {
                for (int x = 0; x < 3; ++x)
                    ASSERT_EQ(New(x, y), kStartBlock) << x << "," << y;
                for (int x = W - 3; x <= W; ++x)
                    ASSERT_EQ(New(x, y), kGoalBlock) << x << "," << y;
            }
            // Blocks and bars stay left of column 48 and above the bottom row.
            for (int y = 1; y <= H; ++y)
                for (int x = W - 2; x <= W; ++x)
                    ASSERT_NE(New(x, y), kHazard) << x << "," << y;
            for (int x = 0; x <= W; ++x)
                ASSERT_NE(New(x, H), kHazard) << "bottom row at " << x;
            // Nothing is written beyond the level's last column or row.
            for (int y = 0; y <= H + 1; ++y)
                ASSERT_EQ(Cell(kNextLevelColumn + W + 1, y), 0) << y;
            for (int x = 0; x <= W; ++x)
                ASSERT_EQ(New(x, H + 1), 0) << x;
        }
    }
}

TEST_F(Level, FivePerchesInBandsAndColourOrder) {
    for (int type = 1; type <= 3; ++type) {
        for (int seed : kSeeds) {
            Generate(seed, type, 2, 3);
            SCOPED_TRACE(::testing::Message() << "type " << type << " seed " << seed);
            std::vector<int> order;
            for (int k = 0; k < 5; ++k)
                order.push_back(static_cast<int>(Plr(kPlrPerchOrder + k)));
            std::vector<int> sorted = order;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));

            std::vector<Perch> perches = Perches();
            ASSERT_EQ(perches.size(), 5u);
            for (int k = 0; k < 5; ++k) {
                const Perch& p = perches[k];
                EXPECT_EQ(p.colour, order[k] + 1) << "perch " << k;
                EXPECT_GE(p.x, std::max(3, 2 + 9 * k)) << "perch " << k;
                EXPECT_LE(p.x, 9 + 9 * k) << "perch " << k;
                EXPECT_GE(p.y, 6);
                EXPECT_LE(p.y, H - 1);
                // The second half carries the same colour, and the headroom holds no hazard.
                EXPECT_EQ(New(p.x + 1, p.y, kCellColour), p.colour);
                for (int y = p.y - 3; y < p.y; ++y)
                    for (int x = p.x - 1; x <= p.x + 2; ++x)
                        EXPECT_NE(New(x, y), kHazard) << "headroom " << x << "," << y;
                EXPECT_NE(New(p.x, p.y - 4), kHazard);
                EXPECT_NE(New(p.x + 1, p.y - 4), kHazard);
            }
            // Perch positions as the generator recorded them (slot 83 becomes the comet's).
            EXPECT_EQ(Plr(kPlrPerchPos), perches[0].x);
            EXPECT_EQ(Plr(kPlrPerchPos + 1), perches[0].y);
            for (int k = 1; k < 5; ++k)
                EXPECT_EQ(Plr(kPlrPerchPos + 2 * k + 1), perches[k].y) << k;
        }
    }
}

// The digger's corridor links the row above the start block to the space above every perch
// and above the goal block, however many hazards the difficulty brings.
TEST_F(Level, CorridorFromStartToEveryPerchAndTheGoal) {
    for (int seed : kSeeds) {
        for (float difficulty : {1.0f, 6.0f, 30.0f, 60.0f}) {
            Generate(seed, 3, 1, difficulty);
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " difficulty " << difficulty);
            std::vector<bool> reach = Reachable();
            for (const Perch& p : Perches())
                EXPECT_TRUE(reach[p.x + (p.y - 1) * (W + 1)]) << "above perch at " << p.x << "," << p.y;
            EXPECT_TRUE(reach[(W - 1) + (H - 4) * (W + 1)]) << "above the goal";
        }
    }
}

// Spinners and comet by the level count the level is made at (Lv) and the game type.
TEST_F(Level, SpinnersAndCometByLevelAndType) {
    const struct {
        int type, lv;
        int maxSpinners; // cnt = Rand(0, type) unless switched off
        bool comet;
    } cases[] = {
        {1, 1, 0, false}, {1, 4, 0, false}, {1, 5, 1, false}, {1, 6, 1, true},  {1, 20, 1, true},
        {2, 1, 0, false}, {2, 2, 0, false}, {2, 3, 2, false}, {2, 4, 2, false}, {2, 5, 2, true},
        {3, 1, 3, true},  {3, 2, 3, true},  {3, 9, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " level " << c.lv);
        int most = 0;
        for (int seed : kSeeds) {
            Generate(seed, c.type, c.lv - 1, 2);
            EXPECT_EQ(Plr(kPlrCometX), c.comet ? -256.0f : -3717.0f);
            int spinners = 0;
            for (int x = 0; x <= W + 1; ++x) {
                for (int y = 0; y <= H; ++y) {
                    if (New(x, y, kCellSpinner) == 0) continue;
                    ++spinners;
                    EXPECT_EQ(New(x, y, kCellSpinner), 1);
                    EXPECT_GE(x, 3); // anchored one up and left of a cell in 4..W-5, 4..H-4
                    EXPECT_LE(x, W - 6);
                    EXPECT_GE(y, 3);
                    EXPECT_LE(y, H - 5);
                    EXPECT_GE(New(x, y, kCellAngle), 0);
                    EXPECT_LT(New(x, y, kCellAngle), 360);
                    EXPECT_GE(New(x, y, kCellLength), 6);
                    EXPECT_LE(New(x, y, kCellLength), 10);
                    float turn = std::fabs(New(x, y, kCellTurn));
                    EXPECT_GT(turn, 0.5f);
                    EXPECT_LE(turn, 2.0f);
                }
            }
            EXPECT_LE(spinners, c.maxSpinners);
            most = std::max(most, spinners);
        }
        // Over a dozen seeds the allowed number of spinners comes up at least once.
        if (c.maxSpinners > 0) {
            EXPECT_GE(most, 1);
        }
    }
}

// bb_zamp_Rand(-1, 1) is the digger's step; it must take all three values about equally.
TEST_F(Level, DiggerStepTakesEveryDirection) {
    bb_random_Seed = 4321;
    int counts[3] = {};
    for (int i = 0; i < 3000; ++i) {
        int v = bb_zamp_Rand(-1, 1);
        ASSERT_GE(v, -1);
        ASSERT_LE(v, 1);
        ++counts[v + 1];
    }
    for (int c : counts) {
        EXPECT_GT(c, 850);
        EXPECT_LT(c, 1150);
    }
}

// The footprint on a level full of hazards: exactly its cells are dug, never the ceiling row,
// a perch, or anything outside the level.
TEST_F(Level, DiggerFootprint) {
    const struct { int a, b; } cases[] = {{10, 10}, {0, 3}, {49, 25}, {50, 1}, {-1, 12}, {20, 27}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "spoon " << c.a << "," << c.b);
        bb_zamp_ResetGrid();
        Plr(kPlrLevelW) = W;
        Plr(kPlrLevelH) = H;
        for (int x = -1; x <= W + 1; ++x)
            for (int y = 0; y <= H + 1; ++y)
                Cell(x + kNextLevelColumn, y) = kHazard;
        Cell(c.a + 1 + kNextLevelColumn, c.b - 1) = kPerch;
        game->p_Spoon(c.a, c.b);
        for (int x = -1; x <= W + 1; ++x) {
            for (int y = 0; y <= H + 1; ++y) {
                bool inside = x >= 0 && x <= W && y >= 1 && y <= H;
                bool foot = (y == c.b - 3 && (x == c.a || x == c.a + 1)) ||
                            (y >= c.b - 2 && y <= c.b && (x == c.a - 1 || x == c.a + 1 || x == c.a + 2));
                bool perch = x == c.a + 1 && y == c.b - 1;
                float expected = perch ? kPerch : (inside && foot ? kEmpty : kHazard);
                ASSERT_EQ(Cell(x + kNextLevelColumn, y), expected) << x << "," << y;
            }
        }
    }
}

} // namespace
