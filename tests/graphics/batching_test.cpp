// Batching, observed through the device's draw-call counter and its batch.
#include <functional>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "tests/graphics/graphics_window.h"

namespace td_graphics_test {
namespace {

// Instantiated with BothApis() at the end of the file, so each test runs once per GL API.
class Batching : public BackendTest {};

// A full batch goes out in one indexed draw when the next quad arrives; every
// quad of it, the last ones reaching the top of the index table, is drawn.
TEST_P(Batching, FullBatchFlushesOnTheNextQuad) {
    // The 44 extra quads are enough to start a second batch after the full one.
    const int full = gxtkGraphics::kMaxQuads, total = full + 44;
    // Quad i fills the single pixel (i % 640, i / 640), so the quads cover the window row by row;
    // for example, i = 641 lands at (1, 1).
    auto rect = [](int i) { device->DrawRect(i % 640, i / 640, 1, 1); };
    BeginFrame();
    for (int i = 0; i < full; ++i)
        rect(i);
    // A full batch is still only queued: the flush waits for a quad that no longer fits.
    EXPECT_EQ(device->drawCalls, 0);
    EXPECT_EQ(device->vertexCount, gxtkGraphics::kMaxVertices);
    rect(full); // flushes the full batch
    EXPECT_EQ(device->drawCalls, 1);
    // After the flush the new batch holds just the quad that triggered it.
    EXPECT_EQ(device->vertexCount, 4);
    for (int i = full + 1; i < total; ++i)
        rect(i);
    EndFrame();
    // EndFrame draws the remaining 44 + 1 quads as the second draw call.
    EXPECT_EQ(device->drawCalls, 2);
    const Rgb white{255, 255, 255};
    EXPECT_EQ(BoundsOf(white), (Bounds{0, 0, 639, (total - 1) / 640}));
    EXPECT_EQ(PixelAt((full - 1) % 640, (full - 1) / 640), white); // the full batch's last quad
    EXPECT_EQ(PixelAt((total - 1) % 640, (total - 1) / 640), white);
    // The first pixel past the last quad stays black, so no extra quad was drawn.
    EXPECT_EQ(PixelAt(total % 640, total / 640), (Rgb{0, 0, 0}));
}

TEST_P(Batching, QuadIndexTableCoversEveryQuad) {
    // These quads are the first, the second, one from the middle and the last one the table can
    // hold.
    for (int k : {0, 1, 255, gxtkGraphics::kMaxQuads - 1}) {
        const uint16_t* q = device->quadIndices + k * 6;
        // Each quad is two triangles, (0,1,2) and (0,2,3), that share the diagonal 0-2 and are
        // offset by four vertices per quad; for k = 1 the indices are 4,5,6,4,6,7.
        const uint16_t expected[6] = {static_cast<uint16_t>(4 * k),     static_cast<uint16_t>(4 * k + 1),
                                      static_cast<uint16_t>(4 * k + 2), static_cast<uint16_t>(4 * k),
                                      static_cast<uint16_t>(4 * k + 2), static_cast<uint16_t>(4 * k + 3)};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(q[i], expected[i]) << "quad " << k << " index " << i;
    }
}

TEST_P(Batching, RectangleAndFourVertexPolygonShareABatch) {
    BeginFrame();
    device->DrawRect(0, 0, 10, 10);
    Array<float> quad(8);
    float pts[8] = {20, 0, 30, 0, 30, 10, 20, 10};
    for (int i = 0; i < 8; ++i)
        quad[i] = pts[i];
    device->DrawPoly(quad);
    // A rectangle and a four-vertex polygon are both quads, so they queue into one batch of 8
    // vertices.
    EXPECT_EQ(device->vertexCount, 8);
    EndFrame();
    EXPECT_EQ(device->drawCalls, 1);
    EXPECT_EQ(BoundsOf(Rgb{255, 255, 255}), (Bounds{0, 0, 29, 9}));
}

TEST_P(Batching, ImageAfterRectangleStartsANewBatch) {
    // The 16 bytes of 255 make a 2x2 opaque white RGBA surface.
    gxtkSurface* s = MakeSurface(2, 2, 4, std::vector<uint8_t>(16, 255));
    BeginFrame();
    device->DrawRect(0, 0, 10, 10);
    device->DrawSurface(s, 20, 0);
    // Switching from untextured to textured flushes the rectangle's batch.
    EXPECT_EQ(device->drawCalls, 1);
    EXPECT_EQ(device->primSurf, s);
    // Only the source rectangle differs, so the texture is unchanged and the quad joins the batch:
    // 8 vertices.
    device->DrawSurface2(s, 30, 0, 0, 0, 1, 1); // same texture: same batch
    EXPECT_EQ(device->vertexCount, 8);
    device->DrawRect(40, 0, 10, 10);
    // Going back to untextured flushes the two surface quads.
    EXPECT_EQ(device->drawCalls, 2);
    EndFrame();
    EXPECT_EQ(device->drawCalls, 3);
}

TEST_P(Batching, ColourAndMatrixChangesNeverFlush) {
    BeginFrame();
    for (int i = 0; i < 10; ++i) {
        device->SetColor(i * 20, 0, 0);
        device->SetAlpha(i / 10.0f);
        device->SetMatrix(1, 0, 0, 1, i * 10, 0);
        device->DrawRect(0, 0, 5, 5);
    }
    // All ten rectangles stay in one batch even though each has its own colour, alpha and
    // translation.
    EXPECT_EQ(device->drawCalls, 0);
    EndFrame();
    EXPECT_EQ(device->drawCalls, 1);
    // Restores the identity matrix so the device is left untransformed.
    device->SetMatrix(1, 0, 0, 1, 0, 0);
}

// Each of these flushes what is queued, in a batch of its own.
TEST_P(Batching, BlendScissorReadPixelsAndEndRenderFlush) {
    // One int receives the 1x1 read at offset 0 with pitch 1.
    Array<int> px(1);
    struct Case {
        const char* name;
        std::function<void()> op;
    } cases[] = {
        {"SetBlend", [] { device->SetBlend(1); }},
        {"SetScissor", [] { device->SetScissor(0, 0, 10, 10); }},
        {"ReadPixels", [&] { device->ReadPixels(px, 0, 0, 1, 1, 0, 1); }},
        {"EndRender", [] { device->EndRender(); }},
    };
    for (const Case& c : cases) {
        BeginFrame();
        // The count is reset for each case, so the expected 1 is this case's own flush.
        device->drawCalls = 0;
        device->DrawRect(0, 0, 5, 5);
        c.op();
        EXPECT_EQ(device->drawCalls, 1) << c.name;
        // An empty queue shows that the operation drew the rectangle rather than carrying it over.
        EXPECT_EQ(device->vertexCount, 0) << c.name;
        EndFrame();
    }
}

TEST_P(Batching, PrimitiveSizeChangeFlushes) {
    BeginFrame();
    device->DrawPoint(0, 0);
    device->DrawPoint(1, 0);
    // Going from points (size 1) to a line (size 2) flushes the two points.
    device->DrawLine(0, 5, 5, 5);
    EXPECT_EQ(device->drawCalls, 1);
    Array<float> tri(6);
    // Six floats make three vertices, a size-3 primitive, which flushes the line.
    device->DrawPoly(tri);
    EXPECT_EQ(device->drawCalls, 2);
    EXPECT_EQ(device->primSize, 3);
    EndFrame();
    EXPECT_EQ(device->drawCalls, 3);
}

struct OvalCase {
    float w, h;
    float scale; // uniform scale of the transform (1: untransformed)
    // The expected vertex count of the oval's single primitive.
    int segments;
};
// Lets gtest print a failing case as size, scale and expected count.
void PrintTo(const OvalCase& c, std::ostream* os) {
    *os << c.w << "x" << c.h << " scaled " << c.scale << " -> " << c.segments;
}

class OvalSegments : public GraphicsWindowTest,
                     public ::testing::WithParamInterface<std::tuple<OvalCase, GlApi>> {
protected:
    void SetUp() override {
        GraphicsWindowTest::SetUp();
        // Selects the API from the second tuple element, after the base set-up.
        UseApi(std::get<1>(GetParam()));
    }
};

TEST_P(OvalSegments, FollowTheOnScreenRadii) {
    const OvalCase& c = std::get<0>(GetParam());
    BeginFrame();
    // A uniform scale multiplies the on-screen radii, which are what the segment count follows.
    device->SetMatrix(c.scale, 0, 0, c.scale, 0, 0);
    device->DrawOval(10, 10, c.w, c.h);
    EXPECT_EQ(device->primSize, c.segments);
    EXPECT_EQ(device->vertexCount, c.segments);
    device->SetMatrix(1, 0, 0, 1, 0, 0);
    EndFrame();
    EXPECT_EQ(device->drawCalls, 1);
}

// Named like "30x31_scaled1_gl1" (a minus sign reads "m", a point "p").
std::string OvalCaseName(const ::testing::TestParamInfo<std::tuple<OvalCase, GlApi>>& info) {
    const OvalCase& c = std::get<0>(info.param);
    std::ostringstream name;
    name << c.w << "x" << c.h << "_scaled" << c.scale << "_" << ApiName(std::get<1>(info.param));
    std::string s = name.str();
    // gtest names allow only letters, digits and underscores; for example, {20, 10, 0.5} becomes
    // "20x10_scaled0p5_" followed by the API's name, and -30 starts "m30".
    for (char& ch : s)
        ch = ch == '-' ? 'm' : ch == '.' ? 'p' : ch;
    return s;
}

// 500 scaled by 2 gets the same 1000 segments as 1000 unscaled, -30 counts like 30 (both give 28),
// 2000 stops at 1024, and both 4x4 and 20x10 halved get 12.
INSTANTIATE_TEST_SUITE_P(
    Table, OvalSegments,
    ::testing::Combine(::testing::Values(OvalCase{4, 4, 1, 12}, OvalCase{1000, 1000, 1, 1000},
                                         OvalCase{2000, 2000, 1, 1024}, OvalCase{30, 31, 1, 28},
                                         OvalCase{-30, 31, 1, 28}, OvalCase{500, 500, 2, 1000},
                                         OvalCase{20, 10, 0.5f, 12}),
                       BothApis()),
    OvalCaseName);

TEST_P(Batching, OvalFillsItsBoundingBox) {
    BeginFrame();
    device->DrawOval(100, 100, 40, 20);
    // The first vertex sits at angle 0: the right edge, half-way down.
    EXPECT_FLOAT_EQ(device->vertices[0].x, 140);
    // 140 = 100 + 40 and 110 = 100 + 20 / 2.
    EXPECT_FLOAT_EQ(device->vertices[0].y, 110);
    EndFrame();
    Bounds b = BoundsOf(Rgb{255, 255, 255});
    // A tolerance of one pixel allows for the fan's straight edges.
    EXPECT_NEAR(b.left, 100, 1);
    EXPECT_NEAR(b.right, 139, 1);
    EXPECT_NEAR(b.top, 100, 1);
    EXPECT_NEAR(b.bottom, 119, 1);
}

TEST_P(Batching, PolygonsAreFansOfTheirOwnSize) {
    BeginFrame();
    Array<float> pent(10);
    float pts[10] = {0, 0, 10, 0, 15, 5, 10, 10, 0, 10};
    for (int i = 0; i < 10; ++i)
        pent[i] = pts[i];
    device->DrawPoly(pent);
    for (int i = 0; i < 10; i += 2)
        pent[i] += 50;
    device->DrawPoly(pent);
    // Both pentagons have primitive size 5 and queue into one batch of 10 vertices.
    EXPECT_EQ(device->vertexCount, 10);
    EndFrame();
    // The flush still issues a draw per polygon, because a fan cannot join two polygons.
    EXPECT_EQ(device->drawCalls, 2); // one fan per polygon
    EXPECT_EQ(PixelAt(5, 5), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(55, 5), (Rgb{255, 255, 255}));
}

TEST_P(Batching, PolygonVertexCountRules) {
    BeginFrame();
    // Five floats give two whole vertices; the odd float is ignored.
    Array<float> five(5); // two vertices: a line
    device->DrawPoly(five);
    EXPECT_EQ(device->primSize, 2);
    EXPECT_EQ(device->vertexCount, 2);
    device->DrawPoly(Array<float>(1));        // no vertex: nothing
    // 1025 vertices are rejected outright, while the 1024 below are accepted.
    device->DrawPoly(Array<float>(2 * 1025)); // too many for one polygon: nothing
    EXPECT_EQ(device->vertexCount, 2);
    device->DrawPoly(Array<float>(2 * 1024));
    EXPECT_EQ(device->primSize, 1024);
    // The count is 1024 rather than 1026 because the size change flushed the line first.
    EXPECT_EQ(device->vertexCount, 1024);
    EndFrame();
}

// Texturing stays on from one textured batch to the next and goes off for an
// untextured one and at the end of the frame. Each case draws its sequence
// left to right, 20 pixels apart: 'A' a red surface, 'B' a green one, 'R'
// a white rectangle (which must not pick up a texture left bound).
struct TextureCase {
    const char* name;
    // Letters are drawn left to right: 'A', 'B' or 'R'.
    const char* sequence;
};
void PrintTo(const TextureCase& c, std::ostream* os) {
    *os << c.name;
}

class TextureSwitching : public GraphicsWindowTest,
                         public ::testing::WithParamInterface<std::tuple<TextureCase, GlApi>> {
protected:
    void SetUp() override {
        GraphicsWindowTest::SetUp();
        UseApi(std::get<1>(GetParam()));
    }
};

TEST_P(TextureSwitching, EveryBatchDrawsWithItsOwnTextureOrNone) {
    std::vector<uint8_t> red, green;
    // 256 opaque texels each, filling a 16x16 surface.
    for (int i = 0; i < 16 * 16; ++i) {
        red.insert(red.end(), {255, 0, 0, 255});
        green.insert(green.end(), {0, 255, 0, 255});
    }
    gxtkSurface* a = MakeSurface(16, 16, 4, red);
    gxtkSurface* b = MakeSurface(16, 16, 4, green);
    const std::string seq = std::get<0>(GetParam()).sequence;
    BeginFrame();
    for (size_t i = 0; i < seq.size(); ++i) {
        // A 20-pixel step with 16-pixel items leaves a 4-pixel gap between them.
        float x = 20.0f * i;
        if (seq[i] == 'R')
            device->DrawRect(x, 0, 16, 16);
        else
            device->DrawSurface(seq[i] == 'A' ? a : b, x, 0);
    }
    EndFrame();
    // Fixed-function texturing is a switch left off between frames (ES 2.0 has none: the program decides).
    if (std::get<1>(GetParam()) == GlApi::kDesktop) {
        EXPECT_FALSE(Gl().IsEnabled(GL_TEXTURE_2D));
    }
    for (size_t i = 0; i < seq.size(); ++i) {
        Rgb expected = seq[i] == 'R' ? Rgb{255, 255, 255} : seq[i] == 'A' ? Rgb{255, 0, 0} : Rgb{0, 255, 0};
        // Each item is sampled at its centre, 8 pixels in.
        EXPECT_EQ(PixelAt(20 * static_cast<int>(i) + 8, 8), expected) << "item " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TextureSwitching,
                         ::testing::Combine(::testing::Values(TextureCase{"SurfaceThenOtherSurface", "AB"},
                                                              TextureCase{"SurfaceThenRectangle", "AR"},
                                                              TextureCase{"Alternating", "RARBRA"},
                                                              TextureCase{"RunsOfEach", "AABBRRA"}),
                                            BothApis()),
                         [](const ::testing::TestParamInfo<std::tuple<TextureCase, GlApi>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    ApiName(std::get<1>(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(Backends, Batching, BothApis(), ApiCaseName);

} // namespace
} // namespace td_graphics_test
