// Shared art pieces (see art.h).
#include "tools/art.h"

#include <algorithm>
#include <cmath>

namespace datagen {

using namespace pal;

// The ink band is the outline joined with the shape, so ink covers the interior too; the fill then
// paints over it and ink shows only where the band reaches past the shape. A width of zero or less
// skips the ink.
void FillOutlined(Canvas& c, const Path& shape, Color fill, float w, Color ink) {
    if (w > 0) {
        Path band;
        band.Outline(shape, w);
        band.Add(shape);
        c.Fill(band, ink);
    }
    c.Fill(shape, fill);
}

// Same as the Color overload, for position-dependent paints such as the gradients below.
void FillOutlined(Canvas& c, const Path& shape, const Paint& fill, float w, Color ink) {
    if (w > 0) {
        Path band;
        band.Outline(shape, w);
        band.Add(shape);
        c.Fill(band, ink);
    }
    c.Fill(shape, fill);
}

Paint VGradient(float y0, Color a, float y1, Color b) {
    // x is ignored; with y0 = 10 and y1 = 30 a pixel at y = 15 gets 25% of b, and anything outside
    // the band gets pure a or pure b.
    return [=](float, float y) { return Mix(a, b, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

Paint RGradient(float cx, float cy, float r, Color a, Color b) {
    // The mix follows the distance from the centre over r: at r / 2 it is half b, and at r or
    // beyond it is b.
    return
        [=](float x, float y) { return Mix(a, b, std::clamp(std::hypot(x - cx, y - cy) / r, 0.0f, 1.0f)); };
}

Path CentredText(Face face, const std::string& s, float px, float cx, float y, float maxWidth) {
    float w = 0;
    Path line = Font::Get(face).Line(s, px, &w);
    // The line is squeezed only horizontally and only past a positive maxWidth: w = 200 with
    // maxWidth = 150 gives k = 0.75, so the left edge sits 75 pixels left of cx.
    float k = (maxWidth > 0 && w > maxWidth) ? maxWidth / w : 1.0f;
    return line.Transformed(Xform::Translate(cx - w * k * 0.5f, y) * Xform::Scale(k, 1));
}

namespace {

// Wing angle (degrees, positive lifts the wing) and length per flap phase.
struct WingPose {
    float angle, length;
};
// Indexed by the flap phase after clamping to 0..4.
const WingPose kWing[5] = {{-15, 5.5f}, {75, 7.5f}, {25, 8.0f}, {-40, 7.5f}, {10, 8.5f}};

} // namespace

void DrawBird(Canvas& c, float cx, float cy, float scale, int phase, bool blink, bool mirror) {
    // Bird units: a 20 x 20 box, centre (10, 10), facing right.
    Xform t =
        Xform::Translate(cx, cy) * Xform::Scale(mirror ? -scale : scale, scale) * Xform::Translate(-10, -10);
    // ow is one bird unit converted to pixels.
    float ow = 1.0f * scale; // outline width in pixels
    auto put = [&](const Path& p) { return p.Transformed(t); };

    // Parts are painted back to front: legs, tail, body, belly, beak, eye or lid, and the wing
    // last on top. The legs appear only in phase 0.
    if (phase == 0) {
        Path legs;
        legs.Line({8.2f, 16.0f}, {7.9f, 18.6f}, 1.0f).Line({11.0f, 16.2f}, {11.2f, 18.8f}, 1.0f);
        FillOutlined(c, put(legs), kOrange, ow);
    }
    Path tail;
    tail.Polygon({{4.6f, 8.4f}, {0.8f, 6.6f}, {1.6f, 9.6f}, {0.6f, 12.2f}, {4.4f, 12.4f}});
    FillOutlined(c, put(tail), kAmber, ow);

    Path body;
    body.Circle(9.5f, 10.8f, 6.3f);
    // Paints are evaluated at pixel positions, so the top and bottom of the body circle (10.8 -
    // 6.3 = 4.5 and 10.8 + 6.3 = 17.1 in bird units) are mapped through t first.
    Paint bodyPaint = [&](float x, float y) {
        // Lit from the top left: a light sun yellow fading to amber at the bottom edge.
        (void)x;
        float top = t.Apply({0, 4.5f}).y, bottom = t.Apply({0, 17.1f}).y;
        float k = std::clamp((y - top) / (bottom - top), 0.0f, 1.0f);
        // Squaring k keeps most of the body sun-coloured, and even the bottom edge only goes 55%
        // of the way toward amber.
        return Mix(kSun, Mix(kSun, kAmber, 0.55f), k * k);
    };
    FillOutlined(c, put(body), bodyPaint, ow);
    Path belly;
    belly.Ellipse(10.9f, 13.3f, 3.9f, 2.6f);
    c.Fill(put(belly), kCream);

    Path beak;
    beak.Polygon({{15.0f, 9.3f}, {19.2f, 10.9f}, {15.0f, 12.5f}});
    FillOutlined(c, put(beak), kOrange, ow);

    if (blink) {
        Path lid;
        lid.Stroke({{10.9f, 9.0f}, {11.6f, 8.1f}, {12.6f, 7.8f}, {13.6f, 8.1f}, {14.2f, 9.0f}}, 0.9f);
        c.Fill(put(lid), kInk);
        Path blush;
        blush.Ellipse(13.4f, 11.9f, 1.2f, 0.8f);
        c.Fill(put(blush), WithAlpha(kCoral, 0.75f));
    } else {
        Path eye;
        eye.Circle(12.4f, 8.7f, 2.0f);
        FillOutlined(c, put(eye), kWhite, ow * 0.6f);
        Path pupil;
        pupil.Circle(13.0f, 8.8f, 1.15f);
        c.Fill(put(pupil), kInk);
        Path glint;
        glint.Circle(13.35f, 8.3f, 0.4f);
        c.Fill(put(glint), kWhite);
    }

    // Phases below 0 or above 4 reuse the nearest end pose.
    const WingPose& w = kWing[std::clamp(phase, 0, 4)];
    Path wing;
    float L = w.length;
    // The wing is built pointing along -x from a root near the origin, L units long, so rotating
    // it turns it about its root.
    wing.MoveTo({0.5f, -1.9f})
        .CubicTo({-L * 0.4f, -2.6f}, {-L * 0.9f, -1.4f}, {-L, 0.2f})
        .CubicTo({-L * 0.7f, 1.6f}, {-L * 0.3f, 2.0f}, {0.5f, 1.9f})
        .Close();
    wing = wing.Normalized();
    // Rotated about its root first, then moved to the shoulder at (8.4, 11.2) in bird units,
    // before t takes it to pixels.
    Path placed = wing.Transformed(Xform::Translate(8.4f, 11.2f) * Xform::Rotate(w.angle));
    FillOutlined(c, put(placed), Mix(kAmber, kSun, 0.25f), ow);
    // Two feather tips on the wing's edge.
    Path feathers;
    // The same placement as the wing, so the feather tips stay on its edge at 55% and 80% of its
    // length.
    Xform wt = Xform::Translate(8.4f, 11.2f) * Xform::Rotate(w.angle);
    feathers.Line(wt.Apply({-L * 0.55f, 0.9f}), wt.Apply({-L * 0.8f, 0.5f}), 0.5f);
    c.Fill(put(feathers), WithAlpha(kOrange, 0.9f));
}

namespace {

// Tiles are drawn in a 20 x 20 unit box (the cell is the middle 16 x 16).
void StartBlock(Canvas& c, const Xform& t, float s) {
    // Every block fills 2..18 of the 20-unit box; t maps that box onto the cell.
    Path block;
    block.RoundRect(2, 2, 16, 16, 2.5f);
    Path b = block.Transformed(t);
    // Gradient ends are the block's top and bottom in pixels, taken through t.
    FillOutlined(
        c, b, VGradient(t.Apply({0, 2}).y, Shade(kMint, 1.05f), t.Apply({0, 18}).y, Shade(kTeal, 0.75f)), s);
    Path top;
    top.RoundRect(3.5f, 3.2f, 13, 2.2f, 1.1f);
    c.Fill(top.Transformed(t), WithAlpha(kWhite, 0.55f));
    Path studs;
    studs.Circle(6, 12.5f, 1.1f).Circle(14, 12.5f, 1.1f).Circle(10, 9, 1.1f);
    c.Fill(studs.Transformed(t), WithAlpha(Shade(kTeal, 0.55f), 0.9f));
}

void GoalBlock(Canvas& c, const Xform& t, float s) {
    Path block;
    block.RoundRect(2, 2, 16, 16, 2.5f);
    FillOutlined(c, block.Transformed(t), VGradient(t.Apply({0, 2}).y, kCream, t.Apply({0, 18}).y, kAmber),
                 s);
    Path light, dark, frame;
    light.Rect(4, 4, 12, 12);
    // A 3 x 3 grid of 4-unit squares, dark where i + j is even: the four corners and the centre.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if ((i + j) % 2 == 0) dark.Rect(4 + 4 * i, 4 + 4 * j, 4, 4);
    frame.Rect(4, 4, 12, 12).Rect(4.8f, 4.8f, 10.4f, 10.4f, true);
    c.Fill(light.Transformed(t), kWhite);
    c.Fill(dark.Transformed(t), kInk);
    c.Fill(frame.Transformed(t), WithAlpha(kInk, 0.6f));
}

void HazardBlock(Canvas& c, const Xform& t, float s) {
    Path back;
    back.RoundRect(2, 2, 16, 16, 2.5f);
    c.Fill(back.Transformed(t),
           VGradient(t.Apply({0, 2}).y, Shade(kBlood, 1.1f), t.Apply({0, 18}).y, Shade(kBlood, 0.6f)));
    Path spikes;
    // Eight spikes with outer radius 8.4 and inner radius 4.0 units.
    spikes.Star(10, 10, 8, 8.4f, 4.0f, 0);
    Vec2 hot = t.Apply({9, 9});
    // The hot spot sits one unit up and left of centre, and the gradient radius 8 * s is in
    // pixels.
    FillOutlined(c, spikes.Transformed(t), RGradient(hot.x, hot.y, 8 * s, kCoral, kRed), s);
    Path core;
    core.Circle(10, 10, 2.5f);
    Vec2 glint = t.Apply({9.3f, 9.3f});
    FillOutlined(c, core.Transformed(t), RGradient(glint.x, glint.y, 2.5f * s, kCream, kAmber), 0.8f * s);
}

void Perch(Canvas& c, const Xform& t, float s, bool visited) {
    Color top = visited ? kSlate : kLime, bottom = visited ? kStone : kLeaf;
    // The leaves are drawn before the ledge so that the ledge covers their tops.
    if (!visited) {
        // Leaves hanging under the ledge.
        Path leaves;
        leaves.Ellipse(5, 10.5f, 1.4f, 2.4f).Ellipse(10, 11.2f, 1.4f, 3.0f).Ellipse(15, 10.5f, 1.4f, 2.4f);
        FillOutlined(c, leaves.Transformed(t), Shade(kLeaf, 0.8f), 0.8f * s);
    }
    Path ledge;
    ledge.Rect(2, 2.5f, 16, 6);
    FillOutlined(c, ledge.Transformed(t), VGradient(t.Apply({0, 2.5f}).y, top, t.Apply({0, 8.5f}).y, bottom),
                 s);
    Path shine;
    shine.Rect(2, 3.3f, 16, 1.4f);
    c.Fill(shine.Transformed(t), WithAlpha(kWhite, visited ? 0.25f : 0.6f));
    if (visited) {
        Path notch;
        notch.Line({6, 6.5f}, {8, 6.5f}, 0.8f).Line({12, 6.5f}, {14, 6.5f}, 0.8f);
        c.Fill(notch.Transformed(t), WithAlpha(kInk, 0.45f));
    }
}

} // namespace

void DrawTile(Canvas& c, int type, float cx, float cy, float scale) {
    // cx, cy is the centre of the 20-unit box; type 1 start, 2 goal, 3 hazard, 4 fresh perch, 5
    // visited perch, and any other value draws nothing.
    Xform t = Xform::Translate(cx, cy) * Xform::Scale(scale, scale) * Xform::Translate(-10, -10);
    switch (type) {
    case 1:
        StartBlock(c, t, scale);
        break;
    case 2:
        GoalBlock(c, t, scale);
        break;
    case 3:
        HazardBlock(c, t, scale);
        break;
    case 4:
        Perch(c, t, scale, false);
        break;
    case 5:
        Perch(c, t, scale, true);
        break;
    default:
        break;
    }
}

void DrawSpark(Canvas& c, int k, float cx, float cy, float scale) {
    // k picks from these six-entry tables without a bounds check, so it must be 0..5.
    const int points[6] = {4, 5, 6, 4, 7, 8};
    const float inner[6] = {2.2f, 2.6f, 2.8f, 1.8f, 3.0f, 3.2f};
    // The glow is painted on its own 2r square canvas, blurred, then pasted centred on (cx, cy);
    // scale 1.5 gives r = 18 and a 36 x 36 canvas.
    int r = int(std::ceil(12 * scale));
    Canvas glow(2 * r, 2 * r);
    Path g;
    g.Circle(r, r, 5.5f * scale);
    glow.Fill(g, WithAlpha(kOrange, 0.55f));
    glow.Blur(std::max(1, int(scale)));
    c.Draw(glow, int(std::lround(cx - r)), int(std::lround(cy - r)));
    Path star;
    star.Star(cx, cy, points[k], 8.5f * scale, inner[k] * scale, k * 17.0f);
    // Sparks 3 to 5 gain a smaller star turned by half a point spacing: k = 4 has 7 points, so 180
    // / 7, about 25.7 degrees.
    if (k >= 3)
        star.Star(cx, cy, points[k], 5.5f * scale, inner[k] * 0.8f * scale, k * 17.0f + 180.0f / points[k]);
    c.Fill(star, [=](float x, float y) {
        // d is the distance over the outer radius: white to sun up to 0.45, then sun to red,
        // reaching pure red at the tips.
        float d = std::hypot(x - cx, y - cy) / (8.5f * scale);
        return d < 0.45f ? Mix(kWhite, kSun, d / 0.45f)
                         : Mix(kSun, kRed, std::min(1.0f, (d - 0.45f) / 0.55f));
    });
    Path core;
    core.Circle(cx, cy, 1.9f * scale);
    c.Fill(core, kWhite);
}

void DrawEmblem(Canvas& c, float cx, float cy, float r, bool withName) {
    Path disc;
    disc.Circle(cx, cy, r);
    c.Fill(disc, kInk);
    Path rim;
    // The rim ring spans 0.80r to 0.94r and is painted over the dark disc, whose outer edge stays
    // visible as a border.
    rim.Ring(cx, cy, r * 0.80f, r * 0.94f);
    c.Fill(rim, VGradient(cy - r, kSun, cy + r, kOrange));
    Path inner;
    inner.Circle(cx, cy, r * 0.80f);
    c.Fill(inner, VGradient(cy - r * 0.8f, kDusk, cy + r * 0.8f, kNight));
    // Rivets around the rim.
    Path rivets;
    for (int i = 0; i < 24; ++i) {
        // 24 rivets 15 degrees apart, starting at the top; with y pointing down, a = 90 degrees
        // lands to the right, so they run clockwise on screen.
        float a = i * 15.0f * 3.14159265f / 180.0f;
        rivets.Circle(cx + std::sin(a) * r * 0.87f, cy - std::cos(a) * r * 0.87f, r * 0.018f);
    }
    c.Fill(rivets, WithAlpha(kCream, 0.9f));
    // A few stars in the badge's sky.
    Path stars;
    const float sp[6][3] = {{-0.50f, -0.30f, 0.05f}, {0.45f, -0.42f, 0.04f}, {0.55f, 0.20f, 0.035f},
                            {-0.30f, 0.45f, 0.03f},  {-0.58f, 0.12f, 0.03f}, {0.18f, -0.62f, 0.03f}};
    for (const auto& s : sp)
        stars.Star(cx + s[0] * r, cy + s[1] * r, 4, s[2] * r * 2, s[2] * r * 0.6f);
    c.Fill(stars, WithAlpha(kCloud, 0.85f));

    // The lightning Z.
    std::vector<Vec2> z = {{-0.42f, -0.52f}, {0.46f, -0.52f}, {0.46f, -0.36f}, {-0.02f, 0.06f},
                           {0.22f, 0.06f},   {-0.30f, 0.60f}, {-0.10f, 0.16f}, {-0.38f, 0.16f},
                           {0.12f, -0.36f},  {-0.42f, -0.36f}};
    for (Vec2& p : z)
        p = {cx + p.x * r * 0.95f, cy + p.y * r * 0.95f - r * 0.04f};
    Path bolt;
    bolt.Polygon(z);
    // The shadow is the same bolt moved down and right, painted before the bolt so that the bolt
    // covers it.
    Path shadow = bolt.Transformed(Xform::Translate(r * 0.04f, r * 0.05f));
    c.Fill(shadow, WithAlpha(kInk, 0.6f));
    FillOutlined(c, bolt, VGradient(cy - r * 0.5f, kCream, cy + r * 0.6f, kSun), r * 0.05f);

    if (withName) {
        // The ribbon is 1.25r wide and 0.30r tall, centred 0.5r below the emblem's centre.
        float bw = r * 1.25f, bh = r * 0.30f, by = cy + r * 0.50f;
        Path ribbon;
        ribbon.RoundRect(cx - bw / 2, by - bh / 2, bw, bh, bh * 0.25f);
        FillOutlined(c, ribbon, VGradient(by - bh / 2, kCoral, by + bh / 2, kRed), r * 0.035f);
        Path name = CentredText(Face::SansBold, "ZAMP", bh * 0.95f, cx, by + bh * 0.33f);
        c.Fill(name, kWhite);
    }
}

// dir 0 points up, 1 down, 2 left, any other value right; the apex is h from the centre and the
// base only 0.7h, so the shape is not centred on its bounding box.
Path TrianglePath(float cx, float cy, float s, int dir) {
    Path p;
    float h = s * 0.5f;
    switch (dir) {
    case 0:
        p.Polygon({{cx, cy - h}, {cx + h, cy + h * 0.7f}, {cx - h, cy + h * 0.7f}});
        break;
    case 1:
        p.Polygon({{cx, cy + h}, {cx - h, cy - h * 0.7f}, {cx + h, cy - h * 0.7f}});
        break;
    case 2:
        p.Polygon({{cx - h, cy}, {cx + h * 0.7f, cy - h}, {cx + h * 0.7f, cy + h}});
        break;
    default:
        p.Polygon({{cx + h, cy}, {cx - h * 0.7f, cy + h}, {cx - h * 0.7f, cy - h}});
        break;
    }
    return p;
}

Path ArrowPath(float cx, float cy, float s, int dir) {
    // Built pointing up, then turned.
    Path p;
    p.Polygon({{0, -0.5f},
               {0.45f, -0.02f},
               {0.16f, -0.02f},
               {0.16f, 0.5f},
               {-0.16f, 0.5f},
               {-0.16f, -0.02f},
               {-0.45f, -0.02f}});
    // dir & 3 keeps any int in range; DrawKeycap passes 0 for up, 1 for down, 2 for left and 3 for
    // right.
    const float turn[4] = {0, 180, -90, 90};
    return p.Transformed(Place(cx, cy, turn[dir & 3], s, s));
}

void DrawPadFace(Canvas& c, float cx, float cy, float size, int lit) {
    // With y pointing down, buttons 0 to 3 sit bottom, right, left and top, each 0.29 * size from
    // the centre.
    const Vec2 at[4] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
    const Color lights[4] = {kLeaf, kCoral, kBlue, kSun};
    float d = size * 0.29f, rb = size * 0.17f;
    for (int i = 0; i < 4; ++i) {
        Path b;
        // The lit button is drawn 22% larger, in its own colour, with a highlight; a lit value
        // outside 0..3 leaves all four grey.
        float r = (i == lit) ? rb * 1.22f : rb;
        b.Circle(cx + at[i].x * d, cy + at[i].y * d, r);
        FillOutlined(c, b, i == lit ? lights[i] : Shade(kHaze, 0.9f), size * 0.05f);
        if (i == lit) {
            Path shine;
            shine.Circle(cx + at[i].x * d - r * 0.3f, cy + at[i].y * d - r * 0.35f, r * 0.3f);
            c.Fill(shine, WithAlpha(kWhite, 0.7f));
        }
    }
}

void DrawDpad(Canvas& c, float cx, float cy, float size, int lit) {
    float arm = size * 0.32f, len = size * 0.96f;
    Path cross;
    cross.RoundRect(cx - len / 2, cy - arm / 2, len, arm, arm * 0.22f);
    cross.RoundRect(cx - arm / 2, cy - len / 2, arm, len, arm * 0.22f);
    FillOutlined(c, cross, Shade(kHaze, 0.9f), size * 0.05f);
    // Arm i uses TrianglePath direction i (up, down, left, right), so each triangle points outward
    // along its arm.
    const Vec2 at[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        float ax = cx + at[i].x * len * 0.32f, ay = cy + at[i].y * len * 0.32f;
        if (i == lit) {
            Path seg;
            seg.RoundRect(ax - arm * 0.42f, ay - arm * 0.42f, arm * 0.84f, arm * 0.84f, arm * 0.15f);
            c.Fill(seg, kSun);
        }
        c.Fill(TrianglePath(ax, ay, arm * 0.55f, i), i == lit ? kInk : Shade(kSlate, 0.8f));
    }
}

void DrawShoulders(Canvas& c, float cx, float cy, float size, int lit) {
    for (int i = 0; i < 2; ++i) {
        float bx = cx + (i == 0 ? -1 : 1) * size * 0.25f;
        // Shoulder 0 is L and 1 is R; the lit one is drawn taller, at 0.40 of size against 0.34.
        float bw = size * 0.44f, bh = size * (i == lit ? 0.40f : 0.34f);
        Path b;
        b.RoundRect(bx - bw / 2, cy - bh / 2, bw, bh, bh * 0.45f);
        FillOutlined(c, b, i == lit ? kSun : Shade(kHaze, 0.9f), size * 0.05f);
        Path letter = CentredText(Face::SansBold, i == 0 ? "L" : "R", bh * 0.7f, bx, cy + bh * 0.25f);
        c.Fill(letter, i == lit ? kInk : Shade(kSlate, 0.8f));
    }
}

void DrawPill(Canvas& c, float cx, float cy, float size, bool pointsRight) {
    float w = size * 0.80f, h = size * 0.42f;
    Path b;
    b.RoundRect(cx - w / 2, cy - h / 2, w, h, h / 2);
    FillOutlined(c, b, kHaze, size * 0.05f);
    // Triangle direction 3 points right and 2 points left; only the left-pointing form adds a bar.
    c.Fill(TrianglePath(cx, cy, h * 0.55f, pointsRight ? 3 : 2), kInk);
    if (!pointsRight) {
        Path bar;
        bar.Rect(cx - h * 0.38f, cy - h * 0.27f, h * 0.1f, h * 0.54f);
        c.Fill(bar, kInk);
    }
}

void DrawKeycap(Canvas& c, float cx, float cy, float w, float h, const std::string& label, bool pressed) {
    float ow = std::max(1.5f, h * 0.06f);
    // The base is shifted down by depth to show the key's side, and pressing sinks the top by 0.6
    // of depth; h = 40 gives depth 5.6, sink 3.36 and ow = max(1.5, 2.4) = 2.4.
    float depth = h * 0.14f, sink = pressed ? depth * 0.6f : 0;
    float x = cx - w / 2, y = cy - h / 2;
    Path base;
    base.RoundRect(x, y + depth, w, h - depth, h * 0.18f);
    FillOutlined(c, base, Shade(kSlate, 0.85f), ow);
    Path top;
    top.RoundRect(x + w * 0.06f, y + sink, w * 0.88f, h - depth * 1.35f, h * 0.16f);
    Color face = pressed ? kSun : kCloud;
    FillOutlined(c, top, VGradient(y, kWhite, y + h, face), ow * 0.7f);
    float tcx = cx, tcy = y + sink + (h - depth * 1.35f) / 2;
    float g = h * 0.42f;
    // Labels in angle brackets draw a glyph instead of text; any other non-empty label is written
    // out, and an empty label draws nothing.
    if (label == "<up>")
        c.Fill(ArrowPath(tcx, tcy, g, 0), kInk);
    else if (label == "<down>")
        c.Fill(ArrowPath(tcx, tcy, g, 1), kInk);
    else if (label == "<left>")
        c.Fill(ArrowPath(tcx, tcy, g, 2), kInk);
    else if (label == "<right>")
        c.Fill(ArrowPath(tcx, tcy, g, 3), kInk);
    else if (label == "<enter>") {
        Path p;
        p.Stroke({{tcx + g * 0.45f, tcy - g * 0.45f},
                  {tcx + g * 0.45f, tcy + g * 0.1f},
                  {tcx - g * 0.2f, tcy + g * 0.1f}},
                 g * 0.2f);
        p.Add(TrianglePath(tcx - g * 0.3f, tcy + g * 0.1f, g * 0.5f, 2));
        c.Fill(p, kInk);
    } else if (!label.empty()) {
        // Labels of more than one character use a smaller size, 0.36h against 0.5h, and
        // CentredText squeezes them to 0.8 of the width at most.
        float px = label.size() > 1 ? h * 0.36f : h * 0.5f;
        Path t = CentredText(Face::SansBold, label, px, tcx,
                             tcy + Font::Get(Face::SansBold).CapHeight(px) / 2, w * 0.8f);
        c.Fill(t, kInk);
    }
}

} // namespace datagen
