// The browser's joystick calls: GLFW's raw axes and buttons (read from the
// Gamepad API), and the gamepad state taken from a pad the browser reports
// in its "standard" layout, which the browser's GLFW does not provide. Pads
// in other layouts are read raw; mapping files are a desktop matter.
#include "host/joystick.h"

#include <GLFW/glfw3.h>
#include <emscripten.h>

#include "host/glfw_gamepad.h"

namespace {

// The standard layout: buttons bottom, right, left and top face, the
// shoulders, the triggers, Back, Start, the stick presses, the d-pad up,
// down, left and right, then the guide; axes left x and y, right x and y,
// each down or right positive as in GLFW's state. GLFW's state holds the
// triggers as axes from -1 (released) to 1.
// clang-format off
EM_JS(int, WebGamepadState, (int jid, float* axes, unsigned char* buttons), {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var pad = pads[jid];
    if (!pad || pad.mapping !== 'standard') return 0;
    // GLFW's button order, as standard button numbers.
    var order = [0, 1, 2, 3, 4, 5, 8, 9, 16, 10, 11, 12, 15, 13, 14];
    for (var i = 0; i < 15; ++i) {
        var b = pad.buttons[order[i]];
        HEAPU8[buttons + i] = b && b.pressed ? 1 : 0;
    }
    for (var a = 0; a < 4; ++a) HEAPF32[(axes >> 2) + a] = pad.axes[a] || 0;
    for (var t = 0; t < 2; ++t) {
        var trigger = pad.buttons[6 + t];
        HEAPF32[(axes >> 2) + 4 + t] = trigger ? trigger.value * 2 - 1 : -1;
    }
    return 1;
});
// clang-format on

int GamepadState(int jid, GLFWgamepadstate* state) {
    return WebGamepadState(jid, state->axes, state->buttons);
}

int NoMappings(const char*) {
    return 0;
}

} // namespace

const JoystickCalls kGlfwJoystickCalls = {glfwJoystickPresent, glfwGetJoystickAxes, glfwGetJoystickButtons,
                                          GamepadState, NoMappings};
