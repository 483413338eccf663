// The bird's movement: gravity, steering against walls, landing on solid cells, perch visits and
// the goal, the head bump under a ceiling, and the flap with its one-press lock.
#include "game/movement.h"

#include <cmath>

#include "framework/award.h"
#include "framework/framework.h"
#include "game/my_game.h"
#include "game/player_slots.h"

namespace {

constexpr int kFlapControl = 10;
constexpr int kFlapSound = 1, kPerchSound = 2, kLevelSound = 3;
// The colour presets of the rings of sparks thrown on a perch visit.
constexpr int kRingColourFirst = 4, kRingColourLast = 7;

float& Plr(int slot) {
    return bb_zamp_plr[slot];
}

int Floor(float v) {
    return static_cast<int>(std::floor(v));
}

// The award for a perch or the goal: 5 points plus a tenth of the remaining bonus.
int Award() {
    return static_cast<int>(Plr(kPlrBonus) / 10 + 5);
}

void VisitPerch(int index) {
    float px = Plr(kPlrPixelX), py = Plr(kPlrPixelY);
    bb_zamp_PlaySFX(kPerchSound);
    bb_zamp_Gimme(Award(), px, py - 32, 1);
    Plr(kPlrBonus) = 359;
    Plr(kPlrActivePerch) += 1;
    Plr(kPlrCombo) += 1;
    bb_zamp_grid[index] = kVisitedPerch;
    // One ring of sparks per perch visited since the last flap, each ring faster.
    int combo = static_cast<int>(Plr(kPlrCombo));
    for (int i = 1; i <= combo; ++i) {
        for (int d = -50; d <= 50; d += 10) {
            float speed = 2.0f * (i + 1) + 0.3f * bb_random_Rnd();
            float angle = static_cast<float>(d) + 6 * bb_random_Rnd() - 3;
            int colour = bb_zamp_Rand(kRingColourFirst, kRingColourLast);
            bb_zamp_ThrowParticle(px, py, 2, colour, angle, speed);
        }
    }
}

} // namespace

bool MoveBird(c_MyGame& game, bool noPerch) {
    int w = static_cast<int>(Plr(kPlrLevelW)), h = static_cast<int>(Plr(kPlrLevelH));
    int r0 = Floor(Plr(kPlrPosY));
    bool rowInside = r0 >= 0 && r0 < h;
    bool hit = false;

    Plr(kPlrVelY) = std::fmin(6.0f, Plr(kPlrVelY) + 0.15f);
    float axis = bb_zamp_ControlX(-1, 0);
    Plr(kPlrVelX) = 0.15f * axis;

    // Walls on either side stop the steering into them.
    int cl = Floor(Plr(kPlrPosX) + 0.8f);
    if (cl > 0 && cl < w + 1 && rowInside && Plr(kPlrVelX) < 0 && game.p_isSolid(CellIndex(cl - 1, r0)))
        Plr(kPlrVelX) = 0;
    int cr = Floor(Plr(kPlrPosX) + 0.2f);
    if (cr > 0 && cr < w + 1 && rowInside && game.p_isSolid(CellIndex(cr + 1, r0)) && Plr(kPlrVelX) > 0)
        Plr(kPlrVelX) = 0;

    // Feet: three samples under the bird; a perch counts once however many halves are under it.
    bool perchDone = false, goalDone = false;
    const int samples[] = {Floor(Plr(kPlrPosX)), Floor(Plr(kPlrPosX) + 0.5f), Floor(Plr(kPlrPosX) + 1)};
    for (int c : samples) {
        if (c < 0 || c >= w + 1 || !rowInside) continue;
        int index = CellIndex(c, r0 + 1);
        if (!game.p_isSolid(index) || Plr(kPlrVelY) <= -0.5f) continue;
        Plr(kPlrVelY) = 0;
        Plr(kPlrPosY) = static_cast<float>(r0);
        Plr(kPlrGrounded) = 2;
        float type = bb_zamp_grid[index];
        if (type == kPerch && !perchDone) {
            VisitPerch(index);
            perchDone = true;
        } else if (type == kGoalBlock && noPerch && !perchDone && !goalDone) {
            bb_zamp_Gimme(Award(), Plr(kPlrPixelX), Plr(kPlrPixelY) - 32, 1);
            Plr(kPlrBonus) = 0;
            game.p_GetLev();
            bb_zamp_PlaySFX(kLevelSound);
            goalDone = true;
        }
    }
    if (r0 > h) hit = true;

    // Head: a solid cell above (the row above the level counts as one) bounces the bird down.
    int ch = Floor(Plr(kPlrPosX) + 0.5f), rh = Floor(Plr(kPlrPosY) + 0.5f);
    float stepY = 0.08f * Plr(kPlrVelY);
    if (ch >= 0 && ch < w + 1 && rh >= 0 && rh < h && game.p_isSolid(CellIndex(ch, rh - 1)) &&
        Plr(kPlrVelY) < 0) {
        Plr(kPlrPosY) = static_cast<float>(rh);
        Plr(kPlrVelY) = 0.25f;
        stepY = 0.02f;
    }
    if (rh > h) hit = true;

    if (axis < -0.25f) Plr(kPlrFacing) = -1;
    if (axis > 0.25f) Plr(kPlrFacing) = 1;

    float x = Plr(kPlrPosX) + Plr(kPlrVelX);
    Plr(kPlrPosX) = x < 0 ? 0 : (x > w - 1 ? static_cast<float>(w - 1) : x);
    Plr(kPlrPosY) += stepY;
    float grounded = Plr(kPlrGrounded) - 1;
    Plr(kPlrGrounded) = grounded >= 1 ? grounded : 0;

    // Flap: once per press; the button must be released before it flaps again.
    if (bb_zamp_PlayKey(kFlapControl, -2) == 0) {
        bb_zamp_kdis[kFlapControl] = 0;
    } else if (bb_zamp_kdis[kFlapControl] == 0) {
        bb_zamp_kdis[kFlapControl] = 1;
        Plr(kPlrVelY) = -3;
        Plr(kPlrFlapAnim) = 1;
        Plr(kPlrCombo) = 0;
        bb_zamp_PlaySFX(kFlapSound);
    }
    return hit;
}
