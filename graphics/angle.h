// The cosine and sine of an angle in degrees as the drawing API turns
// things: the angle times D2R formed in double precision, the double cosine
// and sine rounded to float.
//
// Only the float result matters, so a cheaper double approximation does as
// well as the C library's whenever both round to the same float. The angle
// is reduced by multiples of pi/2 (Cody-Waite, pi/2 split in two parts) and
// the sine and cosine of the remainder r, |r| <= pi/4, come from their
// Taylor series, whose truncation error is below 2e-15 there. If the
// interval of relative half-width 1e-12 around the approximation (far more
// than its own error plus the library's) rounds to two different floats, the
// library decides. That happens for about one value in 30,000, and for the
// angles the fast path does not take at all: beyond +-50,000 radians, NaN and
// infinity, and a remainder so close to 0 after a reduction that the
// reduction's own error could matter (within 1e-7 of a multiple of 90 degrees).
//
// It is inline because a rotated image is drawn for every sprite of a frame:
// a call would make the caller save and restore its floating-point registers.
#pragma once

#include <cmath>

#include "util/math.h"

namespace angle_detail {

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 = kPiOver2Hi + kPiOver2Lo + 3.5e-27; kPiOver2Hi has 33 significant
// bits, so k * kPiOver2Hi is exact for every k the fast path uses.
constexpr double kPiOver2Hi = 0x1.921fb544p+0;
constexpr double kPiOver2Lo = 0x1.0b4611a626331p-34;
constexpr double kRelativeBound = 1e-12;

// sin r, |r| <= pi/4: Taylor series to r^15 (truncation below 1e-16).
inline double SinSeries(double r) {
    double z = r * r;
    double p = -1.0 / 1307674368000.0;
    p = p * z + 1.0 / 6227020800.0;
    p = p * z - 1.0 / 39916800.0;
    p = p * z + 1.0 / 362880.0;
    p = p * z - 1.0 / 5040.0;
    p = p * z + 1.0 / 120.0;
    p = p * z - 1.0 / 6.0;
    return r + r * z * p;
}

// cos r, |r| <= pi/4: Taylor series to r^14 (truncation below 2e-15).
inline double CosSeries(double r) {
    double z = r * r;
    double p = -1.0 / 87178291200.0;
    p = p * z + 1.0 / 479001600.0;
    p = p * z - 1.0 / 3628800.0;
    p = p * z + 1.0 / 40320.0;
    p = p * z - 1.0 / 720.0;
    p = p * z + 1.0 / 24.0;
    p = p * z - 0.5;
    return 1.0 + z * p;
}

// The float d rounds to, if every value within the bound around it rounds there too.
inline bool RoundsSafely(double d, float* out) {
    double e = std::fabs(d) * kRelativeBound;
    float lo = static_cast<float>(d - e), hi = static_cast<float>(d + e);
    *out = lo;
    return lo == hi;
}

// The C library's answer, for what the fast path leaves.
void LibraryCosSin(double a, float* c, float* s);

} // namespace angle_detail

// Sets *c and *s to exactly (float)std::cos(a) and (float)std::sin(a) with
// a = (double)degrees * (double)D2R, for every float angle.
inline void CosSinDegrees(float degrees, float* c, float* s) {
    using namespace angle_detail;
    // A float times a float is exact in double.
    double a = static_cast<double>(degrees) * static_cast<double>(D2R);
    if (a == 0) { // no turn at all, the commonest angle; keeps the sign of a zero sine
        *c = 1;
        *s = static_cast<float>(a);
        return;
    }
    if (std::fabs(a) < 5e4) {
        double kd = a * kTwoOverPi;
        int k = static_cast<int>(kd + (kd >= 0 ? 0.5 : -0.5));
        double r = (a - k * kPiOver2Hi) - k * kPiOver2Lo;
        if (k == 0 || std::fabs(r) > 1e-7) {
            double sr = SinSeries(r), cr = CosSeries(r);
            double sd, cd;
            switch (k & 3) {
            case 0:
                sd = sr, cd = cr;
                break;
            case 1:
                sd = cr, cd = -sr;
                break;
            case 2:
                sd = -sr, cd = -cr;
                break;
            default:
                sd = -cr, cd = sr;
                break;
            }
            if (RoundsSafely(cd, c) && RoundsSafely(sd, s)) return;
        }
    }
    LibraryCosSin(a, c, s);
}
