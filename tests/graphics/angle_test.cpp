// CosSinDegrees against the rounded double sine and cosine it stands in for:
// every result must be the same float, bit for bit (the sign of a zero too),
// across the angles a game turns by, the quadrant boundaries, and the
// angles the fast path leaves to the library.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "graphics/angle.h"
#include "util/math.h"

namespace {

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// The number of angles whose cosine or sine differs from the reference.
int Mismatches(float degrees) {
    double a = static_cast<double>(degrees) * static_cast<double>(D2R);
    float c, s;
    CosSinDegrees(degrees, &c, &s);
    float rc = static_cast<float>(std::cos(a)), rs = static_cast<float>(std::sin(a));
    if (std::isnan(rc)) return std::isnan(c) && std::isnan(s) ? 0 : 1;
    if (Bits(c) != Bits(rc) || Bits(s) != Bits(rs)) {
        ADD_FAILURE() << "angle " << degrees << ": got (" << c << ", " << s << "), expected (" << rc << ", "
                      << rs << ")";
        return 1;
    }
    return 0;
}

TEST(CosSinDegrees, SpecialAngles) {
    const float inf = std::numeric_limits<float>::infinity();
    const float angles[] = {0.0f, -0.0f, 1e-30f,  -1e-30f, 1e-45f, 30,
                            45,   60,    90,      -90,     180,    270,
                            360,  450,   -720,    1e5f,    -1e5f,  2.9e6f,
                            3e6f, 1e20f, 3.4e38f, inf,     -inf,   std::numeric_limits<float>::quiet_NaN()};
    int bad = 0;
    for (float a : angles)
        bad += Mismatches(a);
    EXPECT_EQ(bad, 0);
}

// Multiples of a quarter degree over ten turns each way, and every float
// within a few units of the last place of each multiple of 90 degrees,
// where the reduction leaves a remainder near zero.
TEST(CosSinDegrees, QuarterDegreesAndQuadrantBoundaries) {
    int bad = 0;
    for (int q = -14400; q <= 14400; ++q)
        bad += Mismatches(q * 0.25f);
    for (int m = -40; m <= 40; ++m) {
        float base = m * 90.0f;
        float lo = base, hi = base;
        for (int i = 0; i < 64; ++i) {
            lo = std::nextafter(lo, -1e9f);
            hi = std::nextafter(hi, 1e9f);
            bad += Mismatches(lo) + Mismatches(hi);
        }
    }
    EXPECT_EQ(bad, 0);
}

// Random angles at every scale from tiny to beyond the fast path's range.
TEST(CosSinDegrees, RandomAnglesOfEveryScale) {
    std::mt19937 rng(20261213);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int bad = 0;
    for (float scale : {1e-6f, 1.0f, 90.0f, 360.0f, 3600.0f, 1e5f, 2.8e6f, 1e8f})
        for (int i = 0; i < 200000; ++i)
            bad += Mismatches(unit(rng) * scale);
    EXPECT_EQ(bad, 0);
}

} // namespace
