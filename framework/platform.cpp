// The framework's view of the machine, bound to the app layer by default.
#include "framework/platform.h"

#include "app/app.h"
#include "audio/audio.h"

namespace {

// Any nonzero value from the app layer counts as held down.
bool AppKeyDown(int code) {
    return bb_input_KeyDown(code) != 0;
}
int AppKeyHit(int code) {
    return bb_input_KeyHit(code);
}
float AppMouseX() {
    return bb_input_MouseX();
}
float AppMouseY() {
    return bb_input_MouseY();
}
float AppTouchX(int finger) {
    return bb_input_TouchX(finger);
}
float AppTouchY(int finger) {
    return bb_input_TouchY(finger);
}
float AppJoyX(int axis, int joystick) {
    return bb_input_JoyX(axis, joystick);
}
float AppJoyY(int axis, int joystick) {
    return bb_input_JoyY(axis, joystick);
}
int AppMillisecs() {
    return bb_app_Millisecs();
}
int AppDeviceWidth() {
    return bb_app_DeviceWidth();
}
int AppDeviceHeight() {
    return bb_app_DeviceHeight();
}
void AppSetMusicVolume(float volume) {
    bb_audio_SetMusicVolume(volume);
}
bool AppFullscreenEndedOutside() {
    return bb_app_FullscreenEndedOutside();
}

// The table is filled by position, so this list must follow ZampPlatform's member order. Several
// neighbouring entries share a type (millisecs, deviceWidth and deviceHeight are all int()), so a
// reordered struct would still compile but call the wrong functions.
ZampPlatform AppPlatform() {
    return ZampPlatform{AppMillisecs,
                        AppDeviceWidth,
                        AppDeviceHeight,
                        AppKeyDown,
                        AppKeyHit,
                        AppMouseX,
                        AppMouseY,
                        AppTouchX,
                        AppTouchY,
                        AppJoyX,
                        AppJoyY,
                        AppSetMusicVolume,
                        AppFullscreenEndedOutside};
}

} // namespace

// Set during static initialisation, so the table works before any start-up call.
ZampPlatform zamp_platform = AppPlatform();

// Tests that replaced entries call this to bind all thirteen back to the app layer.
void zamp_UseAppPlatform() {
    zamp_platform = AppPlatform();
}
