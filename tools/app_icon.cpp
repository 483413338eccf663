// The application icon (see app_icon.h).
#include "tools/app_icon.h"

#include "tools/art.h"

namespace datagen {

using namespace pal;

const std::vector<int>& AppIconSizes() {
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

Canvas MakeAppIcon(int size) {
    Canvas c(size, size);
    // Laid out on a 256-unit square; k pixels per unit.
    const float k = size / 256.0f;
    // Small icons get a relatively thicker border and no scenery, so they
    // stay readable at a few pixels.
    const bool small = size < 32;
    const float border = (small ? 14.0f : 8.0f) * k;
    const float inset = 10.0f * k;

    Path tile;
    tile.RoundRect(inset, inset, size - 2 * inset, size - 2 * inset, 52.0f * k);
    FillOutlined(c, tile, VGradient(inset, kSky, size - inset, kNight), border);

    if (!small) {
        // A low haze glow and a few stars of the game's dusk sky.
        Path glow;
        glow.Circle(128 * k, 132 * k, 88 * k);
        c.Fill(glow, RGradient(128 * k, 132 * k, 88 * k, WithAlpha(kHaze, 0.45f), WithAlpha(kHaze, 0.0f)));
        Path stars;
        const float sp[4][3] = {{58, 62, 7}, {196, 54, 6}, {206, 120, 4.5f}, {46, 136, 4.5f}};
        for (const auto& s : sp)
            stars.Star(s[0] * k, s[1] * k, 4, s[2] * k, s[2] * 0.4f * k);
        c.Fill(stars, WithAlpha(kCloud, 0.9f));
    }

    // The lime perch the bird is flapping up from, then the bird itself.
    Path ledge;
    ledge.RoundRect(64 * k, 192 * k, 128 * k, 22 * k, 5 * k);
    FillOutlined(c, ledge, VGradient(192 * k, kLime, 214 * k, kLeaf), border * 0.8f);
    Path shine;
    shine.Rect(68 * k, 196 * k, 120 * k, 5 * k);
    c.Fill(shine, WithAlpha(kWhite, 0.55f));
    DrawBird(c, 124 * k, 110 * k, 8.6f * k, 1, false);
    return c;
}

} // namespace datagen
