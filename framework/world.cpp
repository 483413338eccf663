// World update and pause control.
#include "framework/world.h"

#include <cstring>

#include "app/app.h"
#include "app/trace.h"
#include "framework/controls.h"
#include "framework/game_state.h"
#include "framework/platform.h"
#include "framework/screen.h"
#include "framework/settings.h"
#include "framework/sound.h"
#include "runtime/runtime.h"

// Display switches
int bb_zamp_ZAMP_DebugMode = 0;
int bb_zamp_ZAMP_ScreenshotMode = 0;
int bb_zamp_ZAMP_Fullscreen = 0;

// Pause menu state, and the pause overlay installed by the program
float bb_zamp_paused[kZampPausedSize];
// Null until the program installs the overlay; InGame checks it before each call.
int (*zamp_PauseMenu)() = nullptr;

namespace {

constexpr int kKeyF1 = 112;
constexpr int kKeyF2 = 113;
constexpr int kKeyF4 = 115;
constexpr int kKeyF11 = 122;
constexpr float kTouchPauseRadius = 48.0f;

int ClampVolume(int v) {
    return v < 0 ? 0 : (v > 10 ? 10 : v);
}

void FunctionKeys() {
    if (zamp_platform.keyHit(kKeyF1)) {
        bb_zamp_ZAMP_DebugMode = 1 - bb_zamp_ZAMP_DebugMode;
        bb_zamp_SetSet(22, bb_zamp_ZAMP_DebugMode);
    }
    if (zamp_platform.keyHit(kKeyF2)) {
        bb_zamp_ZAMP_ScreenshotMode = 1 - bb_zamp_ZAMP_ScreenshotMode;
        bb_zamp_SetSet(23, bb_zamp_ZAMP_ScreenshotMode);
    }
    // Full screen ended by the machine (a browser's Escape) is the game's
    // full screen ended: the window goes back to its size, and the next F11
    // or the options' line enters full screen again.
    if (zamp_platform.fullscreenEndedOutside() && bb_zamp_ZAMP_Fullscreen == 1) bb_zamp_FullscreenFlip();
    // When the machine ends full screen and F11 is hit in the same update, the two flips cancel
    // and the game stays in full screen.
    if (zamp_platform.keyHit(kKeyF11)) bb_zamp_FullscreenFlip();
    // Quit at once, saving nothing.
    if (zamp_platform.keyHit(kKeyF4)) bbError(String());
}

void PauseMusic() {
    // A tune already paused (state 2) or not playing is left as it is.
    if (bb_zamp_ZAMP_MusicPlaying == 1) bb_zamp_PauseTune();
}

} // namespace

int bb_zamp_UpdateWorld() {
    zamp_CountFrame(8, 6, 1, 48);
    if (bb_zamp_ZAMP_GameMode != 10) {
        bb_zamp_ZAMP_Paused = 0;
        bb_zamp_ZAMP_MenuPos[40] = 1;
    }
    FunctionKeys();
    for (int i = 11; i <= 13; ++i) {
        // Slots 11..13 each move a sixteenth of the way toward slots 15..17 per update: going from
        // 0 toward 16 they read 1, then 1.9375.
        bb_zamp_ZAMP_DrawStyle[i] -= (bb_zamp_ZAMP_DrawStyle[i] - bb_zamp_ZAMP_DrawStyle[i + 4]) * 0.0625f;
    }
    zamp_UpdatePointer();
    bb_zamp_DoControls();
    // Both volume settings are clamped every update and the music volume is reapplied, so a change
    // to slot 0 is heard at the next update; setting 10 gives 0.999.
    bb_zamp_ZAMP_Set[0] = ClampVolume(bb_zamp_ZAMP_Set[0]);
    zamp_platform.setMusicVolume(static_cast<float>(bb_zamp_ZAMP_Set[0]) * 0.0999f);
    bb_zamp_ZAMP_Set[1] = ClampVolume(bb_zamp_ZAMP_Set[1]);
    return 0;
}

int bb_zamp_InGame() {
    // The pause key toggles once per press.
    if (bb_zamp_PlayKey(kZampPause, -2) == 0.0f) {
        bb_zamp_kdis[kZampPause] = 0;
    } else if (bb_zamp_kdis[kZampPause] == 0) {
        bb_zamp_kdis[kZampPause] = 1;
        bb_zamp_ZAMP_Paused = 1 - bb_zamp_ZAMP_Paused;
        if (bb_zamp_ZAMP_Paused == 1) {
            PauseMusic();
        } else if (bb_zamp_ZAMP_MusicPlaying == 2) {
            bb_zamp_ResumeTune();
        }
        bb_zamp_LockKeys();
    }

    if (bb_zamp_ZAMP_EndofGame == 0) {
        if (bb_zamp_ZAMP_Paused == 1 && zamp_PauseMenu) zamp_PauseMenu();
        // While paused, the rest of the in-game work is skipped; after the end of the game,
        // pausing is forced off.
        if (bb_zamp_ZAMP_Paused == 1) return 0;
    } else {
        bb_zamp_ZAMP_Paused = 0;
    }

    // Each unpaused update resets these, so the pause menu opens with its cursor slots at zero.
    bb_zamp_ZAMP_MenuPos[41] = -64;
    bb_zamp_ZAMP_MenuPos[42] = 0;
    for (int s : {0, 1, 2, 8, 9})
        bb_zamp_paused[s] = 0.0f;

    bb_zamp_ResetDraw();
    bb_zamp_SetSize(0.4f);
    bb_zamp_Alpha(bb_zamp_KeyPadMouse <= 1 ? 0.1f : 0.5f);
    // In screenshot mode the button is hidden, but the touch check below still pauses the game.
    if (bb_zamp_ZAMP_ScreenshotMode != 1) bb_zamp_DrawImg(90, 24.0f, 24.0f, 0);

    // A touch in the top-left corner pauses.
    if (bb_zamp_MouseIn_Radius(0.0f, 0.0f, kTouchPauseRadius) && bb_zamp_mdis[0] == 0) {
        // Sets pause rather than toggling it, and pauses a playing tune the same way the pause key
        // does.
        bb_zamp_ZAMP_Paused = 1;
        bb_zamp_LockKeys();
        PauseMusic();
    }
    return 0;
}

int bb_zamp_FullscreenFlip() {
    bb_zamp_ZAMP_Fullscreen = 1 - bb_zamp_ZAMP_Fullscreen;
    TraceEvent(bb_zamp_ZAMP_Fullscreen == 1 ? "fullscreen on" : "fullscreen off");
    if (bb_zamp_ZAMP_Fullscreen == 1) {
        c_DisplayMode* desktop = bb_app_DesktopMode();
        // Without a desktop mode, full screen falls back to 640 x 480.
        int w = desktop ? desktop->p_Width() : 640;
        int h = desktop ? desktop->p_Height() : 480;
        bb_app_SetDeviceWindow(w, h, 1);
    } else {
        bb_app_SetDeviceWindow(640, 480, 6);
    }
    bb_app_ValidateDeviceWindow(false);
    return 0;
}

void zamp_InitWorld() {
    bb_zamp_ZAMP_DebugMode = 0;
    bb_zamp_ZAMP_ScreenshotMode = 0;
    bb_zamp_ZAMP_Fullscreen = 0;
    // Zeroes the whole pause menu state, not just the cursor slots that InGame clears.
    std::memset(bb_zamp_paused, 0, sizeof bb_zamp_paused);
}
