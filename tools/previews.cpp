// Screen mock-ups for the contact sheet: the pictures placed the way the
// game's screens place them (positions, scales and colours as the screens
// use them), so the art can be judged together rather than frame by frame.
#include "tools/art.h"
#include "tools/preview.h"

#include <cmath>

namespace datagen {

namespace {

// `pic` is null when the picture is not in the data folder.
struct Img {
    const Canvas* pic;
    const ImageFile* file;
};

Img Get(const DataImages& d, const char* path) {
    return {d.Get(path), FindImage(path)};
}

void Put(Canvas& dst, const Img& im, int frame, float x, float y, const DrawState& s = DrawState()) {
    // A missing picture is skipped, so a preview still renders from a partial data folder.
    if (im.pic) DrawFrame(dst, *im.pic, *im.file, frame, x, y, s);
}

// Sets a uniform scale, with the alpha stored in the tint's a channel and the tint's rgb kept.
DrawState Sized(float s, float alpha = 1, Color tint = {1, 1, 1, 1}) {
    DrawState st;
    st.sx = st.sy = s;
    st.tint = {tint.r, tint.g, tint.b, alpha};
    return st;
}

void Text(Canvas& dst, const DataImages& d, float x, float y, const std::string& s, float ax, float ay,
          const DrawState& st) {
    // Nothing is drawn when the font picture is not loaded.
    if (const Canvas* font = d.Get("common/bandwidth.png")) DrawText(dst, *font, x, y, s, ax, ay, st);
}

void FillRect(Canvas& c, float x, float y, float w, float h, Color col) {
    Path p;
    p.Rect(x, y, w, h);
    c.Fill(p, col);
}

// Channels are given on a 0 to 255 scale; alpha is already 0 to 1.
Color Rgb(float r, float g, float b, float a = 1) {
    return {r / 255, g / 255, b / 255, a};
}

// The framework's colour presets (factors of 255 times a brightness).
Color Ink(int preset, float bright) {
    // A preset outside 1 to 9 falls back to row 0, a grey. Each channel is capped at 1. For
    // example, Ink(3, 1.25) gives {1, 1, 0.125}.
    static const float f[10][3] = {{0.3f, 0.3f, 0.3f}, {1, 0.1f, 0.1f}, {1, 0.5f, 0.1f}, {1, 1, 0.1f},
                                   {0.1f, 1, 0.1f},    {0.1f, 1, 1},    {0.1f, 0.1f, 1}, {0.5f, 0.1f, 1},
                                   {1, 0.1f, 0.5f},    {1, 1, 1}};
    const float* k = f[(preset >= 1 && preset <= 9) ? preset : 0];
    return {std::min(1.0f, bright * k[0]), std::min(1.0f, bright * k[1]), std::min(1.0f, bright * k[2]), 1};
}

} // namespace

Canvas PreviewGame(const DataImages& d, int w, int h) {
    Canvas c(w, h);
    c.Clear(Rgb(0, 0, 0));
    Img menu = Get(d, "520/menu.png"), gfx = Get(d, "520/gfx.png"), icons = Get(d, "common/icons.png");
    // Offsets 0, 1024 and 2048 put three copies of the backdrop frame centred at x = -724, 300 and
    // 1324.
    for (int off = 0; off < 3072; off += 1024)
        Put(c, menu, 0, float(off % 3072 - 1024) + 300, h / 2);

    // A small hand-made level: ceiling, bars, blocks, the active and a visited perch.
    const int W = 50, H = 25;
    // Centres the 51-tile-wide grid (columns 0 to W) horizontally and puts the bottom row H 8
    // units above the canvas bottom. Frames are drawn centred, so each tile is placed by its
    // centre.
    float ox = w / 2 - W * 16 * 0.5f + 8, oy = h - 16 * H - 8;
    auto tile = [&](int x, int y, int type, float alpha = 1) {
        // Tile type t is drawn as gfx frame t + 11.
        Put(c, gfx, type + 11, ox + 16 * x, oy + 16 * y, Sized(1, alpha));
    };
    // Row 0 is a ceiling of type 3 across the whole width.
    for (int x = 0; x <= W; ++x)
        tile(x, 0, 3);
    // Rows 22 to 25 form the floor: type 1 in columns 0 to 2 on the left and type 2 in columns 47
    // to 50 on the right.
    for (int y = 22; y <= H; ++y) {
        for (int x = 0; x < 3; ++x)
            tile(x, y, 1);
        for (int x = 47; x <= W; ++x)
            tile(x, y, 2);
    }
    for (int x = 12; x <= 17; ++x)
        tile(x, 9, 3);
    for (int y = 12; y <= 17; ++y)
        tile(30, y, 3);
    const int singles[][2] = {{8, 5}, {22, 16}, {26, 4}, {38, 8}, {41, 19}, {44, 3}, {19, 21}};
    for (const auto& s : singles)
        tile(s[0], s[1], 3);
    tile(9, 18, 5);
    tile(10, 18, 5);
    tile(24, 12, 4);
    tile(25, 12, 4);

    // A spinner: sparks along an arm, then the additive glow pass.
    float sx = ox + 16 * 35, sy = oy + 16 * 16;
    // Pass 0 draws eight sparks normally at 0.75 alpha. Pass 1 redraws them additively at double
    // size and half alpha as a glow.
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k <= 7; ++k) {
            // The arm is fixed at 50 degrees, measured like the path helpers' angles (0 = up,
            // clockwise). Sparks sit 12 units apart, each turned 37 degrees more, and cycle
            // through frames 18 to 23.
            float a = 50 * 3.14159265f / 180;
            DrawState st = Sized(pass ? 2 : 1, pass ? 0.5f : 0.75f);
            st.additive = pass == 1;
            st.rot = k * 37.0f;
            Put(c, gfx, 18 + k % 6, sx + std::sin(a) * 12 * k, sy - std::cos(a) * 12 * k, st);
        }
    // The comet coming in from the right.
    const float cometAlpha[5] = {1, 0.9f, 0.75f, 0.5f, 0.2f};
    // Five sparks 8 units apart starting at x = 620 fade by cometAlpha. Their frames 18 + (5k mod
    // 6) run 18, 23, 22, 21, 20.
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < 5; ++k) {
            DrawState st = Sized(pass ? 1.5f : 1, cometAlpha[k]);
            st.additive = pass == 1;
            st.rot = k * 71.0f;
            Put(c, gfx, 18 + (k * 5) % 6, 620 + 8 * k, oy + 16 * 14, st);
        }

    // The bird standing on the start block with its rising ring, and one in flight.
    float bx = ox + 16 * 1, by = oy + 16 * 21;
    // Column 1, row 21 is the tile just above the left floor block.
    Put(c, gfx, 0, bx, by);
    // Each ring grows and fades with its height z: z = 0.3 gives scale 1.6, alpha 1, 2.8 units up;
    // z = 0.9 gives scale 2.8, alpha 0.85, 12.4 units up.
    for (float z : {0.3f, 0.9f})
        Put(c, gfx, 5, bx, by + 2 - 16 * z, Sized(2 * z + 1, std::min(1.0f, 1.75f - z)));
    DrawState mirrored;
    // A scale of -1 on x mirrors the bird horizontally.
    mirrored.sx = -1;
    Put(c, gfx, 2, ox + 16 * 20.4f, oy + 16 * 13.3f, mirrored);
    Put(c, gfx, 9, ox + 16 * 27.0f, oy + 16 * 6.3f);

    // The red band marking the drop.
    for (int off = -128; off <= w + 128; off += 8) {
        // Strips 8 wide run from 128 past the left edge to 128 past the right. Their alpha follows
        // sin(3·off°) and their top bobs by up to 4 units with sin(2·off°). For example, off = 30
        // gives alpha 1.1, clamped to 1, and a top at h - 0.54. The 160-unit height runs past the
        // bottom and is clipped by rasterization.
        float a = std::clamp(std::sin((3 * off) * 3.14159265f / 180) * 0.25f + 0.85f, 0.0f, 1.0f);
        FillRect(c, off, h - 4 + std::sin(2 * off * 3.14159265f / 180) * 4, 8, 160, Rgb(255, 0, 0, a));
    }
    // Bonus, lives and the score line.
    Text(c, d, w - 32, 36, "Bonus", 1, 1, Sized(0.25f));
    // The HUD text uses ax = ay = 1, so each string is centred on its point.
    Text(c, d, w - 32, 24, "31", 1, 1, Sized(0.5f));
    // Three icon-frame-8 marks, 24 apart, right of centre.
    for (int i = 0; i < 3; ++i)
        Put(c, icons, 8, w / 2 + 224 + 24 * i, 24, Sized(0.25f, 0.75f));
    Text(c, d, w / 2, 16, "1285", 1, 1, Sized(0.75f, 0.75f, Rgb(100, 255, 100)));
    Text(c, d, w / 2 + 128, 24, "1340", 1, 1, Sized(0.35f, 0.75f, Rgb(255, 255, 100)));
    Text(c, d, w / 2 + 128, 8, "2nd", 1, 1, Sized(0.35f, 0.75f, Rgb(255, 180, 100)));
    Text(c, d, w / 2 - 128, 24, "2210", 1, 1, Sized(0.35f, 0.75f, Rgb(255, 255, 100)));
    Text(c, d, w / 2 - 128, 8, "Skylark", 1, 1, Sized(0.35f, 0.75f, Rgb(255, 180, 100)));
    Put(c, icons, 0, 24, 24, Sized(0.4f, 0.5f));
    return c;
}

// The loading screen is a 32 x 32 grid of logo frames (frame col + 32·row) at half size.
Canvas PreviewLoading(const DataImages& d, int w, int h) {
    Canvas c(w, h);
    c.Clear(Rgb(180, 160, 120));
    // 239.85 is 15 x 15.99, so tile 15 of each row and column sits on the canvas centre; the
    // spacing is just under 16.
    Img logo = Get(d, "common/ZAMPLogo.png");
    // Tiles settled: 32 x 32 frames at half size, 15.99 apart.
    for (int r = 0; r < 32; ++r)
        for (int col = 0; col < 32; ++col)
            Put(c, logo, col + 32 * r, col * 15.99f + (w / 2 - 239.85f), r * 15.99f + (h / 2 - 239.85f),
                Sized(0.5f));
    Text(c, d, w / 2, h - 64, "..Loading..", 1, 1, Sized(1));
    return c;
}

// Menu frames 0, 2 and 1 are layered at the centre in that order, all at 0.85 scale.
Canvas PreviewMenu(const DataImages& d, int w, int h) {
    Canvas c(w, h);
    c.Clear(Rgb(80, 140, 80));
    Img menu = Get(d, "520/menu.png"), logo = Get(d, "520/logo.png"), icons = Get(d, "common/icons.png");
    Img board = Get(d, "common/scoreboard.png"), stars = Get(d, "common/parts_stars.png");
    Put(c, menu, 0, w / 2, h / 2, Sized(0.85f));
    Put(c, menu, 2, w / 2, h / 2, Sized(0.85f));
    Put(c, menu, 1, w / 2, h / 2, Sized(0.85f));
    const char* items[3] = {"Easy", "Normal", "Hard"};
    // Items start 144 above the bottom, 48 apart, left-aligned at a quarter width and centred
    // vertically; the middle item gets a "> " prefix.
    for (int j = 0; j < 3; ++j)
        Text(c, d, w * 0.25f, h - 48 * 3 + 48 * j, j == 1 ? std::string("> ") + items[j] : items[j], 0, 1,
             Sized(1));
    Put(c, icons, 11, 64, 64, Sized(1, 0.75f));
    Put(c, logo, 0, w / 2, 16 * 8, Sized(0.4f));
    Put(c, icons, 10, w - 64, 48);
    // The local score board, moved from its place at the right edge (W + 64, H - 190) to show it whole.
    float bx = w - 130, by = h - 120, e = by - 96;
    Put(c, board, 0, bx, by);
    Text(c, d, bx - 64, e, "Top 5", 1, 1, Sized(0.5f));
    // Each score is padded with leading spaces to eight characters.
    const char* rows[5] = {"    2210", "    1340", "     905", "     410", "      85"};
    for (int i = 0; i < 5; ++i)
        Text(c, d, bx - 56, e + 40 + 28 * i, rows[i], 1, 1, Sized(0.5f));
    // These equal Ink presets 1 to 5 at brightness 1; for example, 25.5/255 is the 0.1 factor.
    const Color starCol[5] = {Rgb(255, 25.5f, 25.5f), Rgb(255, 127.5f, 25.5f), Rgb(255, 255, 25.5f),
                              Rgb(25.5f, 255, 25.5f), Rgb(25.5f, 255, 255)};
    const float runs[5] = {0.4f, 0.9f, 0.2f, 0.6f, 1.0f};
    // Star i is raised runs[i]·40 above by + 112 and turned 15·i degrees.
    for (int i = 0; i < 5; ++i) {
        DrawState st = Sized(0.4f, 1, starCol[i]);
        st.rot = 15.0f * i;
        Put(c, stars, 0, bx - 100 + 22 * i, by + 112 - runs[i] * 40, st);
    }
    return c;
}

Canvas PreviewOptions(const DataImages& d, int w, int h) {
    Canvas c(w, h);
    // The rotating background colour at one moment, and the tile at alpha 0.2.
    float hue = 200 * 3.14159265f / 180;
    // The three channels use offsets of 0, 120 and 240 degrees. Subtracting 0.6 darkens them and
    // clamps many to 0: at hue 200, chan(0) = 0, chan(2.0944) is about 72, and chan(4.1888) = 0,
    // giving a dark green.
    auto chan = [&](float off) {
        return std::clamp(255 * (std::cos(hue + off) * 0.5f + 0.5f - 0.6f), 0.0f, 255.0f);
    };
    c.Clear(Rgb(chan(0), chan(2.0944f), chan(4.1888f)));
    Img opt = Get(d, "common/options.png");
    float o = 23;
    // Tiles 64 apart are shifted right and up by o; starting at column -1 covers the strip that
    // the shift uncovers on the left.
    for (int i = -1; i <= 14; ++i)
        for (int j = 0; j <= 14; ++j)
            Put(c, opt, 48, 64 * i + o, 64 * j - o, Sized(1, 0.2f));
    struct Row {
        const char* label;
        int icon, value, range;
    };
    const Row rows[4] = {
        {"Back", 0, 0, 0}, {"Fullscreen [F11]", 3, 0, 0}, {"SFX", 1, 8, 10}, {"Music", 2, 6, 10}};
    const int selected = 2;
    for (int i = 0; i < 4; ++i) {
        float y = 70 + 116 * i;
        bool sel = i == selected;
        // Row i uses Ink preset i + 1. The selected row is brighter and more opaque: for example,
        // row 2 gets {1, 1, 0.125} at alpha 0.75, and the others get brightness 0.6 at alpha 0.5.
        Color panel = WithAlpha(Ink(i % 9 + 1, sel ? 1.25f : 0.6f), sel ? 0.75f : 0.5f);
        FillRect(c, w / 2 - 210, y - 34, 420, 68, panel);
        // The icon well is inset one unit from the panel's top-left corner, and its icon is drawn
        // at its centre.
        FillRect(c, w / 2 - 209, y - 33, 66, 66, Rgb(0, 0, 0, 0.5f));
        Put(c, opt, rows[i].icon, w / 2 - 177, y);
        // With ax = ay = 0 the label's top-left sits 10 units above the panel.
        Text(c, d, w / 2 - 206, y - 44, rows[i].label, 0, 0, Sized(0.5f));
        if (rows[i].range == 10)
            for (int k = 0; k <= 10; ++k) {
                float x = w / 2 + 22 * k - 88;
                bool cur = k == rows[i].value;
                // Eleven marks 22 apart. The current value is drawn as "#" at y + 2; the others
                // are dots raised 2k units, so they climb from left to right.
                Text(c, d, x, cur ? y + 2 : y - 2 * k + 2, cur ? "#" : ".", 1, 1, Sized(1));
            }
    }
    return c;
}

Canvas PreviewText(const DataImages& d, int w, int h) {
    Canvas c(w, h);
    c.Clear(pal::kDeep);
    // The right half uses the loading screen's sand colour, so every line is checked on a dark and
    // a light ground.
    FillRect(c, w / 2, 0, w / 2, h, Rgb(180, 160, 120));
    const float scales[5] = {0.25f, 0.35f, 0.5f, 0.75f, 1.25f};
    const char* lines[5] = {"Bonus  Top 5  Plays : 12  1st 2nd 3rd 4th 5th  Online",
                            "Next place  0123456789  Skylark  Well Done!",
                            "Start Game  Name - Player  Options  Credits  Quit", "Easy  Normal  Hard  > Back",
                            "Enter Your Name"};
    float y = 14;
    for (int i = 0; i < 5; ++i) {
        float s = scales[i];
        // Half of the scaled 44-unit line height plus 8 is added before and after each vertically
        // centred line. For example, scale 0.5 moves y by 19 on each side.
        y += 44 * s * 0.5f + 8;
        Text(c, d, 12, y, lines[i], 0, 1, Sized(s));
        Text(c, d, w / 2 + 12, y, lines[i], 0, 1, Sized(s));
        y += 44 * s * 0.5f + 8;
    }
    y += 20;
    const std::string all =
        " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    Text(c, d, 12, y, all, 0, 1, Sized(0.5f));
    Text(c, d, w / 2 + 12, y, all, 0, 1, Sized(0.5f));
    y += 40;
    // Byte 172 is the marker DrawText reads as "draw the icon for the next letter"; every letter
    // used below has its own case in IconFrame.
    const std::string i = "\xac";
    const std::string icons = "Flap " + i + "J  Back " + i + "K  " + i + "L " + i + "I " + i + "U " + i +
                              "O  Pause " + i + "Q  Start " + i + "E  " + i + "F " + i + "W " + i + "S " + i +
                              "A " + i + "D";
    Text(c, d, 12, y, icons, 0, 1, Sized(0.75f));
    return c;
}

} // namespace datagen
