// Point awards.
#include "framework/award.h"

#include "framework/game_state.h"
#include "framework/particles.h"

namespace {

// The player record's score block: score and award count, one block per player every 100 slots.
constexpr int kScoreSlot = 50, kAwardsSlot = 52, kPlayerStride = 100;
// The floating number's particle kind and colour preset (yellow).
constexpr int kNumberKind = 10, kNumberColour = 3;

} // namespace

int bb_zamp_Gimme(int points, float x, float y, int player) {
    if (x != -3717.0f) {
        bb_zamp_ZAMP_Partto = (bb_zamp_ZAMP_Partto + 1) % kZampParticles;
        float* p = &bb_zamp_part[bb_zamp_ZAMP_Partto * kZampParticleFloats];
        for (int f = 0; f < kZampParticleFloats; ++f)
            p[f] = 0.0f;
        p[0] = static_cast<float>(kNumberKind);
        p[1] = x;
        p[2] = y;
        p[7] = 1.0f;
        p[8] = static_cast<float>(points);
        p[9] = static_cast<float>(kNumberColour);
    }
    if (player >= 1 && player <= 7) {
        int block = kPlayerStride * (player - 1);
        bb_zamp_plr[kScoreSlot + block] += static_cast<float>(points);
        bb_zamp_plr[kAwardsSlot + block] += 1.0f;
    }
    return 0;
}
