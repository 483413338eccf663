// The pause overlay over scripted updates: the selection and its latch, resume, quit and options by
// key and by pointer, the hiding button column, the paddle toy, and the hand-over from the pause
// control.
#include <cmath>

#include "tests/screens/menu_fixture.h"

using namespace screens_test;

namespace {

class Pause : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A run in progress, just paused: the pause control has locked everything.
        bb_zamp_ZAMP_GameMode = 10;
        bb_zamp_ZAMP_Paused = 1;
        bb_zamp_ZAMP_MenuPos[40] = 1;
        bb_zamp_ZAMP_MenuPos[41] = -64;
        bb_zamp_ZAMP_MenuPos[42] = 0;
        bb_zamp_LockKeys();
    }
    void Frame() {
        BeginUpdate();
        bb_zamp_Pause_Menu();
    }
    void Tap(int code) {
        Key(code, true);
        Frame();
        Key(code, false);
        Frame();
    }
    static int Selection() { return bb_zamp_ZAMP_MenuPos[40]; }
    static int ColumnX() { return bb_zamp_ZAMP_MenuPos[41]; }
};

TEST_F(Pause, HeldDownMovesOnceAndStopsAtTheEnds) {
    Frame(); // only the overlay's own latch is freed by releasing
    EXPECT_EQ(bb_zamp_kdis[1], 0);
    Key(kDown, true);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(Selection(), 2);
    EXPECT_EQ(Effects(), std::vector<int>{98});
    Key(kDown, false);
    Tap(kDown);
    EXPECT_EQ(Selection(), 2) << "options is the last button";
    for (int i = 0; i < 4; ++i)
        Tap(kUp);
    EXPECT_EQ(Selection(), 0) << "quit is the first";
    EXPECT_EQ(Effects(), (std::vector<int>{98, 98}));
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 1) << "moving the selection acts on nothing";
}

TEST_F(Pause, KeysActivateTheSelectedButton) {
    struct Case {
        int selection, key;
        int paused, endOfGame, endReason, overlay;
    } cases[] = {
        {1, kZ, 0, 0, 0, 0},
        {1, kX, 0, 0, 0, 0},
        {0, kZ, 0, 1, 2, 0},
        {2, kZ, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        bb_zamp_ZAMP_Paused = 1;
        bb_zamp_ZAMP_EndofGame = bb_zamp_ZAMP_EndReason = bb_zamp_ZAMP_OptCred = 0;
        bb_zamp_ZAMP_MenuPos[40] = c.selection;
        Frame();
        Effects();
        Key(c.key, true);
        Frame();
        Key(c.key, false);
        EXPECT_EQ(bb_zamp_ZAMP_Paused, c.paused) << c.selection;
        EXPECT_EQ(bb_zamp_ZAMP_EndofGame, c.endOfGame) << c.selection;
        EXPECT_EQ(bb_zamp_ZAMP_EndReason, c.endReason) << c.selection;
        EXPECT_EQ(bb_zamp_ZAMP_OptCred, c.overlay) << c.selection;
        EXPECT_EQ(Effects(), std::vector<int>{99}) << c.selection;
        EXPECT_EQ(bb_zamp_kdis[0], 1) << "every latch is locked";
    }
}

TEST_F(Pause, ResumeRestartsAPausedTune) {
    bb_zamp_ZAMP_MusicPlaying = 2;
    Frame();
    Tap(kZ);
    EXPECT_EQ(bb_zamp_ZAMP_MusicPlaying, 1);
    EXPECT_EQ(audio->musicResumes, 1);
}

TEST_F(Pause, QuitKeepsAnEndAlreadyUnderWay) {
    bb_zamp_ZAMP_EndofGame = 5;
    bb_zamp_ZAMP_EndReason = 0;
    bb_zamp_ZAMP_MenuPos[40] = 0;
    Frame();
    Tap(kZ);
    EXPECT_EQ(bb_zamp_ZAMP_EndofGame, 5);
    EXPECT_EQ(bb_zamp_ZAMP_EndReason, 0);
}

TEST_F(Pause, HeldKeyDoesNotActUntilReleased) {
    Key(kZ, true); // the key that paused is still down
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 1);
    EXPECT_TRUE(Effects().empty());
}

TEST_F(Pause, ColumnSlidesInThenHidesWhenIdle) {
    Frame();
    EXPECT_EQ(ColumnX(), -56);
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(ColumnX(), 64);
    for (int i = 0; i < 600; ++i)
        Frame();
    EXPECT_EQ(ColumnX(), -64);
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[42], 600);
    // Hidden, the buttons lie left of the screen: a press at the edge only brings them back.
    Effects(); // the toy's bounces so far
    Press(0, 300);
    Frame();
    EXPECT_EQ(ColumnX(), -56);
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[42], 1);
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 1);
    EXPECT_TRUE(Effects().empty());
}

TEST_F(Pause, PointerPressesTheButtons) {
    struct Case {
        float y;
        int paused, endOfGame, overlay;
    } cases[] = {{300 - 128, 0, 1, 0}, {300, 0, 0, 0}, {300 + 128, 1, 0, 1}, {300 + 64, 1, 0, 0}};
    for (const Case& c : cases) {
        bb_zamp_ZAMP_Paused = 1;
        bb_zamp_ZAMP_EndofGame = bb_zamp_ZAMP_OptCred = 0;
        bb_zamp_ZAMP_MenuPos[41] = 64;
        Effects();
        Press(64 + 47, c.y); // inside the 96-wide box
        Frame();
        Release();
        EXPECT_EQ(bb_zamp_ZAMP_Paused, c.paused) << c.y;
        EXPECT_EQ(bb_zamp_ZAMP_EndofGame, c.endOfGame) << c.y;
        EXPECT_EQ(bb_zamp_ZAMP_OptCred, c.overlay) << c.y;
        EXPECT_EQ(Effects().size(), c.y == 300 + 64 ? 0u : 1u) << c.y;
    }
}

TEST_F(Pause, DrawsTheTitleTheToyScoreAndTheSelection) {
    bb_zamp_ZAMP_MenuPos[40] = 2;
    Frame();
    EXPECT_EQ(Glyphs(), "Paused0:0");
    std::vector<const float*> icons = Records(kZampCmdImage, 90);
    ASSERT_EQ(icons.size(), 6u);
    EXPECT_FLOAT_EQ(icons[0][12], 300 - 128); // quit
    EXPECT_FLOAT_EQ(icons[1][12], 300);       // resume
    EXPECT_FLOAT_EQ(icons[5][13], 6);         // the selection mark, on options
    EXPECT_FLOAT_EQ(icons[5][12], 300 + 128);
    EXPECT_FLOAT_EQ(icons[5][0], 0.5f);
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[43], 1) << "the cog turns while options is selected";
    // The paddle's 33 squares and the ball.
    EXPECT_EQ(Records(kZampCmdRect).size(), 34u);
}

TEST_F(Pause, ToyLaunchesFromTheCentreAndCountsBounces) {
    bb_zamp_paused[8] = 7; // hits left over are not the best of this pause
    Frame();
    const float cx = 800 - 256, cy = 300;
    float speed = std::hypot(bb_zamp_paused[3], bb_zamp_paused[4]);
    EXPECT_GE(speed, 1.0f);
    EXPECT_LE(speed, 2.5f);
    EXPECT_NEAR(bb_zamp_paused[1], cx + bb_zamp_paused[3], 1e-3f);
    EXPECT_NEAR(bb_zamp_paused[2], cy + bb_zamp_paused[4], 1e-3f);
    EXPECT_FLOAT_EQ(bb_zamp_paused[5], 3);
    EXPECT_FLOAT_EQ(bb_zamp_paused[8], 0);
    EXPECT_FLOAT_EQ(bb_zamp_paused[9], 7);

    // A ball on the paddle's middle square (angle 0: straight above the centre) bounces back once.
    Effects();
    bb_zamp_paused[0] = 0;
    bb_zamp_paused[1] = cx;
    bb_zamp_paused[2] = cy - 196;
    bb_zamp_paused[3] = 0;
    bb_zamp_paused[4] = -1;
    Frame();
    EXPECT_FLOAT_EQ(bb_zamp_paused[8], 1);
    EXPECT_GT(bb_zamp_paused[4], 0) << "sent back toward the centre";
    EXPECT_FLOAT_EQ(bb_zamp_paused[6], 19);
    EXPECT_NEAR(bb_zamp_paused[15], 0, 1e-3f) << "trail entry 1: the hit's angle";
    EXPECT_FLOAT_EQ(bb_zamp_paused[17], 20);
    EXPECT_EQ(Effects(), std::vector<int>{98});
    Frame();
    EXPECT_FLOAT_EQ(bb_zamp_paused[8], 1) << "the cooldown stops a second bounce";
    EXPECT_EQ(Records(kZampCmdLine).size(), 1u);
}

TEST_F(Pause, TrailStopsGrowingAfter899Hits) {
    const float cx = 800 - 256, cy = 300;
    for (float hits : {898.0f, 899.0f}) {
        bb_zamp_paused[8] = hits;
        bb_zamp_paused[6] = -1;
        bb_zamp_paused[1] = cx;
        bb_zamp_paused[2] = cy - 196;
        const int k = static_cast<int>(hits) + 1;
        bb_zamp_paused[5 * k + 12] = -5;
        Frame();
        EXPECT_FLOAT_EQ(bb_zamp_paused[8], hits + 1);
        EXPECT_FLOAT_EQ(bb_zamp_paused[5 * k + 12], k < 900 ? 20.0f * k : -5.0f) << k;
        EXPECT_EQ(Records(kZampCmdLine).size(), 899u);
    }
}

TEST_F(Pause, PaddleFollowsTheStick) {
    Key(39, true); // right: the keyboard ramp reaches pad 0's row through mixing
    Frame();
    EXPECT_NEAR(bb_zamp_paused[0], 0.4f * 4, 1e-4f);
    EXPECT_NEAR(bb_zamp_paused[7], 0.4f * 0.25f - 0.02f, 1e-4f);
}

// The pause control runs the overlay while paused; the back control resumes instead of quitting.
TEST_F(Pause, PauseControlHandsOverAndBackResumes) {
    zamp_PauseMenu = bb_zamp_Pause_Menu;
    BeginUpdate();
    bb_zamp_InGame();
    EXPECT_GT(Glyphs().size(), 0u);
    bb_zamp_ZAMP_MenuPos[40] = 0; // quit selected
    Key(kEscape, true);
    BeginUpdate();
    bb_zamp_InGame();
    EXPECT_EQ(bb_zamp_ZAMP_Paused, 0);
    EXPECT_EQ(bb_zamp_ZAMP_EndofGame, 0);
    zamp_PauseMenu = nullptr;
}

} // namespace
