// The program's two entry points, registered with the runtime by main.
#include "audio/audio.h"
#include "framework/world.h"
#include "framework/zamp.h"
#include "game/my_game.h"
#include "game/online.h"
#include "scores/scores.h"
#include "screens/screens.h"
#include "graphics/graphics.h"
#include "util/util.h"

// Lowest module first: each may read what the ones before it set up. The app
// module takes the host object, which exists by now.
int bbInit() {
    bb_random_init();
    bb_graphics_init();
    bb_audio_init();
    bb_input_init();
    bb_app_init();
    bb_zamp_init();
    zamp_PauseMenu = bb_zamp_Pause_Menu; // the pause control runs the screens' pause overlay
    bb_scores_init();
    bb_credits_init();
    bb_asyncevent_init();
    zamp_InitOnline();
    return 0;
}

int bbMain() {
    (new c_MyGame)->m_new();
    return 0;
}
