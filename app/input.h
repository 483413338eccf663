// The input device: which keys, mouse buttons, touches and joystick buttons
// are down, how often each was pressed since the last update, the pointer
// and touch positions, the joystick axes and the typed characters. The
// delegate fills it from host events and joystick polls; the game reads it
// through the bb_input_* functions.
//
// Key codes share one space of 512: 1-3 mouse buttons, 8-222 keyboard keys,
// 256 + 32 x joystick + button for joystick buttons, 384 + finger for
// touches, 416 the back key, 432 the window-close key.
#pragma once

#include "runtime/runtime.h"

// One joystick as the host fills it.
class c_JoyState : public Object {
public:
    Array<float> m_joyx;   // left stick, right stick
    Array<float> m_joyy;   // left stick, right stick
    Array<float> m_joyz;   // the triggers
    Array<bool> m_buttons; // 32

    c_JoyState* m_new();
    void mark() override;
};

class c_InputDevice : public Object {
public:
    static constexpr int kKeyCodes = 512;
    static constexpr int kHitQueueSize = 33;
    static constexpr int kCharQueueSize = 32;
    static constexpr int kFingers = 32;

    Array<c_JoyState*> m__joyStates; // 4
    Array<bool> m__keyDown;          // per key code
    int m__keyHitPut = 0;            // entries of the hit queue in use
    Array<int> m__keyHitQueue;       // the codes hit during this update, in order
    Array<int> m__keyHit;            // presses of each code since the last update ended
    int m__charGet = 0;
    int m__charPut = 0;
    Array<int> m__charQueue;
    float m__mouseX = 0;
    float m__mouseY = 0;
    Array<float> m__touchX;
    Array<float> m__touchY;
    float m__accelX = 0;
    float m__accelY = 0;
    float m__accelZ = 0;

    c_InputDevice* m_new();
    void mark() override;

    int p_PutKeyHit(int code);
    int p_BeginUpdate();
    int p_EndUpdate();
    int p_KeyEvent(int event, int data);
    int p_MouseEvent(int event, int data, float x, float y);
    int p_TouchEvent(int event, int data, float x, float y);
    int p_MotionEvent(int event, int data, float x, float y, float z);
    bool p_KeyDown(int code);
    int p_KeyHit(int code);
    float p_MouseX();
    float p_MouseY();
    float p_TouchX(int finger);
    float p_TouchY(int finger);
    float p_JoyX(int axis, int joystick);
    float p_JoyY(int axis, int joystick);

private:
    void Press(int code);
    void Release(int code);
};

// [SECTION] The input module: the one device, created by the delegate's start.
extern c_InputDevice* bb_input_device;

void bb_input_init();
int bb_input_SetInputDevice(c_InputDevice* device);
bool bb_input_KeyDown(int code);
int bb_input_KeyHit(int code);
bool bb_input_MouseDown(int button);
float bb_input_MouseX();
float bb_input_MouseY();
bool bb_input_TouchDown(int finger);
float bb_input_TouchX(int finger);
float bb_input_TouchY(int finger);
bool bb_input_JoyDown(int button, int joystick);
float bb_input_JoyX(int axis, int joystick);
float bb_input_JoyY(int axis, int joystick);
