// The two bitmap fonts.
//
// common/bandwidth.png, 128 frames of 64 x 64: characters 32..127 at frames
// 0..95, white letters with a dark outline so they read on any background and
// under any tint; then the button icons, pad symbols at 96..110 and the same
// controls as keyboard keys at 112..126 (16 frames later).
//
// pilu_font.png: the engine's default font, a strip of 96 small glyphs of
// 8 x 16 pixels, each with a transparent one-pixel border left and right.
#include "tools/art.h"
#include "tools/font_metrics.h"
#include "tools/images.h"

#include <algorithm>
#include <cmath>

namespace datagen {

using namespace pal;

namespace {

constexpr float kEm = 36.0f;     // letter size: capitals about 26 pixels tall
constexpr float kOutline = 3.0f; // dark border band (half of it outside the letter)

void InkBounds(const Path& p, float* x0, float* x1) {
    *x0 = 1e9f;
    *x1 = -1e9f;
    for (const auto& c : p.Contours())
        for (const Vec2& v : c) {
            *x0 = std::min(*x0, v.x);
            *x1 = std::max(*x1, v.x);
        }
}

// The outline of character `code`, fitted into its cell: as wide as its
// advance leaves room for (narrower glyphs of the proportional face are used
// where the monospaced one is too wide, and squeezed only if still too wide).
Path FittedGlyph(int code) {
    int adv = kFontAdvance[code - 32];
    float room = std::max(3.5f, adv - kOutline - 2.0f);
    Path best;
    float bx0 = 0, bx1 = 0;
    for (Face face : {Face::MonoBold, Face::SansBold}) {
        Path g = Font::Get(face).Glyph(code, kEm);
        float x0, x1;
        InkBounds(g, &x0, &x1);
        if (best.Empty() || x1 - x0 < bx1 - bx0) {
            best = g;
            bx0 = x0;
            bx1 = x1;
        }
        if (x1 - x0 <= room) break;
    }
    float k = std::min(1.0f, room / std::max(0.01f, bx1 - bx0));
    float centre = kGlyphCellLeft + adv * 0.5f;
    return best.Transformed(Xform::Translate(centre, kGlyphBaseline) * Xform::Scale(k, 1) *
                            Xform::Translate(-(bx0 + bx1) * 0.5f, 0));
}

void Glyph(Canvas& c, int code) {
    Path g = FittedGlyph(code);
    if (g.Empty()) return;
    FillOutlined(c, g, kWhite, kOutline);
}

void Icon(Canvas& c, int frame) {
    float cx = (kIconLeft + kIconRight) * 0.5f, cy = (kIconTop + kIconBottom) * 0.5f;
    float size = float(kIconRight - kIconLeft);
    float kw = size * 0.92f, kh = size * 0.92f;
    switch (frame) {
    case 96:
        DrawPadFace(c, cx, cy, size, 0);
        break;
    case 97:
        DrawPadFace(c, cx, cy, size, 1);
        break;
    case 98:
        DrawPadFace(c, cx, cy, size, 2);
        break;
    case 99:
        DrawPadFace(c, cx, cy, size, 3);
        break;
    case 100:
        DrawShoulders(c, cx, cy, size, 0);
        break;
    case 101:
        DrawShoulders(c, cx, cy, size, 1);
        break;
    case 102:
        DrawPill(c, cx, cy, size, false);
        break;
    case 103:
        DrawPill(c, cx, cy, size, true);
        break;
    case 104:
        DrawDpad(c, cx, cy, size, -1);
        break;
    case 105:
        DrawDpad(c, cx, cy, size, 0);
        break;
    case 106:
        DrawDpad(c, cx, cy, size, 1);
        break;
    case 107:
        DrawDpad(c, cx, cy, size, 2);
        break;
    case 108:
        DrawDpad(c, cx, cy, size, 3);
        break;
    case 109:
        DrawPadFace(c, cx, cy, size, -1);
        break;
    case 110:
        DrawShoulders(c, cx, cy, size, -1);
        break;
    // Keyboard forms: the keys of buttons 1..6, escape, enter, then the arrows.
    case 112:
        DrawKeycap(c, cx, cy, kw, kh, "Z", false);
        break;
    case 113:
        DrawKeycap(c, cx, cy, kw, kh, "X", false);
        break;
    case 114:
        DrawKeycap(c, cx, cy, kw, kh, "C", false);
        break;
    case 115:
        DrawKeycap(c, cx, cy, kw, kh, "V", false);
        break;
    case 116:
        DrawKeycap(c, cx, cy, kw, kh, "B", false);
        break;
    case 117:
        DrawKeycap(c, cx, cy, kw, kh, "N", false);
        break;
    case 118:
        DrawKeycap(c, cx, cy, kw, kh, "Esc", false);
        break;
    case 119:
        DrawKeycap(c, cx, cy, kw, kh, "<enter>", false);
        break;
    case 121:
        DrawKeycap(c, cx, cy, kw, kh, "<up>", false);
        break;
    case 122:
        DrawKeycap(c, cx, cy, kw, kh, "<down>", false);
        break;
    case 123:
        DrawKeycap(c, cx, cy, kw, kh, "<left>", false);
        break;
    case 124:
        DrawKeycap(c, cx, cy, kw, kh, "<right>", false);
        break;
    // The blink frames: the key pushed down.
    case 120:
    case 125:
    case 126:
        DrawKeycap(c, cx, cy, kw, kh, "", true);
        break;
    default:
        break;
    }
}

} // namespace

Canvas MakeFont() {
    const ImageFile& f = *FindImage("common/bandwidth.png");
    Canvas sheet = BlankFor(f.path);
    for (int code = 33; code < 127; ++code)
        PaintFrame(sheet, f, code - 32, [&](Canvas& c) { Glyph(c, code); });
    for (int frame = 96; frame < 128; ++frame)
        PaintFrame(sheet, f, frame, [&](Canvas& c) { Icon(c, frame); });
    return sheet;
}

Canvas MakeDefaultFont() {
    const ImageFile& f = *FindImage("pilu_font.png");
    Canvas sheet = BlankFor(f.path);
    const Font& mono = Font::Get(Face::MonoBold);
    const float em = 12.5f, baseline = 12.0f;
    for (int code = 33; code < 127; ++code)
        PaintFrame(sheet, f, code - 32, [&](Canvas& c) {
            // The drawn part of a frame is the 8 pixels inside the border.
            float adv = mono.Advance(code, em);
            Canvas inner(8, 16);
            inner.Fill(mono.Glyph(code, em).Transformed(Xform::Translate((8 - adv) * 0.5f, baseline)),
                       kWhite);
            c.Draw(inner, 1, 0);
        });
    return sheet;
}

} // namespace datagen
