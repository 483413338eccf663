// The two back ends draw the same pictures. Each scene is drawn through the
// drawing API under a fixed-function context and again under an OpenGL ES
// 2.0 context (the host's window is re-made between the two, so the
// textures are rebuilt from their kept pixels), read back with the device's
// ReadPixels, and compared pixel for pixel.
//
// The tolerance is the renderer's (tests/support/picture_compare.h).
#include <cmath>
#include <string>
#include <vector>

#include "tests/graphics/graphics_window.h"
#include "tests/support/picture_compare.h"

namespace td_graphics_test {
namespace {

// The window size in pixels; Draw reads back exactly kW by kH pixels, and the Scissor scene resets
// the scissor to this whole area.
constexpr int kW = 640, kH = 480;

// The pictures the scenes draw with: the default font, the game's sheet,
// and surfaces of every depth made here.
struct Pictures {
    // Loaded once in SetUpTestSuite and shared by every scene; the null check on font guards that
    // load and the test body asserts on font, sheet and strip.
    c_Image* font = nullptr;
    c_Image* sheet = nullptr;
    c_Image* strip = nullptr; // four 8 x 8 frames: red, green, blue, half-transparent white
    // Indexed by bytes per pixel, 1 to 4; slot 0 is never filled and stays null.
    gxtkSurface* depth[5] = {};
    // A 4 by 4 surface whose pixels come from WritePixels2 rather than from a file.
    gxtkSurface* written = nullptr;
};
Pictures pics;

// A fractional offset from 0 to 2.22 in steps of 0.37, so shapes land at non-integer positions
// that vary with i; for example, i = 10 gives 3 * 0.37 = 1.11.
float Frac(int i) {
    return static_cast<float>(i % 7) * 0.37f;
}

// Copies a brace list into an Array<float> of the same length, the form DrawPoly and DrawPoly2
// take.
Array<float> Floats(std::initializer_list<float> values) {
    Array<float> a(static_cast<int>(values.size()));
    int i = 0;
    for (float v : values)
        a[i++] = v;
    return a;
}

// Draws one font frame per character, frame = code minus 32 (so 'A', code 65, is frame 33),
// stepping right by the font's width; s may hold only codes 32 to 127, the 96 frames the font is
// loaded with.
void Text(c_Image* font, float x, float y, const char* s) {
    for (; *s; ++s, x += static_cast<float>(font->m_width))
        bb_graphics_DrawImage(font, x, y, *s - 32);
}

// One test case: the name becomes the test's name, and draw issues its calls between BeginFrame
// and the read-back.
struct Scene {
    const char* name;
    void (*draw)();
};
// gtest calls this to print a parameter, so failures show the scene's name instead of its bytes.
void PrintTo(const Scene& s, std::ostream* os) {
    *os << s.name;
}

// Each entry becomes one instance of OnBothBackEnds, drawn once per back end.
const Scene kScenes[] = {
    {"Points",
     [] {
         for (int i = 0; i < 400; ++i) {
             bb_graphics_SetColor(static_cast<float>(i % 256), static_cast<float>((i * 7) % 256), 200);
             // Points go straight to the render device; x spreads over 20 to 619 plus Frac, y over
             // 20 to 459.
             bb_graphics_renderDevice->DrawPoint(static_cast<float>(20 + (i * 37) % 600) + Frac(i),
                                                 static_cast<float>(20 + (i * 53) % 440));
         }
     }},
    {"Lines",
     [] {
         for (int i = 0; i < 40; ++i) {
             bb_graphics_SetColor(255, static_cast<float>(i * 6), 60);
             // Forty rays 0.157 radians apart, 40 * 0.157 = 6.28, close to one full turn around
             // the centre.
             float a = static_cast<float>(i) * 0.157f;
             bb_graphics_DrawLine(320, 240, 320 + std::cos(a) * 200, 240 + std::sin(a) * 200);
         }
         bb_graphics_SetColor(0, 255, 0);
         bb_graphics_DrawLine(10, 10, 630, 10);
         bb_graphics_DrawLine(10, 10, 10, 470);
     }},
    {"Rectangles",
     [] {
         for (int i = 0; i < 60; ++i) {
             bb_graphics_SetColor(static_cast<float>((i * 40) % 256), static_cast<float>((i * 90) % 256),
                                  static_cast<float>((i * 15) % 256));
             // Six rows of ten, 62 pixels apart across and 75 down, with fractional positions and
             // sizes.
             bb_graphics_DrawRect(
                 static_cast<float>((i % 10) * 62) + Frac(i), static_cast<float>((i / 10) * 75) + Frac(i + 3),
                 20.5f + static_cast<float>(i % 5) * 7.3f, 30.25f + static_cast<float>(i % 3) * 9.1f);
         }
     }},
    {"Ovals",
     [] {
         bb_graphics_SetColor(255, 200, 0);
         // A tiny oval, one of non-integer height and a large one, then one under translate,
         // rotate and unequal scale.
         bb_graphics_DrawOval(10, 10, 4, 4);
         bb_graphics_DrawOval(30, 10, 60, 30.5f);
         bb_graphics_DrawOval(100, 50, 300, 300);
         bb_graphics_SetColor(0, 120, 255);
         bb_graphics_Translate(500, 300);
         bb_graphics_Rotate(30);
         bb_graphics_Scale(1.5f, 0.7f);
         bb_graphics_DrawOval(-50, -40, 100, 80);
     }},
    {"Polygons",
     [] {
         bb_graphics_SetColor(255, 0, 255);
         bb_graphics_DrawPoly(Floats({20, 20, 120, 40, 60, 130}));
         bb_graphics_SetColor(0, 255, 128);
         bb_graphics_DrawPoly(Floats({200, 20, 300, 30, 290, 120, 190, 110}));
         bb_graphics_SetColor(255, 255, 0);
         bb_graphics_DrawPoly(Floats({400, 20, 500, 20, 530, 80, 480, 140, 390, 100}));
         bb_graphics_Translate(320, 340);
         bb_graphics_Rotate(17);
         bb_graphics_SetColor(90, 200, 255);
         // The hexagon is built in a vector because Floats takes only a literal list; 1.0472
         // radians is about 60 degrees, giving six vertices around a radius of 90.3.
         std::vector<float> hex;
         for (int i = 0; i < 6; ++i) {
             hex.push_back(std::cos(i * 1.0472f) * 90.3f);
             hex.push_back(std::sin(i * 1.0472f) * 90.3f);
         }
         Array<float> h(12);
         for (int i = 0; i < 12; ++i)
             h[i] = hex[i];
         bb_graphics_DrawPoly(h);
     }},
    {"TexturedPolygon",
     [] {
         bb_graphics_Translate(100, 100);
         bb_graphics_Scale(6, 6);
         // The vertices come in fours: x, y, then texture u, v within the 8 by 8 frame; four
         // vertices from frame 0, then five from frame 2.
         bb_graphics_DrawPoly2(Floats({0, 0, 0, 0, 30, 2, 8, 0, 28, 30, 8, 8, 1, 25, 0, 8}), pics.strip, 0);
         bb_graphics_Translate(40, 0);
         bb_graphics_DrawPoly2(Floats({0, 0, 0, 0, 20, 0, 8, 0, 25, 10, 8, 4, 10, 20, 4, 8, 0, 15, 0, 6}),
                               pics.strip, 2);
     }},
    {"AlphaBlend",
     [] {
         bb_graphics_renderDevice->Cls(40, 90, 160);
         for (int i = 0; i < 12; ++i) {
             // Alpha rises from 0.1 to 0.1 + 0.075 * 11 = 0.925; the bars are 90 wide but 40
             // apart, so each lies over its neighbours.
             bb_graphics_SetAlpha(0.1f + 0.075f * static_cast<float>(i));
             bb_graphics_SetColor(255, static_cast<float>(i * 20), 0);
             bb_graphics_DrawRect(20.0f + 40 * i, 40, 90, 200);
         }
     }},
    {"TranslucentTexels",
     [] {
         bb_graphics_renderDevice->Cls(40, 90, 160);
         // Frame 3 has per-texel alpha, so this checks how both back ends blend texel alpha over
         // the cleared colour.
         for (int i = 0; i < 8; ++i)
             bb_graphics_DrawImage2(pics.strip, 40.0f + 70 * i, 300, 0, 6, 6, 3);
     }},
    {"FadedImage",
     [] {
         bb_graphics_renderDevice->Cls(40, 90, 160);
         bb_graphics_SetAlpha(0.5f);
         bb_graphics_DrawImage2(pics.sheet, 320, 260, 0, 2, 2, 0);
     }},
    {"FadedImageOverTranslucentTexels",
     [] {
         bb_graphics_renderDevice->Cls(40, 90, 160);
         for (int i = 0; i < 8; ++i)
             bb_graphics_DrawImage2(pics.strip, 40.0f + 70 * i, 300, 0, 6, 6, 3);
         bb_graphics_SetAlpha(0.5f);
         // Global alpha 0.5 over the sheet, drawn on top of the translucent frames.
         bb_graphics_DrawImage2(pics.sheet, 320, 260, 0, 2, 2, 0);
     }},
    {"TintedTranslucentLayers",
     [] {
         bb_graphics_renderDevice->Cls(40, 90, 160);
         // The same layers under a colour tint, so tint, texel alpha and global alpha all combine.
         bb_graphics_SetColor(255, 220, 0);
         for (int i = 0; i < 8; ++i)
             bb_graphics_DrawImage2(pics.strip, 40.0f + 70 * i, 300, 0, 6, 6, 3);
         bb_graphics_SetAlpha(0.5f);
         bb_graphics_DrawImage2(pics.sheet, 320, 260, 0, 2, 2, 0);
     }},
    {"AdditiveBlend",
     [] {
         bb_graphics_renderDevice->Cls(20, 20, 40);
         // Additive blend for the ovals and strip frames, then normal blend again so the last
         // rectangle is drawn opaque over them.
         bb_graphics_SetBlend(1);
         for (int i = 0; i < 30; ++i) {
             bb_graphics_SetColor(static_cast<float>(30 + i * 7), 60, static_cast<float>(200 - i * 5));
             bb_graphics_SetAlpha(0.6f);
             bb_graphics_DrawOval(50.0f + 17 * i, 100.0f + 5 * i, 120, 120);
         }
         bb_graphics_SetAlpha(1);
         for (int i = 0; i < 6; ++i)
             bb_graphics_DrawImage2(pics.strip, 100.0f + 60 * i, 380, 15.0f * i, 5, 5, i % 4);
         bb_graphics_SetBlend(0);
         bb_graphics_DrawRect(600, 10, 20, 20);
     }},
    {"Tint",
     [] {
         bb_graphics_renderDevice->Cls(128, 128, 128);
         // Each row is r, g, b, alpha, applied to the sheet, to one strip frame and to text.
         const float tints[][4] = {{255, 255, 255, 1},   {255, 0, 0, 1},         {0, 255, 128, 1},
                                   {200, 150, 50, 0.5f}, {255, 255, 255, 0.25f}, {10, 20, 255, 0.8f}};
         for (int i = 0; i < 6; ++i) {
             bb_graphics_SetColor(tints[i][0], tints[i][1], tints[i][2]);
             bb_graphics_SetAlpha(tints[i][3]);
             bb_graphics_DrawImage2(pics.sheet, 10.0f + 105 * i, 20, 0, 0.8f, 0.8f, 0);
             bb_graphics_DrawImage2(pics.strip, 10.0f + 105 * i, 200, 0, 10, 10, i % 4);
             Text(pics.font, 10.0f + 105 * i, 320, "Tint");
         }
     }},
    {"Rotation",
     [] {
         // With the mid handle, each image turns about its centre; the handle is set back to 0, 0
         // afterwards because the sheet is shared and later scenes (Scale, Scissor) draw it with
         // its top-left handle.
         pics.sheet->p_ApplyFlags(c_Image::kMidHandle);
         const float angles[] = {0, 30, 45, 90, 135, 200, -17.5f, 359};
         for (int i = 0; i < 8; ++i)
             bb_graphics_DrawImage2(pics.sheet, 80.0f + 160 * (i % 4), 120.0f + 240 * (i / 4), angles[i], 1,
                                    1, 0);
         pics.sheet->p_SetHandle(0, 0);
         bb_graphics_SetColor(255, 0, 0);
         bb_graphics_Translate(320, 240);
         bb_graphics_Rotate(33);
         bb_graphics_DrawRect(-40, -10, 80, 20);
     }},
    {"Scale",
     [] {
         // 0.8: the game's 800-unit virtual screen in the 640-pixel window.
         bb_graphics_DrawImage2(pics.sheet, 10, 10, 0, 0.8f, 0.8f, 0);
         bb_graphics_DrawImage2(pics.sheet, 120, 10, 0, 2.5f, 2.5f, 0);
         // Negative scales mirror the image, across and then down.
         bb_graphics_DrawImage2(pics.sheet, 560, 10, 0, -1, 1, 0);
         bb_graphics_DrawImage2(pics.sheet, 440, 400, 0, 1.3f, -0.6f, 0);
         bb_graphics_DrawImage2(pics.strip, 20, 330, 0, 7.7f, 3.1f, 1);
     }},
    {"Scissor",
     [] {
         // A fractional scissor box; it is set back to the whole window before the strip, which is
         // then drawn unclipped.
         bb_graphics_SetScissor(100.5f, 80.7f, 300.2f, 200.9f);
         bb_graphics_SetColor(255, 255, 0);
         bb_graphics_DrawRect(0, 0, 640, 480);
         bb_graphics_SetColor(255, 255, 255);
         bb_graphics_DrawImage2(pics.sheet, 50, 50, 20, 3, 3, 0);
         bb_graphics_SetScissor(0, 0, kW, kH);
         bb_graphics_DrawImage2(pics.strip, 500, 300, 0, 8, 8, 1);
     }},
    {"SurfaceDepths",
     [] {
         bb_graphics_renderDevice->Cls(60, 30, 90);
         // At scale 16 each 8 by 8 surface covers 128 pixels; the x of depth d is 1 + (d - 1) * 9
         // units, so 16, 160, 304 and 448 pixels.
         bb_graphics_Scale(16, 16);
         for (int d = 1; d <= 4; ++d)
             bb_graphics_renderDevice->DrawSurface(pics.depth[d], static_cast<float>(1 + (d - 1) * 9), 2);
         bb_graphics_SetMatrix(16, 0, 0, 16, 0, 0);
         // Draws only part of the depth-4 surface.
         bb_graphics_renderDevice->DrawSurface2(pics.depth[4], 2, 14, 1, 1, 5, 4);
         bb_graphics_renderDevice->DrawSurface(pics.written, 20, 14);
     }},
    {"Font",
     [] {
         Text(pics.font, 10, 10, "The quick brown fox jumps over the lazy dog 0123456789");
         // Push and pop keep the 0.8 scale out of the 2.5 scale that follows; the rotated line
         // then combines both the scale and the turn.
         bb_graphics_PushMatrix();
         bb_graphics_Scale(0.8f, 0.8f);
         Text(pics.font, 10, 60, "Start Game  Options  Credits  Quit  !\"#$%&'()*+,-./:;<=>?@[]^_{|}~");
         bb_graphics_PopMatrix();
         bb_graphics_Scale(2.5f, 2.5f);
         bb_graphics_SetColor(255, 200, 40);
         Text(pics.font, 4, 60, "Score 12345");
         bb_graphics_Rotate(-10);
         Text(pics.font, 4, 120, "Tumbledrift");
     }},
};

class SamePicture : public GraphicsWindowTest, public ::testing::WithParamInterface<Scene> {
protected:
    static void SetUpTestSuite() {
        // The base class sets up the window and device first, since loading images needs them.
        GraphicsWindowTest::SetUpTestSuite();
        if (pics.font) return;
        const std::string data = TD_DATA_DIR;
        pics.font = bb_graphics_LoadImage(String((data + "/pilu_font.png").c_str()), 96, 2);
        pics.sheet = bb_graphics_LoadImage2(String((data + "/520/gfx.png").c_str()), 120, 120, 1, 0);
        // RGBA pixels for a 32 by 8 strip, read as four 8 by 8 frames by x / 8.
        std::vector<uint8_t> strip(32 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 32; ++x) {
                uint8_t* p = &strip[(y * 32 + x) * 4];
                int f = x / 8;
                // The left column and bottom row of each frame are marked with red 90, which shows
                // only in frames 1 and 2, where red is not already 255.
                bool edge = x % 8 == 0 || y == 7;
                p[0] = f == 0 || f == 3 ? 255 : edge ? 90 : 0;
                p[1] = f == 1 || f == 3 ? 255 : (x * 31) % 256;
                p[2] = f == 2 || f == 3 ? 255 : (y * 29) % 256;
                // Only frame 3 is translucent: x runs 24 to 31, so alpha runs from 180 to 215.
                p[3] = f == 3 ? static_cast<uint8_t>(60 + x * 5) : 255;
            }
        WritePng("equivalence_strip.png", 32, 8, 4, strip);
        // The strip is loaded back from the PNG written to the temp folder, as four frames.
        pics.strip = bb_graphics_LoadImage(String((TempDir() + "/equivalence_strip.png").c_str()), 4, 0);
        for (int d = 1; d <= 4; ++d) {
            // d bytes per pixel, filled with (i * 37 + d * 11) % 256; for example, d = 1 and i = 0
            // give 11.
            std::vector<uint8_t> px(8 * 8 * d);
            for (size_t i = 0; i < px.size(); ++i)
                px[i] = static_cast<uint8_t>((i * 37 + d * 11) % 256);
            pics.depth[d] = MakeSurface(8, 8, d, px);
        }
        pics.written = device->CreateSurface(4, 4);
        Array<int> block(16);
        for (int i = 0; i < 16; ++i) // alpha 0x40 to 0xff, colours spread over the cube
            block[i] = static_cast<int>((0x40u + 0x3fu * static_cast<uint32_t>(i % 4)) << 24 |
                                        (static_cast<uint32_t>(i) * 0x0f1f2fu & 0xffffffu));
        device->WritePixels2(pics.written, block, 0, 0, 4, 4, 0, 4);
    }

    // The scene drawn under the given kind of context, read back whole.
    td_test::Image Draw(GlApi api) {
        // Switches the context to the given kind of API, then draws the scene and reads the frame
        // back before EndFrame.
        UseApi(api);
        Array<int> frame(kW * kH);
        BeginFrame();
        GetParam().draw();
        device->ReadPixels(frame, 0, 0, kW, kH, 0, kW);
        EndFrame();
        return td_test::ImageFromArgb(&frame[0], kW, kH);
    }
};

TEST_P(SamePicture, OnBothBackEnds) {
    ASSERT_NE(pics.font, nullptr);
    ASSERT_NE(pics.sheet, nullptr);
    ASSERT_NE(pics.strip, nullptr);
    // The same scene is drawn under each back end, the fixed-function one first.
    td_test::Image gl1 = Draw(GlApi::kDesktop);
    td_test::Image es2 = Draw(GlApi::kEs2);

    // The scene draws something: not every pixel has the first one's colour.
    td_test::Image blank = gl1;
    // rgb holds three bytes per pixel, so i % 3 copies the first pixel's channel into every pixel,
    // giving a flat picture to measure the scene against.
    for (size_t i = 3; i < blank.rgb.size(); ++i)
        blank.rgb[i] = blank.rgb[i % 3];
    EXPECT_GT(gl1.CountDifferent(blank), 100) << "the scene drew nearly nothing";

    // Differences within the renderer's tolerance are not faults; the summary is recorded either
    // way.
    td_test::RenderingDifference d = td_test::CompareRenderings(gl1, es2);
    EXPECT_EQ(d.faults, 0) << d.Describe();
    RecordProperty("difference", d.Describe());
}

// Test names come from the scene names, which hold only letters, as gtest needs.
INSTANTIATE_TEST_SUITE_P(Scenes, SamePicture, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace td_graphics_test
