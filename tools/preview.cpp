// Frame and text drawing for the contact sheet's mock-ups (see preview.h).
#include "tools/preview.h"

#include "tools/font_metrics.h"

#include <algorithm>
#include <cmath>

namespace datagen {

const Canvas* DataImages::Get(const std::string& path) const {
    auto it = byPath.find(path);
    // Returns null when the path was not loaded.
    return it == byPath.end() ? nullptr : &it->second;
}

namespace {

// Bilinear sample inside one frame; outside the frame is transparent.
Color Sample(const Canvas& img, int fx, int fy, int fw, int fh, float u, float v) {
    // The half-pixel shift makes integer texel positions fall on texel centres. For example, u =
    // 3.0 becomes 2.5, so x0 = 2, tx = 0.5, and texels 2 and 3 are weighted equally.
    u -= 0.5f;
    v -= 0.5f;
    int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    float tx = u - x0, ty = v - y0;
    float r = 0, g = 0, b = 0, a = 0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            int x = x0 + i, y = y0 + j;
            if (x < 0 || y < 0 || x >= fw || y >= fh) continue;
            float w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
            const Color& c = img.At(fx + x, fy + y);
            // Colours are weighted by alpha and divided by total alpha afterwards, so transparent
            // neighbours fade the alpha without darkening the colour.
            r += c.r * c.a * w;
            g += c.g * c.a * w;
            b += c.b * c.a * w;
            a += c.a * w;
        }
    if (a <= 1e-6f) return {};
    return {r / a, g / a, b / a, a};
}

} // namespace

void DrawFrame(Canvas& dst, const Canvas& img, const ImageFile& f, int frame, float x, float y,
               const DrawState& s) {
    // Zero scale would divide by zero in the inverse mapping below, so nothing is drawn. A
    // negative scale mirrors the frame.
    if (frame < 0 || frame >= f.frames || s.sx == 0 || s.sy == 0) return;
    int fx = FrameX(f, frame), fy = FrameY(f, frame);
    float a = s.rot * 3.14159265f / 180.0f, ca = std::cos(a), sa = std::sin(a);
    float hw = f.frameW * 0.5f, hh = f.frameH * 0.5f;
    // The scaled frame's half-diagonal plus 2 is a radius that contains the frame at any rotation;
    // only that square, clipped to dst, is visited.
    float ext = std::hypot(hw * s.sx, hh * s.sy) + 2;
    int x0 = std::max(0, int(x - ext)), x1 = std::min(dst.Width(), int(x + ext) + 1);
    int y0 = std::max(0, int(y - ext)), y1 = std::min(dst.Height(), int(y + ext) + 1);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            float dx = px + 0.5f - x, dy = py + 0.5f - y;
            // The inverse transform: each destination pixel centre is rotated back by -rot,
            // divided by the scale, and moved so the frame's centre sits at (hw, hh).
            float lx = (ca * dx + sa * dy) / s.sx + hw, ly = (-sa * dx + ca * dy) / s.sy + hh;
            // A one-texel margin is kept so bilinear edges fade out instead of being cut.
            if (lx < -1 || ly < -1 || lx > f.frameW + 1 || ly > f.frameH + 1) continue;
            Color c = Sample(img, fx, fy, f.frameW, f.frameH, lx, ly);
            if (c.a <= 0) continue;
            c = {c.r * s.tint.r, c.g * s.tint.g, c.b * s.tint.b, c.a * s.tint.a};
            // Additive mode adds colour times alpha, capped at 1 per channel, and leaves dst alpha
            // unchanged.
            if (s.additive) {
                Color& d = dst.At(px, py);
                d.r = std::min(1.0f, d.r + c.r * c.a);
                d.g = std::min(1.0f, d.g + c.g * c.a);
                d.b = std::min(1.0f, d.b + c.b * c.a);
            } else {
                dst.Blend(px, py, c, 1);
            }
        }
}

namespace {

int Advance(int code) {
    // Only printable ASCII has an advance; any other byte advances by 0.
    return (code >= 32 && code < 128) ? kFontAdvance[code - 32] : 0;
}

// Maps the letter that follows the 172 marker byte to a font frame. Any letter without a case uses
// its own byte value as the frame.
int IconFrame(char letter) {
    switch (letter) {
    case 'A':
        return 107;
    case 'D':
        return 108;
    case 'S':
        return 106;
    case 'W':
        return 105;
    case 'I':
        return 99;
    case 'J':
        return 96;
    case 'K':
        return 97;
    case 'L':
        return 98;
    case 'O':
        return 101;
    case 'U':
        return 100;
    case 'E':
        return 103;
    case 'F':
        return 104;
    case 'Q':
        return 102;
    default:
        return (unsigned char)letter;
    }
}

} // namespace

void DrawText(Canvas& dst, const Canvas& font, float x, float y, const std::string& text, float ax, float ay,
              const DrawState& st) {
    const ImageFile& f = *FindImage("common/bandwidth.png");
    // The leading space takes the first pen position. Glyphs are drawn centred on the pen, so the
    // visible text starts one space advance after the anchor.
    std::string s = " " + text;
    float w = 0;
    // The width covers every character but the last, that is, from the first pen position to the
    // last glyph's centre. It is truncated to whole units after each step. A 172 marker and its
    // letter are measured together as 30 units.
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        int code = (unsigned char)s[i];
        if (code == 172) {
            w = std::trunc(w + st.sx * 30);
            ++i;
            continue;
        }
        w = std::trunc(w + st.sx * Advance(code));
    }
    // ay = 1 gives c = 0, so glyphs are centred on y. ay = 0 gives c = -0.5, which moves them down
    // half a 44-unit line so the top sits at y; ay = 2 moves them up by the same amount.
    float c = (ay - 1) * 0.5f;
    float px = x - ax * 0.5f * w, py = y - c * st.sy * 44;
    for (size_t i = 0; i < s.size(); ++i) {
        int code = (unsigned char)s[i];
        // k + 28 is the advance again; an icon forces k = 28, so the pen moves 56 scaled units.
        int frame = code - 32, k = Advance(code) - 28;
        if (code == 172 && i + 1 < s.size()) {
            frame = IconFrame(s[++i]);
            k = 28;
        }
        // Frame 0 (space) and anything outside the font's frames is not drawn, but the pen still
        // advances.
        if (frame >= 1 && frame <= 127) DrawFrame(dst, font, f, frame, px, py, st);
        px += (k + 28) * st.sx;
    }
}

} // namespace datagen
