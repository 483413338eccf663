// Particles and the star table.
#include "framework/particles.h"

#include <cmath>

#include "framework/game_state.h"
#include "framework/platform.h"
#include "framework/screen.h"
#include "framework/text.h"
#include "runtime/runtime.h"
#include "util/util.h"

// Particle ring, advanced by bb_zamp_ThrowParticle
int bb_zamp_ZAMP_Partto = 0;

namespace {

// How a kind looks and fades: its image slot (0 for the number), size (negative: grows as it fades)
// and the life it loses each update.
struct KindLook {
    int image;
    float size;
    float lifeLoss;
};

// Kinds 2 and 3 look alike and differ only in motion; any kind not listed draws slot 70 at full
// size.
KindLook LookOf(int kind) {
    switch (kind) {
    case 1:
        return {72, -1.0f, 0.02f};
    case 2:
        return {70, 0.3f, 0.02f};
    case 3:
        return {70, 0.3f, 0.02f};
    case 4:
        return {71, 0.3f, 0.015f};
    case 5:
        return {71, 0.5f, 0.015f};
    case 10:
        return {0, 0.3f, 0.02f};
    case 11:
        return {72, -1.0f, 0.01f};
    default:
        return {70, 1.0f, 0.02f};
    }
}

float Rnd() {
    return bb_random_Rnd();
}

// The sideways sway of smoke, from the clock and the record's slot.
float Sway(int index) {
    // The sway follows the clock rather than the record's age, and adding 35 per slot index puts
    // neighbouring records out of step.
    int tick = zamp_platform.millisecs() / 24;
    return 0.3f * zamp_Sin(static_cast<float>(tick + 35 * index));
}

// The kind's motion rule; each random draw is fresh and taken in this order.
void Move(float* p, int kind, int index) {
    // Kind 1 smoke rises faster and faster while its sideways speed decays; kind 3 falls until it
    // passes its floor in p[8], then jumps up at 2.5 to 4; kind 10 rises, at most 0.35 per update.
    switch (kind) {
    case 1:
        p[4] -= 0.075f * Rnd() + 0.025f;
        p[3] *= 0.03f * Rnd() + 0.95f;
        p[1] += Sway(index);
        break;
    case 2:
        p[4] += 0.15f * Rnd() + 0.1f;
        p[3] *= 0.03f * Rnd() + 0.95f;
        break;
    case 3:
        p[4] += 0.15f * Rnd() + 0.15f;
        if (p[2] > p[8]) p[4] = -(1.5f * Rnd() + 2.5f);
        p[3] *= 0.014f * Rnd() + 0.985f;
        break;
    case 5:
        p[3] *= 0.04f * Rnd() + 0.92f;
        p[4] *= 0.04f * Rnd() + 0.92f;
        break;
    case 10:
        p[4] -= 0.02f;
        if (p[4] < -0.35f) p[4] = -0.35f;
        break;
    case 11:
        p[4] -= 0.0375f * Rnd() + 0.0125f;
        p[3] *= 0.03f * Rnd() + 0.95f;
        p[1] += Sway(index);
        break;
    default:
        break;
    }
}

bool FarOffScreen(float x, float y) {
    return x < -128.0f || y < -128.0f || x > static_cast<float>(bb_zamp_jscrw) + 128.0f ||
           y > static_cast<float>(bb_zamp_jscrh) + 128.0f;
}

} // namespace

// Each throw takes the next slot of the ring and overwrites it, so after start-up the first throw
// lands in slot 1. Layout: 0 kind (0 free), 1-2 position, 3-4 velocity, 5 angle, 6 spin, 7 life
// and alpha, 8 a number 0..15 or, for kind 3, a floor within 16 of y, 9 colour.
int bb_zamp_ThrowParticle(float x, float y, int kind, int colour, float angle, float speed) {
    bb_zamp_ZAMP_Partto = (bb_zamp_ZAMP_Partto + 1) % kZampParticles;
    float* p = &bb_zamp_part[bb_zamp_ZAMP_Partto * kZampParticleFloats];
    p[0] = static_cast<float>(kind);
    p[1] = x;
    p[2] = y;
    p[3] = zamp_Sin(angle) * speed;
    // With zamp_Cos(0) at 1, angle 0 gives velocity (0, -speed), straight up the screen.
    p[4] = -zamp_Cos(angle) * speed;
    p[5] = 360.0f * Rnd();
    p[6] = 6.0f * Rnd() - 3.0f;
    p[7] = 1.0f;
    p[8] = static_cast<float>(bb_zamp_Rand(0.0f, 15.0f));
    if (kind == 3) p[8] = y + 32.0f * Rnd() - 16.0f;
    p[9] = static_cast<float>(colour);
    return 0;
}

int bb_zamp_DoParticles() {
    bb_zamp_ResetDraw();
    for (int index = 0; index <= kZampParticles; ++index) {
        float* p = &bb_zamp_part[index * kZampParticleFloats];
        int kind = static_cast<int>(p[0]);
        if (p[0] <= 0.0f) continue;
        p[1] += p[3];
        p[2] += p[4];
        p[5] = std::fmod(p[5] + p[6], 360.0f);
        Move(p, kind, index);

        KindLook look = LookOf(kind);
        // Growing kinds scale as 5 - 4 life: size 1 when thrown, 3 at half life, near 5 at the
        // end.
        float size = look.size < 0.0f ? 5.0f - 4.0f * p[7] : look.size;
        bb_zamp_Ink(static_cast<int>(p[9]), 1.0f);
        bb_zamp_SetSize(size, size);
        bb_zamp_SetRot(p[5]);
        bb_zamp_Alpha(p[7]);
        float sx = p[1] - bb_zamp_scrx;
        float sy = p[2] - bb_zamp_scry;
        if (kind == 10) {
            bb_zamp_Text(sx, sy, String(static_cast<int>(p[8])), 1.0f, 1.0f, 0.0f, 0.0f);
        } else {
            bb_zamp_DrawImg(look.image, sx, sy, index % 16);
        }

        // Life falls after the draw, so a record is first drawn at full alpha; at 0.02 a particle
        // lasts about 50 updates, at 0.01 about 100.
        p[7] -= look.lifeLoss;
        if (p[7] <= 0.0f) {
            p[7] = 0.0f;
            p[0] = 0.0f;
        }
        if (FarOffScreen(sx, sy)) p[0] = 0.0f;
    }
    bb_zamp_ResetDraw();
    return 0;
}

int bb_zamp_ResetStars() {
    // Seeded from the clock, so each reset lays the stars out differently, and the shared
    // generator is left reseeded for everything drawn after.
    bb_zamp_SeedRnd(-37171650);
    for (int i = 0; i < kZampStars; ++i) {
        float* s = &bb_zamp_astar[i * kZampParticleFloats];
        s[0] = std::floor(15.99f * Rnd());
        // Positions spread 128 pixels past each edge of the screen.
        s[1] = -128.0f + Rnd() * static_cast<float>(bb_zamp_jscrw + 256);
        s[2] = -128.0f + Rnd() * static_cast<float>(bb_zamp_jscrh + 256);
        s[3] = 0.25f + 0.65f * Rnd();
        s[5] = 360.0f * Rnd();
        s[6] = 4.0f * Rnd() - 2.0f;
    }
    return 0;
}

void zamp_InitParticles() {
    bb_zamp_ZAMP_Partto = 0;
}
