// Front-end pictures.
//
// common/options.png, 49 frames of 68 x 68 (a 64-pixel picture with a
// 2-pixel margin): the option rows' icons, 0 back, 1 effects volume, 2 music
// volume, 3 screen, 4 and 5 left and right stick, 47 frame rate; and 48, the
// background tile the options, credits and name screens repeat every 64
// units. Its pattern repeats every 64 pixels and keeps clear of the tile's
// edges, so neighbouring tiles meet without a seam however they overlap.
//
// common/circle.png, 4 frames of 256 x 256, white so the screens can tint
// them: 0 a spoked wheel (flipped and spun behind the credits), 1 a dashed
// ring, 2 a ring of beads, 3 a soft glow.
//
// common/scoreboard.png, 256 x 256: the score board panel. The board's texts
// sit in its left half (title, five rows, the chart of the last runs); the
// online board shows it mirrored.
#include "tools/art.h"
#include "tools/images.h"

#include <cmath>

namespace datagen {

using namespace pal;

namespace {

constexpr float O = 34; // option icon centre

void OptionSymbol(Canvas& c, const Path& p, Color fill = kWhite) {
    FillOutlined(c, p, fill, 4);
}

void Speaker(Canvas& c) {
    Path body;
    body.Polygon({{O - 22, O - 8},
                  {O - 12, O - 8},
                  {O + 2, O - 20},
                  {O + 2, O + 20},
                  {O - 12, O + 8},
                  {O - 22, O + 8}});
    OptionSymbol(c, body);
    Path waves;
    waves.ArcBand(O + 2, O, 10, 15, 50, 130).ArcBand(O + 2, O, 19, 24, 45, 135);
    OptionSymbol(c, waves, kSun);
}

void Note(Canvas& c) {
    Path n;
    n.Add(Path().Ellipse(0, 0, 8, 6), Place(O - 12, O + 16, -20));
    n.Add(Path().Ellipse(0, 0, 8, 6), Place(O + 14, O + 10, -20));
    n.Rect(O - 7, O - 20, 4.5f, 36).Rect(O + 19, O - 26, 4.5f, 36);
    n.Polygon({{O - 7, O - 20}, {O + 23.5f, O - 26}, {O + 23.5f, O - 17}, {O - 7, O - 11}});
    OptionSymbol(c, n, kSun);
}

void Screen(Canvas& c) {
    Path frame;
    frame.RoundRect(O - 26, O - 20, 52, 34, 5);
    frame.Rect(O - 5, O + 14, 10, 8).RoundRect(O - 15, O + 21, 30, 5, 2);
    OptionSymbol(c, frame);
    Path glass;
    glass.Rect(O - 21, O - 15, 42, 24);
    c.Fill(glass, VGradient(O - 15, kSky, O + 9, kDeep));
}

void Stick(Canvas& c, const char* side) {
    Path base;
    base.Ellipse(O, O + 14, 22, 9);
    OptionSymbol(c, base, kSlate);
    Path shaft;
    shaft.RoundRect(O - 4, O - 8, 8, 22, 3);
    OptionSymbol(c, shaft, kHaze);
    Path knob;
    knob.Circle(O, O - 12, 11);
    OptionSymbol(c, knob);
    c.Fill(CentredText(Face::SansBold, side, 15, O, O - 6.5f), kInk);
    Path arrows;
    arrows.Add(TrianglePath(O + 22, O - 18, 11, 0)).Add(TrianglePath(O + 22, O - 2, 11, 1));
    OptionSymbol(c, arrows, kSun);
}

void Meter(Canvas& c) {
    Path dial;
    dial.ArcBand(O, O + 8, 17, 26, -90, 90);
    OptionSymbol(c, dial);
    Path zones;
    zones.ArcBand(O, O + 8, 18.5f, 24.5f, 30, 88);
    c.Fill(zones, kCoral);
    Path needle;
    needle.Line({O, O + 8}, {O + 12, O - 8}, 4).Circle(O, O + 8, 5);
    OptionSymbol(c, needle, kSun);
}

void BackArrow(Canvas& c) {
    OptionSymbol(c, ArrowPath(O, O, 44, 2), kWhite);
}

// One 64-pixel period of the background pattern, placed with its origin at (ox, oy).
void TilePattern(Canvas& c, float ox, float oy) {
    Path p;
    p.Regular(ox + 32, oy + 32, 4, 15).Regular(ox + 32, oy + 32, 4, 9);
    p = Path().Polygon(p.Contours()[0]).Polygon(p.Contours()[1], true);
    p.Circle(ox + 32, oy + 32, 3);
    for (float dx : {12.0f, 52.0f})
        for (float dy : {12.0f, 52.0f})
            p.Circle(ox + dx, oy + dy, 3.2f);
    p.Star(ox + 32, oy + 7, 4, 4, 1.4f).Star(ox + 32, oy + 57, 4, 4, 1.4f);
    p.Star(ox + 7, oy + 32, 4, 4, 1.4f).Star(ox + 57, oy + 32, 4, 4, 1.4f);
    c.Fill(p, kWhite);
}

void Wheel(Canvas& c) {
    Path p;
    p.Ring(128, 128, 94, 108).Ring(128, 128, 20, 32);
    for (int i = 0; i < 12; ++i)
        p.Add(Path().Rect(-4, -96, 8, 66), Place(128, 128, i * 30.0f));
    for (int i = 0; i < 12; ++i) {
        float a = (i * 30 + 15) * 3.14159265f / 180;
        p.Circle(128 + std::sin(a) * 101, 128 - std::cos(a) * 101, 9);
    }
    c.Fill(p, kWhite);
}

void DashedRing(Canvas& c) {
    Path p;
    for (int i = 0; i < 16; ++i)
        p.ArcBand(128, 128, 104, 120, i * 22.5f + 3, i * 22.5f + 15);
    p.Ring(128, 128, 92, 96);
    c.Fill(p, kWhite);
}

void BeadRing(Canvas& c) {
    Path p;
    p.Ring(128, 128, 66, 71);
    for (int i = 0; i < 24; ++i) {
        float a = i * 15 * 3.14159265f / 180;
        float r = i % 2 ? 5.5f : 9.0f;
        p.Circle(128 + std::sin(a) * 86, 128 - std::cos(a) * 86, r);
    }
    c.Fill(p, kWhite);
}

void Glow(Canvas& c) {
    Path p;
    p.Circle(128, 128, 124);
    c.Fill(p, [](float x, float y) {
        float d = std::min(1.0f, std::hypot(x - 128, y - 128) / 124);
        return WithAlpha(kWhite, (1 - d) * (1 - d));
    });
}

} // namespace

Canvas MakeOptions() {
    const ImageFile& f = *FindImage("common/options.png");
    Canvas sheet = BlankFor(f.path);
    PaintFrame(sheet, f, 0, BackArrow);
    PaintFrame(sheet, f, 1, Speaker);
    PaintFrame(sheet, f, 2, Note);
    PaintFrame(sheet, f, 3, Screen);
    PaintFrame(sheet, f, 4, [](Canvas& c) { Stick(c, "L"); });
    PaintFrame(sheet, f, 5, [](Canvas& c) { Stick(c, "R"); });
    PaintFrame(sheet, f, 47, Meter);
    PaintFrame(sheet, f, 48, [](Canvas& c) { TilePattern(c, 2, 2); });
    return sheet;
}

Canvas MakeCircle() {
    const ImageFile& f = *FindImage("common/circle.png");
    Canvas sheet = BlankFor(f.path);
    PaintFrame(sheet, f, 0, Wheel);
    PaintFrame(sheet, f, 1, DashedRing);
    PaintFrame(sheet, f, 2, BeadRing);
    PaintFrame(sheet, f, 3, Glow);
    return sheet;
}

Canvas MakeScoreboard() {
    Canvas c = BlankFor("common/scoreboard.png");
    Path panel;
    panel.RoundRect(6, 6, 244, 244, 24);
    FillOutlined(
        c, panel, [](float, float y) { return WithAlpha(Mix(kDusk, kNight, y / 256), 0.88f); }, 6);
    // Trophy watermark in the right half.
    Path cup;
    cup.MoveTo({160, 70})
        .LineTo({232, 70})
        .CubicTo({232, 120}, {214, 140}, {196, 142})
        .CubicTo({178, 140}, {160, 120}, {160, 70})
        .Close();
    cup.Rect(191, 140, 10, 26).RoundRect(172, 164, 48, 12, 4);
    cup.Ring(160, 92, 10, 16).Ring(232, 92, 10, 16);
    c.Fill(cup.Normalized(), WithAlpha(kSun, 0.22f));
    Path star;
    star.Star(196, 98, 5, 14, 6);
    c.Fill(star, WithAlpha(kSun, 0.35f));
    // Title tab, score rows and the chart well on the left.
    Path tab;
    tab.RoundRect(14, 14, 102, 36, 14);
    FillOutlined(c, tab, VGradient(14, kViolet, 50, kDusk), 3);
    for (int i = 0; i < 5; ++i) {
        Path row;
        row.RoundRect(16, 60 + 28 * i, 112, 24, 8);
        c.Fill(row, WithAlpha(kWhite, i % 2 ? 0.05f : 0.11f));
    }
    Path well;
    well.RoundRect(14, 194, 116, 52, 10);
    c.Fill(well, WithAlpha(kInk, 0.55f));
    Path base;
    base.Line({20, 239}, {124, 239}, 2).Line({20, 199}, {124, 199}, 1);
    c.Fill(base, WithAlpha(kHaze, 0.5f));
    Path divider;
    divider.Line({142, 24}, {142, 232}, 2);
    c.Fill(divider, WithAlpha(kHaze, 0.25f));
    return c;
}

} // namespace datagen
