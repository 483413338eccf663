// The drawing API: the lazy matrix and its stack, the per-frame reset, and
// images drawn whole, by frame, and rotated and scaled about their handle.
#include <cmath>
#include <cstring>

#include "tests/graphics/graphics_window.h"
#include "util/math.h"

namespace td_graphics_test {
namespace {

const Rgb kWhite{255, 255, 255};
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

class Drawing : public BackendTest {};

TEST_P(Drawing, TranslateThenScale) {
    BeginFrame();
    bb_graphics_Translate(100, 50);
    bb_graphics_Scale(2, 2);
    bb_graphics_DrawRect(10, 10, 5, 5);
    EndFrame();
    EXPECT_EQ(BoundsOf(kWhite), (Bounds{120, 70, 129, 79}));
}

TEST_P(Drawing, RotateNinetyTurnsCounterClockwiseOnScreen) {
    BeginFrame();
    bb_graphics_Rotate(90);
    Array<float> m = bb_graphics_GetMatrix();
    // (1, 0) goes to (ix, iy), approximately (0, -1).
    EXPECT_NEAR(m[0], 0, 1e-6);
    EXPECT_NEAR(m[1], -1, 1e-6);
    EXPECT_NEAR(m[2], 1, 1e-6);
    EXPECT_NEAR(m[3], 0, 1e-6);
    // The angle times D2R is formed in double precision: 90 degrees then lies just below pi/2 and its
    // cosine is a tiny positive number (a single-precision product would round above pi/2).
    EXPECT_GT(m[0], 0.0f);
    EXPECT_EQ(m[0], static_cast<float>(std::cos(90.0 * static_cast<double>(D2R))));

    bb_graphics_SetMatrix(1, 0, 0, 1, 0, 0);
    bb_graphics_Translate(200, 200);
    bb_graphics_Rotate(90);
    bb_graphics_DrawRect(0, 0, 20, 10); // (x, y) -> (200 + y, 200 - x)
    EndFrame();
    EXPECT_EQ(BoundsOf(kWhite), (Bounds{200, 180, 209, 199}));
}

TEST_P(Drawing, TransformComposesGivenMatrixFirst) {
    BeginFrame();
    bb_graphics_Translate(10, 20);
    bb_graphics_Scale(3, 4);
    Array<float> m(7);
    bb_graphics_GetMatrix2(m);
    const float expected[6] = {3, 0, 0, 4, 10, 20};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m[i], expected[i]) << i;
    bb_graphics_Transform(1, 0, 0, 1, 1, 1); // a translation inside the scale
    EXPECT_EQ(bb_graphics_GetMatrix()[4], 13);
    EXPECT_EQ(bb_graphics_GetMatrix()[5], 24);
    EndFrame();
}

// Counts what the drawing API sends to the device.
class CountingDevice : public gxtkGraphics {
public:
    int setMatrixCalls = 0;
    int SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) override {
        ++setMatrixCalls;
        return gxtkGraphics::SetMatrix(ix, iy, jx, jy, tx, ty);
    }
};

TEST_P(Drawing, MatrixIsSentOnlyWhenSomethingIsDrawn) {
    CountingDevice* counting = new CountingDevice;
    bb_graphics_SetGraphicsDevice(counting);
    counting->BeginRender();
    bb_graphics_BeginRender();
    counting->setMatrixCalls = 0;

    bb_graphics_Translate(5, 5);
    bb_graphics_Scale(2, 2);
    EXPECT_EQ(counting->setMatrixCalls, 0);
    bb_graphics_DrawRect(0, 0, 1, 1);
    EXPECT_EQ(counting->setMatrixCalls, 1);
    EXPECT_EQ(counting->tx, 5);
    EXPECT_EQ(counting->ix, 2);
    bb_graphics_DrawRect(2, 2, 1, 1);
    bb_graphics_DrawOval(2, 2, 1, 1);
    EXPECT_EQ(counting->setMatrixCalls, 1);
    bb_graphics_PushMatrix();
    bb_graphics_PopMatrix(); // marks it dirty again
    bb_graphics_DrawLine(0, 0, 1, 1);
    EXPECT_EQ(counting->setMatrixCalls, 2);

    bb_graphics_EndRender();
    counting->EndRender();
    bb_graphics_SetGraphicsDevice(device);
}

TEST_P(Drawing, MatrixStackGrowsByDoublingAndPopsInReverse) {
    // The context lives for the program: start from its first stack, whatever an earlier test grew.
    gc_assign(bb_graphics_context->m_matrixStack, Array<float>(192));
    BeginFrame();
    EXPECT_EQ(bb_graphics_context->m_matrixStack.Length(), 192);
    for (int i = 0; i < 33; ++i) {
        bb_graphics_SetMatrix(1, 0, 0, 1, static_cast<float>(i), 0);
        bb_graphics_PushMatrix();
    }
    EXPECT_EQ(bb_graphics_context->m_matrixStack.Length(), 384);
    EXPECT_EQ(bb_graphics_context->m_matrixSp, 33 * 6);
    for (int i = 32; i >= 0; --i) {
        bb_graphics_PopMatrix();
        EXPECT_EQ(bb_graphics_GetMatrix()[4], static_cast<float>(i));
    }
    EndFrame();
    // The next frame starts with an empty stack; it never shrinks.
    BeginFrame();
    EXPECT_EQ(bb_graphics_context->m_matrixSp, 0);
    EXPECT_EQ(bb_graphics_context->m_matrixStack.Length(), 384);
    EndFrame();
}

TEST_P(Drawing, EveryFrameStartsWhiteOpaqueBlendedUnclippedUntransformed) {
    BeginFrame();
    bb_graphics_SetColor(255, 0, 0);
    bb_graphics_SetAlpha(0.5f);
    bb_graphics_SetBlend(1);
    bb_graphics_SetScissor(10, 10, 20, 20);
    bb_graphics_Translate(300, 300);
    bb_graphics_DrawRect(0, 0, 1, 1);
    EndFrame();
    EXPECT_EQ(bb_graphics_renderDevice, nullptr);

    BeginFrame();
    c_GraphicsContext* ctx = bb_graphics_context;
    EXPECT_EQ(bb_graphics_renderDevice, device);
    EXPECT_EQ(ctx->m_color_r, 255);
    EXPECT_EQ(ctx->m_color_g, 255);
    EXPECT_EQ(ctx->m_alpha, 1);
    EXPECT_EQ(ctx->m_blend, 0);
    EXPECT_EQ(ctx->m_scissor_width, 640);
    EXPECT_EQ(ctx->m_scissor_height, 480);
    EXPECT_EQ(device->color, 0xffffffffu);
    EXPECT_FALSE(Gl().IsEnabled(GL_SCISSOR_TEST));
    bb_graphics_DrawRect(50, 50, 10, 10);
    EndFrame();
    EXPECT_EQ(BoundsOf(kWhite), (Bounds{50, 50, 59, 59}));
}

TEST_P(Drawing, ScissorValuesAreTruncated) {
    BeginFrame();
    bb_graphics_SetScissor(10.9f, 20.9f, 30.9f, 40.9f);
    EXPECT_EQ(bb_graphics_context->m_scissor_x, 10.9f);
    bb_graphics_DrawRect(0, 0, 640, 480);
    EndFrame();
    EXPECT_EQ(BoundsOf(kWhite), (Bounds{10, 20, 39, 59}));
}

// A 20 x 20 frame in four 10 x 10 quadrants: red, green / blue, yellow;
// two frames side by side, the second one all white.
class DrawingImages : public BackendTest {
protected:
    static c_Image* strip;
    static c_Image* single;

    static void SetUpTestSuite() {
        GraphicsWindowTest::SetUpTestSuite();
        std::vector<uint8_t> px(40 * 20 * 4);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 40; ++x) {
                uint8_t* p = &px[(y * 40 + x) * 4];
                Rgb c = x >= 20 ? kWhite : y < 10 ? (x < 10 ? kRed : kGreen) : (x < 10 ? kBlue : kYellow);
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
            }
        }
        WritePng("strip.png", 40, 20, 4, px);
        std::vector<uint8_t> first(20 * 20 * 4);
        for (int y = 0; y < 20; ++y)
            memcpy(&first[y * 80], &px[y * 160], 80);
        WritePng("single.png", 20, 20, 4, first);
        strip = bb_graphics_LoadImage(String((TempDir() + "/strip.png").c_str()), 2, 0);
        single = bb_graphics_LoadImage(String((TempDir() + "/single.png").c_str()), 1, 0);
    }
};
c_Image* DrawingImages::strip;
c_Image* DrawingImages::single;

TEST_P(DrawingImages, WholeImageAtItsHandle) {
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->m_flags & c_Image::kFullFrame);
    BeginFrame();
    bb_graphics_DrawImage(single, 100, 60, 0);
    EndFrame();
    EXPECT_EQ(BoundsOf(kRed), (Bounds{100, 60, 109, 69}));
    EXPECT_EQ(BoundsOf(kYellow), (Bounds{110, 70, 119, 79}));

    single->p_SetHandle(5, 5);
    BeginFrame();
    bb_graphics_DrawImage(single, 100, 60, 0);
    EndFrame();
    single->p_SetHandle(0, 0);
    EXPECT_EQ(BoundsOf(kRed), (Bounds{95, 55, 104, 64}));
}

TEST_P(DrawingImages, ByFrame) {
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->m_flags & c_Image::kFullFrame);
    BeginFrame();
    bb_graphics_DrawImage(strip, 10, 10, 0);
    bb_graphics_DrawImage(strip, 50, 10, 1);
    EndFrame();
    EXPECT_EQ(BoundsOf(kGreen), (Bounds{20, 10, 29, 19}));
    EXPECT_EQ(BoundsOf(kWhite), (Bounds{50, 10, 69, 29}));
}

TEST_P(DrawingImages, ScaledAboutAMidHandleKeepsItsCentre) {
    single->p_ApplyFlags(c_Image::kMidHandle);
    BeginFrame();
    bb_graphics_DrawImage2(single, 300, 200, 0, 2, 2, 0);
    EndFrame();
    single->p_ApplyFlags(0);
    single->p_SetHandle(0, 0);
    EXPECT_EQ(BoundsOf(kRed), (Bounds{280, 180, 299, 199}));
    EXPECT_EQ(BoundsOf(kYellow), (Bounds{300, 200, 319, 219}));
}

TEST_P(DrawingImages, RotatedAboutItsHandle) {
    // Handle at the image's top-left corner; +90 degrees turns it
    // counter-clockwise on screen, so it extends up and to the right.
    BeginFrame();
    bb_graphics_DrawImage2(single, 300, 200, 90, 1, 1, 0);
    EndFrame();
    // Local (x, y) -> (300 + y, 200 - x): red (x, y < 10) lands right of the handle and above it.
    EXPECT_EQ(BoundsOf(kRed), (Bounds{300, 190, 309, 199}));
    EXPECT_EQ(BoundsOf(kGreen), (Bounds{300, 180, 309, 189}));
    EXPECT_EQ(BoundsOf(kBlue), (Bounds{310, 190, 319, 199}));
}

TEST_P(DrawingImages, RotationAndScaleLeaveTheMatrixAsItWas) {
    BeginFrame();
    bb_graphics_Translate(7, 9);
    bb_graphics_DrawImage2(strip, 300, 200, 45, 3, 0.5f, 1);
    Array<float> m = bb_graphics_GetMatrix();
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m[4], 7);
    EXPECT_EQ(m[5], 9);
    EXPECT_EQ(bb_graphics_context->m_matrixSp, 0);
    EndFrame();
}

TEST_P(DrawingImages, PolygonTexturedFromAFrame) {
    // A 10 x 10 square sampling the frame's local (10, 0) to (20, 10): green in frame 0.
    Array<float> v(16);
    const float pts[16] = {0, 0, 10, 0, 10, 0, 20, 0, 10, 10, 20, 10, 0, 10, 10, 10};
    for (int i = 0; i < 16; ++i)
        v[i] = pts[i];
    BeginFrame();
    bb_graphics_Translate(400, 300);
    bb_graphics_DrawPoly2(v, strip, 0);
    EndFrame();
    EXPECT_EQ(BoundsOf(kGreen), (Bounds{400, 300, 409, 309}));
}

INSTANTIATE_TEST_SUITE_P(Backends, Drawing, BothApis(), ApiCaseName);
INSTANTIATE_TEST_SUITE_P(Backends, DrawingImages, BothApis(), ApiCaseName);

} // namespace
} // namespace td_graphics_test
