// The fixed mapping of a GLFW joystick's axes and buttons onto the program's
// two sticks, triggers and 14 buttons.
#pragma once

// Fills axesOut (x0, y0, z0, x1, y1, z1) and buttonsOut[0..31] from one
// device's reported axes and buttons. A device with exactly 5 axes and 14
// buttons has its own layout; every other device uses the generic one.
// Layout indexes beyond what the device reports read 0.0 or not pressed.
void ReadJoystickLayout(const float* axes, int axisCount, const unsigned char* buttons, int buttonCount,
                        float axesOut[6], bool buttonsOut[32]);
