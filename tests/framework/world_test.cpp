// The per-update world services and the pause control.
#include "tests/framework/zamp_fakes.h"

using namespace zamp_test;

namespace {

// Hit marks a key as struck, and the fake keyHit keeps reporting it on every update until
// EndUpdate clears all hits, so a test must end the update before a repeat of that key can toggle
// again.
class World : public ZampTest {
protected:
    static void Hit(int code) { machine.hits[code] = 1; }
    static void EndUpdate() { std::memset(machine.hits, 0, sizeof machine.hits); }
};

constexpr int kF1 = 112, kF2 = 113, kEscape = 27;

// Each pass hits F1 twice, so debug mode and its copy in settings slot 22 go 0 → 1 → 0 and every
// mode starts the next pass at 0.
TEST_F(World, F1TogglesTheFrameRateLineInAnyMode) {
    for (int mode : {0, 10, 11}) {
        bb_zamp_ZAMP_GameMode = mode;
        Hit(kF1);
        bb_zamp_UpdateWorld();
        EndUpdate();
        EXPECT_EQ(bb_zamp_ZAMP_DebugMode, 1) << mode;
        EXPECT_EQ(bb_zamp_ZAMP_Set[22], 1);
        bb_zamp_UpdateWorld(); // no new hit: unchanged
        EXPECT_EQ(bb_zamp_ZAMP_DebugMode, 1);
        Hit(kF1);
        bb_zamp_UpdateWorld();
        EndUpdate();
        EXPECT_EQ(bb_zamp_ZAMP_DebugMode, 0);
        EXPECT_EQ(bb_zamp_ZAMP_Set[22], 0);
    }
}

// F2 sets screenshot mode and copies it into settings slot 23, as F1 does with slot 22.
TEST_F(World, F2TogglesScreenshotMode) {
    Hit(kF2);
    bb_zamp_UpdateWorld();
    EXPECT_EQ(bb_zamp_ZAMP_ScreenshotMode, 1);
    EXPECT_EQ(bb_zamp_ZAMP_Set[23], 1);
}

TEST_F(World, FrameRateLineIsDrawnAtTheEndOfTheUpdate) {
    bb_zamp_ZAMP_Font = 99;
    bb_zamp_ZAMP_ImgD[99] = 128;
    bb_zamp_ZAMP_DebugMode = 1;
    bb_zamp_ZAMP_Data[1] = 60;
    bb_zamp_ZAMP_Data[2] = 59;
    bb_zamp_ZAMP_Data[3] = 17;
    bb_zamp_Buffer();
    // "Update 60.0 - Render 59.0 (17.0 sprites)" at half size: its glyphs went to the render buffer.
    String line("Update 60.0 - Render 59.0 (17.0 sprites)");
    // Only non-space characters are counted, because a space advances the pen without writing a
    // record to the buffer.
    int glyphs = 0;
    for (int i = 0; i < line.Length(); ++i)
        glyphs += line[i] != ' ';
    ASSERT_EQ(bb_zamp_Bufferup, glyphs);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Buffer[13], 'U' - 32);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Buffer[4], 0.5f);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Buffer[12], 600 - 32 + 11); // ay = 0: the top of a 22-unit line
}

// The 85th update still leaves red more than 1 below 255 and the 86th brings it within 1, so this
// pins the easing rate as well as where it settles.
TEST_F(World, BackgroundEasesTowardItsTarget) {
    bb_zamp_SetCLSCol(255, 0, 128, 1);
    for (int n = 1; n <= 86; ++n) {
        bb_zamp_UpdateWorld();
        if (n == 85) {
            EXPECT_GT(255 - bb_zamp_ZAMP_DrawStyle[11], 1);
        }
    }
    EXPECT_LE(255 - bb_zamp_ZAMP_DrawStyle[11], 1);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[12], 0);
    EXPECT_NEAR(bb_zamp_ZAMP_DrawStyle[13], 128, 1);
}

// Each setting is clamped to 0..10 and the music volume is the stored value times 0.0999, for
// example 7 → 0.6993 and the clamped 12 → 10 → 0.999.
TEST_F(World, VolumesAreClamped) {
    struct Case {
        int music, effects;
        int storedMusic, storedEffects;
        float volume;
    } cases[] = {{12, 15, 10, 10, 0.999f}, {-3, -1, 0, 0, 0}, {7, 7, 7, 7, 0.6993f}};
    for (const Case& c : cases) {
        bb_zamp_ZAMP_Set[0] = c.music;
        bb_zamp_ZAMP_Set[1] = c.effects;
        bb_zamp_UpdateWorld();
        EXPECT_EQ(bb_zamp_ZAMP_Set[0], c.storedMusic);
        EXPECT_EQ(bb_zamp_ZAMP_Set[1], c.storedEffects);
        EXPECT_NEAR(machine.musicVolume, c.volume, 1e-5f);
    }
}

// The pause survives in mode 10 and is cleared only back in mode 0, which also sets menu slot 40
// to 1.
TEST_F(World, OutsidePlayThePauseIsCleared) {
    bb_zamp_ZAMP_Paused = 1;
    bb_zamp_ZAMP_GameMode = 10;
    bb_zamp_UpdateWorld();
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 1);
    bb_zamp_ZAMP_GameMode = 0;
    bb_zamp_UpdateWorld();
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 0);
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[40], 1);
}

// The mouse and touch keys are both held and share an x of 40, so the result is the same whichever
// pointer the update reads.
TEST_F(World, UpdatesGatherPointerAndControls) {
    machine.down[39] = true;
    machine.down[1] = machine.down[384] = true;
    machine.mouseX = machine.touchX[0] = 40;
    bb_zamp_UpdateWorld();
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Control[21], 0.4f);
    EXPECT_EQ(bb_zamp_mdAll, 1);
    EXPECT_EQ(bb_zamp_mx, 40);
}

// 59 updates at clock 0 and one at clock 1000 make 60 in the first second, and both data slots 1
// and 48 report it.
TEST_F(World, UpdatesPerSecond) {
    for (int i = 0; i < 59; ++i)
        bb_zamp_UpdateWorld();
    machine.clock = 1000;
    bb_zamp_UpdateWorld();
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Data[1], 60);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Data[48], 60);
}

class InGame : public World {
protected:
    void SetUp() override {
        World::SetUp();
        bb_zamp_ZAMP_GameMode = 10;
    }
    // Clearing Sprtup first lets each update's records start at 0, and ending the update last
    // keeps a hit from reaching the next one.
    static void Update() {
        bb_zamp_Sprtup = 0;
        bb_zamp_UpdateWorld();
        bb_zamp_InGame();
        EndUpdate();
    }
};

// Holding Escape for ten updates toggles the pause once, and letting go clears key lock 20 so the
// next press can unpause.
TEST_F(InGame, HeldPauseKeyTogglesOnce) {
    machine.down[kEscape] = true;
    for (int i = 0; i < 10; ++i)
        Update();
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 1);
    machine.down[kEscape] = false;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 1);
    EXPECT_EQ(bb_zamp_kdis[20], 0);
    machine.down[kEscape] = true;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 0);
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 0);
}

TEST_F(InGame, PauseButtonIsDrawnWhilePlaying) {
    bb_zamp_ZAMP_ImgD[90] = 16;
    Update();
    ASSERT_EQ(bb_zamp_Sprtup, 1);
    // The button is slot 90 at (24, 24), size 0.4 and alpha 0.1; the pad method raises the alpha
    // to 0.5, and screenshot mode hides it.
    const float expected[14] = {0.1f, 255, 255, 255, 0.4f, 0.4f, 0, 0, 0, kZampCmdImage, 90, 24, 24, 0};
    for (int i = 0; i < 14; ++i)
        EXPECT_FLOAT_EQ(Record(0)[i], expected[i]) << i;
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[41], -64);
    bb_zamp_KeyPadMouse = 2;
    Update();
    EXPECT_FLOAT_EQ(Record(0)[0], 0.5f);
    bb_zamp_ZAMP_ScreenshotMode = 1;
    Update();
    EXPECT_EQ(bb_zamp_Sprtup, 0);
}

// While paused, nothing is drawn and paused slot 8 keeps its value, and the end of the game clears
// both.
TEST_F(InGame, PausedDrawsNothingAndEndOfGameClearsThePause) {
    bb_zamp_ZAMP_Paused = 1;
    bb_zamp_paused[8] = 5;
    Update();
    EXPECT_EQ(bb_zamp_Sprtup, 0);
    EXPECT_FLOAT_EQ(bb_zamp_paused[8], 5);
    bb_zamp_ZAMP_EndofGame = 1;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 0);
    EXPECT_FLOAT_EQ(bb_zamp_paused[8], 0);
}

TEST_F(InGame, TouchPauseInTheCorner) {
    struct Case {
        float x, y;
        int locked;
        int paused;
    } cases[] = {{40, 20, 0, 1}, {40, 30, 0, 0}, {40, 20, 1, 0}};
    for (const Case& c : cases) {
        bb_zamp_ZAMP_Paused = 0;
        bb_zamp_ZAMP_Touch[0] = 1;
        bb_zamp_ZAMP_Touch[1] = c.x;
        bb_zamp_ZAMP_Touch[2] = c.y;
        bb_zamp_mdis[0] = c.locked;
        bb_zamp_InGame();
        EXPECT_EQ(bb_zamp_ZAMP_Paused, c.paused) << c.x << "," << c.y << " locked " << c.locked;
        if (c.paused) {
            EXPECT_EQ(bb_zamp_kdis[10], 1); // everything locked
        }
    }
}

TEST_F(InGame, TouchPauseWaitsForThePointerToLift) {
    machine.down[1] = machine.down[384] = true;
    // Window pixels are divided by the 0.8 scale, so 32 and 16 land on (40, 20) in the corner.
    machine.mouseX = machine.touchX[0] = 40 * 0.8f; // window pixels at the 640 x 480 scale
    machine.mouseY = machine.touchY[0] = 20 * 0.8f;
    bb_zamp_ZAMP_Scale = 0.8f;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 1);
    // The pointer must lift and press again before it can pause a second time.
    bb_zamp_ZAMP_Paused = 0; // resumed by the pause menu while the pointer is still down
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 0);
    machine.down[1] = machine.down[384] = false;
    Update();
    machine.down[1] = machine.down[384] = true;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 1);
}

} // namespace
