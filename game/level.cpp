// The level generator: builds the next level in the grid's spare columns
// (from column 51), from where the gameplay slides it into view. Every random
// draw comes from the shared generator, in a fixed order, so a seed gives one
// level.
#include "game/my_game.h"

#include "framework/framework.h"
#include "game/player_slots.h"

namespace {

float& Plr(int slot) {
    return bb_zamp_plr[slot];
}

// Field f of cell (x, y) of the level being built.
float& NewCell(int x, int y, int f = kCellType) {
    return bb_zamp_grid[CellIndex(x + kNextLevelColumn, y) + f];
}

// How much the difficulty value grows per level, by game type.
float DifficultyStep(int gameType) {
    switch (gameType) {
    case 1:
        return 0.5f;
    case 2:
        return 1.25f;
    case 3:
        return 2.5f;
    }
    return 0.0f;
}

// The empty field with its hazard ceiling, start block and goal block.
void Frame(int w, int h) {
    for (int x = 0; x <= w; ++x) {
        for (int y = 0; y <= h; ++y) {
            for (int f = 0; f < kCellFloats; ++f)
                NewCell(x, y, f) = 0;
            float type = kEmpty;
            if (y == 0)
                type = kHazard;
            else if (x < 3 && y > h - 4)
                type = kStartBlock;
            else if (x > w - 4 && y > h - 4)
                type = kGoalBlock;
            NewCell(x, y) = type;
        }
    }
}

void SetHazard(int x, int y) {
    NewCell(x, y) = kHazard;
}

// One bar: arms of len + 1 cells from (x, y) in the shape's directions.
void Bar(int shape, int x, int y, int len, int w, int h) {
    bool right = shape == 0 || shape == 4, left = shape == 1 || shape == 4;
    bool up = shape == 2 || shape == 5, down = shape == 3 || shape == 5;
    for (int i = 0; i <= len; ++i) {
        if (right && x + i <= w) SetHazard(x + i, y);
        if (left && x - i >= 0) SetHazard(x - i, y);
        if (up && y - i >= 0) SetHazard(x, y - i);
        if (down && y + i < h) SetHazard(x, y + i);
    }
}

// Shuffles the colour order 0..4, swapping through the record's spare slot.
void ShufflePerchOrder() {
    for (int i = 0; i < 5; ++i)
        Plr(kPlrPerchOrder + i) = static_cast<float>(i);
    for (int i = 0; i < 5; ++i) {
        int j = bb_zamp_Rand(0, 4);
        Plr(kPlrActivePerch) = Plr(kPlrPerchOrder + i);
        Plr(kPlrPerchOrder + i) = Plr(kPlrPerchOrder + j);
        Plr(kPlrPerchOrder + j) = Plr(kPlrActivePerch);
    }
    Plr(kPlrActivePerch) = 0;
}

// A spinner somewhere free, or wherever the last try falls.
void PlaceSpinner(int w, int h) {
    int x = 0, y = 0;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        x = bb_zamp_Rand(4, static_cast<float>(w - 5));
        y = bb_zamp_Rand(4, static_cast<float>(h - 4));
        if (attempt == 100) break;
        bool free = NewCell(x + 3, y + 3) == kEmpty;
        for (int cx = x - 2; cx <= x + 2 && free; ++cx)
            for (int cy = y - 2; cy <= y + 2 && free; ++cy)
                free = NewCell(cx, cy) == kEmpty && NewCell(cx, cy, kCellSpinner) == 0;
        if (free) break;
    }
    NewCell(x - 1, y - 1, kCellSpinner) = 1;
    NewCell(x - 1, y - 1, kCellAngle) = 360.0f * bb_random_Rnd();
    NewCell(x - 1, y - 1, kCellLength) = static_cast<float>(bb_zamp_Rand(6, 10));
    float turn;
    do {
        turn = 4.0f * bb_random_Rnd() - 2.0f;
    } while (turn >= -0.5f && turn <= 0.5f);
    NewCell(x - 1, y - 1, kCellTurn) = turn;
}

} // namespace

int c_MyGame::p_GetLev() {
    Plr(kPlrSpawnTimer) = 90;
    Plr(kPlrLevelCount) += 1;
    int gameType = bb_zamp_ZAMP_GameType;
    Plr(kPlrDifficulty) += DifficultyStep(gameType);

    float wf = Plr(kPlrLevelW), hf = Plr(kPlrLevelH);
    int w = static_cast<int>(wf), h = static_cast<int>(hf);
    Frame(w, h);
    Plr(kPlrSlideLeft) = wf + 1;
    int a = static_cast<int>(wf - 3), b = static_cast<int>(hf - 1);

    // Scattered hazard blocks, more with difficulty.
    int blocks = static_cast<int>(6 * Plr(kPlrDifficulty));
    if (blocks > 200) blocks = 200;
    for (int i = 0; i <= blocks; ++i) {
        int x = bb_zamp_Rand(2, static_cast<float>(a));
        int y = bb_zamp_Rand(0, static_cast<float>(b));
        SetHazard(x, y);
    }

    // Hazard bars on a 4 x 3 lattice; the last bar's length also narrows the perch bands.
    int bars = static_cast<int>(2 * Plr(kPlrDifficulty));
    if (bars > 50) bars = 50;
    int len = 0;
    for (int k = 0; k < bars; ++k) {
        len = bb_zamp_Rand(2, 6);
        int x = bb_zamp_Rand(static_cast<float>(len + 2), static_cast<float>(a - len));
        int y = bb_zamp_Rand(static_cast<float>(len), static_cast<float>(b - len));
        Bar(k % 6, 4 * (x / 4), 3 * (y / 3), len, w, h);
    }

    ShufflePerchOrder();

    // Five perches in bands from left to right, each with cleared headroom.
    int step = static_cast<int>((wf - 4) / 5);
    int acc = 0;
    for (int k = 0; k < 5; ++k) {
        int gx = bb_zamp_Rand(0, static_cast<float>(step - len)) + 2 + acc;
        if (gx < 3) gx = 3;
        if (gx > wf - 5) gx = static_cast<int>(wf - 5);
        int gy = bb_zamp_Rand(6, static_cast<float>(b));
        Plr(kPlrPerchPos + 2 * k) = static_cast<float>(gx);
        Plr(kPlrPerchPos + 2 * k + 1) = static_cast<float>(gy);
        Plr(kPlrPerchCursor) = -1;
        for (int x = gx; x <= gx + 1; ++x) {
            NewCell(x, gy) = kPerch;
            NewCell(x, gy, kCellColour) = Plr(kPlrPerchOrder + k) + 1;
        }
        for (int y = gy - 3; y <= gy - 1; ++y)
            for (int x = gx - 1; x <= gx + 2; ++x)
                NewCell(x, y) = kEmpty;
        NewCell(gx, gy - 4) = kEmpty;
        NewCell(gx + 1, gy - 4) = kEmpty;
        acc += step;
    }

    // The digger: a random walk from left to right that climbs onto each perch's row at
    // the perch's first column. Its cursor starts at -1, so its first target is slots 79
    // and 80 (0 and the cursor itself): a shaft up the left edge.
    int y = bb_zamp_Rand(4, static_cast<float>(b - 4));
    for (int x = 0; x <= w; ++x) {
        p_Spoon(x, y);
        y += bb_zamp_Rand(-1, 1);
        if (y < 3) y = 3;
        if (y > hf - 3) y = static_cast<int>(hf - 3);
        float cursor = Plr(kPlrPerchCursor);
        if (Plr(static_cast<int>(2 * cursor + 81)) == x) {
            float target = Plr(static_cast<int>(2 * cursor + 82));
            do {
                if (y < target) ++y;
                if (y > target) --y;
                p_Spoon(x, y);
            } while (y != target);
            Plr(kPlrPerchCursor) += 1;
        }
        if (x == 1)
            for (int yy = y; yy <= static_cast<int>(hf - 2); ++yy)
                p_Spoon(1, yy);
        if (x == w - 1 && y <= hf - 2)
            for (int yy = y; yy <= hf - 2; ++yy)
                p_Spoon(x, yy);
    }

    // The digger may have cut into the start and goal blocks.
    for (int x = 0; x <= w; ++x) {
        for (int yy = 0; yy <= h; ++yy) {
            if (x < 3 && yy > hf - 4) NewCell(x, yy) = kStartBlock;
            if (x > wf - 4 && yy > hf - 4) NewCell(x, yy) = kGoalBlock;
        }
    }

    // Spinners and the comet come with later levels, sooner on harder games.
    int spinners = bb_zamp_Rand(0, static_cast<float>(gameType));
    Plr(kPlrCometX) = -256;
    float lv = Plr(kPlrLevelCount);
    if ((gameType == 1 && lv < 5) || (gameType == 2 && lv < 3)) {
        spinners = 0;
        Plr(kPlrCometX) = kNoValue;
    }
    if ((gameType == 1 && lv < 6) || (gameType == 2 && lv < 5)) Plr(kPlrCometX) = kNoValue;
    for (int i = 0; i < spinners; ++i)
        PlaceSpinner(w, h);
    return 0;
}

// The digger's footprint around (a, b): row b - 3 at columns a, a + 1, and rows
// b - 2 .. b at columns a - 1, a + 1, a + 2. The ceiling row and perches stay.
int c_MyGame::p_Spoon(int a, int b) {
    float w = bb_zamp_plr[kPlrLevelW], h = bb_zamp_plr[kPlrLevelH];
    auto dig = [&](int x, int y) {
        if (x < 0 || x > w || y < 1 || y > h) return;
        float& type = NewCell(x, y);
        if (type != kPerch) type = kEmpty;
    };
    dig(a, b - 3);
    dig(a + 1, b - 3);
    for (int y = b - 2; y <= b; ++y) {
        dig(a - 1, y);
        dig(a + 1, y);
        dig(a + 2, y);
    }
    return 0;
}
