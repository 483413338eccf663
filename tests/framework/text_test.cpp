// Bitmap-font text: measurement, anchoring, icons, line breaks, and bb_zamp_rstr.
#include "tests/framework/zamp_fakes.h"

using namespace zamp_test;

namespace {

class Text : public ZampTest {
protected:
    void SetUp() override {
        ZampTest::SetUp();
        bb_zamp_ZAMP_Font = 99;
        bb_zamp_ZAMP_ImgD[99] = 128;
    }
    // The glyphs written, as (frame, x, y).
    struct Glyph {
        int frame;
        float x, y;
    };
    static std::vector<Glyph> Glyphs() {
        std::vector<Glyph> out;
        for (int i = 0; i < bb_zamp_Sprtup; ++i) {
            const float* r = Record(i);
            EXPECT_EQ(r[9], kZampCmdImage);
            EXPECT_EQ(r[10], 99);
            out.push_back({static_cast<int>(r[13]), r[11], r[12]});
        }
        return out;
    }
};

String S(const char* s) {
    return String(s);
}

TEST_F(Text, WidthCountsTheLeadingSpaceButNotTheLastAdvance) {
    struct Case {
        const char* text;
        float size;
        int width;
    } cases[] = {
        {"AB", 1, 24 + 22},    // space and A; B's advance is not counted
        {"A", 1, 24},          // only the space
        {"", 1, 0},            // the space is the last character
        {"il", 1, 24 + 11},    // kerned letters
        {"AB", 0.7f, 16 + 15}, // truncated after each addition: 16.8 -> 16, 31.4 -> 31
        {"AB", 0.5f, 12 + 11},
    };
    for (const Case& c : cases) {
        bb_zamp_SetSize(c.size);
        EXPECT_EQ(zamp_TextWidth(S(c.text)), c.width) << c.text << " at " << c.size;
    }
}

TEST_F(Text, IconsMeasureThirtyAndSwallowTheirLetter) {
    String icon = String::FromChar(172) + S("J");
    EXPECT_EQ(zamp_TextWidth(icon + S("A")), 24 + 30);
    // The mark is not the last character, so its advance counts even at the end.
    EXPECT_EQ(zamp_TextWidth(S("A") + icon), 24 + 22 + 30);
}

TEST_F(Text, AnchorsPlaceTheText) {
    struct Case {
        float ax, ay;
        float firstX, y;
    } cases[] = {
        {0, 1, 400 + 24, 300},      // x at the left edge (the leading space sits there)
        {1, 1, 400 - 23 + 24, 300}, // centred on the measured width 46
        {2, 1, 400 - 46 + 24, 300}, // right edge
        {0, 0, 400 + 24, 322},      // y at the top of a 44-pixel line
        {0, 2, 400 + 24, 278},      // y at the bottom
    };
    for (const Case& c : cases) {
        bb_zamp_Sprtup = 0;
        float end = bb_zamp_Text(400, 300, S("AB"), c.ax, c.ay, 0, 0);
        std::vector<Glyph> g = Glyphs();
        ASSERT_EQ(g.size(), 2u);
        EXPECT_EQ(g[0].frame, 'A' - 32);
        EXPECT_FLOAT_EQ(g[0].x, c.firstX) << c.ax;
        EXPECT_NEAR(g[0].y, c.y, 1e-3f) << c.ay;
        EXPECT_EQ(g[1].frame, 'B' - 32);
        EXPECT_FLOAT_EQ(g[1].x, c.firstX + 22);
        EXPECT_FLOAT_EQ(end, c.firstX + 44);
    }
}

TEST_F(Text, SizeScalesTheAdvances) {
    bb_zamp_SetSize(0.5f);
    bb_zamp_Text(100, 100, S("AB"), 0, 1, 0, 0);
    std::vector<Glyph> g = Glyphs();
    ASSERT_EQ(g.size(), 2u);
    EXPECT_FLOAT_EQ(g[0].x, 112);
    EXPECT_FLOAT_EQ(g[1].x, 123);
    EXPECT_FLOAT_EQ(Record(0)[4], 0.5f); // glyphs carry the size
}

TEST_F(Text, IconCodesPickTheirFrames) {
    struct Case {
        char letter;
        int method, clock;
        int frame;
    } cases[] = {
        {'J', 0, 0, 96 + 16}, // keyboard icons sit 16 frames on
        {'J', 1, 100, 109},   // pad icons blink for 200 ms of every 500
        {'J', 1, 300, 96},    {'A', 1, 650, 104}, {'E', 1, 100, 103}, // no blink frame
        {'Q', 2, 100, 102},   {'Z', 1, 100, 'Z'},                     // any other letter: its own code
    };
    for (const Case& c : cases) {
        bb_zamp_Sprtup = 0;
        bb_zamp_KeyPadMouse = c.method;
        machine.clock = c.clock;
        float end =
            bb_zamp_Text(100, 100, String::FromChar(172) + String::FromChar(c.letter) + S("A"), 0, 1, 0, 0);
        std::vector<Glyph> g = Glyphs();
        ASSERT_EQ(g.size(), 2u) << c.letter;
        EXPECT_EQ(g[0].frame, c.frame) << c.letter << " method " << c.method;
        EXPECT_FLOAT_EQ(g[0].x, 124);
        EXPECT_FLOAT_EQ(g[1].x, 124 + 56); // an icon advances 56
        EXPECT_FLOAT_EQ(end, 124 + 56 + 22);
    }
}

TEST_F(Text, BackslashNStartsANewLine) {
    bb_zamp_Text(100, 100, S("A\\nBC"), 0, 1, 0, 0);
    std::vector<Glyph> g = Glyphs();
    ASSERT_EQ(g.size(), 3u);
    EXPECT_FLOAT_EQ(g[0].x, 124);
    // The backslash's offset is 22 - 28: the line starts 38 units right of the start and 38 below.
    EXPECT_NEAR(g[1].x, 138, 1e-3f);
    EXPECT_NEAR(g[1].y, 138, 1e-3f);
    EXPECT_EQ(g[1].frame, 'B' - 32);
    EXPECT_NEAR(g[2].x, 160, 1e-3f);
    bb_zamp_Sprtup = 0;
    bb_zamp_Text(100, 100, S("A\\nB\\nC"), 0, 1, 0, 0);
    EXPECT_NEAR(Glyphs()[2].y, 100 + 76, 1e-3f);
}

TEST_F(Text, ZeroCodesAndHighCharacters) {
    const Char text[] = {'A', 0, 'B', 130, 'C'};
    bb_zamp_Text(100, 100, String(text, 5), 0, 1, 0, 0);
    std::vector<Glyph> g = Glyphs();
    ASSERT_EQ(g.size(), 4u);
    EXPECT_FLOAT_EQ(g[1].x, 124 + 22); // code 0 takes no room
    EXPECT_EQ(g[2].frame, 98);         // 128..141 draw frames 96..109 ...
    EXPECT_FLOAT_EQ(g[3].x, g[2].x);   // ... without advancing
}

TEST_F(Text, GlyphsFarOffScreenAreNotDrawnButStillAdvance) {
    float end = bb_zamp_Text(-200, 100, S("ABCDEFGHIJ"), 0, 1, 0, 0);
    std::vector<Glyph> g = Glyphs();
    // The space at -200, then letters every 22 units: those left of -128 are culled.
    ASSERT_FALSE(g.empty());
    EXPECT_GE(g[0].x, -128);
    EXPECT_EQ(g.size(), 7u);
    EXPECT_FLOAT_EQ(end, -200 + 24 + 22 * 10);
}

TEST_F(Text, WaveRaisesGlyphs) {
    bb_zamp_Text(100, 100, S("A"), 0, 1, 30, 10);
    std::vector<Glyph> g = Glyphs();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_NEAR(g[0].y, 100 - 10 * std::sin((124 * 0.5 + 30) * 3.14159265358979 / 180), 1e-3);
}

TEST_F(Text, NoFontDrawsNothing) {
    bb_zamp_ZAMP_Font = 0;
    EXPECT_EQ(bb_zamp_Text(100, 100, S("AB"), 0, 1, 0, 0), 0);
    EXPECT_EQ(bb_zamp_Sprtup, 0);
}

TEST(FloatText, ShortestDecimalWithAPointZeroForWholeNumbers) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{60, "60.0"},           {0, "0.0"},      {-3, "-3.0"}, {59.5f, "59.5"}, {0.1f, "0.1"},
                 {1234567, "1234567.0"}, {1e20f, "1e+20"}};
    for (const Case& c : cases)
        EXPECT_EQ(zamp_FloatText(c.value).ToUtf8(), c.text);
}

TEST(Rstr, PadsAndCuts) {
    struct Case {
        const char* s;
        int n;
        const char* pad;
        const char* out;
    } cases[] = {
        {"7", 3, "0", "007"},
        {"12345", 3, "0", "345"},
        {"", 3, ".", "..."},
        {"", 1, ".", "."},
        {"ab", 0, "x", ""},
        {"ab", -2, "x", ""},
        {"", 24, "-", "------------------------"},
        {"", 30, "-", "------------------------"},
        {"x", 30, "-", "------------------------x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bb_zamp_rstr(S(c.s), c.n, S(c.pad)).ToUtf8(), c.out) << c.s << " " << c.n;
    }
}

} // namespace
