// Joysticks: the slot map of up to four devices and the two fixed layouts.
// A device GLFW recognises as a gamepad is read through its standard state
// instead of its raw numbering, which differs between systems and drivers.
#include "host/joystick.h"

#include <GLFW/glfw3.h>

#include "host/gamepad.h"
#include "host/glfw_gamepad.h"
#include "host/glfw_game.h"

namespace {

struct JoystickLayout {
    // High nibble: how to read; low nibble: the axis or button index.
    // 0x0n axis n, 0x1n (axis n + 1) / 2, 0x2n (1 - axis n) / 2, 0x4n -axis n,
    // 0x8n button n as 1.0 or 0.0.
    unsigned char axes[6];
    unsigned char buttons[14];
};

// A pad with exactly 5 axes and 14 buttons.
constexpr JoystickLayout kFiveAxisLayout = {{0x00, 0x41, 0x02, 0x04, 0x43, 0x42},
                                            {0, 1, 2, 3, 4, 5, 6, 7, 13, 10, 11, 12, 8, 9}};
// Every other device.
constexpr JoystickLayout kGenericLayout = {{0x00, 0x01, 0x86, 0x02, 0x43, 0x87},
                                           {1, 2, 0, 3, 4, 5, 8, 9, 15, 12, 13, 14, 10, 11}};

} // namespace

void ReadJoystickLayout(const float* axes, int axisCount, const unsigned char* buttons, int buttonCount,
                        float axesOut[6], bool buttonsOut[32]) {
    const JoystickLayout& layout = (axisCount == 5 && buttonCount == 14) ? kFiveAxisLayout : kGenericLayout;
    auto axis = [&](int n) { return n < axisCount ? axes[n] : 0.0f; };
    auto pressed = [&](int n) { return n < buttonCount && buttons[n] == GLFW_PRESS; };
    for (int i = 0; i < 6; ++i) {
        int code = layout.axes[i];
        int n = code & 0x0f;
        float v = 0.0f;
        switch (code & 0xf0) {
        case 0x00:
            v = axis(n);
            break;
        case 0x10:
            v = (axis(n) + 1.0f) * 0.5f;
            break;
        case 0x20:
            v = (1.0f - axis(n)) * 0.5f;
            break;
        case 0x40:
            v = -axis(n);
            break;
        case 0x80:
            v = pressed(n) ? 1.0f : 0.0f;
            break;
        }
        axesOut[i] = v;
    }
    for (int i = 0; i < 32; ++i)
        buttonsOut[i] = false;
    for (int i = 0; i < 14; ++i)
        buttonsOut[i] = pressed(layout.buttons[i]);
}

int BBGlfwGame::CountJoysticks(bool update) {
    if (!update && _joysticksCounted) return _joystickCount;
    _joystickCount = 0;
    for (int jid = 0; jid <= GLFW_JOYSTICK_LAST && _joystickCount < 4; ++jid) {
        if (_joystickCalls->present(jid)) _joysticks[_joystickCount++] = jid;
    }
    _joysticksCounted = true;
    return _joystickCount;
}

bool BBGlfwGame::PollJoystick(int port, Array<float> joyx, Array<float> joyy, Array<float> joyz,
                              Array<bool> buttons) {
    int count = CountJoysticks(false);
    if (port < 0 || port >= count) return false;
    int jid = _joysticks[port];
    float values[6];
    bool down[32];
    // Asked afresh on every poll: the device behind a number can change
    // between updates, and mappings can arrive after it was connected.
    GLFWgamepadstate state;
    if (_joystickCalls->gamepadState(jid, &state)) {
        float padAxes[5];
        unsigned char padButtons[14];
        ReadGamepadAsPad(state, padAxes, padButtons);
        ReadJoystickLayout(padAxes, 5, padButtons, 14, values, down);
    } else {
        int axisCount = 0, buttonCount = 0;
        const float* axes = _joystickCalls->axes(jid, &axisCount);
        if (!axes) return false;
        const unsigned char* pressed = _joystickCalls->buttons(jid, &buttonCount);
        if (!pressed) return false;
        ReadJoystickLayout(axes, axisCount, pressed, buttonCount, values, down);
    }
    joyx[0] = values[0];
    joyy[0] = values[1];
    joyz[0] = values[2];
    joyx[1] = values[3];
    joyy[1] = values[4];
    joyz[1] = values[5];
    for (int i = 0; i < 32; ++i)
        buttons[i] = down[i];
    return true;
}

// A device connected or removed: the slot map is rebuilt at the next query,
// so a pad plugged in during play is picked up and the pads after a removed
// one move up instead of going unread behind the gap.
void BBGlfwGame::OnJoystickEvent(int jid, int event) {
    if (_glfwGame) _glfwGame->_joysticksCounted = false;
}
