// Two renderings of one frame, by the fixed-function and the OpenGL ES 2.0
// back ends, compared under the renderer's tolerance.
//
// A colour channel may differ by 2: one rounding step for each of the two
// 8-bit products a drawn pixel goes through (vertex colour times texel, then
// the blend with what is below). Mesa's llvmpipe runs simple fixed-function
// work in 8-bit fixed point where the shader computes in float, so either
// product may round the other way (seen: 2 steps where a tinted, faded
// sprite lies over a tinted translucent one). A pixel may differ by more only
// where the two rasterizers put an edge one pixel apart: its colour (within
// the same steps) then lies in the other picture within one pixel of it,
// both ways. Any other difference is a fault.
#pragma once

#include <string>

#include "tests/support/x_session.h"

namespace td_test {

constexpr int kRenderingChannelSteps = 2;

struct RenderingDifference {
    int inexact = 0;   // pixels not exactly equal
    int differing = 0; // pixels beyond the channel steps
    int edges = 0;     // of those, explained by an edge one pixel away
    int faults = 0;    // the rest
    int faultX = -1, faultY = -1;
    Image::Rgb faultA{0, 0, 0}, faultB{0, 0, 0};
    // One line: the counts and the first fault.
    std::string Describe() const;
};

// Pictures of different sizes are all fault.
RenderingDifference CompareRenderings(const Image& a, const Image& b);

// A picture from w x h ARGB values, rows top to bottom (the device's ReadPixels).
Image ImageFromArgb(const int* argb, int w, int h);

} // namespace td_test
