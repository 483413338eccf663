// Unified controls: the control table over consecutive updates, the pointer's virtual joystick,
// the device selection, the locks and the hit tests.
#include "tests/framework/zamp_fakes.h"

#include <vector>

using namespace zamp_test;

namespace {

// Each test starts from ZampTest's setup with the pointer allowed to steer. The helpers only write
// the fake machine; nothing reaches the control table until DoControls or Update runs.
class Controls : public ZampTest {
protected:
    void SetUp() override {
        ZampTest::SetUp();
        bb_zamp_ZAMP_AllowMouseControl = 1;
    }
    // Codes index machine.down directly: key codes below 256, pad buttons from kPad0 up, the mouse
    // button at 1 and touch 0 at 384.
    static void Press(int code, bool down = true) { machine.down[code] = down; }
    // Presses the left button at (x, y) in window pixels, as the input device reports it (mouse and
    // first touch mirror each other).
    static void Pointer(bool down, float x = 0, float y = 0) {
        machine.down[1] = machine.down[384] = down;
        machine.mouseX = machine.touchX[0] = x;
        machine.mouseY = machine.touchY[0] = y;
    }
    // One full update: the pointer is refreshed first, then the control table is rebuilt.
    static void Update() {
        zamp_UpdatePointer();
        bb_zamp_DoControls();
    }
};

// Windows virtual-key numbering, in which the 16 used in a scenario below is Shift.
constexpr int kRightKey = 39, kLeftKey = 37, kKeypad5 = 101, kZ = 90, kEscape = 27;
// Pad buttons start at 256, so kPad0 + n is pad 0's button n.
constexpr int kPad0 = 256; // pad 0, button 0

// One update of a scenario: what is held, and the slots to check afterwards.
struct Held {
    std::vector<int> keys;
    float lx = 0, ly = 0; // pad 0's left stick
    float rx = 0, ry = 0; // pad 0's right stick
};
struct Slot {
    int slot;
    float value;
};
struct Step {
    Held held;
    std::vector<Slot> expect;
};
// mix is copied to ZAMP_MixControls and disablePad0 to Joy_Disable[0] before the first step.
struct Scenario {
    const char* name;
    int mix;
    int disablePad0;
    std::vector<Step> steps;
};

// The table holds a block of 100 slots per device: keyboard at 0, pad 0 at 100. Keys ramp the axis
// by 0.4 per update up to 1 and fall back by 0.25 per update: 0.4, 0.8, 1.0, then 0.75, 0.5, 0.25,
// 0. From -0.4 the fall stops at zero: -0.15, then 0. A stick direction needs more than 0.3.
// Mixing adds the key ramp to the stick (0.4 + 0.5 = 0.9, then clamped to 1), and the direction
// count becomes 2. A disabled pad still gets the mixed keyboard (Z sets slot 110) but not its
// stick.
const Scenario kScenarios[] = {
    {"ramp up in three updates and down in four",
     0,
     0,
     {{{{kRightKey}}, {{21, 0.4f}, {5, 1}, {3, 0}}},
      {{{kRightKey}}, {{21, 0.8f}}},
      {{{kRightKey}}, {{21, 1.0f}}},
      {{{kRightKey}}, {{21, 1.0f}}},
      {{}, {{21, 0.75f}, {5, 0}}},
      {{}, {{21, 0.5f}}},
      {{}, {{21, 0.25f}}},
      {{}, {{21, 0.0f}}},
      {{}, {{21, 0.0f}}}}},
    {"left ramps the other way",
     0,
     0,
     {{{{kLeftKey}}, {{21, -0.4f}, {3, 1}}}, {{}, {{21, -0.15f}}}, {{}, {{21, 0}}}}},
    {"left and right together hold the axis and set both directions",
     0,
     0,
     {{{{kRightKey}}, {{21, 0.4f}}},
      {{{kRightKey}}, {{21, 0.8f}}},
      {{{kRightKey, kLeftKey}}, {{21, 0.8f}, {3, 1}, {5, 1}}},
      {{{kRightKey, kLeftKey}}, {{21, 0.8f}}}}},
    {"keypad 5 counts as down", 0, 0, {{{{kKeypad5}}, {{8, 1}, {22, 0.4f}, {0, 0}}}}},
    {"buttons and pause from the keyboard",
     0,
     0,
     {{{{kZ, kEscape, 16}}, {{10, 1}, {20, 1}, {12, 1}, {11, 0}}}, {{}, {{10, 0}, {20, 0}}}}},
    {"a stick at 0.29 is centred", 0, 0, {{{{}, 0.29f, 0.29f}, {{121, 0}, {122, 0}, {105, 0}, {100, 0}}}}},
    {"a stick at 0.3 sets the axis but not the direction",
     0,
     0,
     {{{{}, 0.3f, 0}, {{121, 0.3f}, {122, 0}, {105, 0}}}, {{{}, 0.31f, 0}, {{121, 0.31f}, {105, 1}}}}},
    {"the stick overrides the ramp and holds it",
     0,
     0,
     {{{{kPad0 + 10}}, {{121, 0.4f}, {105, 1}}},
      {{{}, -0.5f, 0}, {{121, -0.5f}, {103, 1}, {105, 0}}},
      {{{}, 0.1f, 0.35f}, {{121, 0.1f}, {122, 0.35f}, {108, 1}, {100, 0}}}}},
    {"pad buttons, pause and the second stick",
     0,
     0,
     {{{{kPad0 + 0, kPad0 + 14}, 0, 0, 0.5f, 0.2f}, {{110, 1}, {120, 1}, {131, 0.5f}, {132, 0.2f}}},
      {{{kPad0 + 7}, 0, 0, 0.2f, 0.2f}, {{110, 0}, {120, 1}, {131, 0}, {132, 0}}}}},
    {"mixing adds the keyboard into pad 0 and clamps the axes",
     1,
     0,
     {{{{kRightKey}, 0.5f, 0}, {{21, 0.4f}, {121, 0.9f}, {105, 2}}},
      {{{kRightKey}, 0.5f, 0}, {{21, 0.8f}, {121, 1.0f}}},
      {{{kRightKey}, 0.5f, 0}, {{21, 1.0f}, {121, 1.0f}}}}},
    {"a disabled pad reports nothing",
     1,
     1,
     {{{{kPad0, kPad0 + 6, kPad0 + 10}, 0.8f, 0.8f, 0.9f, 0.9f},
       {{110, 0}, {120, 0}, {105, 0}, {121, 0}, {122, 0}, {131, 0}, {132, 0}}},
      {{{kZ}, 0.8f, 0}, {{110, 1}, {10, 1}, {121, 0}}}}},
};

// Each scenario gets a fresh machine and module, so ramps and locks never carry over between
// scenarios.
TEST_F(Controls, ScenariosOverConsecutiveUpdates) {
    for (const Scenario& sc : kScenarios) {
        InstallFakeMachine();
        zamp_ResetModule();
        bb_zamp_ZAMP_MixControls = sc.mix;
        bb_zamp_Joy_Disable[0] = sc.disablePad0;
        int n = 0;
        for (const Step& st : sc.steps) {
            // Only the keys listed for this step count as held; all others read as released.
            std::memset(machine.down, 0, sizeof machine.down);
            for (int k : st.held.keys)
                Press(k);
            machine.joyX[0][0] = st.held.lx;
            machine.joyY[0][0] = -st.held.ly; // the default settings invert both sticks' y
            machine.joyX[0][1] = st.held.rx;
            machine.joyY[0][1] = -st.held.ry;
            bb_zamp_DoControls();
            for (const Slot& s : st.expect) {
                EXPECT_NEAR(bb_zamp_ZAMP_Control[s.slot], s.value, 1e-6f)
                    << sc.name << ", update " << n << ", slot " << s.slot;
            }
            ++n;
        }
    }
}

// Pad 1's sticks (slots 222 and 232) with settings 11 and 12 off keep the raw 0.5, which sets
// direction slot 208. With both settings on, the value is negated and slot 200 is set instead.
TEST_F(Controls, StickInversionFollowsTheSettings) {
    machine.joyY[1][0] = 0.5f;
    machine.joyY[1][1] = 0.5f;
    bb_zamp_ZAMP_Set[11] = 0;
    bb_zamp_ZAMP_Set[12] = 0;
    bb_zamp_DoControls();
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Control[222], 0.5f);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Control[232], 0.5f);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Control[208], 1);
    bb_zamp_ZAMP_Set[11] = 1;
    bb_zamp_ZAMP_Set[12] = 1;
    bb_zamp_DoControls();
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Control[222], -0.5f);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Control[232], -0.5f);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Control[200], 1);
}

// Block b's slot 20 holds b + 1, so each result names the block that was read. Device -1 reads the
// keyboard, or pad 0 when mixing. Device n reads block n + 1. Device -2 sums all five blocks
// (1+2+3+4+5 = 15). Devices 4, 5 and -4 give 0.
TEST_F(Controls, PlayKeyChoosesTheBlock) {
    for (int b = 0; b < 5; ++b)
        bb_zamp_ZAMP_Control[b * 100 + 20] = static_cast<float>(b + 1);
    struct Case {
        int device, mix;
        float value;
    } cases[] = {{-1, 0, 1},  {-1, 1, 2}, {-3, 1, 1}, {0, 0, 2}, {3, 0, 5},
                 {-2, 0, 15}, {4, 0, 0},  {5, 0, 0},  {-4, 0, 0}};
    for (const Case& c : cases) {
        bb_zamp_ZAMP_MixControls = c.mix;
        EXPECT_FLOAT_EQ(bb_zamp_PlayKey(20, c.device), c.value) << c.device << " mix " << c.mix;
        // Asking for key 99 gives the same value as key 20.
        EXPECT_FLOAT_EQ(bb_zamp_PlayKey(99, c.device), c.value) << "99 reads the pause slot";
    }
}

// With mixing on, device -1 reads pad 0's slot 121, and a second argument of 1 picks the second
// stick's slot 131. Once the pointer is down, mPadx replaces the reading for devices -1 and 0 but
// not for device 1.
TEST_F(Controls, ControlXReadsTheAxisOrThePointer) {
    bb_zamp_ZAMP_Control[21] = 0.25f;
    bb_zamp_ZAMP_Control[121] = 0.5f;
    bb_zamp_ZAMP_Control[131] = -0.5f;
    bb_zamp_ZAMP_Control[221] = 0.75f;
    bb_zamp_ZAMP_MixControls = 1;
    EXPECT_FLOAT_EQ(bb_zamp_ControlX(-1, 0), 0.5f);
    EXPECT_FLOAT_EQ(bb_zamp_ControlX(0, 1), -0.5f);
    EXPECT_FLOAT_EQ(bb_zamp_ControlX(1, 0), 0.75f);
    bb_zamp_mdAll = 1;
    bb_zamp_mPadx = -0.3f;
    EXPECT_FLOAT_EQ(bb_zamp_ControlX(-1, 0), -0.3f);
    EXPECT_FLOAT_EQ(bb_zamp_ControlX(0, 0), -0.3f);
    EXPECT_FLOAT_EQ(bb_zamp_ControlX(1, 0), 0.75f);
}

// The press point becomes the pad centre. The offset is divided by 64: 32 right gives 0.5, and 16
// up gives -0.25. msx/msy hold the movement since the last update. Past the rim the value clamps
// to 1 and the centre creeps 8 units per update toward the pointer. Release parks the centre at
// -100 and clears mdis[0].
TEST_F(Controls, PointerBecomesAVirtualJoystick) {
    Pointer(true, 100, 100);
    Update();
    EXPECT_EQ(bb_zamp_mdAll, 1);
    EXPECT_EQ(bb_zamp_mPadcx, 100);
    EXPECT_FLOAT_EQ(bb_zamp_mPadx, 0);
    Pointer(true, 132, 84); // half a pad radius right, a quarter up
    Update();
    EXPECT_FLOAT_EQ(bb_zamp_mPadx, 0.5f);
    EXPECT_FLOAT_EQ(bb_zamp_mPady, -0.25f);
    EXPECT_EQ(bb_zamp_msx, 32);
    EXPECT_EQ(bb_zamp_msy, -16);
    Pointer(true, 300, 100); // dragged 200 units right of the press point
    Update();
    EXPECT_FLOAT_EQ(bb_zamp_mPadx, 1);
    EXPECT_EQ(bb_zamp_mPadcx, 108);
    EXPECT_EQ(bb_zamp_msx, 168);
    Update();
    EXPECT_EQ(bb_zamp_mPadcx, 116); // the centre follows 8 units per update
    EXPECT_EQ(bb_zamp_msx, 0);
    bb_zamp_mdis[0] = 1;
    Pointer(false, 300, 100);
    Update();
    EXPECT_EQ(bb_zamp_mdAll, 0);
    EXPECT_EQ(bb_zamp_mPadcx, -100);
    EXPECT_EQ(bb_zamp_mwx, -100);
    EXPECT_EQ(bb_zamp_mdis[0], 0);
    EXPECT_FLOAT_EQ(bb_zamp_mPadx, 1); // keeps its last value
    Pointer(true, 50, 60);
    Update();
    EXPECT_EQ(bb_zamp_mPadcx, 50); // a new press is a new centre
    EXPECT_FLOAT_EQ(bb_zamp_mPadx, 0);
}

// Window pixels are divided by ZAMP_Scale: 300 / 2 = 150. The touch table takes ten slots per
// touch (down, x, y), so touch 2 at (40, 20) fills slots 20 to 22 with (1, 20, 10).
TEST_F(Controls, PointerPositionsAreVirtualUnits) {
    bb_zamp_ZAMP_Scale = 2;
    Pointer(true, 300, 100);
    machine.down[386] = true;
    machine.touchX[2] = 40;
    machine.touchY[2] = 20;
    Update();
    EXPECT_EQ(bb_zamp_mx, 150);
    EXPECT_EQ(bb_zamp_my, 50);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Touch[0], 1);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Touch[21], 20);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Touch[22], 10);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Touch[10], 0);
}

// The press still sets the centre, but dragging leaves the pad value at 0.
TEST_F(Controls, PointerDoesNotSteerWhenNotAllowed) {
    bb_zamp_ZAMP_AllowMouseControl = 0;
    Pointer(true, 100, 100);
    Update();
    Pointer(true, 300, 100);
    Update();
    EXPECT_FLOAT_EQ(bb_zamp_mPadx, 0);
    EXPECT_EQ(bb_zamp_mPadcx, 100);
}

// The console setting turns pointer steering off, sets HasQuit, and reports touch 0 as up at -100.
// A box around -100 then still misses, because hit tests need a touch that is down.
TEST_F(Controls, ConsoleTouchesCarryNoPosition) {
    bb_zamp_SetOUYA(1);
    EXPECT_EQ(bb_zamp_ZAMP_AllowMouseControl, 0);
    EXPECT_EQ(bb_zamp_HasQuit, 1);
    Pointer(true, 100, 100);
    Update();
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Touch[0], 0);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Touch[1], -100);
    EXPECT_EQ(bb_zamp_mdAll, 1);
    EXPECT_EQ(bb_zamp_mx, -100);
    EXPECT_EQ(bb_zamp_MouseIn(-200, -200, 400, 400), 0);
}

// kdis[10] is set on acting and cleared only when the button reads 0, so holding Z acts once.
// LockKeys must set every mdis entry.
TEST_F(Controls, LockProtocolActsOncePerPress) {
    int acted = 0;
    // A one-shot action on button 1, as game and menu code write it.
    auto update = [&] {
        bb_zamp_DoControls();
        float v = bb_zamp_PlayKey(10, -2);
        if (v != 0 && bb_zamp_kdis[10] == 0) {
            ++acted;
            bb_zamp_kdis[10] = 1;
        }
        if (v == 0) bb_zamp_kdis[10] = 0;
    };
    Press(kZ);
    for (int i = 0; i < 5; ++i)
        update();
    EXPECT_EQ(acted, 1);
    Press(kZ, false);
    update();
    Press(kZ);
    update();
    EXPECT_EQ(acted, 2);
    // Entering a new screen locks everything: the key that opened it does not act again.
    bb_zamp_LockKeys();
    update();
    EXPECT_EQ(acted, 2);
    for (int i = 0; i < kZampLockSize; ++i)
        ASSERT_EQ(bb_zamp_mdis[i], 1);
    Press(kZ, false);
    update();
    Press(kZ);
    update();
    EXPECT_EQ(acted, 3);
}

// Boxes include their edges. (50, 40) hits both a box starting there and one ending there, but a
// width of 49.9 misses. The same holds for the radius: the distance from (80, 80) to (50, 40) is
// exactly 50. Touches that are up are skipped.
TEST_F(Controls, HitTests) {
    bb_zamp_ZAMP_Touch[30] = 1; // touch 3 down at (50, 40)
    bb_zamp_ZAMP_Touch[31] = 50;
    bb_zamp_ZAMP_Touch[32] = 40;
    bb_zamp_ZAMP_Touch[41] = 10; // touch 4 is up: ignored
    bb_zamp_ZAMP_Touch[42] = 10;
    struct Case {
        float x, y, w, h;
        int in;
    } boxes[] = {{50, 40, 10, 10, 1}, {40, 30, 10, 10, 1}, {0, 0, 49.9f, 100, 0}, {0, 0, 20, 20, 0}};
    for (const Case& c : boxes)
        EXPECT_EQ(bb_zamp_MouseIn(c.x, c.y, c.w, c.h), c.in) << c.x << "," << c.y;
    EXPECT_EQ(bb_zamp_MouseIn_Centered(50, 50, 20, 20), 1);
    EXPECT_EQ(bb_zamp_MouseIn_Centered(50, 55, 20, 20), 0);
    EXPECT_EQ(bb_zamp_MouseIn_Radius(80, 80, 50), 1);
    EXPECT_EQ(bb_zamp_MouseIn_Radius(80, 80, 49.9f), 0);
    EXPECT_FLOAT_EQ(bb_zamp_Dist(0, 0, 3, 4), 5);
}

// The hit box is a square as wide as the frame: 64 units, ±32 around (100, 100), so y = 125 is
// inside although the frame is only 16 high. Halving the size leaves ±16, so y = 125 misses.
// Sprtup counts one per call, and Record(0)[13] holds the last argument.
TEST_F(Controls, ButtonDrawsAndTestsASquareBox) {
    bb_zamp_ZAMP_ImgW[80] = 64;
    bb_zamp_ZAMP_ImgH[80] = 16;
    bb_zamp_ZAMP_ImgD[80] = 16;
    bb_zamp_ZAMP_Touch[0] = 1;
    bb_zamp_ZAMP_Touch[1] = 100;
    bb_zamp_ZAMP_Touch[2] = 125; // inside a 64-unit square around (100, 100), outside the frame's height
    EXPECT_EQ(bb_zamp_Button(80, 100, 100, 3), 1);
    EXPECT_EQ(bb_zamp_Sprtup, 1);
    EXPECT_FLOAT_EQ(Record(0)[13], 3);
    bb_zamp_SetSize(0.5f);
    EXPECT_EQ(bb_zamp_Button(80, 100, 100, 3), 0); // the box shrinks with the size
    EXPECT_EQ(bb_zamp_Button(0, 100, 125, 0), 0);
    EXPECT_EQ(bb_zamp_Sprtup, 2);
}

// With nothing held the guess is 1. A keyboard key in the table makes it 0, and a pointer that is
// down makes it 2 even while the key is still held.
TEST_F(Controls, GuessControlMethod) {
    bb_zamp_GuessControlMethod();
    EXPECT_EQ(bb_zamp_KeyPadMouse, 1);
    Press(kZ);
    bb_zamp_DoControls();
    bb_zamp_GuessControlMethod();
    EXPECT_EQ(bb_zamp_KeyPadMouse, 0);
    bb_zamp_mdAll = 1;
    bb_zamp_GuessControlMethod();
    EXPECT_EQ(bb_zamp_KeyPadMouse, 2);
}

} // namespace
