// What the framework asks of the machine: the clock, the window size, the raw input state and the
// music volume.
//
// Everything goes through this one table so that the control, text and replay logic can run in tests
// without a window or an input device; its initial contents read the app layer (bb_app_*, bb_input_*).
#pragma once

struct ZampPlatform {
    int (*millisecs)();
    int (*deviceWidth)();
    int (*deviceHeight)();
    bool (*keyDown)(int code);
    int (*keyHit)(int code);
    float (*mouseX)();
    float (*mouseY)();
    float (*touchX)(int finger);
    float (*touchY)(int finger);
    float (*joyX)(int axis, int joystick);
    float (*joyY)(int axis, int joystick);
    void (*setMusicVolume)(float volume);
    // True once after the machine ended full screen on its own (a browser's Escape).
    bool (*fullscreenEndedOutside)();
};

// The table in use; tests replace entries and put the defaults back with zamp_UseAppPlatform.
extern ZampPlatform zamp_platform;

// Binds every entry to the app layer's clock, device size and input device.
void zamp_UseAppPlatform();
