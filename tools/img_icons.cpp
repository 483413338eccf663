// common/icons.png (128 x 128 frames) and common/Buttons.png (64 x 64 frames).
//
// icons, the frames the screens draw:
//   0  pause button (top-left corner of the play screen, drawn small and faint)
//   1  quit the run, 3 resume (pause menu)
//   6  selection ring laid over the chosen pause-menu button
//   8  a life (three of them at quarter size on the play screen)
//   9  emblem of the development tool, 10 the makers' ribbon (menu corner, credits)
//   11 back / finish arrow (difficulty page, name entry)
//   13, 12, 14 the options button: an outer ring, the cog and a small inner
//      gear, drawn on top of each other and turned at different speeds.
// The other frames are not drawn by the game and stay empty.
//
// Buttons: the pad's face buttons, directions, shoulders, start and back, and
// four keyboard keys, as plain on-screen buttons.
#include "tools/art.h"
#include "tools/images.h"

#include <cmath>

namespace datagen {

using namespace pal;

namespace {

constexpr float C = 64; // icon centre

void Badge(Canvas& c, Color top, Color bottom) {
    Path disc;
    disc.Circle(C, C, 52);
    FillOutlined(c, disc, VGradient(12, top, 116, bottom), 7);
    Path gloss;
    gloss.Ellipse(C, 38, 34, 16);
    c.Fill(gloss, WithAlpha(kWhite, 0.18f));
}

void Symbol(Canvas& c, const Path& p) {
    FillOutlined(c, p, kWhite, 7);
}

Path Gear(float cx, float cy, int teeth, float root, float tip, float hole) {
    std::vector<Vec2> pts;
    float step = 360.0f / teeth;
    auto at = [&](float r, float deg) {
        float a = deg * 3.14159265f / 180;
        return Vec2{cx + std::sin(a) * r, cy - std::cos(a) * r};
    };
    for (int i = 0; i < teeth; ++i) {
        float a = i * step;
        pts.push_back(at(root, a));
        pts.push_back(at(tip, a + step * 0.15f));
        pts.push_back(at(tip, a + step * 0.45f));
        pts.push_back(at(root, a + step * 0.6f));
    }
    Path p;
    p.Polygon(pts);
    if (hole > 0) p.Circle(cx, cy, hole, true);
    return p;
}

// The "return" hook: down from the top right, then left to an arrow head.
void ReturnArrow(Canvas& c) {
    Path p;
    p.Stroke({{C + 22, C - 26}, {C + 22, C + 2}, {C + 16, C + 8}, {C - 6, C + 8}}, 13);
    p.Polygon({{C - 30, C + 8}, {C - 6, C - 12}, {C - 6, C + 28}});
    Symbol(c, p);
}

void MakersRibbon(Canvas& c) {
    Path ribbon;
    ribbon.Polygon({{C - 40, -8}, {C + 40, -8}, {C + 40, 120}, {C, 98}, {C - 40, 120}});
    FillOutlined(c, ribbon, VGradient(0, kCoral, 120, Shade(kRed, 0.8f)), 6);
    Path stitch;
    stitch.Stroke({{C - 32, 0}, {C - 32, 106}}, 2).Stroke({{C + 32, 0}, {C + 32, 106}}, 2);
    c.Fill(stitch, WithAlpha(kCream, 0.6f));
    DrawEmblem(c, C, 60, 30, false);
}

void ToolEmblem(Canvas& c) {
    Path tile;
    tile.RoundRect(14, 14, 100, 100, 22);
    FillOutlined(c, tile, VGradient(14, kSky, 114, kBlue), 7);
    Path code;
    code.Stroke({{C - 14, C - 24}, {C - 34, C}, {C - 14, C + 24}}, 11);
    code.Stroke({{C + 14, C - 24}, {C + 34, C}, {C + 14, C + 24}}, 11);
    code.Line({C + 8, C - 30}, {C - 8, C + 30}, 10);
    Symbol(c, code);
}

} // namespace

Canvas MakeIcons() {
    const ImageFile& f = *FindImage("common/icons.png");
    Canvas sheet = BlankFor(f.path);
    PaintFrame(sheet, f, 0, [](Canvas& c) {
        Badge(c, kHaze, kSky);
        Path bars;
        bars.RoundRect(C - 22, C - 26, 15, 52, 4).RoundRect(C + 7, C - 26, 15, 52, 4);
        Symbol(c, bars);
    });
    PaintFrame(sheet, f, 1, [](Canvas& c) {
        Badge(c, kCoral, Shade(kRed, 0.8f));
        Path x;
        x.Line({C - 20, C - 20}, {C + 20, C + 20}, 15).Line({C + 20, C - 20}, {C - 20, C + 20}, 15);
        Symbol(c, x);
    });
    PaintFrame(sheet, f, 3, [](Canvas& c) {
        Badge(c, kLime, Shade(kLeaf, 0.75f));
        Path play;
        play.Polygon({{C - 14, C - 26}, {C + 26, C}, {C - 14, C + 26}});
        Symbol(c, play);
    });
    PaintFrame(sheet, f, 6, [](Canvas& c) {
        Canvas glow(128, 128);
        Path halo;
        halo.Ring(C, C, 54, 62);
        glow.Fill(halo, WithAlpha(kSun, 0.9f));
        glow.Blur(3);
        c.Draw(glow, 0, 0);
        Path ring;
        ring.Ring(C, C, 56, 61);
        c.Fill(ring, kCream);
    });
    PaintFrame(sheet, f, 8, [](Canvas& c) { DrawBird(c, C, C + 2, 5.6f, 4, false); });
    PaintFrame(sheet, f, 9, ToolEmblem);
    PaintFrame(sheet, f, 10, MakersRibbon);
    PaintFrame(sheet, f, 11, [](Canvas& c) {
        Badge(c, kHaze, kBlue);
        ReturnArrow(c);
    });
    PaintFrame(sheet, f, 12, [](Canvas& c) {
        FillOutlined(c, Gear(C, C, 8, 35, 46, 17), VGradient(16, kSun, 112, kAmber), 6);
    });
    PaintFrame(sheet, f, 13, [](Canvas& c) {
        Path ring = Gear(C, C, 20, 56, 62, 49);
        FillOutlined(c, ring, WithAlpha(kHaze, 0.9f), 4);
    });
    PaintFrame(sheet, f, 14, [](Canvas& c) {
        FillOutlined(c, Gear(C, C, 6, 11, 15, 0), kCoral, 3);
        Path dot;
        dot.Circle(C, C, 4);
        c.Fill(dot, kInk);
    });
    return sheet;
}

Canvas MakeButtons() {
    const ImageFile& f = *FindImage("common/Buttons.png");
    Canvas sheet = BlankFor(f.path);
    const float cx = 32, cy = 32, s = 54;
    for (int i = 0; i < 4; ++i)
        PaintFrame(sheet, f, i, [&](Canvas& c) { DrawPadFace(c, cx, cy, s, i); });
    for (int i = 0; i < 4; ++i)
        PaintFrame(sheet, f, 4 + i, [&](Canvas& c) { DrawDpad(c, cx, cy, s, i); });
    PaintFrame(sheet, f, 8, [&](Canvas& c) { DrawShoulders(c, cx, cy, s, 0); });
    PaintFrame(sheet, f, 9, [&](Canvas& c) { DrawShoulders(c, cx, cy, s, 1); });
    PaintFrame(sheet, f, 10, [&](Canvas& c) { DrawPill(c, cx, cy, s, true); });
    PaintFrame(sheet, f, 11, [&](Canvas& c) { DrawPill(c, cx, cy, s, false); });
    const char* keys[4] = {"Z", "X", "Esc", "<enter>"};
    for (int i = 0; i < 4; ++i)
        PaintFrame(sheet, f, 12 + i, [&](Canvas& c) { DrawKeycap(c, cx, cy, 50, 50, keys[i], false); });
    return sheet;
}

} // namespace datagen
