// The program's start-up without a window, for tests of the game object: every
// module's start values, the game object itself, and the sound and input
// devices the delegate's start would make (graphics stays out). OpenAL's null
// device stands in for a sound card. Header-only: only tests that link the game
// include it.
#pragma once

#include <cstdlib>

#include "app/app.h"
#include "audio/audio.h"
#include "game/my_game.h"

namespace td_test {

// Runs the globals' initialisation and creates the game object; null if the
// object is not a c_MyGame.
inline c_MyGame* CreateWindowlessGame() {
    setenv("ALSOFT_DRIVERS", "null", 1);
    bbInit();
    bbMain();
    return dynamic_cast<c_MyGame*>(bb_app__app);
}

// The audio and input devices, and the device size read from the host.
inline void InstallWindowlessDevices() {
    bb_audio_SetAudioDevice(new gxtkAudio);
    bb_input_SetInputDevice((new c_InputDevice)->m_new());
    bb_app_ValidateDeviceWindow(false);
}

} // namespace td_test
