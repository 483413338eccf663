// The fixed mapping of a GLFW joystick's axes and buttons onto the program's
// two sticks, triggers and 14 buttons, and the GLFW joystick calls the host
// makes, gathered in one table so that tests can stand in for the devices.
#pragma once

struct GLFWgamepadstate;

// Fills axesOut (x0, y0, z0, x1, y1, z1) and buttonsOut[0..31] from one
// device's reported axes and buttons. A device with exactly 5 axes and 14
// buttons has its own layout; every other device uses the generic one.
// Layout indexes beyond what the device reports read 0.0 or not pressed.
void ReadJoystickLayout(const float* axes, int axisCount, const unsigned char* buttons, int buttonCount,
                        float axesOut[6], bool buttonsOut[32]);

// The GLFW joystick functions the host uses, with GLFW's signatures.
struct JoystickCalls {
    int (*present)(int jid);
    const float* (*axes)(int jid, int* count);
    const unsigned char* (*buttons)(int jid, int* count);
    // True, with the state filled, only for a device GLFW has a gamepad
    // mapping for.
    int (*gamepadState)(int jid, GLFWgamepadstate* state);
    int (*updateGamepadMappings)(const char* mappings);
};

// The real GLFW functions.
extern const JoystickCalls kGlfwJoystickCalls;
