// The in-game score display: the score counting up in the middle, the next online score to beat on
// the left (with its holder's name) and the next local place to take on the right.
#include "scores/boards.h"

#include <cmath>

#include "framework/game_state.h"
#include "framework/screen.h"
#include "framework/text.h"
#include "framework/world.h"
#include "scores/record.h"

namespace {

constexpr int kScoreSlot = 50;
constexpr int kShownScoreSlot = 53;

const char* const kPlaceLabels[5] = {"1st", "2nd", "3rd", "4th", "5th"};

// The place (1..5) the score s is heading for in a best-five row: the lowest non-empty place that s
// has not yet passed, else the top.
int TargetPlace(const int* best, int s) {
    for (int k = 4; k >= 1; --k)
        if (best[k] != 0 && best[k] >= s) return k + 1;
    return 1;
}

void Blue() {
    bb_zamp_SetCol(100, 180, 255);
}

// The value on the first line, and the caption under it in orange.
void DrawTarget(float x, int value, const String& caption) {
    bb_zamp_Text(x, 24, String(value), 1, 1, 0, 0);
    bb_zamp_SetCol(255, 180, 100, 0.75f);
    bb_zamp_Text(x, 8, caption, 1, 1, 0, 0);
}

} // namespace

int bb_zamp_ShowScores() {
    float score = bb_zamp_plr[kScoreSlot];
    float shown = bb_zamp_plr[kShownScoreSlot];
    shown -= (shown - score) / 6.0f;
    if (std::fabs(shown - score) < 1.0f) shown = score;
    bb_zamp_plr[kShownScoreSlot] = shown;
    if (bb_zamp_ZAMP_ScreenshotMode == 1) return 0;

    const float middle = static_cast<float>(bb_zamp_jscrw / 2);
    bb_zamp_ResetDraw();
    bb_zamp_SetCol(100, 255, 100, 0.75f);
    bb_zamp_SetSize(0.75f);
    int s = static_cast<int>(shown);
    bb_zamp_Text(middle, 16, String(s), 1, 1, 0, 0);

    int t = bb_zamp_ZAMP_GameType;
    if (t < 0 || t >= kZampScoreSize / 20) return 0; // no table for a game type the menus never set
    bb_zamp_SetSize(0.35f);

    const int* online = bb_zamp_ZAMP_OnScore + 20 * t;
    if (online[0] >= 1) {
        bb_zamp_SetCol(255, 255, 100);
        int r = TargetPlace(online, s);
        if (r == 1 && online[0] < s) Blue();
        DrawTarget(middle - 128.0f, online[r - 1], bb_zamp_ZAMP_OnName[20 * t + r - 1]);
    }

    const int* local = bb_zamp_ZAMP_Score + 20 * t;
    bb_zamp_SetCol(255, 255, 100);
    int r = TargetPlace(local, s);
    if (r == 1 && (local[0] < s || local[0] == 0)) Blue();
    DrawTarget(middle + 128.0f, local[r - 1], String(kPlaceLabels[r - 1]));
    return 0;
}
