// The pictures of the data folder: names, pixel sizes and frame counts as the
// game loads them, a picture in every frame a screen draws, and the joins
// that must be seamless.
#include "data_test_util.h"
#include "tools/data_files.h"
#include "tools/font_metrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace datagen;
using namespace datatest;

namespace {

// Pixels of frame i with alpha above `minAlpha`.
int Opaque(const Rgba& img, const ImageFile& f, int i, int minAlpha = 128) {
    int n = 0;
    for (int y = 0; y < f.frameH; ++y)
        for (int x = 0; x < f.frameW; ++x)
            n += img.Alpha(FrameX(f, i) + x, FrameY(f, i) + y) > minAlpha;
    return n;
}

class ImageFileTest : public ::testing::TestWithParam<ImageFile> {};

} // namespace

namespace datagen {
// Test listings show the file, not the bytes of the table entry.
void PrintTo(const ImageFile& f, std::ostream* os) { *os << f.path; }
} // namespace datagen

namespace {

TEST_P(ImageFileTest, HasTheSizeAndFramesTheGameAsksFor) {
    const ImageFile& f = GetParam();
    Rgba img = LoadRgba(DataPath(f.path));
    ASSERT_TRUE(img.ok()) << f.path << " is missing or not an image stb_image reads";
    EXPECT_EQ(img.channels, 4) << f.path;
    EXPECT_EQ(img.w, ImageWidth(f)) << f.path;
    EXPECT_EQ(img.h, ImageHeight(f)) << f.path;
    // The game cuts frames row by row; every frame must lie inside the picture.
    int perRow = img.w / f.frameW, rows = img.h / f.frameH;
    EXPECT_EQ(img.w % f.frameW, 0) << f.path;
    EXPECT_GE(perRow * rows, f.frames) << f.path;
}

INSTANTIATE_TEST_SUITE_P(Data, ImageFileTest, ::testing::ValuesIn(kImageFiles), [](const auto& info) {
    std::string name = info.param.path;
    for (char& c : name)
        if (!std::isalnum((unsigned char)c)) c = '_';
    return name;
});

TEST(DataImages, EmblemIsAlsoOneWholeFrame) {
    Rgba img = LoadRgba(DataPath("common/ZAMPLogo.png"));
    ASSERT_TRUE(img.ok());
    EXPECT_EQ(img.w, kLogoSize);
    EXPECT_EQ(img.h, kLogoSize);
}

TEST(DataImages, NothingButWhatTheGameReads) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(DataDir())) {
        if (!e.is_regular_file()) continue;
        std::string rel = std::filesystem::relative(e.path(), DataDir()).string();
        bool known = FindImage(rel.c_str()) != nullptr || rel == kTuneFile;
        for (const SoundFile& s : kEffectFiles)
            known = known || rel == s.path;
        EXPECT_TRUE(known) << rel << " is not a file the game reads";
    }
}

// Every frame a screen or the play field draws, by file.
struct DrawnFrames {
    const char* path;
    std::vector<int> frames;
};

std::vector<int> Range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i)
        v.push_back(i);
    return v;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const DrawnFrames kDrawn[] = {
    {"520/gfx.png", Join(Range(0, 16), Range(18, 23))},
    {"520/menu.png", {0, 1, 2}},
    {"520/logo.png", {0}},
    {"common/ZAMPLogo.png", Range(0, 1023)},
    {"common/bandwidth.png", Join(Join(Range(1, 94), Range(96, 110)), Range(112, 126))},
    {"common/icons.png", {0, 1, 3, 6, 8, 9, 10, 11, 12, 13, 14}},
    {"common/options.png", {0, 1, 2, 3, 4, 5, 47, 48}},
    {"common/circle.png", Range(0, 3)},
    {"common/scoreboard.png", {0}},
    {"common/part-shapefull.png", Range(0, 15)},
    {"common/parts_shape.png", Range(0, 15)},
    {"common/parts_smoke.png", Range(0, 15)},
    {"common/parts_cluster.png", Range(0, 15)},
    {"common/parts_stars.png", Range(0, 15)},
    {"common/Buttons.png", Range(0, 15)},
    {"pilu_font.png", Range(1, 94)},
};

TEST(DataImages, EveryDrawnFrameHasAPicture) {
    for (const DrawnFrames& d : kDrawn) {
        const ImageFile& f = *FindImage(d.path);
        Rgba img = LoadRgba(DataPath(d.path));
        ASSERT_TRUE(img.ok()) << d.path;
        for (int i : d.frames) {
            // Emblem tiles at the badge's corners are outside the round badge.
            if (std::string(d.path) == "common/ZAMPLogo.png") continue;
            EXPECT_GT(Opaque(img, f, i, 40), 0) << d.path << " frame " << i << " is empty";
        }
    }
}

TEST(DataImages, EmblemFillsItsMiddleTiles) {
    const ImageFile& f = *FindImage("common/ZAMPLogo.png");
    Rgba img = LoadRgba(DataPath(f.path));
    ASSERT_TRUE(img.ok());
    for (int r = 4; r < 28; ++r)
        for (int c = 12; c < 20; ++c)
            EXPECT_EQ(Opaque(img, f, c + 32 * r), 32 * 32) << "tile " << c << "," << r;
}

TEST(DataImages, BackdropIsOpaqueAndJoinsItsNeighbour) {
    const ImageFile& f = *FindImage("520/menu.png");
    Rgba img = LoadRgba(DataPath(f.path));
    ASSERT_TRUE(img.ok());
    EXPECT_EQ(Opaque(img, f, 0, 254), f.frameW * f.frameH) << "the backdrop has holes";
    // Drawn every 1024 units: its last column meets its own first column.
    auto colDiff = [&](int a, int b) {
        double sum = 0;
        for (int y = 0; y < f.frameH; ++y)
            for (int ch = 0; ch < 3; ++ch)
                sum += std::abs(int(img.At(a, y)[ch]) - int(img.At(b, y)[ch]));
        return sum / (f.frameH * 3);
    };
    double seam = colDiff(f.frameW - 1, 0);
    double typical = 0;
    for (int x = 100; x < 1000; x += 100)
        typical = std::max(typical, colDiff(x, x + 1));
    EXPECT_LE(seam, typical + 1.0) << "the backdrop's edges do not join";
}

TEST(DataImages, OptionsTileRepeatsEvery64WithoutSeams) {
    const ImageFile& f = *FindImage("common/options.png");
    Rgba img = LoadRgba(DataPath(f.path));
    ASSERT_TRUE(img.ok());
    int fx = FrameX(f, 48), fy = FrameY(f, 48);
    // Tiles 64 apart overlap by 4 pixels: that band must be empty in both, or
    // it would be drawn twice and show as a grid.
    for (int y = 0; y < 68; ++y)
        for (int x = 0; x < 68; ++x) {
            bool band = x < 4 || x >= 64 || y < 4 || y >= 64;
            if (band) {
                EXPECT_EQ(img.Alpha(fx + x, fy + y), 0) << x << "," << y;
            }
        }
    EXPECT_GT(Opaque(img, f, 48), 100);
}

TEST(DataImages, BlocksFillTheirSixteenUnitCell) {
    const ImageFile& f = *FindImage("520/gfx.png");
    Rgba img = LoadRgba(DataPath(f.path));
    ASSERT_TRUE(img.ok());
    // Start, goal and hazard blocks stack into walls: their middle 16 x 16 is solid.
    for (int frame : {12, 13, 14}) {
        int solid = 0;
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 18; ++x)
                solid += img.Alpha(FrameX(f, frame) + x, FrameY(f, frame) + y) > 200;
        EXPECT_GE(solid, 16 * 16 * 9 / 10) << "frame " << frame;
    }
}

TEST(DataImages, GlyphsAreAsWideAsTheirAdvances) {
    const ImageFile& f = *FindImage("common/bandwidth.png");
    Rgba img = LoadRgba(DataPath(f.path));
    ASSERT_TRUE(img.ok());
    for (int code = 33; code < 127; ++code) {
        int frame = code - 32, adv = kFontAdvance[frame];
        int x0 = 64, x1 = -1, y0 = 64, y1 = -1;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (img.Alpha(FrameX(f, frame) + x, FrameY(f, frame) + y) > 64) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        ASSERT_GE(x1, x0) << "no glyph for '" << char(code) << "'";
        // Ink (with its border) stays inside the cell the layout gives the character.
        EXPECT_GE(x0, kGlyphCellLeft - 1) << char(code);
        EXPECT_LE(x1, kGlyphCellLeft + adv) << char(code);
        EXPECT_LE(x1 - x0 + 1, adv + 1) << char(code);
        // It fits the 44-pixel line centred in the frame.
        EXPECT_GE(y0, 8) << char(code);
        EXPECT_LE(y1, 56) << char(code);
        if (adv == 22) {
            EXPECT_NEAR((x0 + x1 + 1) * 0.5, 32.0, 3.0) << char(code) << " is not centred";
        }
    }
}

TEST(DataImages, IconsStayInTheirPlaceInTheFrame) {
    const ImageFile& f = *FindImage("common/bandwidth.png");
    Rgba img = LoadRgba(DataPath(f.path));
    ASSERT_TRUE(img.ok());
    for (int frame : Join(Range(96, 110), Range(112, 126)))
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (x < kIconLeft - 2 || x > kIconRight + 1 || y < kIconTop - 2 || y > kIconBottom + 1) {
                    ASSERT_EQ(img.Alpha(FrameX(f, frame) + x, FrameY(f, frame) + y), 0)
                        << frame << " at " << x << "," << y;
                }
}

TEST(DataImages, DefaultFontKeepsItsBordersClear) {
    const ImageFile& f = *FindImage("pilu_font.png");
    Rgba img = LoadRgba(DataPath(f.path));
    ASSERT_TRUE(img.ok());
    // Loaded as a strip of 96 with padding: frame width is the picture's width / 96.
    ASSERT_EQ(img.w / 96, f.frameW);
    for (int i = 0; i < 96; ++i)
        for (int y = 0; y < img.h; ++y) {
            EXPECT_EQ(img.Alpha(i * f.frameW, y), 0) << "frame " << i;
            EXPECT_EQ(img.Alpha(i * f.frameW + f.frameW - 1, y), 0) << "frame " << i;
        }
}

TEST(DataImages, TheCopyBesideTheExecutableMatches) {
    for (const ImageFile& f : kImageFiles)
        EXPECT_EQ(ReadBytes(DataPath(f.path)), ReadBytes(std::string(TD_BUILT_DATA_DIR) + "/" + f.path))
            << f.path;
}

} // namespace
