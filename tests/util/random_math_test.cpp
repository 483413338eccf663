// The shared generator and the math helpers.
#include <climits>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "util/util.h"

namespace {

uint32_t Bits(float f) {
    uint32_t u;
    // memcpy reads the float's bit pattern without breaking the aliasing rules.
    std::memcpy(&u, &f, sizeof u);
    return u;
}

class Random : public testing::Test {
protected:
    // The generator state is global, so each test starts again from seed 1234.
    void SetUp() override { bb_random_init(); }
};

TEST_F(Random, FirstTwoNumbersFromTheStartSeed) {
    EXPECT_EQ(bb_random_Seed, 1234);
    // The seed steps to 1234 * 1664525 + 1013904223 = 3067928073, and the result is its top 24
    // bits, 3067928073 >> 8 = 11984094, times 2^-24.
    EXPECT_EQ(bb_random_Rnd(), 11984094 * 0x1p-24f);
    EXPECT_EQ(static_cast<uint32_t>(bb_random_Seed), 3067928073u);
    EXPECT_EQ(bb_random_Rnd(), 3473103 * 0x1p-24f);
    // 889114580 >> 8 = 3473103, the fraction returned just above.
    EXPECT_EQ(bb_random_Seed, 889114580);
}

TEST_F(Random, ScaledFormsAdvanceTheGeneratorOnce) {
    // Equal bounds give r * 0 + 5, yet the seed still moves one step.
    EXPECT_EQ(bb_random_Rnd2(5, 5), 5.0f);
    EXPECT_EQ(static_cast<uint32_t>(bb_random_Seed), 3067928073u);
    EXPECT_EQ(bb_random_Rnd3(2.0f), 2.0f * 3473103 * 0x1p-24f);
    bb_random_Seed = 1234;
    EXPECT_EQ(bb_random_Rnd2(10, 20), 11984094 * 0x1p-24f * 10.0f + 10.0f);
}

TEST_F(Random, LargestStateGivesTheLargestValueBelowOne) {
    // The state whose successor is 0xFFFFFFFF: (0xFFFFFFFF - c) / a modulo 2^32.
    uint32_t inverse = 1;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 1664525u * inverse; // Newton steps for a^-1 mod 2^32
    bb_random_Seed = static_cast<int>((0xFFFFFFFFu - 1013904223u) * inverse);
    float r = bb_random_Rnd();
    EXPECT_EQ(static_cast<uint32_t>(bb_random_Seed), 0xFFFFFFFFu);
    // 0xFFFFFFFF >> 8 = 16777215, so the largest result is 1 - 2^-24, never 1.
    EXPECT_EQ(r, 16777215 * 0x1p-24f);
    EXPECT_LT(r, 1.0f);
}

TEST(MathConstants, ExactSinglePrecisionPatterns) {
    EXPECT_EQ(Bits(D2R), 0x3C8EFA35u);
    EXPECT_EQ(Bits(R2D), 0x42652EE1u);
    EXPECT_EQ(Bits(5.9604645e-08f), 0x33800000u);
}

struct AbsCase {
    int in;
    int out;
};
class MathAbs : public testing::TestWithParam<AbsCase> {};
TEST_P(MathAbs, IntAbsolute) {
    EXPECT_EQ(bb_math_Abs(GetParam().in), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(Table, MathAbs,
                         testing::Values(AbsCase{5, 5}, AbsCase{-5, 5}, AbsCase{0, 0},
                                         AbsCase{INT_MAX, INT_MAX}, AbsCase{INT_MIN, INT_MIN}));

TEST(Math, FloatAbsoluteAndMaxima) {
    EXPECT_EQ(bb_math_Abs2(-2.5f), 2.5f);
    EXPECT_EQ(bb_math_Abs2(3.0f), 3.0f);
    EXPECT_EQ(bb_math_Max(3, 3), 3);
    EXPECT_EQ(bb_math_Max(-1, 4), 4);
    EXPECT_EQ(bb_math_Max(9, 4), 9);
    EXPECT_EQ(bb_math_Max2(2.5f, -1.0f), 2.5f);
    EXPECT_EQ(bb_math_Max2(-1.0f, 2.5f), 2.5f);
}

} // namespace
