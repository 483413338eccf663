// The shared linear congruential generator.
#include "util/random.h"

#include <cstdint>

// Generator state.
int bb_random_Seed = 1234;

void bb_random_init() {
    bb_random_Seed = 1234;
}

namespace {

// One step: state * 1664525 + 1013904223 modulo 2^32, then its top 24 bits
// times 2^-24, which is exact in single precision.
float step() {
    uint32_t s = static_cast<uint32_t>(bb_random_Seed) * 1664525u + 1013904223u;
    bb_random_Seed = static_cast<int32_t>(s);
    return static_cast<float>(s >> 8) * 5.9604645e-08f;
}

} // namespace

float bb_random_Rnd() {
    return step();
}

float bb_random_Rnd2(float low, float high) {
    return step() * (high - low) + low;
}

float bb_random_Rnd3(float range) {
    return step() * range;
}
