// Path: vector outlines for the image generators, and their rasterizer.
//
// A path is a set of closed polygons (contours) filled with the nonzero
// winding rule. Every shape helper adds its contour with positive orientation,
// so overlapping shapes simply merge; a hole is a contour added reversed
// (Reversed(), or the `hole` flag). Curves are flattened when they are added.
// Coverage is exact horizontally and sampled on 8 sub-rows vertically.
#pragma once

#include <cstddef>
#include <vector>

namespace datagen {

struct Vec2 {
    float x = 0, y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float k) {
    return {a.x * k, a.y * k};
}

// Affine transform: (x, y) -> (a x + c y + e, b x + d y + f).
struct Xform {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    static Xform Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Xform Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Rotation in degrees, clockwise on screen (y grows downward).
    static Xform Rotate(float degrees);
    // this after other: first other, then this.
    Xform operator*(const Xform& o) const;
};

// Translate to (x, y), rotate, scale: the usual "place this shape here".
Xform Place(float x, float y, float degrees = 0, float sx = 1, float sy = 1);

class Path {
public:
    using Contour = std::vector<Vec2>;

    // Building a contour point by point; Close() ends it (orientation kept as drawn).
    Path& MoveTo(Vec2 p);
    Path& LineTo(Vec2 p);
    Path& QuadTo(Vec2 c, Vec2 p);
    Path& CubicTo(Vec2 c1, Vec2 c2, Vec2 p);
    Path& Close();

    // Shapes, each added as a positive contour (or a hole when `hole`).
    Path& Polygon(const std::vector<Vec2>& pts, bool hole = false);
    Path& Rect(float x, float y, float w, float h, bool hole = false);
    Path& RoundRect(float x, float y, float w, float h, float r, bool hole = false);
    Path& Circle(float cx, float cy, float r, bool hole = false);
    Path& Ellipse(float cx, float cy, float rx, float ry, bool hole = false);
    // Ring between two radii.
    Path& Ring(float cx, float cy, float r0, float r1);
    // Pie slice / arc band between radii r0 < r1 from angle a0 to a1 (degrees, 0 = up, clockwise).
    Path& ArcBand(float cx, float cy, float r0, float r1, float a0, float a1);
    // Star with n points, first point straight up rotated by `degrees`.
    Path& Star(float cx, float cy, int n, float rOuter, float rInner, float degrees = 0);
    // Regular polygon with n corners, first corner up rotated by `degrees`.
    Path& Regular(float cx, float cy, int n, float r, float degrees = 0);
    // Thick line through points, with round joins and caps.
    Path& Stroke(const std::vector<Vec2>& pts, float width, bool closed = false);
    Path& Line(Vec2 a, Vec2 b, float width) { return Stroke({a, b}, width); }
    // Outline band around every contour of another path (for dark borders).
    Path& Outline(const Path& shape, float width);

    // Adds another path's contours, transformed.
    Path& Add(const Path& other, const Xform& t = Xform());
    Path Transformed(const Xform& t) const;
    Path Reversed() const;
    // Turns every contour around when the path's total area is negative, so a
    // drawn outline (a font glyph) merges with the shape helpers' contours.
    Path Normalized() const;

    const std::vector<Contour>& Contours() const { return contours_; }
    bool Empty() const { return contours_.empty(); }

private:
    void AddContour(Contour c, bool hole);
    std::vector<Contour> contours_;
    Contour open_;
};

// Coverage of a path over a w x h pixel grid, restricted to its bounding box.
struct Mask {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<float> cov;
    float At(int x, int y) const { return cov[size_t(y - y0) * w + (x - x0)]; }
};

Mask Rasterize(const Path& path, int width, int height);

} // namespace datagen
