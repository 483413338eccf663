// 520/menu.png, four 1024 x 1024 frames.
//   0  the backdrop: a dusk sky over three ranges of hills. The play screen
//      draws it side by side every 1024 units while it scrolls, so everything
//      in it repeats every 1024 pixels across (hill lines are sums of whole
//      waves, and anything near an edge is drawn again one width over).
//   1  title scene, front layer (slides up from below): the ground and the
//      bird on its perch.
//   2  title scene, middle layer (slides in from the left): floating islands
//      with the play field's blocks.
//   3  not drawn by the game; left empty.
// The title scene is drawn at 0.85 over the whole screen; its middle (logo
// and menu text) is kept clear.
#include "tools/art.h"
#include "tools/images.h"

#include <cmath>
#include <vector>

namespace datagen {

using namespace pal;

namespace {

constexpr float kTau = 6.28318530f;
constexpr int kSize = 1024;

struct Wave {
    float amp;
    int freq; // whole waves per 1024 pixels, so the line repeats
    float phase;
};

float Skyline(float x, float base, const std::vector<Wave>& waves) {
    float y = base;
    for (const Wave& w : waves)
        y -= w.amp * std::sin(kTau * w.freq * x / kSize + w.phase);
    return y;
}

// The area below a skyline, a little wider than the frame so its edges stay crisp.
Path Ground(float base, const std::vector<Wave>& waves, float bottom = kSize + 8) {
    std::vector<Vec2> pts;
    for (float x = -16; x <= kSize + 16; x += 4)
        pts.push_back({x, Skyline(x, base, waves)});
    pts.push_back({kSize + 16.0f, bottom});
    pts.push_back({-16.0f, bottom});
    Path p;
    p.Polygon(pts);
    return p;
}

// Draws a shape at x and again one width to either side, so it wraps.
void Wrapped(const Path& p, const std::function<void(const Path&)>& fill) {
    for (int k = -1; k <= 1; ++k)
        fill(p.Transformed(Xform::Translate(float(k * kSize), 0)));
}

Color SkyAt(float y) {
    struct Stop {
        float y;
        Color c;
    };
    const Stop stops[] = {{0, kNight},
                          {360, kDeep},
                          {560, Mix(kDusk, kViolet, 0.6f)},
                          {700, Mix(kViolet, kPeach, 0.55f)},
                          {820, Mix(kViolet, kPeach, 0.7f)}};
    if (y <= stops[0].y) return stops[0].c;
    for (size_t i = 1; i < sizeof stops / sizeof stops[0]; ++i)
        if (y < stops[i].y)
            return Mix(stops[i - 1].c, stops[i].c, (y - stops[i - 1].y) / (stops[i].y - stops[i - 1].y));
    return stops[4].c;
}

Path Cloud(float cx, float cy, float w, Rng& rng) {
    Path p;
    int n = 5 + int(rng.Next() * 3);
    for (int i = 0; i < n; ++i) {
        float t = (i + 0.5f) / n;
        float r = w * (0.10f + 0.10f * std::sin(t * 3.14159f)) * rng.Range(0.8f, 1.2f);
        p.Circle(cx - w / 2 + t * w, cy - r * 0.5f, r);
    }
    p.RoundRect(cx - w / 2, cy - w * 0.06f, w, w * 0.12f, w * 0.06f);
    return p;
}

void Tree(Path& p, float x, float ground, float h) {
    p.Rect(x - h * 0.06f, ground - h * 0.5f, h * 0.12f, h * 0.5f + 6);
    p.Circle(x, ground - h * 0.62f, h * 0.30f);
    p.Circle(x - h * 0.18f, ground - h * 0.45f, h * 0.22f);
    p.Circle(x + h * 0.2f, ground - h * 0.47f, h * 0.21f);
}

void Backdrop(Canvas& c) {
    Path sky;
    sky.Rect(0, 0, kSize, kSize);
    c.Fill(sky, [](float, float y) { return SkyAt(y); });

    // Stars thin out toward the horizon.
    Rng rng(7);
    Path dots;
    std::vector<std::pair<Path, float>> twinkles;
    for (int i = 0; i < 170; ++i) {
        float x = rng.Next() * kSize, t = rng.Next(), y = 8 + 560 * t * t;
        float r = rng.Range(0.6f, 1.5f), a = rng.Range(0.35f, 0.95f) * (1 - t * 0.8f);
        Path s;
        if (i % 17 == 0)
            s.Star(x, y, 4, r * 3.2f, r * 0.7f);
        else
            s.Circle(x, y, r);
        Wrapped(s, [&](const Path& p) { c.Fill(p, WithAlpha(kCloud, a)); });
    }

    // The moon with a soft glow.
    Canvas glow(kSize, kSize);
    Path halo;
    halo.Circle(770, 240, 92);
    glow.Fill(halo, WithAlpha(kCloud, 0.30f));
    glow.Blur(22);
    c.Draw(glow, 0, 0);
    Path moon;
    moon.Circle(770, 240, 54);
    c.Fill(moon, RGradient(752, 222, 70, kWhite, kCream));
    Path craters;
    craters.Circle(752, 228, 11).Circle(790, 262, 8).Circle(784, 216, 5).Circle(758, 270, 6);
    c.Fill(craters, WithAlpha(Shade(kCream, 0.88f), 0.8f));

    // Clouds drifting low.
    Rng crng(21);
    const float clouds[][3] = {
        {120, 420, 230}, {430, 330, 170}, {640, 470, 260}, {930, 380, 200}, {300, 540, 300}};
    for (const auto& cl : clouds) {
        Path p = Cloud(cl[0], cl[1], cl[2], crng);
        Color col = WithAlpha(Mix(kHaze, kViolet, cl[1] > 500 ? 0.5f : 0.25f), 0.38f);
        Wrapped(p, [&](const Path& q) { c.Fill(q, col); });
    }

    // Far range, hazy.
    c.Fill(Ground(655, {{42, 2, 0.3f}, {26, 3, 1.7f}, {17, 5, 4.0f}, {8, 9, 2.2f}, {4, 14, 0.7f}}),
           Mix(kViolet, kHaze, 0.22f));
    Path mist;
    mist.Rect(0, 600, kSize, 200);
    c.Fill(mist, [](float, float y) {
        float t = (y - 600) / 200;
        return WithAlpha(kPeach, 0.22f * std::sin(t * 3.14159f));
    });

    // Middle hills with a line of round trees.
    std::vector<Wave> mid = {{30, 1, 2.0f}, {22, 4, 0.5f}, {10, 7, 1.0f}, {5, 11, 3.0f}};
    Path hills = Ground(770, mid);
    Rng trng(33);
    for (int i = 0; i < 22; ++i) {
        float x = i * (kSize / 22.0f) + trng.Range(-12, 12), h = trng.Range(34, 62);
        Path t;
        Tree(t, x, Skyline(x, 770, mid) + 4, h);
        Wrapped(t, [&](const Path& q) { hills.Add(q); });
    }
    c.Fill(hills, VGradient(680, kDusk, 880, Shade(kDusk, 0.75f)));

    // Near ground, darkest, with grass tufts.
    std::vector<Wave> nearW = {{18, 2, 1.0f}, {12, 3, 2.5f}, {5, 8, 0.2f}};
    Path ground = Ground(885, nearW);
    for (int i = 0; i < 64; ++i) {
        float x = i * 16.0f + 6, y = Skyline(x, 885, nearW) + 2;
        ground.Polygon({{x - 5, y}, {x - 1, y - 9}, {x + 1, y}})
            .Polygon({{x, y}, {x + 4, y - 7}, {x + 6, y}});
    }
    c.Fill(ground, VGradient(840, Shade(kDeep, 1.1f), kSize, kNight));
}

// Front layer: the grassy ground and the bird standing on a perch.
void SceneFront(Canvas& c) {
    std::vector<Wave> w = {{14, 2, 0.8f}, {8, 5, 2.0f}};
    Path ground = Ground(752, w);
    FillOutlined(c, ground, VGradient(730, kLeaf, kSize, Shade(kTeal, 0.45f)), 5);
    Path rim;
    for (float x = -8; x < kSize + 8; x += 22) {
        float y = Skyline(x, 752, w);
        rim.Polygon({{x - 9, y + 4}, {x - 2, y - 14}, {x + 3, y + 4}})
            .Polygon({{x + 2, y + 4}, {x + 9, y - 10}, {x + 13, y + 4}});
    }
    c.Fill(rim, kLime);
    Rng rng(5);
    const Color petals[4] = {kSun, kCoral, kCloud, kAmber};
    for (int i = 0; i < 26; ++i) {
        float x = rng.Range(10, 1014), y = Skyline(x, 752, w) + rng.Range(14, 110);
        Path f;
        f.Star(x, y, 5, 7, 3.5f, rng.Range(0, 72));
        FillOutlined(c, f, petals[i % 4], 2);
        Path mid;
        mid.Circle(x, y, 2.2f);
        c.Fill(mid, kAmber);
    }

    // A post with a perch ledge, and the bird on it.
    float px = 790, top = 650;
    Path post;
    post.RoundRect(px - 14, top + 30, 28, 100, 6);
    FillOutlined(c, post, VGradient(top, Shade(kWood, 1.2f), top + 130, Shade(kWood, 0.7f)), 5);
    for (int i = 0; i < 4; ++i)
        DrawTile(c, 4, px - 72 + 48 * i, top + 2 + 48 * 0.35f, 3.0f);
    DrawBird(c, px, top - 8 * 8.5f, 8.5f, 0, false, true);
}

// Middle layer: floating islands carrying the play field's blocks.
void Island(Canvas& c, float cx, float top, float w) {
    Path rock;
    rock.MoveTo({cx - w / 2, top}).LineTo({cx + w / 2, top});
    rock.CubicTo({cx + w * 0.45f, top + w * 0.25f}, {cx + w * 0.15f, top + w * 0.35f}, {cx, top + w * 0.55f});
    rock.CubicTo({cx - w * 0.2f, top + w * 0.3f}, {cx - w * 0.45f, top + w * 0.25f}, {cx - w / 2, top});
    rock.Close();
    FillOutlined(c, rock.Normalized(), VGradient(top, kStone, top + w * 0.55f, Shade(kStone, 0.55f)), 5);
    Path grass;
    grass.RoundRect(cx - w / 2 - 6, top - 12, w + 12, 24, 12);
    FillOutlined(c, grass, VGradient(top - 12, kLime, top + 12, kLeaf), 5);
}

void SceneMiddle(Canvas& c) {
    Island(c, 120, 600, 250);
    DrawTile(c, 1, 70, 600 - 12 - 24, 3);
    DrawTile(c, 1, 118, 600 - 12 - 24, 3);
    DrawTile(c, 1, 94, 600 - 12 - 72, 3);
    Path trunk;
    trunk.RoundRect(180, 500, 14, 90, 5);
    FillOutlined(c, trunk, kWood, 4);
    Path crown;
    crown.Circle(187, 480, 44).Circle(160, 505, 30).Circle(214, 505, 30);
    FillOutlined(c, crown, VGradient(440, kLime, 540, kLeaf), 5);

    Island(c, 930, 420, 190);
    DrawTile(c, 2, 906, 420 - 12 - 24, 3);
    DrawTile(c, 2, 954, 420 - 12 - 24, 3);

    // A pair of hazard blocks with a spinner arm of sparks, low in the middle.
    DrawTile(c, 3, 560, 700, 3);
    DrawTile(c, 3, 608, 700, 3);
    for (int k = 1; k <= 3; ++k)
        DrawSpark(c, k % 6, 608 + 36 * k * 0.7f, 700 - 36 * k * 0.7f, 2.2f);

    // A perch floating on the left, below the island.
    DrawTile(c, 4, 60, 760, 3);
    DrawTile(c, 4, 108, 760, 3);
}

} // namespace

Canvas MakeMenu() {
    const ImageFile& f = *FindImage("520/menu.png");
    Canvas sheet = BlankFor(f.path);
    PaintFrame(sheet, f, 0, Backdrop);
    PaintFrame(sheet, f, 1, SceneFront);
    PaintFrame(sheet, f, 2, SceneMiddle);
    return sheet;
}

} // namespace datagen
