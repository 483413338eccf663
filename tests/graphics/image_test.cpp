// Images without a window: the data-path rule, the frame layouts, the flags,
// the runtime errors (in a child process, which they end), loading and fonts.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include <gtest/gtest.h>

#include "graphics/graphics.h"
#include "host/host.h"
#include "tests/graphics/fixtures.h"

namespace td_graphics_test {
namespace {

// The host's loaders with "tambro://data/" mapped onto the test's own folder.
class TempDataHost : public BBGlfwGame {
public:
    String PathToFilePath(String path) override {
        if (path.StartsWith("tambro://data/")) return PathString(TempDir() + "/data/") + path.Slice(14);
        return BBGlfwGame::PathToFilePath(path);
    }
};

class Images : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A host is created only when BBGame::_game is null, and it is never deleted, so every
        // suite in the process shares it.
        if (!BBGame::_game) new TempDataHost; // the one host of the process
    }
    // A fresh drawing context and device for every case.
    void SetUp() override {
        // Re-initialising the module and installing a new device keeps font, matrix and frame
        // state of one case from reaching the next.
        bb_graphics_init();
        bb_graphics_SetGraphicsDevice(new gxtkGraphics);
    }
};

struct PathCase {
    const char* in;
    const char* out;
};

TEST(FixDataPath, Table) {
    // Paths starting with "." or "/", already carrying the data scheme, or beginning with a drive
    // like "c:/" pass through; "a/b:/c" still gets the prefix, and an empty path becomes the bare
    // prefix.
    const PathCase cases[] = {
        {"gfx/bird.png", "tambro://data/gfx/bird.png"},
        {"./x.png", "./x.png"},
        {"/x.png", "/x.png"},
        {"tambro://data/x.png", "tambro://data/x.png"},
        {"c:/x.png", "c:/x.png"},
        {"a/b:/c", "tambro://data/a/b:/c"},
        {"x.png", "tambro://data/x.png"},
        {"", "tambro://data/"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(bb_data_FixDataPath(String(c.in)).ToUtf8(), c.out) << c.in;
}

// A surface of the given size with no pixels; frames only need its size.
gxtkSurface* BlankSurface(int w, int h) {
    gxtkSurface* s = new gxtkSurface;
    // No pixel buffer is given; only the width, height and depth of 4 are recorded.
    s->SetData(nullptr, w, h, 4);
    return s;
}

struct Frame {
    int x, y;
};

void ExpectFrames(c_Image* image, std::initializer_list<Frame> frames) {
    // ASSERT stops the case before the loop could index past the image's frames.
    ASSERT_EQ(image->m_frames.Length(), static_cast<int>(frames.size()));
    int i = 0;
    for (const Frame& f : frames) {
        EXPECT_EQ(image->m_frames[i]->m_x, f.x) << "frame " << i;
        EXPECT_EQ(image->m_frames[i]->m_y, f.y) << "frame " << i;
        ++i;
    }
}

TEST_F(Images, StripWithHorizontalPadding) {
    // 768 pixels in 96 frames gives 8-pixel cells; flag 2 trims a pixel from each side, so width 6
    // and frame i starts at 8 * i + 1.
    c_Image* image = (new c_Image)->m_new()->p_Init(BlankSurface(768, 10), 96, 2);
    EXPECT_EQ(image->m_width, 6);
    EXPECT_EQ(image->m_height, 10);
    ASSERT_EQ(image->m_frames.Length(), 96);
    for (int i = 0; i < 96; ++i)
        EXPECT_EQ(image->m_frames[i]->m_x, 1 + 8 * i);
    EXPECT_EQ(image->m_flags, 2);
}

TEST_F(Images, GridRowByRow) {
    // Two 16-wide frames fit across 40 pixels (32), so the third wraps to x 0 one frame lower at y
    // 16.
    c_Image* image =
        (new c_Image)->m_new()->p_Init2(BlankSurface(40, 40), 0, 0, 16, 16, 4, 0, nullptr, 0, 0, 40, 40);
    ExpectFrames(image, {{0, 0}, {16, 0}, {0, 16}, {16, 16}});
    EXPECT_EQ(image->m_width, 16);
    EXPECT_EQ(image->m_flags, 0);
}

TEST_F(Images, RegionOfAnotherImage) {
    gxtkSurface* s = BlankSurface(100, 100);
    c_Image* source = (new c_Image)->m_new()->p_Init(s, 1, 0);
    // A 30 x 20 region at (50, 40), frames starting 10 in: the wrap returns to 0.
    c_Image* image = (new c_Image)->m_new()->p_Init2(s, 10, 0, 10, 10, 4, 4, source, 50, 40, 30, 20);
    ExpectFrames(image, {{60, 41}, {70, 41}, {50, 51}, {60, 51}});
    EXPECT_EQ(image->m_height, 8);
    // The region image keeps both its parent image and the shared surface.
    EXPECT_EQ(image->m_source, source);
    EXPECT_EQ(image->m_surface, s);
}

TEST_F(Images, NoFramesGivesAnEmptyImage) {
    c_Image* image =
        (new c_Image)->m_new()->p_Init2(BlankSurface(40, 40), 0, 0, 16, 16, 0, 0, nullptr, 0, 0, 40, 40);
    EXPECT_EQ(image->m_frames.Length(), 0);
    // Unlike p_Init, p_Init2 accepts a frame count of zero.
    EXPECT_FALSE(image->m_flags & c_Image::kFullFrame);
}

struct FlagCase {
    int w, h, frames, flags;
    int width, height; // frame size after the flags
    int storedFlags;
    float handleX, handleY;
};
void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.frames << " frames of " << c.w << "x" << c.h << " flags " << c.flags;
}

// Deriving from Images gives each table row a fresh context and device.
class ImageFlags : public Images, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ImageFlags, Applied) {
    const FlagCase& c = GetParam();
    c_Image* image = (new c_Image)->m_new()->p_Init(BlankSurface(c.w, c.h), c.frames, c.flags);
    EXPECT_EQ(image->m_width, c.width);
    EXPECT_EQ(image->m_height, c.height);
    EXPECT_EQ(image->m_flags, c.storedFlags);
    EXPECT_EQ(image->m_tx, c.handleX);
    EXPECT_EQ(image->m_ty, c.handleY);
}

// Traced: 33 x 21 with flags 1, 2 and 4 trims 2 from each side's total to 31 x 19, puts the handle
// at half of that (15.5, 9.5), and keeps only 2 | 4 = 6; 64 x 16 in 4 frames gives 16 x 16 cells
// with the handle at (8, 8).
INSTANTIATE_TEST_SUITE_P(Table, ImageFlags,
                         ::testing::Values(
                             // One frame covering the surface is a full frame...
                             FlagCase{32, 32, 1, 0, 32, 32, 65536, 0, 0},
                             // ...but not once padding moves it off (0, 0) or shrinks it.
                             FlagCase{32, 32, 1, 2, 30, 32, 2, 0, 0}, FlagCase{32, 32, 1, 4, 32, 30, 4, 0, 0},
                             FlagCase{32, 32, 2, 0, 16, 32, 0, 0, 0},
                             // Mid handle: the centre of the reduced frame, then the bit is cleared.
                             FlagCase{32, 32, 1, 1, 32, 32, 65536, 16, 16},
                             FlagCase{33, 21, 1, 1 | 2 | 4, 31, 19, 6, 15.5f, 9.5f},
                             FlagCase{64, 16, 4, 1, 16, 16, 0, 8, 8}));

TEST_F(Images, SetHandleClearsTheMidHandleBit) {
    c_Image* image = (new c_Image)->m_new()->p_Init(BlankSurface(8, 8), 2, 0);
    // The mid-handle bit is set by hand so the case shows p_SetHandle itself clearing it.
    image->m_flags = 1;
    image->p_SetHandle(3, 2);
    EXPECT_EQ(image->m_flags, 0);
    EXPECT_EQ(image->m_tx, 3);
    EXPECT_EQ(image->m_ty, 2);
}

// Runtime errors end the process: run them in a child whose standard input is
// empty (no debugger answers) and whose standard output goes to standard error.
void AsRuntimeError() {
    // Standard input at end of file means any prompt reads nothing at once; EXPECT_EXIT matches
    // only standard error, hence the dup2.
    freopen("/dev/null", "r", stdin);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

using ImagesDeathTest = Images;

TEST_F(ImagesDeathTest, SecondInitialisationIsARuntimeError) {
    // Either initialiser is refused on an image that p_Init has already set up.
    EXPECT_EXIT(
        {
            AsRuntimeError();
            c_Image* image = (new c_Image)->m_new()->p_Init(BlankSurface(8, 8), 1, 0);
            image->p_Init(BlankSurface(8, 8), 1, 0);
        },
        ::testing::ExitedWithCode(255), "Tambro Runtime Error : Image already initialized");
    EXPECT_EXIT(
        {
            AsRuntimeError();
            c_Image* image = (new c_Image)->m_new()->p_Init(BlankSurface(8, 8), 1, 0);
            image->p_Init2(BlankSurface(8, 8), 0, 0, 4, 4, 1, 0, nullptr, 0, 0, 8, 8);
        },
        ::testing::ExitedWithCode(255), "Tambro Runtime Error : Image already initialized");
}

struct OutsideCase {
    const char* name;
    int x, frameWidth, frameHeight, frameCount, srcw, srch;
};

TEST_F(ImagesDeathTest, FramesOutsideTheRegionAreARuntimeError) {
    // Traced: 40 pixels hold two 16-wide frames per row and two 16-high rows (to 32), so frame
    // five would span y 32 to 48; starting at x 30, 30 + 16 > 40 wraps at once to y 30, and 30 +
    // 30 > 40.
    const OutsideCase cases[] = {
        {"fifth 16x16 frame of 40x40 needs a third row", 0, 16, 16, 5, 40, 40},
        {"frame wider than the region", 0, 41, 16, 1, 40, 40},
        {"frame taller than the region", 0, 16, 41, 1, 40, 40},
        {"start beyond the right edge wraps into a row too low", 30, 16, 30, 1, 40, 40},
    };
    for (const OutsideCase& c : cases) {
        EXPECT_EXIT(
            {
                AsRuntimeError();
                (new c_Image)
                    ->m_new()
                    ->p_Init2(BlankSurface(40, 40), c.x, 0, c.frameWidth, c.frameHeight, c.frameCount, 0,
                              nullptr, 0, 0, c.srcw, c.srch);
            },
            ::testing::ExitedWithCode(255), "Tambro Runtime Error : Image frame outside surface")
            << c.name;
    }
}

TEST_F(ImagesDeathTest, StripWithoutFramesIsARuntimeError) {
    // p_Init, unlike p_Init2, needs at least one frame.
    EXPECT_EXIT(
        {
            AsRuntimeError();
            (new c_Image)->m_new()->p_Init(BlankSurface(8, 8), 0, 0);
        },
        ::testing::ExitedWithCode(255), "Tambro Runtime Error : Image frame count must be at least 1");
}

TEST_F(Images, LoadImageFromAFile) {
    // An opaque white 32 x 32 RGBA picture.
    WritePng("square.png", 32, 32, 4, std::vector<uint8_t>(32 * 32 * 4, 255));
    std::string path = TempDir() + "/square.png";
    c_Image* whole = bb_graphics_LoadImage(PathString(path), 1, 0);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->m_flags, 65536);
    EXPECT_EQ(whole->m_surface->depth, 4);
    EXPECT_EQ(whole->m_source, nullptr);
    // Flag 2 on a single frame clears the whole-surface value and moves the frame to x 1.
    c_Image* padded = bb_graphics_LoadImage(PathString(path), 1, 2);
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(padded->m_flags, 2);
    EXPECT_EQ(padded->m_frames[0]->m_x, 1);

    // LoadImage2 cuts the picture into a grid of four 16 x 16 cells.
    c_Image* grid = bb_graphics_LoadImage2(PathString(path), 16, 16, 4, 0);
    ASSERT_NE(grid, nullptr);
    ExpectFrames(grid, {{0, 0}, {16, 0}, {0, 16}, {16, 16}});
}

// A picture that is missing or cannot be decoded gives null, and the player
// is told which file in one line on standard error (the game goes on).
TEST_F(Images, MissingOrDamagedFilesGiveNullAndOneLineEach) {
    std::string damaged = TempDir() + "/damaged.png";
    FILE* f = fopen(damaged.c_str(), "wb");
    // A real PNG signature followed by junk, so the file exists but cannot be decoded.
    fputs("\x89PNG\r\n\x1a\n not really", f);
    fclose(f);
    // Both streams are captured so the case can show standard output stays empty.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(bb_graphics_LoadImage(PathString(TempDir() + "/nothing.png"), 1, 0), nullptr);
    EXPECT_EQ(bb_graphics_LoadImage(PathString(damaged), 1, 0), nullptr);
    EXPECT_EQ(bb_graphics_LoadImage2(PathString(damaged), 4, 4, 1, 0), nullptr);
    // A plain name goes through the data-path rule and the host's mapping, so only its message's
    // tail is checked.
    EXPECT_EQ(bb_graphics_LoadImage("no_such_file_in_data.png", 1, 0), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string expected[] = {
        "tumbledrift: picture " + TempDir() + "/nothing.png is missing; going on without it\n",
        "tumbledrift: picture " + damaged + " cannot be decoded; going on without it\n",
        "tumbledrift: picture " + damaged + " cannot be decoded; going on without it\n",
    };
    const std::string fromData = "/no_such_file_in_data.png is missing; going on without it\n";
    const std::string first = expected[0] + expected[1] + expected[2];
    EXPECT_EQ(err.substr(0, first.size()), first) << err;
    // The only "tumbledrift: picture " after the first three lines starts right after them, so
    // exactly one more message follows.
    EXPECT_EQ(err.rfind("tumbledrift: picture "), first.size()) << err;
    // That last message ends the captured text.
    EXPECT_EQ(err.size() - err.rfind(fromData), fromData.size()) << err;
}

TEST_F(Images, DefaultFontIsLoadedOnceFromTheDataFolder) {
    c_GraphicsContext* ctx = bb_graphics_context;
    // No font file yet: the current font becomes null, first character 32.
    bb_graphics_SetFont(nullptr, 65);
    EXPECT_EQ(ctx->m_font, nullptr);
    EXPECT_EQ(ctx->m_firstChar, 32);

    std::filesystem::create_directories(TempDir() + "/data");
    // 768 pixels across 96 frames give 8-pixel cells, and the width 6 and frame 2 at x 17 match
    // the horizontal padding of StripWithHorizontalPadding.
    WritePng("data/pilu_font.png", 96 * 8, 12, 4, std::vector<uint8_t>(96 * 8 * 12 * 4, 255));
    bb_graphics_SetFont(nullptr, 65);
    c_Image* font = ctx->m_font;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(ctx->m_defaultFont, font);
    EXPECT_EQ(ctx->m_firstChar, 32);
    EXPECT_EQ(font->m_frames.Length(), 96);
    EXPECT_EQ(font->m_width, 6);
    EXPECT_EQ(font->m_frames[2]->m_x, 17);

    c_Image* other = (new c_Image)->m_new()->p_Init(BlankSurface(8, 8), 1, 0);
    // A font image given by the caller keeps the first character it was given.
    bb_graphics_SetFont(other, 48);
    EXPECT_EQ(ctx->m_font, other);
    EXPECT_EQ(ctx->m_firstChar, 48);
    bb_graphics_SetFont(nullptr, 48);
    EXPECT_EQ(ctx->m_font, font); // the same default image, not loaded again
}

TEST(SurfaceData, PremultipliedOnArrival) {
    struct Case {
        int depth;
        std::vector<uint8_t> in, out;
    } cases[] = {
        {4, {200, 100, 50, 128}, {100, 50, 25, 128}},
        {4, {10, 20, 30, 255}, {10, 20, 30, 255}},
        {4, {10, 20, 30, 0}, {0, 0, 0, 0}},
        {2, {255, 0}, {0, 0}},
        {2, {200, 255}, {200, 255}},
        {2, {200, 64}, {50, 64}},
        {3, {1, 2, 3}, {1, 2, 3}},
        {1, {77}, {77}},
    };
    // Indexed by depth, so slot 0 is never used.
    const GLenum formats[] = {0, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    for (const Case& c : cases) {
        gxtkSurface* s = MakeSurface(1, 1, c.depth, c.in);
        EXPECT_EQ(s->format, formats[c.depth]);
        EXPECT_EQ(std::vector<uint8_t>(s->data, s->data + c.depth), c.out) << "depth " << c.depth;
        // These cases have no window, so no texture is made and the surface stays unbound.
        EXPECT_EQ(s->seq, -1);
        EXPECT_EQ(s->texture, 0u);
    }
}

TEST(SurfaceData, SubDataWritesPremultipliedArgbWithoutAContext) {
    gxtkSurface* s = new gxtkSurface;
    s->SetData(nullptr, 3, 2, 4);
    // Words are ARGB; from src + 1 with a pitch of 2, (1, 0) takes 0x80FF8000 and (1, 1) takes
    // 0x00FFFFFF.
    const unsigned int src[] = {0xFF112233u, 0x80FF8000u, 0xDEADBEEFu, 0x00FFFFFFu};
    s->SetSubData(1, 0, 1, 2, src + 1, 2); // (1, 0) and (1, 1) from a pitch of 2
    ASSERT_NE(s->data, nullptr);
    // Pixel (1, 0) begins 4 bytes in; alpha 0x80 = 128 scales 0xFF to 128 and 0x80 to 64, giving
    // RGBA bytes 128, 64, 0, 128.
    const uint8_t* p = s->data + 4;
    EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{128, 64, 0, 128}));
    // Pixel (1, 1) is at row 1 * width 3 + 1; zero alpha clears every byte.
    p = s->data + (3 + 1) * 4;
    EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
}

using SurfaceDataDeathTest = Images;

TEST_F(SurfaceDataDeathTest, PixelBlocksOutsideTheirArraysAreRuntimeErrors) {
    // The device installed by SetUp for this case.
    gxtkGraphics* device = bb_graphics_device;
    gxtkSurface* s = new gxtkSurface;
    s->SetData(nullptr, 4, 4, 4);
    EXPECT_EXIT(
        {
            AsRuntimeError();
            device->WritePixels2(s, Array<int>(15), 0, 0, 4, 4, 0, 4);
        },
        ::testing::ExitedWithCode(255), "Tambro Runtime Error : Array index out of range");
    EXPECT_EXIT(
        {
            AsRuntimeError();
            device->WritePixels2(s, Array<int>(16), 1, 0, 4, 4, 0, 4);
        },
        ::testing::ExitedWithCode(255), "Tambro Runtime Error : Rectangle outside surface");
    EXPECT_EXIT(
        {
            AsRuntimeError();
            device->ReadPixels(Array<int>(10), 0, 0, 2, 2, 4, 5);
        },
        ::testing::ExitedWithCode(255), "Tambro Runtime Error : Array index out of range");
}

// Caller errors that would otherwise read or write outside memory end the
// program with a runtime error instead.
TEST_F(SurfaceDataDeathTest, DrawingApiCallerErrorsAreRuntimeErrors) {
    struct Case {
        const char* message;
        std::function<void()> call;
    } cases[] = {
        {"Matrix stack underflow", [] { bb_graphics_PopMatrix(); }},
        {"Drawing outside of a frame", [] { bb_graphics_DrawRect(0, 0, 1, 1); }},
        {"Drawing outside of a frame", [] { bb_graphics_SetColor(1, 2, 3); }},
        {"Array index out of range", [] { bb_graphics_SetMatrix2(Array<float>(5)); }},
        {"Array index out of range", [] { bb_graphics_GetMatrix2(Array<float>(5)); }},
        {"Image frame out of range",
         [] { bb_graphics_DrawImage((new c_Image)->m_new()->p_Init(BlankSurface(8, 8), 2, 0), 0, 0, 2); }},
        {"Image frame out of range",
         [] {
             bb_graphics_DrawImage2((new c_Image)->m_new()->p_Init(BlankSurface(8, 8), 2, 0), 0, 0, 0, 1, 1,
                                    -1);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                AsRuntimeError();
                c.call();
            },
            ::testing::ExitedWithCode(255), std::string("Tambro Runtime Error : ") + c.message)
            << c.message;
    }
}

} // namespace
} // namespace td_graphics_test
