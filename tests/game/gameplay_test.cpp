// One update of play over scripted updates on a hand-made level: flapping and its lock, gravity,
// steering, perch visits and the bonus, the goal and the next level sliding in, hazards against an
// airborne or a standing bird, falling out of the level, and the end of the game.
#include "tests/game/game_fixture.h"

#include <vector>

using namespace game_test;

namespace {

constexpr int W = 50, H = 25;
constexpr int kZ = 90, kRight = 39;

class Play : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        bb_audio_SetAudioDevice(new gxtkAudio);
        bb_zamp_ZAMP_ImgD[1] = 36;
        bb_zamp_ZAMP_ImgD[68] = 4;
        bb_zamp_ZAMP_ImgD[90] = 16;
        bb_zamp_ZAMP_Loader = 0;
        bb_zamp_ZAMP_GameType = 2;
        bb_zamp_Goto(10, -1);
        bb_zamp_FlushGame(1, 1, 1);
        for (int i = 0; i < kZampLockSize; ++i)
            bb_zamp_kdis[i] = bb_zamp_mdis[i] = 0;
        Plr(kPlrLevelW) = W;
        Plr(kPlrLevelH) = H;
        Plr(kPlrLives) = 3;
        Plr(kPlrDifficulty) = 1;
        Plr(kPlrCometX) = kNoValue;
        Plr(kPlrFacing) = 1;
        // The level: a ceiling, the start block and the goal block; the rest empty.
        for (int x = 0; x <= W; ++x) {
            Cell(x, 0) = kHazard;
            for (int y = H - 3; y <= H; ++y) {
                if (x < 3) Cell(x, y) = kStartBlock;
                if (x > W - 4) Cell(x, y) = kGoalBlock;
            }
        }
        ox = static_cast<float>(bb_zamp_jscrw / 2) - W * 16 * 0.5f + 8;
        oy = static_cast<float>(bb_zamp_jscrh) - 16 * H - 8;
    }

    // The bird at (x, y), still, as the previous update left it on screen.
    void PlaceBird(float x, float y, bool standing) {
        Plr(kPlrPosX) = x;
        Plr(kPlrPosY) = y;
        Plr(kPlrVelY) = 0;
        Plr(kPlrPixelX) = 16 * x + ox;
        Plr(kPlrPixelY) = 16 * y + oy;
        Plr(kPlrGrounded) = standing ? 1 : 0;
    }
    void Perch(int x, int y, int colour) {
        for (int cx = x; cx <= x + 1; ++cx) {
            Cell(cx, y) = kPerch;
            Cell(cx, y, kCellColour) = static_cast<float>(colour);
        }
    }

    // One update of play as the game's dispatch runs it, 16 ms after the last one.
    void Update() {
        machine().clock += 16;
        bb_zamp_Sprtup = 0;
        zamp_UpdatePointer();
        bb_zamp_DoControls();
        game->p_Game();
        for (int i = 0; i < 512; ++i)
            machine().hits[i] = 0;
    }
    void Updates(int n) {
        for (int i = 0; i < n; ++i)
            Update();
    }
    static zamp_test::FakeMachine& machine() { return zamp_test::machine; }
    static void Hold(int key, bool down = true) {
        if (down && !machine().down[key]) ++machine().hits[key];
        machine().down[key] = down;
    }

    // Effect slot `slot` holds a sound (without samples); the others stay empty, so only this
    // effect takes channels.
    static void ListenTo(int slot) {
        for (int s = 0; s < kZampSoundSlots; ++s)
            gc_assign(bb_zamp_ZAMP_SFX[s], static_cast<c_Sound*>(nullptr));
        gc_assign(bb_zamp_ZAMP_SFX[slot], (new c_Sound)->m_new2());
        bb_zamp_ZAMP_LChan = 0;
    }
    static int EffectsPlayed() { return bb_zamp_ZAMP_LChan; }

    // Image records of this update's display list with the given slot and frame.
    static int Drawn(int slot, int frame) {
        int n = 0;
        for (int i = 0; i < bb_zamp_Sprtup; ++i) {
            const float* rec = &bb_zamp_ZAMP_Draw[i * kZampRecordFloats];
            n += rec[9] == kZampCmdImage && rec[10] == slot && rec[13] == frame;
        }
        return n;
    }
    static int LiveParticles(int kind) {
        int n = 0;
        for (int i = 0; i < kZampParticles; ++i)
            n += bb_zamp_part[i * kZampParticleFloats] == kind;
        return n;
    }

    float ox = 0, oy = 0;
};

TEST_F(Play, AFlapGivesUpwardVelocityOncePerPress) {
    ListenTo(1);
    PlaceBird(1, H - 4, true);
    Update();
    EXPECT_EQ(Plr(kPlrPosY), H - 4); // standing on the start block
    EXPECT_EQ(EffectsPlayed(), 0);

    Hold(kZ);
    Update();
    EXPECT_EQ(Plr(kPlrVelY), -3);
    EXPECT_FLOAT_EQ(Plr(kPlrFlapAnim), 1.2f); // set to 1, then one animation step
    EXPECT_EQ(EffectsPlayed(), 1);
    float y = Plr(kPlrPosY);
    Update();
    EXPECT_FLOAT_EQ(Plr(kPlrVelY), -2.85f);
    EXPECT_FLOAT_EQ(Plr(kPlrPosY), y - 0.08f * 2.85f);

    // Held through the rise and the landing, the button does not flap again.
    Updates(60);
    EXPECT_EQ(Plr(kPlrPosY), H - 4);
    EXPECT_EQ(EffectsPlayed(), 1);

    Hold(kZ, false);
    Update();
    Hold(kZ);
    Update();
    EXPECT_EQ(Plr(kPlrVelY), -3);
    EXPECT_EQ(EffectsPlayed(), 2);
}

TEST_F(Play, GravityPullsUpToAFallingSpeedOfSix) {
    PlaceBird(20, 3, false);
    const struct {
        int updates;
        float velY;
    } steps[] = {{1, 0.15f}, {1, 0.3f}, {18, 3.0f}, {20, 6.0f}, {5, 6.0f}};
    for (const auto& s : steps) {
        float before = Plr(kPlrPosY), vel = Plr(kPlrVelY);
        Updates(s.updates);
        EXPECT_NEAR(Plr(kPlrVelY), s.velY, 1e-4) << "after " << s.updates;
        if (s.updates == 1) {
            EXPECT_FLOAT_EQ(Plr(kPlrPosY), before + 0.08f * (vel + 0.15f));
        }
    }
    // At full speed the bird drops 0.48 rows per update.
    float before = Plr(kPlrPosY);
    Update();
    EXPECT_NEAR(Plr(kPlrPosY) - before, 0.48f, 1e-5);
}

TEST_F(Play, SteeringRampsUpAndWallsStopIt) {
    PlaceBird(10, H - 4, true);
    for (int x = 3; x <= 20; ++x)
        Cell(x, H - 3) = kStartBlock; // a floor to walk on
    Cell(14, H - 4) = kStartBlock;    // a wall
    Hold(kRight);
    Update();
    EXPECT_FLOAT_EQ(Plr(kPlrVelX), 0.06f);
    Update();
    EXPECT_FLOAT_EQ(Plr(kPlrVelX), 0.12f);
    Update();
    EXPECT_FLOAT_EQ(Plr(kPlrVelX), 0.15f);
    EXPECT_EQ(Plr(kPlrFacing), 1);
    Updates(40);
    EXPECT_EQ(Plr(kPlrVelX), 0);
    EXPECT_LT(Plr(kPlrPosX), 13.0f);
    EXPECT_GE(Plr(kPlrPosX), 12.0f);
}

struct HeadCase {
    const char* name;
    int above; // the type of the cell above the bird
    bool bounces;
};

TEST_F(Play, ASolidCellAboveStopsTheRise) {
    const HeadCase cases[] = {
        {"start block", kStartBlock, true},
        {"goal block", kGoalBlock, true},
        {"hazard (not solid)", kHazard, false},
        {"empty", kEmpty, false},
    };
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Cell(20, 9) = static_cast<float>(c.above);
        PlaceBird(20, 10.3f, false);
        Plr(kPlrPixelY) = 0; // keep the hazard out of reach of this update's contact test
        Plr(kPlrVelY) = -2;
        Update();
        if (c.bounces) {
            EXPECT_EQ(Plr(kPlrVelY), 0.25f);
            EXPECT_FLOAT_EQ(Plr(kPlrPosY), 10.02f);
        } else {
            EXPECT_FLOAT_EQ(Plr(kPlrVelY), -1.85f);
            EXPECT_FLOAT_EQ(Plr(kPlrPosY), 10.3f - 0.08f * 1.85f);
        }
    }
}

struct PerchCase {
    float bonus;
    float posX; // 10.5 puts both halves of the perch under the bird
    int points;
};

TEST_F(Play, LandingOnTheActivePerchScoresAndLightsTheNext) {
    const PerchCase cases[] = {{0, 10, 5}, {9, 10, 5}, {10, 10.5f, 6}, {358, 10, 40}, {359, 10.5f, 40}};
    for (const PerchCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bonus " << c.bonus << " at " << c.posX);
        SetUp();
        ListenTo(2);
        Perch(10, 20, 1);
        Perch(30, 12, 2);
        PlaceBird(c.posX, 19.9f, false);
        Plr(kPlrVelY) = 1;
        Plr(kPlrBonus) = c.bonus;
        Plr(kPlrScore) = 100;
        Update();
        EXPECT_EQ(Plr(kPlrScore), 100 + c.points);
        EXPECT_EQ(Plr(kPlrAwards), 1);
        EXPECT_EQ(Plr(kPlrActivePerch), 1);
        EXPECT_EQ(Plr(kPlrCombo), 1);
        EXPECT_EQ(Plr(kPlrBonus), 358); // 359, less this update's tick
        EXPECT_EQ(Plr(kPlrPosY), 19);
        EXPECT_EQ(EffectsPlayed(), 1);
        EXPECT_EQ(LiveParticles(10), 1);
        EXPECT_EQ(LiveParticles(2), 11); // one ring of sparks for the first perch since the flap
        // The next update lights the perch's second half and shows the next perch.
        Update();
        EXPECT_EQ(Cell(10, 20), kVisitedPerch);
        EXPECT_EQ(Cell(11, 20), kVisitedPerch);
        EXPECT_EQ(Drawn(1, kVisitedPerch + 11), 2);
        EXPECT_EQ(Drawn(1, kPerch + 11), 2);
        EXPECT_EQ(Plr(kPlrScore), 100 + c.points);
        EXPECT_EQ(EffectsPlayed(), 1);
    }
}

TEST_F(Play, OnlyThePerchOfTheActiveColourIsShownAndHoldsTheBird) {
    Perch(10, 20, 2);
    PlaceBird(10, 19.9f, false);
    Plr(kPlrVelY) = 1;
    Update();
    EXPECT_EQ(Drawn(1, kPerch + 11), 0);
    Updates(10);
    EXPECT_GT(Plr(kPlrPosY), 20.0f); // fell through
    EXPECT_EQ(Plr(kPlrScore), 0);
    EXPECT_EQ(Plr(kPlrActivePerch), 0);
}

TEST_F(Play, TheGoalOpensOnlyWhenNoPerchIsLeft) {
    ListenTo(3);
    Perch(10, 20, 2);
    PlaceBird(W - 2, H - 4, true);
    Updates(5);
    EXPECT_EQ(Plr(kPlrGoalOpen), 0);
    EXPECT_EQ(Plr(kPlrScore), 0);
    EXPECT_EQ(Plr(kPlrSlideLeft), 0);
    EXPECT_EQ(Plr(kPlrPosY), H - 4); // the closed goal only holds the bird up
    EXPECT_EQ(EffectsPlayed(), 0);

    // With the last perch visited, the next update finds no perch and the goal takes the bird.
    Cell(10, 20) = Cell(11, 20) = kVisitedPerch;
    Plr(kPlrBonus) = 100;
    Update();
    EXPECT_EQ(Plr(kPlrGoalOpen), 1);
    EXPECT_EQ(Plr(kPlrScore), 5 + 10);
    EXPECT_EQ(Plr(kPlrAwards), 1);
    EXPECT_EQ(Plr(kPlrBonus), 0);
    EXPECT_EQ(EffectsPlayed(), 1);
    EXPECT_EQ(Plr(kPlrLevelCount), 1);
    EXPECT_EQ(Plr(kPlrSlideLeft), 51);
    EXPECT_EQ(Plr(kPlrSpawnTimer), 90);
}

TEST_F(Play, TheNextLevelSlidesInWhileTheBirdWaits) {
    PlaceBird(W - 2, H - 4, true);
    Plr(kPlrBonus) = 50;
    Update();
    ASSERT_EQ(Plr(kPlrSlideLeft), 51);
    std::vector<float> next;
    for (int y = 0; y <= H; ++y)
        next.insert(next.end(), &Cell(51, y), &Cell(51, y) + 51 * kCellFloats);

    for (int i = 1; i <= 51; ++i) {
        Update();
        EXPECT_EQ(Plr(kPlrSlideLeft), 51 - i);
        EXPECT_EQ(Plr(kPlrBonus), 0);
        EXPECT_EQ(Plr(kPlrGrounded), 2); // frozen: held as standing while it waits
    }
    EXPECT_EQ(Plr(kPlrPosX), 0); // carried left with the old level
    EXPECT_EQ(Plr(kPlrBackdrop), -25.5f);
    EXPECT_EQ(Plr(kPlrSpawnTimer), 90 - 51);
    for (int y = 0; y <= H; ++y)
        for (int f = 0; f < 51 * kCellFloats; ++f)
            ASSERT_EQ((&Cell(0, y))[f], next[y * 51 * kCellFloats + f]) << "row " << y << " element " << f;
    Updates(39);
    EXPECT_EQ(Plr(kPlrSpawnTimer), 0);
}

enum Hazard { kBlock, kSpark, kComet };
struct ContactCase {
    const char* name;
    Hazard hazard;
    bool standing;
    bool waiting;
    bool lost;
};

TEST_F(Play, HazardsCostALifeOnlyWhileAirborne) {
    const ContactCase cases[] = {
        {"block, airborne", kBlock, false, false, true}, {"block, standing", kBlock, true, false, false},
        {"block, waiting", kBlock, false, true, false},  {"spark, airborne", kSpark, false, false, true},
        {"spark, standing", kSpark, true, false, false}, {"comet, airborne", kComet, false, false, true},
        {"comet, standing", kComet, true, false, false},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ListenTo(4);
        int x = 20, y = 10;
        if (c.standing) Cell(x, y + 1) = kStartBlock;
        PlaceBird(static_cast<float>(x), static_cast<float>(y), c.standing);
        if (c.waiting) Plr(kPlrSpawnTimer) = 30;
        switch (c.hazard) {
        case kBlock:
            Cell(x, y) = kHazard;
            break;
        case kSpark: // an arm pointing right, its fourth spark (48 units out) on the bird
            Cell(x - 3, y, kCellSpinner) = 1;
            Cell(x - 3, y, kCellAngle) = 90;
            Cell(x - 3, y, kCellLength) = 6;
            break;
        case kComet:
            Plr(kPlrCometX) = Plr(kPlrPixelX) - 16 + 4;
            Plr(kPlrCometY) = Plr(kPlrPixelY);
            break;
        }
        Update();
        EXPECT_EQ(Plr(kPlrLives), c.lost ? 2 : 3);
        EXPECT_EQ(EffectsPlayed(), c.lost ? 1 : 0);
        if (c.lost) {
            EXPECT_EQ(Plr(kPlrPosX), 1);
            EXPECT_EQ(Plr(kPlrPosY), H - 4);
            EXPECT_EQ(Plr(kPlrVelY), 0);
            EXPECT_EQ(Plr(kPlrSpawnTimer), 90);
            EXPECT_EQ(LiveParticles(2) + LiveParticles(3) + LiveParticles(4), 64);
        }
    }
}

TEST_F(Play, AStandingBirdIsHitOnceItTakesOff) {
    ListenTo(4);
    Cell(20, 11) = kStartBlock;
    Cell(20, 10) = kHazard;
    PlaceBird(20, 10, true);
    Updates(30);
    EXPECT_EQ(Plr(kPlrLives), 3);
    Hold(kZ);
    Updates(3);
    EXPECT_EQ(Plr(kPlrLives), 2);
    EXPECT_EQ(EffectsPlayed(), 1);
}

TEST_F(Play, FallingBelowTheBottomRowCostsALife) {
    PlaceBird(25, 20, false); // no floor under column 25
    // The life goes in the update that starts with the bird's row (rounded) past the bottom row.
    float before = 0;
    for (int updates = 0; Plr(kPlrLives) == 3 && updates < 200; ++updates) {
        before = Plr(kPlrPosY);
        Update();
        if (Plr(kPlrLives) == 3) {
            EXPECT_LT(before, H + 0.5f);
        }
    }
    EXPECT_GE(before, H + 0.5f);
    EXPECT_EQ(Plr(kPlrLives), 2);
    EXPECT_EQ(Plr(kPlrPosX), 1);
    EXPECT_EQ(Plr(kPlrPosY), H - 4);
    // The bird waits 90 updates at the start block, then moves again.
    Updates(89);
    EXPECT_EQ(Plr(kPlrSpawnTimer), 1);
    EXPECT_EQ(Plr(kPlrPosY), H - 4);
    Updates(2);
    EXPECT_EQ(Plr(kPlrSpawnTimer), 0);
    EXPECT_EQ(Plr(kPlrLives), 2);
}

TEST_F(Play, TheLastLifeEndsTheGame) {
    ListenTo(4);
    bb_zamp_ZAMP_MusicPlaying = 1;
    Plr(kPlrLives) = 0;
    Cell(20, 10) = kHazard;
    PlaceBird(20, 10, false);
    Update();
    EXPECT_EQ(Plr(kPlrLives), -1);
    EXPECT_EQ(bb_zamp_ZAMP_EndofGame, 1);
    EXPECT_EQ(bb_zamp_ZAMP_EndReason, 0);
    EXPECT_EQ(bb_zamp_ZAMP_MusicPlaying, 0);
    EXPECT_EQ(EffectsPlayed(), 1);
    // The dead bird stays frozen and out of sight; no further life is lost.
    Updates(20);
    EXPECT_EQ(Plr(kPlrLives), -1);
    EXPECT_EQ(Plr(kPlrSpawnTimer), 5);
    EXPECT_EQ(EffectsPlayed(), 1);
    for (int frame = 0; frame <= 10; ++frame)
        EXPECT_EQ(Drawn(1, frame), 0) << frame;
}

TEST_F(Play, OneLifeIconPerSpareLife) {
    for (int lives : {3, 2, 1, 0}) {
        Plr(kPlrLives) = static_cast<float>(lives);
        PlaceBird(1, H - 4, true);
        Update();
        EXPECT_EQ(Drawn(90, 8), lives) << lives;
    }
    bb_zamp_ZAMP_ScreenshotMode = 1;
    Plr(kPlrLives) = 3;
    Update();
    EXPECT_EQ(Drawn(90, 8), 0);
    bb_zamp_ZAMP_ScreenshotMode = 0;
}

TEST_F(Play, TheCometStaysAwayForTheLevelThatSwitchedItOff) {
    PlaceBird(1, H - 4, true);
    bb_random_Seed = 5;
    Updates(300);
    EXPECT_LT(Plr(kPlrCometX), kNoValue);
    Plr(kPlrCometX) = -256;
    int updates = 0;
    while (Plr(kPlrCometX) < 0 && updates < 100) {
        Update();
        ++updates;
    }
    EXPECT_EQ(Plr(kPlrCometX), bb_zamp_jscrw + 400); // brought in beyond the right edge
    EXPECT_GE(Plr(kPlrCometY), oy);
    EXPECT_LE(Plr(kPlrCometY), bb_zamp_jscrh - 32);
}

} // namespace
