// The input device and the input module's functions.
#include "app/input.h"

#include "app/app.h"

namespace {

// Code 1 is mouse button 0, since mouse buttons map to button + 1.
const int kLeftButton = 1;
// Code of finger 0; finger n is 384 + n, up to 415 for 32 fingers.
const int kFirstTouch = 384;

// Accepts codes 1 to 511, so any code that passes indexes arrays of kKeyCodes within range.
bool ValidCode(int code) {
    return code > 0 && code < c_InputDevice::kKeyCodes;
}

} // namespace

c_JoyState* c_JoyState::m_new() {
    Object::m_new();
    gc_assign(m_joyx, Array<float>(2));
    gc_assign(m_joyy, Array<float>(2));
    gc_assign(m_joyz, Array<float>(2));
    gc_assign(m_buttons, Array<bool>(32));
    return this;
}

void c_JoyState::mark() {
    gc_mark_q(m_joyx);
    gc_mark_q(m_joyy);
    gc_mark_q(m_joyz);
    gc_mark_q(m_buttons);
}

c_InputDevice* c_InputDevice::m_new() {
    Object::m_new();
    gc_assign(m__joyStates, Array<c_JoyState*>(4));
    for (int i = 0; i < 4; ++i)
        gc_assign(m__joyStates[i], (new c_JoyState)->m_new());
    gc_assign(m__keyDown, Array<bool>(kKeyCodes));
    gc_assign(m__keyHitQueue, Array<int>(kHitQueueSize));
    gc_assign(m__keyHit, Array<int>(kKeyCodes));
    gc_assign(m__charQueue, Array<int>(kCharQueueSize));
    gc_assign(m__touchX, Array<float>(kFingers));
    gc_assign(m__touchY, Array<float>(kFingers));
    return this;
}

void c_InputDevice::mark() {
    gc_mark_q(m__joyStates);
    gc_mark_q(m__keyDown);
    gc_mark_q(m__keyHitQueue);
    gc_mark_q(m__keyHit);
    gc_mark_q(m__charQueue);
    gc_mark_q(m__touchX);
    gc_mark_q(m__touchY);
}

// A full queue drops the press entirely: neither the count nor the queue sees it.
int c_InputDevice::p_PutKeyHit(int code) {
    if (m__keyHitPut == kHitQueueSize) return 0;
    // The count rises only together with a queue entry, so every non-zero count has its code in
    // the queue; p_EndUpdate relies on this.
    m__keyHit[code] += 1;
    m__keyHitQueue[m__keyHitPut++] = code;
    return 0;
}

// Auto-repeat of a key already down adds no hit. The left mouse button and
// the first touch stand for each other.
void c_InputDevice::Press(int code) {
    if (m__keyDown[code]) return;
    m__keyDown[code] = true;
    p_PutKeyHit(code);
    // A left click therefore marks codes 1 and 384 down and takes two of the 33 hit-queue slots.
    if (code == kLeftButton) {
        m__keyDown[kFirstTouch] = true;
        p_PutKeyHit(kFirstTouch);
    } else if (code == kFirstTouch) {
        m__keyDown[kLeftButton] = true;
        p_PutKeyHit(kLeftButton);
    }
}

void c_InputDevice::Release(int code) {
    // A release adds no hit and leaves the count for the current update as it is.
    if (!m__keyDown[code]) return;
    m__keyDown[code] = false;
    if (code == kLeftButton) {
        m__keyDown[kFirstTouch] = false;
    } else if (code == kFirstTouch) {
        m__keyDown[kLeftButton] = false;
    }
}

int c_InputDevice::p_BeginUpdate() {
    for (int j = 0; j < 4; ++j) {
        c_JoyState* state = m__joyStates[j];
        // The first absent joystick ends the poll: later ones are not read.
        if (!bb_app__game->PollJoystick(j, state->m_joyx, state->m_joyy, state->m_joyz, state->m_buttons))
            break;
        for (int b = 0; b < 32; ++b) {
            // Joystick j's button b takes code 256 + 32j + b, e.g. joystick 1, button 3 is 291;
            // four joysticks fill 256 to 383.
            int code = 256 + j * 32 + b;
            if (state->m_buttons[b]) {
                // A held button adds a hit only on the poll where it goes from up to down; a
                // released one is cleared without any hit.
                if (!m__keyDown[code]) {
                    m__keyDown[code] = true;
                    p_PutKeyHit(code);
                }
            } else {
                m__keyDown[code] = false;
            }
        }
    }
    return 0;
}

int c_InputDevice::p_EndUpdate() {
    // Only queued codes are zeroed, which by the queue invariant clears every non-zero count
    // without walking all 512.
    for (int i = 0; i < m__keyHitPut; ++i)
        m__keyHit[m__keyHitQueue[i]] = 0;
    m__keyHitPut = 0;
    m__charGet = 0;
    m__charPut = 0;
    return 0;
}

int c_InputDevice::p_KeyEvent(int event, int data) {
    switch (event) {
    case 1:
        if (ValidCode(data)) Press(data);
        break;
    case 2:
        if (ValidCode(data)) Release(data);
        break;
    case 3:
        // Characters past the 32nd in one update are dropped.
        if (m__charPut < kCharQueueSize) m__charQueue[m__charPut++] = data;
        break;
    }
    return 0;
}

int c_InputDevice::p_MouseEvent(int event, int data, float x, float y) {
    switch (event) {
    case 4:
        // Mouse button n is code n + 1, so button 0 is code 1, which Press also mirrors to the
        // first touch.
        if (ValidCode(data + 1)) Press(data + 1);
        break;
    case 5:
        if (ValidCode(data + 1)) Release(data + 1);
        return 0; // a release does not move the pointer
    case 6:
        break;
    default:
        return 0;
    }
    // A press or move sets both the pointer and finger 0's position.
    m__mouseX = x;
    m__mouseY = y;
    m__touchX[0] = x;
    m__touchY[0] = y;
    return 0;
}

int c_InputDevice::p_TouchEvent(int event, int data, float x, float y) {
    // An out-of-range finger is ignored whole, position included.
    if (data < 0 || data >= kFingers) return 0;
    switch (event) {
    case 7:
        Press(kFirstTouch + data);
        break;
    case 8:
        Release(kFirstTouch + data);
        return 0;
    case 9:
        break;
    default:
        return 0;
    }
    m__touchX[data] = x;
    m__touchY[data] = y;
    // Finger 0 drives the pointer too, matching Press's pairing of code 384 with the left button.
    if (data == 0) {
        m__mouseX = x;
        m__mouseY = y;
    }
    return 0;
}

int c_InputDevice::p_MotionEvent(int event, int data, float x, float y, float z) {
    if (event == 10) {
        m__accelX = x;
        m__accelY = y;
        m__accelZ = z;
    }
    return 0;
}

bool c_InputDevice::p_KeyDown(int code) {
    return ValidCode(code) && m__keyDown[code];
}
int c_InputDevice::p_KeyHit(int code) {
    // Presses since the last p_EndUpdate, e.g. 2 for a key pressed, released and pressed again
    // between updates; 0 for an invalid code.
    return ValidCode(code) ? m__keyHit[code] : 0;
}
float c_InputDevice::p_MouseX() {
    return m__mouseX;
}
float c_InputDevice::p_MouseY() {
    return m__mouseY;
}
float c_InputDevice::p_TouchX(int finger) {
    return finger >= 0 && finger < kFingers ? m__touchX[finger] : 0.0f;
}
float c_InputDevice::p_TouchY(int finger) {
    return finger >= 0 && finger < kFingers ? m__touchY[finger] : 0.0f;
}
float c_InputDevice::p_JoyX(int axis, int joystick) {
    return m__joyStates[joystick]->m_joyx[axis];
}
float c_InputDevice::p_JoyY(int axis, int joystick) {
    return m__joyStates[joystick]->m_joyy[axis];
}

// [SECTION] The input module

c_InputDevice* bb_input_device;

namespace {

void MarkInputRoots() {
    gc_mark_q(bb_input_device);
}

} // namespace

void bb_input_init() {
    bb_input_device = nullptr;
    gc_register_roots(MarkInputRoots);
}

int bb_input_SetInputDevice(c_InputDevice* device) {
    gc_assign(bb_input_device, device);
    return 0;
}

bool bb_input_KeyDown(int code) {
    // Every bb_input_* query dereferences bb_input_device, so none may be called before the
    // delegate's StartGame installs it.
    return bb_input_device->p_KeyDown(code);
}
int bb_input_KeyHit(int code) {
    return bb_input_device->p_KeyHit(code);
}

bool bb_input_MouseDown(int button) {
    // Buttons 0 to 510 become codes 1 to 511, the range ValidCode accepts.
    return button >= 0 && button <= 510 && bb_input_device->p_KeyDown(button + 1);
}

float bb_input_MouseX() {
    return bb_input_device->p_MouseX();
}
float bb_input_MouseY() {
    return bb_input_device->p_MouseY();
}

bool bb_input_TouchDown(int finger) {
    // Finger 0 is code 384; a finger that takes the code past 511 or below 1 reads as up.
    int code = kFirstTouch + finger;
    return ValidCode(code) && bb_input_device->p_KeyDown(code);
}

float bb_input_TouchX(int finger) {
    return bb_input_device->p_TouchX(finger);
}
float bb_input_TouchY(int finger) {
    return bb_input_device->p_TouchY(finger);
}

bool bb_input_JoyDown(int button, int joystick) {
    // For joystick 0 to 3 and button 0 to 31 the bits do not overlap, so this equals 256 + 32 x
    // joystick + button: joystick 2, button 5 gives 256 | 64 | 5 = 325.
    int code = (joystick << 5) | button | 256;
    return ValidCode(code) && bb_input_device->p_KeyDown(code);
}

float bb_input_JoyX(int axis, int joystick) {
    return bb_input_device->p_JoyX(axis, joystick);
}
float bb_input_JoyY(int axis, int joystick) {
    return bb_input_device->p_JoyY(axis, joystick);
}
