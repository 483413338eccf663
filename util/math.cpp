// Small math helpers.
#include "util/math.h"

#include <cstdint>

int bb_math_Abs(int x) {
    // Negation in two's complement without overflow: INT_MIN stays INT_MIN.
    return x >= 0 ? x : static_cast<int>(0u - static_cast<uint32_t>(x));
}

float bb_math_Abs2(float x) {
    return x < 0 ? -x : x;
}

int bb_math_Max(int a, int b) {
    return a > b ? a : b;
}

float bb_math_Max2(float a, float b) {
    return a > b ? a : b;
}
