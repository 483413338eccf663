/*
 * Compares two equal-sized renderings pixel by pixel. Each difference is sorted into one of four
 * kinds: not exact, beyond kRenderingChannelSteps, explained by an edge one pixel away, or fault.
 * The first fault's place and colours are kept for Describe. ImageFromArgb turns packed ARGB ints
 * into the RGB Image layout that the comparison reads.
 */
#include "tests/support/picture_compare.h"

#include <cstdlib>
#include <sstream>

namespace td_test {

namespace {

bool Close(const Image::Rgb& a, const Image::Rgb& b) {
    // Every channel must be within the step limit. For example, (100,50,7) against (102,48,7) is
    // close, but (103,50,7) is not.
    return std::abs(a.r - b.r) <= kRenderingChannelSteps && std::abs(a.g - b.g) <= kRenderingChannelSteps &&
           std::abs(a.b - b.b) <= kRenderingChannelSteps;
}

// Whether colour c is found in picture p within one pixel of (x, y).
bool Nearby(const Image& p, int x, int y, const Image::Rgb& c) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
            if (Close(p.Pixel(nx, ny), c)) return true;
        }
    return false;
}

} // namespace

std::string RenderingDifference::Describe() const {
    std::ostringstream s;
    s << inexact << " pixels not exact, " << differing << " beyond " << kRenderingChannelSteps << " steps, "
      << edges << " of them edges one pixel apart, " << faults << " faults";
    if (faults)
        s << "; the first at (" << faultX << ", " << faultY << "): (" << faultA.r << ", " << faultA.g << ", "
          << faultA.b << ") against (" << faultB.r << ", " << faultB.g << ", " << faultB.b << ")";
    return s.str();
}

RenderingDifference CompareRenderings(const Image& a, const Image& b) {
    RenderingDifference r;
    if (a.width != b.width || a.height != b.height) {
        // Set to one more than the pixel count, so even an empty picture on one side reports a
        // non-zero fault count.
        r.faults = r.differing = r.inexact = a.width * a.height + 1;
        return r;
    }
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            Image::Rgb pa = a.Pixel(x, y), pb = b.Pixel(x, y);
            if (pa.r == pb.r && pa.g == pb.g && pa.b == pb.b) continue;
            ++r.inexact;
            if (Close(pa, pb)) continue;
            ++r.differing;
            // An edge needs a match both ways: each pixel's colour must appear, within the steps,
            // in the 3x3 neighbourhood of the same place in the other picture.
            if (Nearby(b, x, y, pa) && Nearby(a, x, y, pb)) {
                ++r.edges;
                continue;
            }
            // The post-increment tests the old count, so only the first fault's place and colours
            // are stored.
            if (!r.faults++) {
                r.faultX = x, r.faultY = y;
                r.faultA = pa, r.faultB = pb;
            }
        }
    return r;
}

Image ImageFromArgb(const int* argb, int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgb.resize(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
        // The top byte (alpha) is dropped; bits 16-23, 8-15 and 0-7 become red, green and blue.
        uint32_t p = static_cast<uint32_t>(argb[i]);
        image.rgb[i * 3] = static_cast<uint8_t>(p >> 16);
        image.rgb[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
        image.rgb[i * 3 + 2] = static_cast<uint8_t>(p);
    }
    return image;
}

} // namespace td_test
