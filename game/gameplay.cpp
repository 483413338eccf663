// One update of a running game: draws the level, its spinners and the comet
// and tests them against the bird; slides a new level in; moves the bird
// (gravity, steering, flapping, landing on perches and the goal); handles a
// lost life and the end of the game; draws the red band, bonus and lives.
//
// The contact tests run before the bird moves, against the bird's position
// as the previous update left it.
#include "game/my_game.h"

#include <cmath>

#include "framework/award.h"
#include "framework/framework.h"
#include "game/movement.h"
#include "game/player_slots.h"
#include "scores/boards.h"

namespace {

// Frames of image slot 1 ("gfx").
constexpr int kGfx = 1, kBackdropImage = 68, kIconsImage = 90;
constexpr int kBirdFrame = 0, kSecondLook = 6, kStandRing = 5, kWaitRing = 11, kTileFrame = 11, kSpark = 18;
constexpr int kLifeIcon = 8;
// The effect of a lost life.
constexpr int kLifeSound = 4;

float& Plr(int slot) {
    return bb_zamp_plr[slot];
}

float& Cell(int x, int y, int f = kCellType) {
    return bb_zamp_grid[CellIndex(x, y) + f];
}

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

int Floor(float v) {
    return static_cast<int>(std::floor(v));
}

// What one update shares between its steps.
struct Frame {
    int w, h;      // last column and row of the level
    float ox, oy;  // where the level's top-left cell is drawn
    int clock;     // milliseconds
    bool airborne; // contacts count only for a bird in the air that is not waiting
    bool hit = false;
    bool noPerch = true;

    float X(int x) const { return ox + 16.0f * static_cast<float>(x); }
    float Y(int y) const { return oy + 16.0f * static_cast<float>(y); }
    void Contact(bool touching) {
        if (touching && airborne) hit = true;
    }
};

// Blinking alpha of the active perch and of the open goal.
float BlinkAlpha(const Frame& f, int x, int y) {
    return (50 * y + f.clock + 30 * x) % 300 < 150 ? 1.0f : 0.4f;
}

void DrawBackdrop() {
    for (int off = 0; off <= 2048; off += 1024) {
        int x = static_cast<int>(16.0f * Plr(kPlrBackdrop) + static_cast<float>(off)) % 3072 - 1024;
        if (x < -1024) x += 3072;
        bb_zamp_DrawImg(kBackdropImage, static_cast<float>(x), static_cast<float>(bb_zamp_jscrh / 2), 0);
    }
}

// Draws every tile; lights the second half of a visited perch; tests hazard blocks.
void TilePass(Frame& f) {
    bb_zamp_ResetDraw();
    float px = Plr(kPlrPixelX), py = Plr(kPlrPixelY);
    float activeColour = Plr(kPlrActivePerch) + 1;
    for (int x = 0; x <= f.w; ++x) {
        for (int y = 0; y <= f.h; ++y) {
            float& type = Cell(x, y);
            float& right = Cell(x + 1, y);
            float X = f.X(x), Y = f.Y(y);
            bool draw = type > 0;
            float alpha = 1.0f;
            if (type == kPerch) {
                f.noPerch = false;
                if (right == kVisitedPerch) {
                    type = kVisitedPerch;
                } else {
                    draw = Cell(x, y, kCellColour) == activeColour;
                    alpha = BlinkAlpha(f, x, y);
                }
            }
            if (type == kVisitedPerch && right == kPerch) right = kVisitedPerch;
            if (type == kGoalBlock && Plr(kPlrGoalOpen) == 1) alpha = BlinkAlpha(f, x, y);
            if (draw) {
                bb_zamp_Alpha(alpha);
                bb_zamp_DrawImg(kGfx, X, Y, static_cast<int>(type) + kTileFrame);
                bb_zamp_Alpha(1.0f);
            }
            if (type == kHazard) f.Contact(std::fabs(px - X) < 8.0f && std::fabs(py - Y) < 9.6f);
        }
    }
}

void DrawSparks(const float* cell, int x, float X, float Y, int clock, bool test, Frame& f) {
    int n = static_cast<int>(cell[kCellLength]);
    float a = cell[kCellAngle];
    for (int k = 0; k <= n; ++k) {
        float sx = X + zamp_Sin(a) * 12.0f * k, sy = Y - zamp_Cos(a) * 12.0f * k;
        bb_zamp_SetRot(static_cast<float>(clock) * -cell[kCellTurn] * static_cast<float>(k + 1) * 0.05f);
        bb_zamp_DrawImg(kGfx, sx, sy, kSpark + (k + x) % 6);
        if (test) f.Contact(std::fabs(sx - Plr(kPlrPixelX)) < 6.4f && std::fabs(sy - Plr(kPlrPixelY)) < 8.0f);
    }
}

// Turns and draws the spinners (an arm of sparks and its glow) and tests the sparks.
void Spinners(Frame& f) {
    for (int x = 0; x <= f.w; ++x) {
        for (int y = 0; y <= f.h; ++y) {
            float* cell = &Cell(x, y);
            if (cell[kCellSpinner] != 1) continue;
            cell[kCellAngle] = std::fmod(cell[kCellAngle] + cell[kCellTurn], 360.0f);
            bb_zamp_SetSize(1, 1);
            bb_zamp_Alpha(0.75f);
            bb_zamp_Blend(1);
            DrawSparks(cell, x, f.X(x), f.Y(y), f.clock, true, f);
            bb_zamp_SetSize(2, 2);
            bb_zamp_Blend(3);
            bb_zamp_Alpha(0.5f);
            DrawSparks(cell, x, f.X(x), f.Y(y), f.clock, false, f);
            bb_zamp_SetSize(1, 1);
            bb_zamp_Blend(1);
            bb_zamp_Alpha(1);
        }
    }
}

void CometTail(float cx, float cy) {
    const float alphas[] = {1.0f, 0.9f, 0.75f, 0.5f, 0.2f};
    for (int i = 0; i < 5; ++i) {
        bb_zamp_Alpha(alphas[i]);
        bb_zamp_SetRot(static_cast<float>(bb_zamp_Rand(0, 360)));
        bb_zamp_DrawImg(kGfx, cx + 8.0f * i, cy, bb_zamp_Rand(18, 23));
    }
}

// The comet crosses from right to left; once gone it may come back at any update, at a
// random height. -3717 keeps it away for the whole level.
void Comet(Frame& f) {
    bb_zamp_ResetDraw();
    float& cx = Plr(kPlrCometX);
    float& cy = Plr(kPlrCometY);
    cx -= 4;
    if (cx > kNoValue && cx < -256) {
        if (20.0f * bb_random_Rnd() < 5.0f) {
            cx = static_cast<float>(bb_zamp_jscrw + 400);
            cy = static_cast<float>(bb_zamp_Rand(f.oy, static_cast<float>(bb_zamp_jscrh - 32)));
        }
    }
    if (cx <= -256) return;
    if (cx > bb_zamp_jscrw - 8) {
        // Not on screen yet: a warning spark at the right edge.
        bb_zamp_SetSize(1.5f, 1.5f);
        bb_zamp_Alpha(1);
        bb_zamp_SetRot(static_cast<float>(bb_zamp_Rand(0, 360)));
        bb_zamp_DrawImg(kGfx, static_cast<float>(bb_zamp_jscrw - 16), cy, bb_zamp_Rand(18, 23));
    }
    bb_zamp_Blend(1);
    bb_zamp_SetSize(1, 1);
    CometTail(cx, cy);
    bb_zamp_SetSize(1.5f, 1.5f);
    bb_zamp_Blend(3);
    CometTail(cx, cy);
    bb_zamp_Blend(1);
    bb_zamp_SetSize(1, 1);
    f.Contact(std::fabs(cx + 16 - Plr(kPlrPixelX)) < 24.0f && std::fabs(cy - Plr(kPlrPixelY)) < 8.0f);
}

// Scrolls the grid one column left while a new level slides in; the bird goes with it.
void Slide(const Frame& f) {
    bb_zamp_ResetDraw();
    if (Plr(kPlrSlideLeft) > 0) {
        Plr(kPlrBackdrop) -= 0.5f;
        Plr(kPlrSlideLeft) -= 1;
        Plr(kPlrPosX) = std::fmax(0.0f, Plr(kPlrPosX) - 1);
        for (int y = 0; y <= f.h; ++y) {
            float* row = &Cell(0, y);
            for (int i = 0; i < 101 * kCellFloats; ++i)
                row[i] = row[i + kCellFloats];
        }
    }
    if (Plr(kPlrSlideLeft) < 1) Plr(kPlrSlideLeft) = 0;
}

void CountDownSpawn() {
    if (Plr(kPlrSpawnTimer) > 0) {
        Plr(kPlrSpawnTimer) -= 1;
        Plr(kPlrGrounded) = 2;
    }
    if (Plr(kPlrSpawnTimer) < 1) Plr(kPlrSpawnTimer) = 0;
}

// The bird with its rings: closing in while it waits, widening under it while it stands.
void DrawBird(const Frame& f) {
    Plr(kPlrFlapAnim) = std::fmin(4.0f, Plr(kPlrFlapAnim) + 0.2f);
    int frame = Plr(kPlrGrounded) < 1 ? Floor(Plr(kPlrFlapAnim)) : kBirdFrame;
    if (f.clock % 1200 >= 901) frame += kSecondLook;
    bb_zamp_SetSize(Plr(kPlrFacing) < 0 ? -1.0f : 1.0f, 1.0f);
    float spawn = Plr(kPlrSpawnTimer);
    bb_zamp_Alpha(spawn > 0 ? 0.7f : 1.0f);
    if (std::fmod(spawn, 50.0f) > 25) bb_zamp_Alpha(0.4f);
    float px = 16.0f * Plr(kPlrPosX) + f.ox, py = 16.0f * Plr(kPlrPosY) + f.oy;
    Plr(kPlrPixelX) = px;
    Plr(kPlrPixelY) = py;
    if (Plr(kPlrLives) <= -1) return;
    bb_zamp_DrawImg(kGfx, px, py, frame);
    for (int off = 0; off <= 1000; off += 500) {
        float z = static_cast<float>((off + f.clock) % 1500) / 750.0f;
        if (spawn > 0) z = 2 - z;
        bb_zamp_Alpha(Clamp(1.75f - z, 0, 1));
        if (Plr(kPlrGrounded) > 0) {
            bb_zamp_SetSize(2 * z + 1, 2 * z + 1);
            bb_zamp_DrawImg(kGfx, px, py + 2 - 16 * z, spawn > 0 ? kWaitRing : kStandRing);
        }
    }
}

// A lost life: the bird goes back to the start block, or the game ends with the last one.
void LoseLife(const Frame& f) {
    bb_zamp_PlaySFX(kLifeSound);
    Plr(kPlrLives) -= 1;
    if (Plr(kPlrLives) < 0) {
        bb_zamp_EndGame(0);
        bb_zamp_StopTune();
    } else {
        Plr(kPlrPosX) = 1;
        Plr(kPlrVelY) = 0;
        Plr(kPlrSpawnTimer) = 90;
        Plr(kPlrPosY) = static_cast<float>(f.h - 4);
    }
    for (int i = 0; i < 64; ++i) {
        float speed = 3 * bb_random_Rnd() + 2;
        float angle = 360 * bb_random_Rnd();
        int colour = Floor(2.99f * bb_random_Rnd() + 1);
        int kind = Floor(2.9899998f * bb_random_Rnd() + 2);
        bb_zamp_ThrowParticle(Plr(kPlrPixelX), Plr(kPlrPixelY), kind, colour, angle, speed);
    }
}

// The red band along the bottom edge marks the drop below the level.
void DrawRedBand(const Frame& f) {
    bb_zamp_SetCol(255, 0, 0);
    int c = f.clock;
    for (int off = -128; off <= bb_zamp_jscrw + 128; off += 8) {
        bb_zamp_Alpha(Clamp(zamp_Sin(static_cast<float>(3 * off + c / 3)) * 0.25f + 0.85f, 0, 1));
        float wave = zamp_Sin(static_cast<float>(2 * off + c / 4)) * zamp_Sin(static_cast<float>(c / 7)) * 6;
        float top = std::trunc(wave + static_cast<float>(bb_zamp_jscrh) - 4);
        bb_zamp_Rect(static_cast<float>(off), top, 8, 160, 0, 0);
    }
}

void DrawBonusAndLives() {
    float w = static_cast<float>(bb_zamp_jscrw);
    bb_zamp_ResetDraw();
    bb_zamp_SetSize(0.25f);
    bb_zamp_Text(w - 32, 36, String("Bonus"), 1, 1, 0, 0);
    bb_zamp_SetSize(0.5f);
    int bonus = static_cast<int>(Plr(kPlrBonus) / 10);
    bb_zamp_Text(w - 32, 24, String(bonus < 0 ? 0 : bonus), 1, 1, 0, 0);
    bb_zamp_ResetDraw();
    bb_zamp_SetSize(0.25f);
    bb_zamp_Alpha(0.75f);
    float x = static_cast<float>(bb_zamp_jscrw / 2 + 224);
    for (int i = 0; i < 3; ++i)
        if (Plr(kPlrLives) > i) bb_zamp_DrawImg(kIconsImage, x + 24.0f * i, 24, kLifeIcon);
}

} // namespace

int c_MyGame::p_isSolid(int index) {
    if (index < 0) return 1;
    float type = bb_zamp_grid[index];
    if (type == kStartBlock || type == kGoalBlock || type == kVisitedPerch) return 1;
    if (type == kPerch) return bb_zamp_grid[index + kCellColour] == bb_zamp_plr[kPlrActivePerch] + 1 ? 1 : 0;
    return 0;
}

int c_MyGame::p_Game() {
    bb_zamp_SetCLSCol(0, 0, 0, 1.0f);
    bb_zamp_ResetDraw();
    bb_zamp_scrx = bb_zamp_scry = bb_zamp_aimx = bb_zamp_aimy = 0;

    Frame f;
    f.w = static_cast<int>(Plr(kPlrLevelW));
    f.h = static_cast<int>(Plr(kPlrLevelH));
    f.ox = static_cast<float>(bb_zamp_jscrw / 2) - Plr(kPlrLevelW) * 16 * 0.5f + 8;
    f.oy = static_cast<float>(bb_zamp_jscrh) - 16 * Plr(kPlrLevelH) - 8;
    f.clock = zamp_platform.millisecs();
    f.airborne = Plr(kPlrSpawnTimer) == 0 && Plr(kPlrGrounded) == 0;

    DrawBackdrop();
    TilePass(f);
    Spinners(f);
    Comet(f);
    Slide(f);
    CountDownSpawn();
    if (Plr(kPlrSlideLeft) == 0 && Plr(kPlrSpawnTimer) == 0) f.hit = MoveBird(*this, f.noPerch) || f.hit;
    DrawBird(f);

    if (Plr(kPlrLives) < 0)
        Plr(kPlrSpawnTimer) = 5;
    else if (f.hit && Plr(kPlrSpawnTimer) == 0)
        LoseLife(f);

    Plr(kPlrGoalOpen) = f.noPerch ? 1.0f : 0.0f;
    DrawRedBand(f);

    if (Plr(kPlrBonus) > 0 && Plr(kPlrSlideLeft) == 0) Plr(kPlrBonus) -= 1;
    if (Plr(kPlrSlideLeft) > 0 || Plr(kPlrBonus) < 0) Plr(kPlrBonus) = 0;

    if (bb_zamp_ZAMP_ScreenshotMode != 1) DrawBonusAndLives();
    bb_zamp_ShowScores();
    return 0;
}
