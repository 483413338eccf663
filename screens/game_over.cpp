// The end-of-run overlay.
#include "screens/game_over.h"

#include "framework/framework.h"

namespace {

// The overlay's timeline, in updates since the run ended.
constexpr int kStopTune = 60;
constexpr int kJingle = 70;
constexpr int kBackToMenu = 90;
constexpr int kDone = 160;

} // namespace

// Maps an end reason to its two words; any reason outside 0..5 is treated as 0, giving "Game"
// "Over".
void zamp_EndWords(int reason, String& first, String& second) {
    static const String kWords[][2] = {
        {String("Game"), String("Over")},   {String("Level"), String("Complete")},
        {String("Quit"), String("Game")},   {String("You Got"), String("Cuddled")},
        {String("Out Of"), String("Time")}, {String("!Well"), String("Done!")},
    };
    if (reason < 0 || reason > 5) reason = 0;
    first = kWords[reason][0];
    second = kWords[reason][1];
}

int bb_zamp_GameOver() {
    const int W = bb_zamp_jscrw, H = bb_zamp_jscrh;
    bb_zamp_ResetDraw();
    // The counter rises by one per call, so each timeline event below fires on exactly one update.
    const int n = ++bb_zamp_ZAMP_EndofGame;
    // g climbs while the doors close and falls again once the menu is back.
    const int g = n <= kBackToMenu ? n - 1 : kDone - n;
    // h is (g - 40) * 32 clamped to at most 0: g = 0 gives -1280, g = 30 gives -320, and from g =
    // 40 on it is 0, bringing the words together.
    const int h = (g - 40) * 32 < 0 ? (g - 40) * 32 : 0;
    // a is 2h + 320 clamped to at most 0: at g = 0 it is -2240, which puts the doors off screen,
    // and from g = 35 on it is 0, closing them.
    const int a = 2 * h + 320 < 0 ? 2 * h + 320 : 0;

    bb_zamp_SetRot(45);
    bb_zamp_SetCol(50, 50, 0, 0.75f);
    bb_zamp_Triangle(a - 124, -128, W + a + 132, H + 128, a - 124, H + 128);
    bb_zamp_SetCol(50, 25, 0);
    bb_zamp_Triangle(-a - 128, -128, W - a + 132, -128, W - a + 132, H + 128);

    String first, second;
    zamp_EndWords(bb_zamp_ZAMP_EndReason, first, second);
    bb_zamp_ResetDraw();
    bb_zamp_SetCol(255, 255, 255, 1);
    bb_zamp_SetSize(2);
    bb_zamp_Text(W * 0.35f, static_cast<float>(H / 2 - h - 36), first, 1, 1, 0, 0);
    bb_zamp_Text(W * 0.65f, static_cast<float>(H / 2 + h + 36), second, 1, 1, 0, 0);

    if (n == kStopTune) bb_zamp_StopTune();
    if (n == kJingle) bb_zamp_PlaySFX(96, 1, 1, 0);
    if (n == kBackToMenu) bb_zamp_ZAMP_GameMode = 1;
    // Zeroing the counter ends the overlay, and the reason is cleared for the next run.
    if (n > kDone) {
        bb_zamp_ZAMP_EndofGame = 0;
        bb_zamp_ZAMP_EndReason = 0;
    }
    return 0;
}
