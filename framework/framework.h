// The zamp module: the game framework's drawing, control, sound and particle layer.
//
//   screen.h      virtual screen, draw style, display list, hand-off and replay
//   text.h        kerned bitmap-font text and bb_zamp_rstr
//   images.h      numbered image slots, image and font loading
//   controls.h    unified keyboard, pad and pointer controls, locks, hit tests
//   particles.h   the particle ring and the star table
//   world.h       the per-update world services and the pause control
//   sound.h       numbered sound effects and the tune
//   settings.h    the settings array of the saved record
//   game_state.h  modes, overlays, the loader step, feature switches and the world arrays
//   screen_trace.h  what the game shows, for the game-state report
//   platform.h    the clock, window size and raw input the framework reads
//   replay_target.h  where the replay draws (the drawing API, or a test's recorder)
//   zamp.h        module start-up
#pragma once

#include "framework/controls.h"
#include "framework/game_state.h"
#include "framework/images.h"
#include "framework/particles.h"
#include "framework/platform.h"
#include "framework/replay_target.h"
#include "framework/screen.h"
#include "framework/screen_trace.h"
#include "framework/settings.h"
#include "framework/sound.h"
#include "framework/text.h"
#include "framework/world.h"
#include "framework/zamp.h"
