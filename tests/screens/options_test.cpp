// The options overlay over consecutive updates: moving the selection, changing and clamping values,
// activation, the pointer (selecting, flipping, sliders, dragging), the scroll that keeps the
// selection in view, the effects, and leaving, which saves the record.
#include "tests/screens/overlay_fixture.h"

using namespace overlay_test;

namespace {

// Rows of the desktop list and the settings slot each edits.
enum { kBack, kFullscreen, kSfx, kMusic, kInvertLeft, kInvertRight, kScreenshot, kFramerate };

class Options : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // As the front page opens the screen: the list eases in from 0 toward 128, all latches held.
        bb_zamp_ZAMP_OptCred = 1;
        bb_zamp_ZAMP_MenuPos[47] = 128;
        bb_zamp_LockKeys();
        Update();
        Effects();
    }
    void Update() { OverlayTest::Update(bb_zamp_Options); }
    static int& Selected() { return bb_zamp_ZAMP_MenuPos[49]; }
    // Press and release a key over two updates.
    void Tap(int key) {
        Hold(key);
        Update();
        Hold(key, false);
        Update();
    }
    void Click(float x, float y) {
        Pointer(true, x, y);
        Update();
        Pointer(false);
        Update();
    }
    void Select(int row) {
        while (Selected() < row)
            Tap(kKeyDown);
        while (Selected() > row)
            Tap(kKeyUp);
        Settle();
    }
    static int RowY(int row) { return bb_zamp_ZAMP_MenuPos[48] + 116 * row; }
    // Lets the list settle on its target.
    void Settle() {
        for (int i = 0; i < 60; ++i)
            Update();
        Effects();
    }
};

TEST_F(Options, OpeningHoldsEverythingUntilReleased) {
    EXPECT_EQ(bb_zamp_ZAMP_OptCred, 1);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(bb_zamp_kdis[32], 0); // nothing held: the move latch is free again
    // The list eases toward its target by an eighth of the gap, truncated, so it comes to rest
    // short of it once the step is below one unit.
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[48], 16);
    Settle();
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[47], 128);
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[48], 121);
}

TEST_F(Options, UpAndDownMoveTheSelectionOncePerPressWithinTheList) {
    Hold(kKeyDown);
    for (int i = 0; i < 5; ++i)
        Update();
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(Effects(), std::vector<int>{98});
    Hold(kKeyDown, false);
    for (int i = 0; i < 10; ++i)
        Tap(kKeyDown);
    EXPECT_EQ(Selected(), kFramerate);
    Effects();
    Tap(kKeyDown);
    EXPECT_EQ(Selected(), kFramerate);
    EXPECT_TRUE(Effects().empty());
    for (int i = 0; i < 10; ++i)
        Tap(kKeyUp);
    EXPECT_EQ(Selected(), kBack);
}

struct ValueCase {
    const char* name;
    int row, slot, start;
    std::vector<int> keys;
    std::vector<int> values; // the slot after each key
    std::vector<int> effects;
};

TEST_F(Options, ValuesChangeClampAndJump) {
    const ValueCase cases[] = {
        {"SFX up to the top and across",
         kSfx,
         1,
         7,
         {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyZ, kKeyZ},
         {8, 9, 10, 10, 0, 10},
         {98, 98, 98, 98, 99, 99}},
        {"music down to 0", kMusic, 0, 1, {kKeyLeft, kKeyLeft, kKeyX}, {0, 0, 10}, {98, 98, 99}},
        {"left stick flips",
         kInvertLeft,
         11,
         1,
         {kKeyLeft, kKeyRight, kKeyRight, kKeyZ},
         {0, 1, 1, 0},
         {98, 98, 98, 99}},
        {"right stick flips", kInvertRight, 12, 0, {kKeyZ, kKeyX}, {1, 0}, {99, 99}},
    };
    for (const ValueCase& c : cases) {
        Select(c.row);
        bb_zamp_ZAMP_Set[c.slot] = c.start;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            Tap(c.keys[i]);
            EXPECT_EQ(bb_zamp_ZAMP_Set[c.slot], c.values[i]) << c.name << " after key " << i;
        }
        EXPECT_EQ(Effects(), c.effects) << c.name;
        EXPECT_EQ(bb_zamp_ZAMP_OptCred, 1) << c.name;
    }
    EXPECT_TRUE(host.saved.empty());
}

TEST_F(Options, SwitchRowsSetTheDisplayModesAtOnce) {
    Select(kScreenshot);
    Tap(kKeyRight);
    EXPECT_EQ(bb_zamp_ZAMP_Set[23], 1);
    EXPECT_EQ(bb_zamp_ZAMP_ScreenshotMode, 1);
    Select(kFramerate);
    Tap(kKeyZ);
    EXPECT_EQ(bb_zamp_ZAMP_Set[22], 1);
    EXPECT_EQ(bb_zamp_ZAMP_DebugMode, 1);
    Tap(kKeyZ);
    EXPECT_EQ(bb_zamp_ZAMP_DebugMode, 0);
}

TEST_F(Options, TheFullscreenRowSwitchesTheWindowBothWays) {
    Select(kFullscreen);
    Tap(kKeyZ);
    ASSERT_EQ(host.windows.size(), 1u);
    EXPECT_EQ(host.windows[0].flags, 1);
    EXPECT_EQ(bb_zamp_ZAMP_Fullscreen, 1);
    Tap(kKeyZ);
    ASSERT_EQ(host.windows.size(), 2u);
    EXPECT_EQ(host.windows[1].width, 640);
    EXPECT_EQ(host.windows[1].height, 480);
    EXPECT_EQ(host.windows[1].flags, 6);
    EXPECT_EQ(bb_zamp_ZAMP_Fullscreen, 0);
    EXPECT_EQ(bb_zamp_ZAMP_Set[99], 0);
}

// Full screen ended by the machine itself (a browser's Escape) ends the game's full screen: the window
// goes back to 640 x 480, and one activation of the row, or one F11, enters full screen again.
TEST_F(Options, FullscreenEndedByTheMachineIsFollowed) {
    Select(kFullscreen);
    Tap(kKeyZ);
    ASSERT_EQ(bb_zamp_ZAMP_Fullscreen, 1);
    machine.fullscreenEnded = true;
    bb_zamp_UpdateWorld();
    EXPECT_EQ(bb_zamp_ZAMP_Fullscreen, 0);
    ASSERT_EQ(host.windows.size(), 2u);
    EXPECT_EQ(host.windows[1].width, 640);
    EXPECT_EQ(host.windows[1].height, 480);
    EXPECT_EQ(host.windows[1].flags, 6);
    Tap(kKeyZ);
    EXPECT_EQ(bb_zamp_ZAMP_Fullscreen, 1);
    ASSERT_EQ(host.windows.size(), 3u);
    EXPECT_EQ(host.windows[2].flags, 1);

    machine.fullscreenEnded = true;
    bb_zamp_UpdateWorld();
    ASSERT_EQ(bb_zamp_ZAMP_Fullscreen, 0);
    machine.hits[122] = 1; // F11
    bb_zamp_UpdateWorld();
    machine.hits[122] = 0;
    EXPECT_EQ(bb_zamp_ZAMP_Fullscreen, 1);
    ASSERT_EQ(host.windows.size(), 5u);
    EXPECT_EQ(host.windows[4].flags, 1);

    // Reported while the game is windowed already, it changes nothing.
    Tap(kKeyZ);
    ASSERT_EQ(bb_zamp_ZAMP_Fullscreen, 0);
    machine.fullscreenEnded = true;
    bb_zamp_UpdateWorld();
    EXPECT_EQ(bb_zamp_ZAMP_Fullscreen, 0);
    EXPECT_EQ(host.windows.size(), 6u);
}

struct LeaveCase {
    const char* name;
    int row;
    int key;
    int selectedAfter;
    std::vector<int> effects;
};

TEST_F(Options, LeavingClosesTheScreenAndSavesTheRecord) {
    const LeaveCase cases[] = {
        {"first action on Back", kBack, kKeyZ, kBack, {99, 99}},
        {"second action on Back", kBack, kKeyX, kBack, {99, 99}},
        {"third action from a row", kMusic, kKeyC, kMusic, {99}},
        {"back control from a row", kSfx, kKeyEscape, kSfx, {99}},
    };
    for (const LeaveCase& c : cases) {
        host.saved.clear();
        bb_zamp_ZAMP_OptCred = 1;
        Select(c.row);
        bb_zamp_ZAMP_Set[0] = 3;
        Hold(c.key);
        Update();
        EXPECT_EQ(bb_zamp_ZAMP_OptCred, 0) << c.name;
        EXPECT_EQ(Selected(), c.selectedAfter) << c.name;
        EXPECT_EQ(Effects(), c.effects) << c.name;
        ASSERT_EQ(host.saved.size(), 1u) << c.name;
        EXPECT_EQ(RecordField(host.saved[0], 0), "ZAMP_v2.0") << c.name;
        EXPECT_EQ(RecordField(host.saved[0], 1), "3") << c.name << ": the music volume is in the record";
        EXPECT_EQ(bb_zamp_kdis[0], 1) << c.name << ": leaving locks every latch";
        Hold(c.key, false);
    }
}

TEST_F(Options, TheKeyThatOpenedTheScreenMustBeReleasedBeforeItCloses) {
    bb_zamp_LockKeys();
    Hold(kKeyEscape);
    for (int i = 0; i < 5; ++i)
        Update();
    EXPECT_EQ(bb_zamp_ZAMP_OptCred, 1);
    Hold(kKeyEscape, false);
    Update();
    Tap(kKeyEscape);
    EXPECT_EQ(bb_zamp_ZAMP_OptCred, 0);
    EXPECT_EQ(host.saved.size(), 1u);
}

TEST_F(Options, ClickingARowSelectsItAndClickingSelectedBackLeaves) {
    Settle();
    // A click on the SFX panel only selects it.
    Click(400, static_cast<float>(RowY(kSfx)) - 30);
    EXPECT_EQ(Selected(), kSfx);
    EXPECT_EQ(Effects(), std::vector<int>{98});
    // Back is selected by one click and activated by a second.
    Click(400, static_cast<float>(RowY(kBack)) - 30);
    EXPECT_EQ(Selected(), kBack);
    EXPECT_EQ(bb_zamp_ZAMP_OptCred, 1);
    Click(400, static_cast<float>(RowY(kBack)) - 30);
    EXPECT_EQ(bb_zamp_ZAMP_OptCred, 0);
    EXPECT_EQ(host.saved.size(), 1u);
}

TEST_F(Options, ClickingTheSwitchBoxFlipsOnlyOnTheSelectedRow) {
    Settle();
    bb_zamp_ZAMP_Set[11] = 1;
    const float boxX = 400 + 72;
    Click(boxX, static_cast<float>(RowY(kInvertLeft)));
    EXPECT_EQ(Selected(), kInvertLeft);
    EXPECT_EQ(bb_zamp_ZAMP_Set[11], 1) << "the first click only selects the row";
    Click(boxX, static_cast<float>(RowY(kInvertLeft)));
    EXPECT_EQ(bb_zamp_ZAMP_Set[11], 0);
    // Holding the button does not flip it again.
    Pointer(true, boxX, static_cast<float>(RowY(kInvertLeft)));
    for (int i = 0; i < 5; ++i)
        Update();
    EXPECT_EQ(bb_zamp_ZAMP_Set[11], 1);
    Pointer(false);
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_Set[11], 1);
}

TEST_F(Options, ClickingASliderMarkSetsTheValue) {
    Select(kSfx);
    Settle();
    bb_zamp_ZAMP_Set[1] = 7;
    // Mark i sits at W/2 + 22i - 88; its box is centred 6 to the left of it.
    Click(400 + 22 * 3 - 88 - 6, static_cast<float>(RowY(kSfx)));
    EXPECT_EQ(bb_zamp_ZAMP_Set[1], 3);
    EXPECT_EQ(Effects(), std::vector<int>{98});
}

TEST_F(Options, DraggingScrollsWithMomentumAndKeysSnapBack) {
    Settle();
    Pointer(true, 600, 400);
    Update();
    for (int i = 1; i <= 6; ++i) {
        Pointer(true, 600, 400.0f - 20 * i);
        Update();
    }
    Pointer(false);
    Update();
    EXPECT_EQ(bb_zamp_kdis[47], 1) << "a fast drag suspends keeping the selection in view";
    for (int i = 0; i < 20; ++i)
        Update();
    const int dragged = bb_zamp_ZAMP_MenuPos[48];
    EXPECT_LT(dragged, 128 - 116) << "the list moved up well beyond its resting place";
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[46], 0) << "the flick died out";

    // A key move snaps the list back until the selection is in view.
    Tap(kKeyDown);
    EXPECT_EQ(bb_zamp_kdis[47], 0);
    for (int i = 0; i < 120; ++i)
        Update();
    EXPECT_GE(RowY(Selected()), 64);
    EXPECT_LT(RowY(Selected()), 600 - 63);
}

TEST_F(Options, TheListCannotBePushedFarUp) {
    bb_zamp_ZAMP_MenuPos[47] = -2000;
    bb_zamp_ZAMP_MenuPos[48] = -2000;
    bb_zamp_kdis[47] = 1; // as while dragging
    for (int i = 0; i < 200; ++i)
        Update();
    EXPECT_GE(RowY(kFramerate) + 116, 300);
}

TEST_F(Options, EachRowDrawsItsPanelIconAndValue) {
    LoadFakeFont();
    FakeImage(81, 49);
    Settle();
    bb_zamp_ZAMP_Set[1] = 4;
    bb_zamp_ZAMP_Set[12] = 1;
    bb_zamp_ZAMP_Set[22] = 0;
    Selected() = kSfx;
    Update();
    const int y = RowY(kSfx);
    int icons = 0, panels = 0;
    for (const float* r : Records(kZampCmdImage)) {
        if (r[10] == 81 && r[13] != 48) {
            ++icons;
            EXPECT_FLOAT_EQ(r[11], 400 - 177);
        }
    }
    for (const float* r : Records(kZampCmdRect)) {
        if (r[13] == 420 && r[14] == 68) {
            ++panels;
            EXPECT_FLOAT_EQ(r[11], 400 - 210);
            // The selected SFX row (preset 3) is bright and less transparent.
            if (r[12] == y - 34) {
                EXPECT_FLOAT_EQ(r[0], 0.75f);
                EXPECT_FLOAT_EQ(r[1], 255);
                EXPECT_FLOAT_EQ(r[3], 0.1f * 1.25f * 255);
            }
        }
    }
    EXPECT_EQ(icons, panels);
    EXPECT_GE(panels, 4);
    // The slider: "#" at the value, raised dots for the rest (glyphs of a centred line sit at y).
    // Mark 0's dot shares the line of the "#"; mark 4 has no dot of its own.
    EXPECT_EQ(GlyphsAt(static_cast<float>(y + 2)), ".#");
    EXPECT_EQ(GlyphsAt(static_cast<float>(y - 2 * 4 + 2)), "");
    EXPECT_EQ(GlyphsAt(static_cast<float>(y - 2 * 5 + 2)), ".");
    EXPECT_EQ(GlyphsAt(static_cast<float>(y - 2 * 10 + 2)), ".");
    // Label at half size, left-aligned at the panel's top.
    EXPECT_EQ(GlyphsAt(static_cast<float>(y - 44 + 11)), "SFX");
}

TEST_F(Options, OverscanRowOnlyOnTheConsoleWithItsCornerMarks) {
    bb_zamp_isOuya = 1;
    Select(1);
    bb_zamp_ZAMP_Set[21] = 5;
    Tap(kKeyRight);
    EXPECT_EQ(bb_zamp_ZAMP_Set[21], 6);
    int marks = 0;
    for (const float* r : Records(kZampCmdRect)) {
        if ((r[13] == 64 && r[14] == 24) || (r[13] == 24 && r[14] == 64)) ++marks;
    }
    EXPECT_EQ(marks, 8);
    // The list is one row longer.
    for (int i = 0; i < 10; ++i)
        Tap(kKeyDown);
    EXPECT_EQ(Selected(), 8);
}

} // namespace
