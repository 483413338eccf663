// The graphics device drawing into the real window: positions, colours,
// premultiplied texels, scissor, Cls and pixel read-back.
#include <cstring>

#include "tests/graphics/graphics_window.h"

namespace td_graphics_test {
namespace {

class DevicePixels : public BackendTest {};

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};

TEST_P(DevicePixels, RectangleAtItsCornerWithoutHalfPixelOffset) {
    BeginFrame();
    // An integer corner covers pixels 10 to 14 and 20 to 24.
    device->DrawRect(10, 20, 5, 5);
    EXPECT_EQ(device->vertices[0].x, 10.0f);
    EXPECT_EQ(device->vertices[0].y, 20.0f);
    EndFrame();
    EXPECT_EQ(BoundsOf(kWhite), (Bounds{10, 20, 14, 24}));
}

TEST_P(DevicePixels, PointsAndLinesHitPixelCentres) {
    BeginFrame();
    device->DrawPoint(10, 20);
    // Points are shifted by half a pixel to hit the pixel centre: (10, 20) becomes (10.5, 20.5).
    EXPECT_EQ(device->vertices[0].x, 10.5f);
    EXPECT_EQ(device->vertices[0].y, 20.5f);
    EndFrame();
    EXPECT_EQ(BoundsOf(kWhite), (Bounds{10, 20, 10, 20}));

    BeginFrame();
    device->DrawLine(30, 40, 50, 40);
    EXPECT_EQ(device->vertices[1].x, 50.5f);
    EXPECT_EQ(device->vertices[1].y, 40.5f);
    EndFrame();
    Bounds line = BoundsOf(kWhite);
    EXPECT_EQ(line.top, 40);
    EXPECT_EQ(line.bottom, 40);
    EXPECT_EQ(line.left, 30);
    // Only 49 is required; the end pixel at 50 may be left out by line rasterisation.
    EXPECT_GE(line.right, 49);
}

TEST_P(DevicePixels, TransformIsBakedIntoVertices) {
    BeginFrame();
    device->SetMatrix(2, 0, 0, 3, 100, 50);
    EXPECT_TRUE(device->transformed);
    // x = 2 * 10 + 100 and y = 3 * 10 + 50; the far corner is 2 * 15 + 100 = 130 and 3 * 15 + 50 =
    // 95.
    device->DrawRect(10, 10, 5, 5); // (120, 80) to (130, 95)
    device->SetMatrix(1, 0, 0, 1, 0, 0);
    EXPECT_FALSE(device->transformed);
    device->DrawPoint(300, 300);
    EndFrame();
    // The rectangle and the point differ in primitive size, so they take two draws.
    EXPECT_EQ(device->drawCalls, 2);
    EXPECT_EQ(BoundsOf(kWhite), (Bounds{120, 80, 300, 300}));
    EXPECT_EQ(PixelAt(129, 94), kWhite);
    // The right edge at 130 is exclusive.
    EXPECT_EQ(PixelAt(130, 94), kBlack);
}

TEST_P(DevicePixels, ColourWordIsPremultipliedRgbaInMemoryOrder) {
    BeginFrame();
    device->SetColor(255, 128, 10);
    device->SetAlpha(0.5f);
    // alpha*255 = 127.5 and red*alpha = 127.5 truncate to 127, green 64, blue 5.
    unsigned char bytes[4];
    // Reading single bytes checks the memory order R, G, B, A whatever the host's byte order.
    memcpy(bytes, &device->color, 4);
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[1], 64);
    EXPECT_EQ(bytes[2], 5);
    EXPECT_EQ(bytes[3], 127);

    device->DrawRect(0, 0, 10, 10);
    EndFrame();
    // Premultiplied blending over black leaves the premultiplied colour.
    EXPECT_EQ(PixelAt(5, 5), (Rgb{127, 64, 5}));
}

TEST_P(DevicePixels, HalfTransparentTexelDrawsPremultiplied) {
    // One texel (200, 100, 50, 128) is kept as (100, 50, 25, 128).
    gxtkSurface* s = MakeSurface(1, 1, 4, {200, 100, 50, 128});
    EXPECT_EQ(s->data[0], 100);
    EXPECT_EQ(s->data[1], 50);
    EXPECT_EQ(s->data[2], 25);
    EXPECT_EQ(s->data[3], 128);

    BeginFrame();
    device->Cls(0, 0, 0);
    // At scale 10 the one texel at (2, 2) covers pixels 20 to 29, so (25, 25) falls inside it.
    device->SetMatrix(10, 0, 0, 10, 0, 0);
    device->DrawSurface(s, 2, 2);
    device->SetMatrix(1, 0, 0, 1, 0, 0);
    EndFrame();
    EXPECT_EQ(PixelAt(25, 25), (Rgb{100, 50, 25}));

    // Over white: src + dst * (1 - 128/255).
    BeginFrame();
    device->Cls(255, 255, 255);
    device->DrawSurface(s, 2, 2);
    EndFrame();
    Rgb over = PixelAt(2, 2);
    // 1 - 128/255 leaves 127/255 of white, which is 127; ±1 allows for rounding.
    EXPECT_NEAR(over.r, 100 + 127, 1);
    EXPECT_NEAR(over.g, 50 + 127, 1);
    EXPECT_NEAR(over.b, 25 + 127, 1);
}

TEST_P(DevicePixels, AdditiveBlendAddsColours) {
    BeginFrame();
    device->SetColor(100, 0, 0);
    device->DrawRect(0, 0, 10, 10);
    device->SetBlend(1);
    device->SetColor(0, 0, 200);
    device->SetAlpha(1);
    device->DrawRect(0, 0, 10, 10);
    device->SetColor(50, 0, 0);
    device->DrawRect(0, 0, 10, 10);
    EndFrame();
    // Red 100 is drawn first under normal blending; additive blending then adds blue 200 and red
    // 50.
    EXPECT_EQ(PixelAt(5, 5), (Rgb{150, 0, 200}));
}

TEST_P(DevicePixels, ScissorClipsFromTheTopLeft) {
    BeginFrame();
    device->SetScissor(10, 20, 30, 40);
    EXPECT_TRUE(Gl().IsEnabled(GL_SCISSOR_TEST));
    device->DrawRect(0, 0, 640, 480);
    EndFrame();
    // The scissor (x, y, w, h) keeps x 10 to 39 and y 20 to 59.
    EXPECT_EQ(BoundsOf(kWhite), (Bounds{10, 20, 39, 59}));
}

TEST_P(DevicePixels, FullWindowScissorTurnsTheTestOff) {
    BeginFrame();
    device->SetScissor(10, 20, 30, 40);
    device->DrawRect(100, 100, 10, 10); // queued under the scissor...
    device->SetScissor(0, 0, device->Width(), device->Height());
    // ...and flushed by the change, so still clipped away.
    EXPECT_EQ(device->drawCalls, 1);
    EXPECT_FALSE(Gl().IsEnabled(GL_SCISSOR_TEST));
    device->DrawRect(200, 200, 10, 10);
    EndFrame();
    // Black, because the queued rectangle was drawn while the scissor excluded it.
    EXPECT_EQ(PixelAt(105, 105), kBlack);
    EXPECT_EQ(PixelAt(205, 205), kWhite);
}

TEST_P(DevicePixels, PrimitivesQueuedBeforeClsAreNeverDrawn) {
    BeginFrame();
    device->SetColor(255, 0, 0);
    device->DrawRect(0, 0, 100, 100);
    device->Cls(0, 0, 255);
    EXPECT_EQ(device->vertexCount, 0);
    device->SetColor(0, 255, 0);
    device->DrawRect(50, 50, 10, 10);
    EndFrame();
    // Cls discarded the red rectangle, so only the green one is drawn.
    EXPECT_EQ(device->drawCalls, 1);
    EXPECT_EQ(PixelAt(5, 5), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(55, 55), (Rgb{0, 255, 0}));
}

TEST_P(DevicePixels, BeginRenderDropsWhatAnEarlierFrameLeftQueued) {
    BeginFrame();
    device->DrawRect(0, 0, 50, 50); // never ended
    BeginFrame();
    EndFrame();
    // The second BeginFrame dropped the queued rectangle, so nothing is drawn.
    EXPECT_EQ(device->drawCalls, 0);
    EXPECT_EQ(PixelAt(5, 5), kBlack);
}

TEST_P(DevicePixels, ReadPixelsCopiesRowsTopFirstAsArgb) {
    BeginFrame();
    device->SetColor(255, 0, 0);
    device->DrawRect(100, 100, 3, 1); // top row red
    device->SetColor(0, 0, 255);
    device->DrawRect(100, 101, 3, 1); // second row blue
    // Queued, not yet drawn: ReadPixels flushes first.
    Array<int> pixels(2 + 2 * 5);
    for (int& p : pixels)
        p = 7;
    device->ReadPixels(pixels, 100, 100, 3, 2, 2, 5);
    EndFrame();

    // Read-back words are ARGB, so 0xFFFF0000 is opaque red.
    const int red = static_cast<int>(0xFFFF0000u), blue = static_cast<int>(0xFF0000FFu);
    EXPECT_EQ(pixels[0], 7);
    EXPECT_EQ(pixels[1], 7);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(pixels[2 + c], red) << c;
        EXPECT_EQ(pixels[2 + 5 + c], blue) << c;
    }
    // Entries 5 and 6 are columns 3 and 4 of row 0, outside the 3-wide read.
    EXPECT_EQ(pixels[5], 7); // beyond the row's width, inside the pitch
    EXPECT_EQ(pixels[6], 7);
}

TEST_P(DevicePixels, WritePixels2UpdatesRgbaSurfacesOnly) {
    gxtkSurface* s = device->CreateSurface(4, 4);
    ASSERT_NE(s->texture, 0u);
    Array<int> block(1 + 4 * 4);
    for (int& p : block)
        p = static_cast<int>(0xFF00FF00u);        // opaque green
    // Offset 1 and pitch 4 make block[1 + 1] the texel (1, 0).
    block[1 + 1] = static_cast<int>(0x80FF0000u); // half-transparent red at (1, 0)
    device->WritePixels2(s, block, 0, 0, 4, 4, 1, 4);
    // data[4..7] is texel (1, 0) in RGBA order: red 255 * 128 / 255 = 128, and alpha 128.
    EXPECT_EQ(s->data[4 + 0], 128); // 255 * 128 / 255
    EXPECT_EQ(s->data[4 + 3], 128);

    BeginFrame();
    device->SetMatrix(10, 0, 0, 10, 0, 0);
    device->DrawSurface(s, 0, 0);
    device->SetMatrix(1, 0, 0, 1, 0, 0);
    EndFrame();
    EXPECT_EQ(PixelAt(5, 5), (Rgb{0, 255, 0}));
    // At scale 10, (15, 5) lies in texel (1, 0): premultiplied red over black.
    EXPECT_EQ(PixelAt(15, 5), (Rgb{128, 0, 0}));

    // A changed rectangle narrower than the surface goes up row by row.
    Array<int> one(1);
    one[0] = static_cast<int>(0xFF0000FFu);
    device->WritePixels2(s, one, 2, 3, 1, 1, 0, 1);
    BeginFrame();
    device->SetMatrix(10, 0, 0, 10, 0, 0);
    device->DrawSurface(s, 0, 0);
    device->SetMatrix(1, 0, 0, 1, 0, 0);
    EndFrame();
    // Texel (2, 3) covers pixels 20 to 29 and 30 to 39, while (1, 3) next to it stays green.
    EXPECT_EQ(PixelAt(25, 35), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(15, 35), (Rgb{0, 255, 0}));

    gxtkSurface* rgb = MakeSurface(1, 1, 3, {1, 2, 3});
    // A 3-byte-deep surface is left unchanged, as the checks below show.
    device->WritePixels2(rgb, one, 0, 0, 1, 1, 0, 1);
    EXPECT_EQ(rgb->data[0], 1);
    EXPECT_EQ(rgb->data[2], 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, DevicePixels, BothApis(), ApiCaseName);

} // namespace
} // namespace td_graphics_test
