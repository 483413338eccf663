// Start-up of the zamp module: every file's start values, and the roots.
#include "framework/zamp.h"

#include "framework/controls.h"
#include "framework/game_state.h"
#include "framework/images.h"
#include "framework/particles.h"
#include "framework/replay_target.h"
#include "framework/screen.h"
#include "framework/screen_trace.h"
#include "framework/sound.h"
#include "framework/text.h"
#include "framework/world.h"
#include "runtime/runtime.h"

namespace {

// The module's reference globals: the image and sound slots and the replay's triangle array.
void MarkRoots() {
    zamp_MarkImages();
    zamp_MarkSound();
    zamp_MarkReplayTarget();
    zamp_MarkGameState();
}

} // namespace

void zamp_ResetModule() {
    zamp_InitScreen();
    zamp_InitText();
    zamp_InitImages();
    zamp_InitControls();
    zamp_InitParticles();
    zamp_InitWorld();
    zamp_InitSound();
    zamp_InitGameState();
    zamp_ResetScreenTrace();
}

void bb_zamp_init() {
    zamp_ResetModule();
    gc_register_roots(MarkRoots);
}
