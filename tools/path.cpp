// Path building and the scanline rasterizer (see path.h).
#include "tools/path.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr float kPi = 3.14159265358979f;
// Each pixel row is sampled on this many horizontal lines, so vertical coverage comes in steps of
// 1/8.
constexpr int kSubRows = 8;

// The shoelace formula, summed in double and wrapping from the last point back to the first. With
// y growing downward, a contour that runs clockwise on screen has positive area: the square
// (0,0),(1,0),(1,1),(0,1) gives terms 0+1+1+0 = 2, so its area is +1.
float SignedArea(const Path::Contour& c) {
    double s = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const Vec2& p = c[i];
        const Vec2& q = c[(i + 1) % c.size()];
        s += double(p.x) * q.y - double(q.x) * p.y;
    }
    return float(s * 0.5);
}

// One step per 3 units of control-polygon length plus 2, kept between 2 and 100. For example,
// length 30 gives 12 steps.
int CurveSteps(float length) {
    return std::clamp(int(length / 3.0f) + 2, 2, 100);
}

// Places about one vertex per 2 units of circumference, between 16 and 720. For example, r = 10
// gives int(31.4) = 31.
int CircleSteps(float r) {
    return std::clamp(int(2 * kPi * r / 2.0f), 16, 720);
}

// 0 degrees points straight up (y = cy - r) and angles grow clockwise on screen; 90 degrees gives
// (cx + r, cy).
Vec2 OnCircle(float cx, float cy, float r, float degrees) {
    float a = degrees * kPi / 180.0f;
    return {cx + std::sin(a) * r, cy - std::cos(a) * r};
}

} // namespace

Xform Xform::Rotate(float degrees) {
    float a = degrees * kPi / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    // x' = cos·x - sin·y, y' = sin·x + cos·y. At 90 degrees, (1,0) goes to (0,1), which is
    // downward on screen: a clockwise turn.
    return {c, s, -s, c, 0, 0};
}

// The result applies o first and then this. For example, Translate(5,0) * Scale(2,2) has a = 2 and
// e = 5, so it sends (1,0) to (7,0).
Xform Xform::operator*(const Xform& o) const {
    Xform r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.e = a * o.e + c * o.f + e;
    r.f = b * o.e + d * o.f + f;
    return r;
}

Xform Place(float x, float y, float degrees, float sx, float sy) {
    // The rightmost factor acts first: the shape is scaled about its own origin, then rotated,
    // then moved so its origin lands on (x, y).
    return Xform::Translate(x, y) * Xform::Rotate(degrees) * Xform::Scale(sx, sy);
}

// Contours with fewer than 3 points are dropped. A contour is reversed when its sign disagrees
// with `hole`, so solid contours end up with positive area and holes with negative area, and the
// nonzero rule cuts the holes out. A zero-area solid contour is kept as given.
void Path::AddContour(Contour c, bool hole) {
    if (c.size() < 3) return;
    float area = SignedArea(c);
    if ((area < 0) != hole) std::reverse(c.begin(), c.end());
    contours_.push_back(std::move(c));
}

Path& Path::MoveTo(Vec2 p) {
    // A new MoveTo first finishes the contour in progress, so consecutive subpaths become separate
    // contours.
    Close();
    open_.push_back(p);
    return *this;
}

Path& Path::LineTo(Vec2 p) {
    open_.push_back(p);
    return *this;
}

Path& Path::QuadTo(Vec2 c, Vec2 p) {
    // With no current point, the control point serves as the start. Samples run from t = 1/n to t
    // = 1, so the start is not repeated and the last sample is exactly p.
    Vec2 s = open_.empty() ? c : open_.back();
    // The control-polygon length is at least the curve's length, so it gives a generous step
    // count.
    float len = std::hypot(c.x - s.x, c.y - s.y) + std::hypot(p.x - c.x, p.y - c.y);
    int n = CurveSteps(len);
    for (int i = 1; i <= n; ++i) {
        float t = float(i) / n, u = 1 - t;
        open_.push_back(
            {u * u * s.x + 2 * u * t * c.x + t * t * p.x, u * u * s.y + 2 * u * t * c.y + t * t * p.y});
    }
    return *this;
}

Path& Path::CubicTo(Vec2 c1, Vec2 c2, Vec2 p) {
    Vec2 s = open_.empty() ? c1 : open_.back();
    float len = std::hypot(c1.x - s.x, c1.y - s.y) + std::hypot(c2.x - c1.x, c2.y - c1.y) +
                std::hypot(p.x - c2.x, p.y - c2.y);
    int n = CurveSteps(len);
    for (int i = 1; i <= n; ++i) {
        float t = float(i) / n, u = 1 - t;
        // Cubic Bernstein weights; they sum to 1 for every t.
        float k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
        open_.push_back(
            {k0 * s.x + k1 * c1.x + k2 * c2.x + k3 * p.x, k0 * s.y + k1 * c1.y + k2 * c2.y + k3 * p.y});
    }
    return *this;
}

Path& Path::Close() {
    // A drawn contour keeps its own orientation, so glyph holes stay holes.
    if (open_.size() >= 3) contours_.push_back(open_);
    open_.clear();
    return *this;
}

Path& Path::Polygon(const std::vector<Vec2>& pts, bool hole) {
    AddContour(pts, hole);
    return *this;
}

Path& Path::Rect(float x, float y, float w, float h, bool hole) {
    AddContour({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, hole);
    return *this;
}

Path& Path::RoundRect(float x, float y, float w, float h, float r, bool hole) {
    // The radius is capped at half the shorter side. A zero or negative radius falls back to a
    // sharp rectangle.
    r = std::min(r, std::min(w, h) * 0.5f);
    if (r <= 0) return Rect(x, y, w, h, hole);
    Contour c;
    // Each corner gets a quarter of a full circle's step count, at least 4.
    int n = std::max(4, CircleSteps(r) / 4);
    // Corners in order: top-right, bottom-right, bottom-left, top-left. Corner k sweeps from 90k
    // to 90k+90 degrees, so the arcs join into one clockwise outline, and the straight sides come
    // from the gaps between arc ends.
    const Vec2 centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= n; ++i)
            c.push_back(OnCircle(centres[k].x, centres[k].y, r, 90.0f * k + 90.0f * i / n));
    AddContour(std::move(c), hole);
    return *this;
}

Path& Path::Circle(float cx, float cy, float r, bool hole) {
    return Ellipse(cx, cy, r, r, hole);
}

Path& Path::Ellipse(float cx, float cy, float rx, float ry, bool hole) {
    Contour c;
    // The step count comes from the larger radius so the flatter side is not undersampled. The n
    // points start at the top and go clockwise; the last one is not repeated because contours
    // wrap.
    int n = CircleSteps(std::max(rx, ry));
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * i / n;
        c.push_back({cx + std::sin(a) * rx, cy - std::cos(a) * ry});
    }
    AddContour(std::move(c), hole);
    return *this;
}

Path& Path::Ring(float cx, float cy, float r0, float r1) {
    // The outer disc is solid and the inner disc is a hole, so the winding cancels to zero inside
    // r0.
    Circle(cx, cy, r1);
    return Circle(cx, cy, r0, true);
}

Path& Path::ArcBand(float cx, float cy, float r0, float r1, float a0, float a1) {
    Contour c;
    // The step count is the full-circle count scaled by the swept fraction, at least 2. For
    // example, r1 = 20 gives 62 full-circle steps, and a 90 degree sweep gives int(15.5) = 15
    // steps.
    int n = std::max(2, int(CircleSteps(r1) * std::fabs(a1 - a0) / 360.0f));
    // The outer arc runs from a0 to a1 and the inner arc back from a1 to a0, which closes the
    // band. With r0 = 0 the inner points collapse to the centre and the band becomes a pie slice.
    for (int i = 0; i <= n; ++i)
        c.push_back(OnCircle(cx, cy, r1, a0 + (a1 - a0) * i / n));
    for (int i = n; i >= 0; --i)
        c.push_back(OnCircle(cx, cy, r0, a0 + (a1 - a0) * i / n));
    AddContour(std::move(c), false);
    return *this;
}

Path& Path::Star(float cx, float cy, int n, float rOuter, float rInner, float degrees) {
    // Holds 2n points alternating outer and inner radius, each 180/n degrees apart, starting with
    // an outer point at `degrees`. For example, n = 5 gives 10 points 36 degrees apart.
    Contour c;
    for (int i = 0; i < 2 * n; ++i)
        c.push_back(OnCircle(cx, cy, (i % 2) ? rInner : rOuter, degrees + 180.0f * i / n));
    AddContour(std::move(c), false);
    return *this;
}

Path& Path::Regular(float cx, float cy, int n, float r, float degrees) {
    Contour c;
    for (int i = 0; i < n; ++i)
        c.push_back(OnCircle(cx, cy, r, degrees + 360.0f * i / n));
    AddContour(std::move(c), false);
    return *this;
}

Path& Path::Stroke(const std::vector<Vec2>& pts, float width, bool closed) {
    float h = width * 0.5f;
    size_t n = pts.size();
    // When closed, one extra segment runs from the last point back to the first.
    size_t segs = closed ? n : n - 1;
    // The n >= 2 test stops the loop before any indexing when there are 0 or 1 points.
    for (size_t i = 0; n >= 2 && i < segs; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % n];
        float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // Zero-length segments have no direction for a normal and are skipped; the circles below
        // still cover their points.
        if (len < 1e-6f) continue;
        // The unit perpendicular scaled to half the width, so each segment becomes a rectangle
        // exactly `width` wide.
        Vec2 nrm{-dy / len * h, dx / len * h};
        AddContour({a + nrm, b + nrm, b - nrm, a - nrm}, false);
    }
    // A disc at every point gives round joins and caps. A single point still draws a dot. All
    // pieces are positive, so overlaps merge.
    for (const Vec2& p : pts)
        Circle(p.x, p.y, h);
    return *this;
}

Path& Path::Outline(const Path& shape, float width) {
    // Each contour is stroked as a closed loop, so the band straddles the edge: half the width
    // lies inside and half outside.
    for (const Contour& c : shape.contours_)
        Stroke(c, width, true);
    return *this;
}

Path& Path::Add(const Path& other, const Xform& t) {
    // A negative determinant means the transform mirrors, which flips the sign of every contour's
    // area.
    bool flips = t.a * t.d - t.b * t.c < 0;
    // The contour is taken by value, so the source path's points are left untouched.
    for (Contour c : other.contours_) {
        for (Vec2& p : c)
            p = t.Apply(p);
        // A mirroring transform turns every contour around; turn it back so holes stay holes.
        if (flips) std::reverse(c.begin(), c.end());
        contours_.push_back(std::move(c));
    }
    return *this;
}

Path Path::Transformed(const Xform& t) const {
    Path p;
    p.Add(*this, t);
    return p;
}

Path Path::Reversed() const {
    Path p = *this;
    for (Contour& c : p.contours_)
        std::reverse(c.begin(), c.end());
    return p;
}

Path Path::Normalized() const {
    // Only the sum of the areas is checked. When it is negative, every contour is reversed
    // together, so holes that run against the outer outline keep their relative orientation.
    float total = 0;
    for (const Contour& c : contours_)
        total += SignedArea(c);
    return total < 0 ? Reversed() : *this;
}

namespace {

// One non-horizontal polygon edge, stored top to bottom: y0 < y1, x0 is the x at y0, slope is
// dx/dy, and dir is +1 if the contour ran downward along it, -1 if upward.
struct Edge {
    float y0, y1, x0, slope;
    int dir;
};

struct Crossing {
    float x;
    int dir;
    bool operator<(const Crossing& o) const { return x < o.x; }
};

// Adds the span [xa, xb) to the row's coverage, exactly at both ends.
void AddSpan(std::vector<float>& acc, int bx0, float xa, float xb, float weight) {
    // The span is first clipped to the mask's columns [bx0, bx0 + w). For example, with bx0 = 0,
    // xa = 2.25, xb = 4.5 and weight 1/8, pixel 2 gets 0.75/8, pixel 3 gets 1/8, and pixel 4 gets
    // 0.5/8.
    int w = int(acc.size());
    xa = std::max(xa, float(bx0));
    xb = std::min(xb, float(bx0 + w));
    if (xb <= xa) return;
    int ia = int(std::floor(xa)), ib = int(std::floor(xb));
    if (ia == ib) {
        acc[ia - bx0] += (xb - xa) * weight;
        return;
    }
    acc[ia - bx0] += (ia + 1 - xa) * weight;
    for (int i = ia + 1; i < ib; ++i)
        acc[i - bx0] += weight;
    // When xb is exactly the right clip edge, ib falls one past the row, and its share would be
    // zero anyway.
    if (ib - bx0 < w) acc[ib - bx0] += (xb - ib) * weight;
}

} // namespace

// Every contour wraps from its last point to its first. Horizontal edges never cross a sample
// line, so they add no edge but still widen the bounding box. The mask covers that box, grown by
// one on the right and bottom and clipped to the canvas.
Mask Rasterize(const Path& path, int width, int height) {
    Mask m;
    std::vector<Edge> edges;
    float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
    for (const Path::Contour& c : path.Contours()) {
        for (size_t i = 0; i < c.size(); ++i) {
            Vec2 a = c[i], b = c[(i + 1) % c.size()];
            minx = std::min(minx, a.x);
            maxx = std::max(maxx, a.x);
            miny = std::min(miny, a.y);
            maxy = std::max(maxy, a.y);
            if (a.y == b.y) continue;
            int dir = b.y > a.y ? 1 : -1;
            if (dir < 0) std::swap(a, b);
            edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), dir});
        }
    }
    // A path with no usable edges (empty, or all horizontal) yields a 0 x 0 mask.
    if (edges.empty()) return m;
    m.x0 = std::clamp(int(std::floor(minx)), 0, width);
    m.y0 = std::clamp(int(std::floor(miny)), 0, height);
    int x1 = std::clamp(int(std::ceil(maxx)) + 1, 0, width);
    int y1 = std::clamp(int(std::ceil(maxy)) + 1, 0, height);
    m.w = x1 - m.x0;
    m.h = y1 - m.y0;
    // The box lies wholly outside the canvas, so nothing is drawn.
    if (m.w <= 0 || m.h <= 0) {
        m.w = m.h = 0;
        return m;
    }
    m.cov.assign(size_t(m.w) * m.h, 0.0f);
    // Sorting by top lets the row loop add edges with a single forward cursor.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    std::vector<const Edge*> active;
    std::vector<Crossing> xs;
    std::vector<float> acc(m.w);
    size_t next = 0;
    for (int py = m.y0; py < y1; ++py) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        float rowBottom = py + 1.0f;
        // Activates every edge starting above this row's bottom, including edges that start
        // mid-row.
        while (next < edges.size() && edges[next].y0 < rowBottom)
            active.push_back(&edges[next++]);
        // Drops edges that end at or above this row's top.
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->y1 <= py; }),
                     active.end());
        for (int s = 0; s < kSubRows; ++s) {
            float y = py + (s + 0.5f) / kSubRows;
            xs.clear();
            for (const Edge* e : active)
                if (e->y0 <= y && y < e->y1) xs.push_back({e->x0 + (y - e->y0) * e->slope, e->dir});
            std::sort(xs.begin(), xs.end());
            int wind = 0;
            float start = 0;
            for (const Crossing& c : xs) {
                int before = wind;
                wind += c.dir;
                // Nonzero rule: a filled span opens when the winding leaves zero and closes when
                // it returns to zero, so overlapping positive shapes count once.
                if (before == 0 && wind != 0) start = c.x;
                if (before != 0 && wind == 0) AddSpan(acc, m.x0, start, c.x, 1.0f / kSubRows);
            }
        }
        float* row = &m.cov[size_t(py - m.y0) * m.w];
        for (int i = 0; i < m.w; ++i)
            row[i] = std::min(1.0f, acc[i]);
    }
    return m;
}

} // namespace datagen
