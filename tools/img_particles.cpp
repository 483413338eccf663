// The particle sheets, 16 frames of 32 x 32 each, white so the particle's
// colour preset tints them. A particle uses the frame of its ring slot number
// (mod 16), so every sheet holds sixteen variations of one idea.
//   common/part-shapefull.png  filled shapes (sparks and bouncing bits, drawn at 0.3)
//   common/parts_shape.png     the same shapes as outlines (drawn at 0.3 to 0.5)
//   common/parts_smoke.png     soft puffs (grow from 1 to 5 times as they fade)
//   common/parts_cluster.png   clusters of beads
//   common/parts_stars.png     stars; frame 0 marks the runs on the score chart
#include "tools/art.h"
#include "tools/images.h"

#include <cmath>
#include <vector>

namespace datagen {

using namespace pal;

namespace {

constexpr float M = 16; // frame centre

Path Shape(int i) {
    Path p;
    switch (i) {
    case 0:
        p.Circle(M, M, 12);
        break;
    case 1:
        p.RoundRect(M - 11, M - 11, 22, 22, 4);
        break;
    case 2:
        p.Regular(M, M + 2, 3, 14);
        break;
    case 3:
        p.Regular(M, M, 4, 13);
        break;
    case 4:
        p.Star(M, M + 1, 5, 14, 6);
        break;
    case 5:
        p.Star(M, M, 4, 14, 5);
        break;
    case 6: { // heart, one contour so its outline has no inner lines
        std::vector<Vec2> pts;
        for (int k = 0; k < 64; ++k) {
            float t = k * 6.2831853f / 64, s = std::sin(t);
            pts.push_back({M + 0.78f * 16 * s * s * s, M - 1 -
                                                           0.78f * (13 * std::cos(t) - 5 * std::cos(2 * t) -
                                                                    2 * std::cos(3 * t) - std::cos(4 * t))});
        }
        p.Polygon(pts);
        break;
    }
    case 7:
        p.Regular(M, M, 6, 13, 30);
        break;
    case 8: {
        const float a = 4.5f, b = 13;
        p.Polygon({{M - a, M - b},
                   {M + a, M - b},
                   {M + a, M - a},
                   {M + b, M - a},
                   {M + b, M + a},
                   {M + a, M + a},
                   {M + a, M + b},
                   {M - a, M + b},
                   {M - a, M + a},
                   {M - b, M + a},
                   {M - b, M - a},
                   {M - a, M - a}});
        break;
    }
    case 9:
        p.Ring(M, M, 7, 13);
        break;
    case 10: // leaf
        p.MoveTo({M, M - 13}).CubicTo({M + 12, M - 6}, {M + 10, M + 8}, {M, M + 13});
        p.CubicTo({M - 10, M + 8}, {M - 12, M - 6}, {M, M - 13}).Close();
        p = p.Normalized().Transformed(Place(M, M, 35) * Xform::Translate(-M, -M));
        break;
    case 11:
        p.Regular(M, M + 1, 5, 13);
        break;
    case 12: { // drop: the tip, then the round bottom between the two tangent points
        std::vector<Vec2> pts = {{M, M - 13}};
        for (int k = 0; k <= 40; ++k) {
            float a = (60 + 240.0f * k / 40) * 3.14159265f / 180;
            pts.push_back({M + std::sin(a) * 8.5f, M + 4 - std::cos(a) * 8.5f});
        }
        p.Polygon(pts);
        break;
    }
    case 13:
        p.Regular(M, M, 8, 13, 22.5f);
        break;
    case 14:
        p.Star(M, M, 6, 14, 7);
        break;
    default:
        p.Star(M, M, 4, 14, 3, 45);
        break;
    }
    return p;
}

void Filled(Canvas& c, int i) {
    Path s = Shape(i);
    FillOutlined(c, s, VGradient(3, kWhite, 29, Mix(kWhite, kHaze, 0.6f)), 1.6f, WithAlpha(kInk, 0.55f));
}

void Outlined(Canvas& c, int i) {
    Path ring;
    ring.Outline(Shape(i), 3.5f);
    c.Fill(ring, kWhite);
}

void Puff(Canvas& c, int i) {
    Rng rng(100 + i);
    Canvas soft(32, 32);
    Path p;
    int n = 3 + i % 3;
    for (int k = 0; k < n; ++k) {
        float a = rng.Range(0, 6.2832f), d = rng.Range(2, 6), r = rng.Range(5, 8);
        p.Circle(M + std::cos(a) * d, M + std::sin(a) * d, r);
    }
    soft.Fill(p, WithAlpha(kWhite, 0.8f));
    soft.Blur(2);
    c.Draw(soft, 0, 0);
}

void Cluster(Canvas& c, int i) {
    Rng rng(200 + i);
    Path p;
    int n = 3 + i % 5;
    for (int k = 0; k < n; ++k) {
        float a = rng.Range(0, 6.2832f), d = k == 0 ? 0 : rng.Range(5, 10), r = rng.Range(2.2f, 4.2f);
        p.Circle(M + std::cos(a) * d, M + std::sin(a) * d, r);
    }
    FillOutlined(c, p, kWhite, 1.2f, WithAlpha(kInk, 0.45f));
}

void StarFrame(Canvas& c, int i) {
    const int points[16] = {5, 4, 6, 8, 5, 4, 7, 5, 6, 4, 5, 8, 3, 6, 5, 4};
    const float inner[16] = {0.45f, 0.3f, 0.5f,  0.35f, 0.6f, 0.15f, 0.45f, 0.3f,
                             0.35f, 0.5f, 0.38f, 0.55f, 0.5f, 0.25f, 0.5f,  0.4f};
    Path s;
    s.Star(M, M + (points[i] == 5 ? 1.0f : 0.0f), points[i], 14, 14 * inner[i], i * 7.0f);
    FillOutlined(c, s, VGradient(2, kWhite, 30, Mix(kWhite, kHaze, 0.5f)), 1.6f, WithAlpha(kInk, 0.6f));
    if (i % 4 == 0) {
        Path dot;
        dot.Circle(M - 3, M - 3, 2);
        c.Fill(dot, kWhite);
    }
}

Canvas Sheet(const char* path, void (*draw)(Canvas&, int)) {
    const ImageFile& f = *FindImage(path);
    Canvas sheet = BlankFor(path);
    for (int i = 0; i < f.frames; ++i)
        PaintFrame(sheet, f, i, [&](Canvas& c) { draw(c, i); });
    return sheet;
}

} // namespace

Canvas MakeShapesFilled() {
    return Sheet("common/part-shapefull.png", Filled);
}
Canvas MakeShapes() {
    return Sheet("common/parts_shape.png", Outlined);
}
Canvas MakeSmoke() {
    return Sheet("common/parts_smoke.png", Puff);
}
Canvas MakeClusters() {
    return Sheet("common/parts_cluster.png", Cluster);
}
Canvas MakeStars() {
    return Sheet("common/parts_stars.png", StarFrame);
}

} // namespace datagen
