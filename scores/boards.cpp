// The main menu's score boards: the local "Top 5" of the highlighted difficulty with a chart of the
// last five runs, and, once the score server has answered, the mirrored "Online" board.
#include "scores/boards.h"

#include "framework/game_state.h"
#include "framework/platform.h"
#include "framework/screen.h"
#include "framework/text.h"
#include "scores/record.h"

namespace {

constexpr int kBoardImage = 82; // "scoreboard"
constexpr int kStarImage = 74;  // "parts_stars"

// Chart colours of the last five runs, newest first.
const float kChartColours[5][3] = {
    {255, 25.5f, 25.5f}, {255, 127.5f, 25.5f}, {255, 255, 25.5f}, {25.5f, 255, 25.5f}, {25.5f, 255, 255}};

// The highlighted difficulty's game type, or 0 when the difficulty page shows none (then only the
// titles are drawn). The table bound only guards against a menu state the menus never set.
int HighlightedType() {
    int f = bb_zamp_ZAMP_MenuPos[2];
    if (f < 0 || f >= bb_zamp_ZAMP_MenuPos[12]) return 0;
    int t = f + 1;
    return t < kZampScoreSize / 20 ? t : 0;
}

// The highlighted row sways: a little sideways and a little up and down, out of step.
void Wobble(float& x, float& y) {
    float ms = static_cast<float>(zamp_platform.millisecs());
    x += 3.0f * zamp_Sin(ms / 3.0f);
    y -= zamp_Cos(ms / 4.5f);
}

void DrawLocalBoard(float x, float y) {
    int top = static_cast<int>(y - 96.0f);
    bb_zamp_ResetDraw();
    bb_zamp_DrawImg(kBoardImage, x, y, 0);
    bb_zamp_SetSize(0.5f);
    bb_zamp_Text(x - 64.0f, static_cast<float>(top), String("Top 5"), 1, 1, 0, 0);
    int t = HighlightedType();
    if (t == 0) return;
    const int* row = bb_zamp_ZAMP_Score + 20 * t;
    for (int i = 0; i < 5; ++i) {
        float rx = x - 56.0f;
        float ry = static_cast<float>(top + 40 + 28 * i);
        if (t == bb_zamp_ZAMP_LastPlay && i == bb_zamp_ZAMP_LastRank) Wobble(rx, ry);
        bb_zamp_Text(rx, ry, zamp_ScoreText(row[i]), 1, 1, 0, 0);
    }
    // The last five runs as stars, their height the share of the best score.
    bb_zamp_SetSize(0.4f);
    float best = row[0] != 0 ? static_cast<float>(row[0]) : 1.0f;
    for (int i = 0; i < 5; ++i) {
        bb_zamp_SetRot(15.0f * static_cast<float>(i));
        bb_zamp_SetCol(kChartColours[i][0], kChartColours[i][1], kChartColours[i][2]);
        float height = static_cast<float>(row[5 + i]) / best * 40.0f;
        bb_zamp_DrawImg(kStarImage, x - 100.0f + 22.0f * static_cast<float>(i),
                        static_cast<float>(bb_zamp_jscrh) - 78.0f - height, 0);
    }
}

void DrawOnlineBoard(float x, float y) {
    int top = static_cast<int>(y - 96.0f);
    bb_zamp_ResetDraw();
    bb_zamp_SetSize(-1.0f, 1.0f);
    bb_zamp_DrawImg(kBoardImage, x, y, 0);
    bb_zamp_SetSize(0.45f);
    bb_zamp_Text(x + 64.0f, static_cast<float>(top), String("Online"), 1, 1, 0, 0);
    int t = HighlightedType();
    if (t == 0) return;
    int localBest = bb_zamp_ZAMP_Score[20 * t];
    for (int i = 0; i < 5; ++i) {
        int entry = 20 * t + i;
        float rx = x + 56.0f;
        float ry = static_cast<float>(top + 30 + 38 * i);
        if (bb_zamp_ZAMP_OnScore[entry] == localBest) Wobble(rx, ry);
        bb_zamp_Text(rx - 50.0f, ry, bb_zamp_ZAMP_OnName[entry], 0, 1, 0, 0);
        bb_zamp_Text(rx, ry + 16.0f, zamp_ScoreText(bb_zamp_ZAMP_OnScore[entry]), 1, 1, 0, 0);
    }
}

} // namespace

String zamp_ScoreText(int value) {
    return bb_zamp_Right(String("            ") + String(value), 8);
}

int bb_zamp_Draw_Scoreboard(float x, float y, int hideOnline, int hideLocal) {
    if (hideLocal == 0) DrawLocalBoard(x, y);
    if (bb_zamp_ZAMP_OnlineBoard == 1 && hideOnline == 0)
        DrawOnlineBoard(static_cast<float>(bb_zamp_jscrw) - x, y);
    return 0;
}
