// The C library's half of CosSinDegrees (angle.h), out of line: it is
// rarely needed and its call would otherwise sit in every caller.
#include "graphics/angle.h"

void angle_detail::LibraryCosSin(double a, float* c, float* s) {
    *c = static_cast<float>(std::cos(a));
    *s = static_cast<float>(std::sin(a));
}
