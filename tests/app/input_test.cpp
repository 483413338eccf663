// The input device: hits, the hit queue, characters, pointer and touch
// mirroring, joystick polling and the module functions.
#include <gtest/gtest.h>

#include "tests/app/fake_host.h"

namespace {

using app_test::FakeHost;
using app_test::FakeJoystick;

class InputDevice : public ::testing::Test {
protected:
    // Each test gets a fresh input device as the current one, with a fake host alive for joystick
    // polls.
    void SetUp() override {
        bb_app_init();
        bb_input_init();
        device = (new c_InputDevice)->m_new();
        bb_input_SetInputDevice(device);
    }
    // One update as the delegate runs it, with the game's reads in between.
    void Update() {
        device->p_BeginUpdate();
        device->p_EndUpdate();
    }

    FakeHost host;
    c_InputDevice* device = nullptr;
};

// Mouse event 4 presses and 5 releases button 0; the press is a hit on code 1 and on code 384, the
// first touch, though neither is down after the release, and both hits are gone once EndUpdate
// runs.
TEST_F(InputDevice, LeftClickCountsForTheFirstTouchAsWellForOneUpdate) {
    device->p_MouseEvent(4, 0, 10, 20);
    device->p_MouseEvent(5, 0, 10, 20);
    device->p_BeginUpdate();
    EXPECT_EQ(bb_input_KeyHit(1), 1);
    EXPECT_EQ(bb_input_KeyHit(384), 1);
    EXPECT_FALSE(bb_input_MouseDown(0));
    EXPECT_FALSE(bb_input_TouchDown(0));
    device->p_EndUpdate();
    device->p_BeginUpdate();
    EXPECT_EQ(bb_input_KeyHit(1), 0);
    EXPECT_EQ(bb_input_KeyHit(384), 0);
}

// Touch event 7 puts a finger down and 8 lifts it; finger 0 also holds code 1 down and moves the
// mouse to its position, while the release at 99,99 moves neither.
TEST_F(InputDevice, FirstTouchHoldsTheLeftButtonDown) {
    device->p_TouchEvent(7, 0, 30, 40);
    EXPECT_TRUE(bb_input_KeyDown(1));
    EXPECT_TRUE(bb_input_TouchDown(0));
    EXPECT_EQ(bb_input_KeyHit(1), 1);
    EXPECT_FLOAT_EQ(bb_input_MouseX(), 30);
    EXPECT_FLOAT_EQ(bb_input_MouseY(), 40);
    device->p_TouchEvent(8, 0, 99, 99);
    EXPECT_FALSE(bb_input_KeyDown(1));
    EXPECT_FALSE(bb_input_KeyDown(384));
    EXPECT_FLOAT_EQ(bb_input_TouchX(0), 30); // no position on release

    // Other fingers have their own codes and positions and leave the mouse alone.
    device->p_TouchEvent(7, 3, 5, 6);
    EXPECT_TRUE(bb_input_TouchDown(3));
    EXPECT_FALSE(bb_input_KeyDown(1));
    EXPECT_FLOAT_EQ(bb_input_TouchX(3), 5);
    EXPECT_FLOAT_EQ(bb_input_MouseX(), 30);
    device->p_TouchEvent(9, 3, 7, 8);
    EXPECT_FLOAT_EQ(bb_input_TouchY(3), 8);
}

// Repeated downs of a key already held add no hit.
TEST_F(InputDevice, AutoRepeatAddsNoHits) {
    for (int i = 0; i < 5; ++i)
        device->p_KeyEvent(1, 90);
    EXPECT_EQ(bb_input_KeyHit(90), 1);
    EXPECT_TRUE(bb_input_KeyDown(90));
}

// A release keeps the hit, so a press and release between updates reads as one hit and not down; a
// second pair makes two.
TEST_F(InputDevice, PressAndReleaseBetweenUpdatesIsOneHitAndNotDown) {
    device->p_KeyEvent(1, 32);
    device->p_KeyEvent(2, 32);
    EXPECT_EQ(bb_input_KeyHit(32), 1);
    EXPECT_FALSE(bb_input_KeyDown(32));
    device->p_KeyEvent(1, 32);
    device->p_KeyEvent(2, 32);
    EXPECT_EQ(bb_input_KeyHit(32), 2);
}

// Of 40 keys pressed, all are down but only the first 33, codes 65 to 97, get a hit, as the hit
// queue is then full; one update empties it.
TEST_F(InputDevice, HitQueueHoldsThirtyThreePresses) {
    for (int code = 65; code < 65 + 40; ++code)
        device->p_KeyEvent(1, code);
    for (int code = 65; code < 65 + 40; ++code) {
        EXPECT_TRUE(bb_input_KeyDown(code)) << code; // always recorded
        EXPECT_EQ(bb_input_KeyHit(code), code < 65 + 33 ? 1 : 0) << code;
    }
    Update();
    for (int code = 65; code < 65 + 40; ++code)
        EXPECT_EQ(bb_input_KeyHit(code), 0) << code;
    // The queue is free again.
    device->p_KeyEvent(1, 8);
    EXPECT_EQ(bb_input_KeyHit(8), 1);
}

// Event 3 queues a character and only 32 are kept; after an update both ends of the queue are back
// at 0, and a value above 0xFFFF is stored whole.
TEST_F(InputDevice, CharacterQueueKeepsThirtyTwoPerUpdate) {
    for (int i = 0; i < 40; ++i)
        device->p_KeyEvent(3, 'a' + i);
    EXPECT_EQ(device->m__charPut, 32);
    EXPECT_EQ(device->m__charQueue[0], 'a');
    EXPECT_EQ(device->m__charQueue[31], 'a' + 31);
    Update();
    EXPECT_EQ(device->m__charPut, 0);
    EXPECT_EQ(device->m__charGet, 0);
    device->p_KeyEvent(3, 0x10025);
    EXPECT_EQ(device->m__charQueue[0], 0x10025);
}

// Event 6 moves the mouse and sets the first touch's position too; button 1 is code 2, and its
// release keeps the press position 50,60.
TEST_F(InputDevice, MouseReleaseKeepsThePositionAndMovesMirrorTheFirstTouch) {
    device->p_MouseEvent(6, -1, 12, 34);
    EXPECT_FLOAT_EQ(bb_input_MouseX(), 12);
    EXPECT_FLOAT_EQ(bb_input_TouchX(0), 12);
    EXPECT_FLOAT_EQ(bb_input_TouchY(0), 34);
    device->p_MouseEvent(4, 1, 50, 60); // right button: code 2
    EXPECT_TRUE(bb_input_MouseDown(1));
    EXPECT_FLOAT_EQ(bb_input_MouseX(), 50);
    device->p_MouseEvent(5, 1, 70, 80);
    EXPECT_FALSE(bb_input_MouseDown(1));
    EXPECT_FLOAT_EQ(bb_input_MouseX(), 50);
    EXPECT_FLOAT_EQ(bb_input_MouseY(), 60);
}

// Key codes run from 1 to 511. Mouse button n is code 1+n and touch n is 384+n, so MouseDown(511)
// asks for 512 and TouchDown(-385) for -1, both outside.
TEST_F(InputDevice, CodesOutsideTheSpaceReadNothing) {
    device->p_KeyEvent(1, 600);
    device->p_KeyEvent(1, -3);
    device->p_KeyEvent(1, 0);
    for (int code : {-1, 0, 512, 600}) {
        EXPECT_FALSE(bb_input_KeyDown(code)) << code;
        EXPECT_EQ(bb_input_KeyHit(code), 0) << code;
    }
    EXPECT_EQ(device->m__keyHitPut, 0);
    EXPECT_FALSE(bb_input_MouseDown(-1));
    EXPECT_FALSE(bb_input_MouseDown(511));
    EXPECT_FALSE(bb_input_TouchDown(-385));
    EXPECT_FALSE(bb_input_TouchDown(200));
    EXPECT_FLOAT_EQ(bb_input_TouchX(32), 0);
    EXPECT_FLOAT_EQ(bb_input_TouchY(-1), 0);
}

TEST_F(InputDevice, MotionOnlyForItsOwnEvent) {
    device->p_MotionEvent(10, 0, 1, 2, 3);
    device->p_MotionEvent(9, 0, 7, 7, 7);
    EXPECT_FLOAT_EQ(device->m__accelX, 1);
    EXPECT_FLOAT_EQ(device->m__accelY, 2);
    EXPECT_FLOAT_EQ(device->m__accelZ, 3);
}

// Joystick j's button b is code 256 + 32*j + b, here 259; buttons are read from the host at
// BeginUpdate, and a hit comes only in the update where the button became down.
TEST_F(InputDevice, JoystickButtonsArePolledAtTheStartOfAnUpdate) {
    host.joysticks.resize(1);
    host.joysticks[0].buttons[3] = true;
    host.joysticks[0].x[1] = 0.5f;
    host.joysticks[0].y[0] = -0.25f;
    device->p_BeginUpdate();
    EXPECT_TRUE(bb_input_JoyDown(3, 0));
    EXPECT_TRUE(bb_input_KeyDown(259));
    EXPECT_EQ(bb_input_KeyHit(259), 1);
    EXPECT_FLOAT_EQ(bb_input_JoyX(1, 0), 0.5f);
    EXPECT_FLOAT_EQ(bb_input_JoyY(0, 0), -0.25f);
    device->p_EndUpdate();

    device->p_BeginUpdate(); // still held: no new hit
    EXPECT_EQ(bb_input_KeyHit(259), 0);
    EXPECT_TRUE(bb_input_JoyDown(3, 0));
    device->p_EndUpdate();

    host.joysticks[0].buttons[3] = false;
    device->p_BeginUpdate();
    EXPECT_FALSE(bb_input_JoyDown(3, 0));
}

// Each BeginUpdate polls from port 0 and stops at the first port that reports nothing, so two
// updates ask 0, 1, 0, 1; codes 288 to 383, joysticks 1 to 3, stay up.
TEST_F(InputDevice, AnAbsentJoystickEndsThePoll) {
    // Joystick 1 is absent; 2 and 3 report pressed buttons all the same.
    host.joysticks.resize(4);
    host.joysticks[0].buttons[0] = true;
    host.joysticks[1].present = false;
    host.joysticks[2].buttons[0] = true;
    host.joysticks[3].buttons[5] = true;
    Update();
    device->p_BeginUpdate();
    EXPECT_EQ(host.polledPorts, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_TRUE(bb_input_KeyDown(256));
    for (int code = 288; code < 384; ++code)
        EXPECT_FALSE(bb_input_KeyDown(code)) << code;
}

// Joystick 1 button 3 is 256 + 32 + 3 = 291; JoyDown(0, 8) is 256 + 256 = 512, outside the key
// space.
TEST_F(InputDevice, JoyDownFormsTheCodeFromJoystickAndButton) {
    host.joysticks.resize(2);
    host.joysticks[1].buttons[3] = true;
    device->p_BeginUpdate();
    EXPECT_TRUE(bb_input_KeyDown(291));
    EXPECT_TRUE(bb_input_JoyDown(3, 1));
    EXPECT_FALSE(bb_input_JoyDown(3, 0));
    EXPECT_FALSE(bb_input_JoyDown(0, 8)); // code 512
}

} // namespace
