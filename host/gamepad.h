// Gamepads GLFW recognises: their standard state presented as the 5-axis,
// 14-button pad the fixed layout was made for, and the player's own
// mappings file loaded at start-up.
#pragma once

#include <string>

#include "host/joystick.h"

// The environment variable naming a mappings file in the community game
// controller format (one "GUID,name,a:b0,..." line per device).
extern const char* const kGamepadMappingsVariable;

// Presents a gamepad's standard state as the 5-axis/14-button pad: axes
// left x, left y (up positive), the triggers combined (left minus right),
// right y (up positive), right x; buttons A, B, X, Y, the two bumpers,
// Back, Start, the two stick clicks, then the d-pad up, right, down, left.
// The guide button has no place on that pad.
void ReadGamepadAsPad(const GLFWgamepadstate& state, float axes[5], unsigned char buttons[14]);

// Reads the mappings file at path and hands its text to the calls'
// mapping update. Returns "" when they were taken, else the one line that
// says why not (unreadable, too large, not a mappings file, refused).
std::string LoadGamepadMappings(const JoystickCalls& calls, const char* path);

// At start-up, after GLFW is initialised: loads the mappings file named by
// the environment variable, if it is set, printing the one line on failure.
void LoadGamepadMappingsFromEnvironment(const JoystickCalls& calls);
