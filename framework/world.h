// The services that run around the game's own update: bb_zamp_UpdateWorld first thing in every update
// (frame counting, the function keys, the background easing, pointer and controls, the music volume)
// and bb_zamp_InGame after the game in the playing mode (the pause key, the pause button, touch pause).
#pragma once

// [SECTION] Display switches, toggled by the function keys and the options screen
extern int bb_zamp_ZAMP_DebugMode;      // 1 shows the frame-rate line; mirrored in settings slot 22
extern int bb_zamp_ZAMP_ScreenshotMode; // 1 hides the on-screen displays; mirrored in settings slot 23
extern int bb_zamp_ZAMP_Fullscreen;     // 1 while the window is full screen

// [SECTION] Pause menu state, owned by the pause menu; the pause control clears its cursor slots
constexpr int kZampPausedSize = 5200;
extern float bb_zamp_paused[kZampPausedSize];

// The pause overlay that bb_zamp_InGame runs while paused. It lives with the screens, above this
// module, so the program installs it at start-up; while it is null a paused game shows nothing.
extern int (*zamp_PauseMenu)();

int bb_zamp_UpdateWorld();
int bb_zamp_InGame();
// Switches between the desktop size full screen and the 640 x 480 window.
int bb_zamp_FullscreenFlip();

// Gives the switches and the pause menu state their start values.
void zamp_InitWorld();
