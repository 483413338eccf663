// Pads GLFW recognises, read through their standard state; unrecognised
// devices by their raw numbering; devices coming and going between updates;
// the player's mappings file. GLFW's joystick calls are stood in for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <GLFW/glfw3.h>

#include "host/gamepad.h"
#include "host/glfw_game.h"

namespace {

// [SECTION] The stand-in devices

struct FakeDevice {
    bool present = false;
    std::vector<float> axes;
    std::vector<unsigned char> buttons;
    bool gamepad = false; // GLFW has a mapping for it
    GLFWgamepadstate state = {};
};

FakeDevice devices[GLFW_JOYSTICK_LAST + 1];
std::vector<std::string> mappingUpdates;
int mappingsTaken = GLFW_TRUE;

int FakePresent(int jid) {
    return devices[jid].present;
}
const float* FakeAxes(int jid, int* count) {
    *count = devices[jid].present ? static_cast<int>(devices[jid].axes.size()) : 0;
    return devices[jid].present ? devices[jid].axes.data() : nullptr;
}
const unsigned char* FakeButtons(int jid, int* count) {
    *count = devices[jid].present ? static_cast<int>(devices[jid].buttons.size()) : 0;
    return devices[jid].present ? devices[jid].buttons.data() : nullptr;
}
int FakeGamepadState(int jid, GLFWgamepadstate* state) {
    if (!devices[jid].present || !devices[jid].gamepad) return GLFW_FALSE;
    *state = devices[jid].state;
    return GLFW_TRUE;
}
int FakeUpdateMappings(const char* text) {
    mappingUpdates.push_back(text);
    return mappingsTaken;
}

const JoystickCalls kStandIn = {FakePresent, FakeAxes, FakeButtons, FakeGamepadState, FakeUpdateMappings};

// An Xbox-style pad as Linux reports it raw: 6 axes, 15 buttons. Its raw
// numbering is filled with values the standard state never holds, so a
// read of the raw lists instead of the standard state shows.
FakeDevice RecognisedPad() {
    FakeDevice d;
    d.present = true;
    d.axes = {0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f};
    d.buttons.assign(15, GLFW_PRESS);
    d.gamepad = true;
    d.state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f; // released
    d.state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
    return d;
}

// A device GLFW has no mapping for: 4 axes, 16 buttons.
FakeDevice UnrecognisedStick() {
    FakeDevice d;
    d.present = true;
    d.axes = {0.25f, -0.5f, 0.75f, 0.5f};
    d.buttons.assign(16, GLFW_RELEASE);
    return d;
}

class StandInGame : public BBGlfwGame {
public:
    StandInGame() { _joystickCalls = &kStandIn; }
};

// What one poll of a port gave.
struct Poll {
    bool ok = false;
    float axes[6] = {};       // x0, y0, z0, x1, y1, z1
    std::vector<int> pressed; // button elements that read true
};

class Gamepads : public ::testing::Test {
protected:
    void SetUp() override {
        for (FakeDevice& d : devices)
            d = FakeDevice();
        mappingUpdates.clear();
        mappingsTaken = GLFW_TRUE;
    }

    Poll PollPort(int port) {
        Array<float> jx(2), jy(2), jz(2);
        Array<bool> buttons(32);
        Poll p;
        p.ok = game.PollJoystick(port, jx, jy, jz, buttons);
        float values[6] = {jx[0], jy[0], jz[0], jx[1], jy[1], jz[1]};
        for (int i = 0; i < 6; ++i)
            p.axes[i] = values[i];
        for (int i = 0; i < 32; ++i)
            if (buttons[i]) p.pressed.push_back(i);
        return p;
    }

    StandInGame game;
};

// [SECTION] A recognised pad

// Where each standard button lands among the 14 buttons the controls read
// (0 flap and choose, 1 and 2 back, 6 and 7 pause, 8 to 11 the d-pad left,
// up, right, down); -1 for none.
struct ButtonCase {
    const char* name;
    int standardButton;
    int element;
};

const ButtonCase kButtonCases[] = {
    {"A_flaps_and_chooses", GLFW_GAMEPAD_BUTTON_A, 0},
    {"B_goes_back", GLFW_GAMEPAD_BUTTON_B, 1},
    {"X_goes_back", GLFW_GAMEPAD_BUTTON_X, 2},
    {"Y", GLFW_GAMEPAD_BUTTON_Y, 3},
    {"LeftBumper", GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, 4},
    {"RightBumper", GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, 5},
    {"Back_pauses", GLFW_GAMEPAD_BUTTON_BACK, 6},
    {"Start_pauses", GLFW_GAMEPAD_BUTTON_START, 7},
    {"Guide_is_unused", GLFW_GAMEPAD_BUTTON_GUIDE, -1},
    {"LeftStickClick", GLFW_GAMEPAD_BUTTON_LEFT_THUMB, 12},
    {"RightStickClick", GLFW_GAMEPAD_BUTTON_RIGHT_THUMB, 13},
    {"DpadUp", GLFW_GAMEPAD_BUTTON_DPAD_UP, 9},
    {"DpadRight", GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, 10},
    {"DpadDown", GLFW_GAMEPAD_BUTTON_DPAD_DOWN, 11},
    {"DpadLeft", GLFW_GAMEPAD_BUTTON_DPAD_LEFT, 8},
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class RecognisedPadButton : public Gamepads, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(RecognisedPadButton, LandsOnItsControl) {
    devices[0] = RecognisedPad();
    devices[0].state.buttons[GetParam().standardButton] = GLFW_PRESS;
    Poll p = PollPort(0);
    ASSERT_TRUE(p.ok);
    std::vector<int> expected;
    if (GetParam().element >= 0) expected.push_back(GetParam().element);
    EXPECT_EQ(p.pressed, expected);
}

INSTANTIATE_TEST_SUITE_P(Standard, RecognisedPadButton, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The standard axes (left x, left y, right x, right y, left trigger, right
// trigger; y down positive, triggers -1 released) and the six values the
// controls read (x0, y0, z0, x1, y1, z1; y down positive, z the triggers).
struct AxisCase {
    const char* name;
    float standard[6];
    float expected[6];
};

const AxisCase kAxisCases[] = {
    {"AtRest", {0, 0, 0, 0, -1, -1}, {0, 0, 0, 0, 0, 0}},
    {"LeftStickRight", {0.5f, 0, 0, 0, -1, -1}, {0.5f, 0, 0, 0, 0, 0}},
    {"LeftStickUp", {0, -0.75f, 0, 0, -1, -1}, {0, -0.75f, 0, 0, 0, 0}},
    {"RightStickLeft", {0, 0, -0.25f, 0, -1, -1}, {0, 0, 0, -0.25f, 0, 0}},
    {"RightStickDown", {0, 0, 0, 0.6f, -1, -1}, {0, 0, 0, 0, 0.6f, 0}},
    {"LeftTriggerFull", {0, 0, 0, 0, 1, -1}, {0, 0, 1, 0, 0, -1}},
    {"LeftTriggerHalf", {0, 0, 0, 0, 0, -1}, {0, 0, 0.5f, 0, 0, -0.5f}},
    {"RightTriggerFull", {0, 0, 0, 0, -1, 1}, {0, 0, -1, 0, 0, 1}},
    {"BothTriggersFull", {0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0}},
    {"EverythingAtOnce", {-1, 1, 1, -1, 1, -1}, {-1, 1, 1, 1, -1, -1}},
};

void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << c.name;
}

class RecognisedPadAxes : public Gamepads, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(RecognisedPadAxes, ReachTheSticksAndTriggers) {
    devices[0] = RecognisedPad();
    for (int i = 0; i < 6; ++i)
        devices[0].state.axes[i] = GetParam().standard[i];
    Poll p = PollPort(0);
    ASSERT_TRUE(p.ok);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(p.axes[i], GetParam().expected[i]) << "output " << i;
    EXPECT_TRUE(p.pressed.empty());
}

INSTANTIATE_TEST_SUITE_P(Standard, RecognisedPadAxes, ::testing::ValuesIn(kAxisCases),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Unrecognised devices keep the raw layouts

TEST_F(Gamepads, UnrecognisedDeviceUsesTheGenericLayout) {
    devices[0] = UnrecognisedStick();
    devices[0].buttons[1] = GLFW_PRESS;  // generic output 0
    devices[0].buttons[15] = GLFW_PRESS; // generic output 8
    devices[0].buttons[6] = GLFW_PRESS;  // the first trigger
    Poll p = PollPort(0);
    ASSERT_TRUE(p.ok);
    const float expected[6] = {0.25f, -0.5f, 1.0f, 0.75f, -0.5f, 0.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(p.axes[i], expected[i]) << "output " << i;
    EXPECT_EQ(p.pressed, (std::vector<int>{0, 8}));
}

// A raw device with the 5-axis pad's own counts still gets that pad's layout.
TEST_F(Gamepads, UnrecognisedFiveAxisPadKeepsItsLayout) {
    devices[0].present = true;
    devices[0].axes = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    devices[0].buttons.assign(14, GLFW_RELEASE);
    devices[0].buttons[13] = GLFW_PRESS; // its d-pad left
    Poll p = PollPort(0);
    ASSERT_TRUE(p.ok);
    const float expected[6] = {0.1f, -0.2f, 0.3f, 0.5f, -0.4f, -0.3f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(p.axes[i], expected[i]) << "output " << i;
    EXPECT_EQ(p.pressed, (std::vector<int>{8}));
}

// [SECTION] Devices coming and going between updates

TEST_F(Gamepads, PadConnectedDuringPlayIsPickedUpAtTheNextPoll) {
    EXPECT_FALSE(PollPort(0).ok); // the map is built: nothing there
    devices[2] = RecognisedPad();
    devices[2].state.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    BBGlfwGame::OnJoystickEvent(2, GLFW_CONNECTED);
    Poll p = PollPort(0);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.pressed, std::vector<int>{0});
    EXPECT_EQ(game.CountJoysticks(false), 1);
}

TEST_F(Gamepads, WithoutAConnectionEventTheMapIsKept) {
    EXPECT_EQ(game.CountJoysticks(false), 0);
    devices[0] = RecognisedPad();
    EXPECT_FALSE(PollPort(0).ok);
    EXPECT_EQ(game.CountJoysticks(true), 1); // an explicit recount sees it
    EXPECT_TRUE(PollPort(0).ok);
}

TEST_F(Gamepads, RemovedPadReadsAbsentBeforeAndAfterItsEvent) {
    devices[0] = RecognisedPad();
    ASSERT_TRUE(PollPort(0).ok);
    devices[0].present = false;
    // Gone before GLFW's callback has run: the poll fails and touches nothing.
    Array<float> jx(2), jy(2), jz(2);
    Array<bool> buttons(32);
    jx[0] = 7.0f;
    buttons[3] = true;
    EXPECT_FALSE(game.PollJoystick(0, jx, jy, jz, buttons));
    EXPECT_EQ(jx[0], 7.0f);
    EXPECT_TRUE(buttons[3]);
    BBGlfwGame::OnJoystickEvent(0, GLFW_DISCONNECTED);
    EXPECT_FALSE(PollPort(0).ok);
    EXPECT_EQ(game.CountJoysticks(false), 0);
}

// The pads after a removed one move up a port, so the input device, which
// stops at the first absent port, still reads them.
TEST_F(Gamepads, PadsAfterARemovedOneMoveUp) {
    devices[0] = RecognisedPad();
    devices[3] = RecognisedPad();
    devices[3].state.buttons[GLFW_GAMEPAD_BUTTON_START] = GLFW_PRESS;
    ASSERT_EQ(game.CountJoysticks(false), 2);
    devices[0].present = false;
    BBGlfwGame::OnJoystickEvent(0, GLFW_DISCONNECTED);
    Poll p = PollPort(0);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.pressed, std::vector<int>{7});
    EXPECT_FALSE(PollPort(1).ok);
}

TEST_F(Gamepads, PadReplacedByAnotherKindIsReadByItsOwnLayout) {
    devices[0] = RecognisedPad();
    devices[0].state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_UP] = GLFW_PRESS;
    EXPECT_EQ(PollPort(0).pressed, std::vector<int>{9});

    devices[0].present = false;
    BBGlfwGame::OnJoystickEvent(0, GLFW_DISCONNECTED);
    devices[0] = UnrecognisedStick();
    devices[0].buttons[12] = GLFW_PRESS; // generic output 9
    devices[0].buttons[2] = GLFW_PRESS;  // generic output 1
    BBGlfwGame::OnJoystickEvent(0, GLFW_CONNECTED);
    Poll raw = PollPort(0);
    ASSERT_TRUE(raw.ok);
    EXPECT_EQ(raw.pressed, (std::vector<int>{1, 9}));
    EXPECT_FLOAT_EQ(raw.axes[3], 0.75f);

    devices[0].present = false;
    BBGlfwGame::OnJoystickEvent(0, GLFW_DISCONNECTED);
    devices[0] = RecognisedPad();
    devices[0].state.buttons[GLFW_GAMEPAD_BUTTON_B] = GLFW_PRESS;
    BBGlfwGame::OnJoystickEvent(0, GLFW_CONNECTED);
    EXPECT_EQ(PollPort(0).pressed, std::vector<int>{1});
}

// Mappings can arrive for a device that is already connected: the next
// poll reads it as a pad without any connection event.
TEST_F(Gamepads, DeviceBecomesAPadWhenItsMappingArrives) {
    devices[0] = RecognisedPad();
    devices[0].gamepad = false;
    devices[0].state.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    Poll raw = PollPort(0);
    ASSERT_TRUE(raw.ok);
    EXPECT_GT(raw.pressed.size(), 1u); // every raw button is held
    devices[0].gamepad = true;
    EXPECT_EQ(PollPort(0).pressed, std::vector<int>{0});
}

} // namespace
