// The display list: records, the hand-off to the render buffer and the replay into the window.
#include "tests/framework/zamp_fakes.h"

using namespace zamp_test;

namespace {

class DisplayList : public ZampTest {};

// Rectangle i sits at x = i with width 1 and anchor 0, so its replayed left edge equals its index;
// the skew test relies on this when it expects the last of 14 to start at 13.
void DrawRects(int n) {
    for (int i = 0; i < n; ++i)
        bb_zamp_Rect(static_cast<float>(i), 0, 1, 1, 0, 0);
}

// One rectangle after setting colour, size and rotation; the record copies the style fields first,
// then the command, and stores the anchored corner: 100 - 1*40/2 = 80 and 50 - 1*20/2 = 40.
TEST_F(DisplayList, RecordCopiesTheDrawStyle) {
    bb_zamp_SetCol(10, 20, 30, 0.5f);
    bb_zamp_SetSize(2, 3);
    bb_zamp_SetRot(45);
    bb_zamp_Rect(100, 50, 40, 20, 1, 1);
    ASSERT_EQ(bb_zamp_Sprtup, 1);
    const float* r = Record(0);
    // Layout of a rectangle record: alpha, red, green, blue, two sizes, rotation, two zero fields,
    // the command, a zero slot, then left, top, width, height.
    const float expected[15] = {0.5f, 10, 20, 30, 2, 3, 45, 0, 0, kZampCmdRect, 0, 80, 40, 40, 20};
    for (int i = 0; i < 15; ++i)
        EXPECT_FLOAT_EQ(r[i], expected[i]) << "field " << i;
}

TEST_F(DisplayList, RectAnchors) {
    // Each anchor unit moves the corner back by half the extent: left = x - hx*w/2, so hx = 2
    // gives 100 - 40 = 60, and top = y - hy*h/2, so hy = 2 gives 50 - 20 = 30.
    struct Case {
        float hx, hy, left, top;
    } cases[] = {{0, 0, 100, 50}, {1, 1, 80, 40}, {2, 2, 60, 30}, {2, 0, 60, 50}};
    for (const Case& c : cases) {
        // Rewinding the counter makes every case overwrite record 0 instead of appending.
        bb_zamp_Sprtup = 0;
        bb_zamp_Rect(100, 50, 40, 20, c.hx, c.hy);
        EXPECT_FLOAT_EQ(Record(0)[11], c.left) << c.hx;
        EXPECT_FLOAT_EQ(Record(0)[12], c.top) << c.hy;
    }
}

// Records 0 to 5000 fill after 5001 rectangles; the next line or image neither advances the
// counter nor touches slot 5001.
TEST_F(DisplayList, The5002ndPrimitiveWritesNothing) {
    DrawRects(5001);
    EXPECT_EQ(bb_zamp_Sprtup, 5001);
    float before[kZampRecordFloats];
    // A snapshot of the slot just past the last record, to prove later calls leave it byte for
    // byte.
    std::memcpy(before, Record(5001), sizeof before);
    bb_zamp_Line(1, 2, 3, 4);
    bb_zamp_DrawImg(1, 5, 5, 0);
    EXPECT_EQ(bb_zamp_Sprtup, 5001);
    EXPECT_EQ(0, std::memcmp(before, Record(5001), sizeof before));
}

TEST_F(DisplayList, ReplayDrawsAtMost4999Records) {
    DrawRects(5001);
    // Buffer hands the whole count over (5001), but the replay stops after 4999 records and keeps
    // that number in data slot 3.
    bb_zamp_Buffer();
    EXPECT_EQ(bb_zamp_Bufferup, 5001);
    bb_zamp_RenderWorld();
    // The clearing rectangle, then the list.
    EXPECT_EQ(target.Count(DrawCall::Rect), 1 + 4999);
    EXPECT_EQ(bb_zamp_ZAMP_Data[3], 4999);
}

// A hand-over of 15 or fewer records, including none, leaves the buffered picture in place; 16
// replaces it and rewinds the record counter to 0.
TEST_F(DisplayList, SmallUpdatesKeepThePreviousPicture) {
    struct Case {
        int records;
        bool replaces;
    } cases[] = {{10, false}, {15, false}, {16, true}, {0, false}};
    for (const Case& c : cases) {
        // Each case starts from a reset module so the previous picture is exactly the 20
        // rectangles buffered next.
        zamp_ResetModule();
        DrawRects(20); // the previous picture: 20 rectangles
        bb_zamp_Buffer();
        // Rewinding without resetting the module keeps the buffered picture while new records
        // start from 0.
        bb_zamp_Sprtup = 0;
        for (int i = 0; i < c.records; ++i)
            bb_zamp_Line(0, 0, 1, 1);
        bb_zamp_Buffer();
        // Only the draw calls of this one render are counted.
        target.calls.clear();
        bb_zamp_RenderWorld();
        if (c.replaces) {
            EXPECT_EQ(target.Count(DrawCall::Line), c.records) << c.records;
            EXPECT_EQ(bb_zamp_Sprtup, 0);
        } else {
            EXPECT_EQ(target.Count(DrawCall::Line), 0) << c.records;
            EXPECT_EQ(target.Count(DrawCall::Rect), 1 + 20) << c.records;
        }
    }
}

// The longer window side is mapped to 800 virtual units: 1280 / 800 = 1.6 gives 800x450, 1000 /
// 800 = 1.25 gives 480x800, and 640 / 800 = 0.8 gives 800x600; orientation 1 marks a window taller
// than wide.
TEST_F(DisplayList, VirtualScreenFollowsTheWindow) {
    struct Case {
        int w, h;
        float scale;
        int vw, vh, orientation;
    } cases[] = {
        {1280, 720, 1.6f, 800, 450, 0}, {600, 1000, 1.25f, 480, 800, 1}, {640, 480, 0.8f, 800, 600, 0}};
    for (const Case& c : cases) {
        machine.width = c.w;
        machine.height = c.h;
        bb_zamp_RenderWorld();
        EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Scale, c.scale);
        EXPECT_EQ(bb_zamp_jscrw, c.vw);
        EXPECT_EQ(bb_zamp_jscrh, c.vh);
        EXPECT_EQ(bb_zamp_RealW, c.w);
        EXPECT_EQ(bb_zamp_WRealH, c.h);
        // The orientation is taken before the size is re-read: it shows on the next render.
        bb_zamp_RenderWorld();
        EXPECT_EQ(bb_zamp_ZAMP_Orientation, c.orientation) << c.w << "x" << c.h;
    }
}

// A 0x0 window leaves the 1.6 scale and 800x450 virtual size from the last real size, so the
// pointer still converts: 160 / 1.6 = 100.
TEST_F(DisplayList, AWindowWithNoSizeKeepsThePreviousScale) {
    machine.width = 1280;
    machine.height = 720;
    bb_zamp_RenderWorld();
    machine.width = 0;
    machine.height = 0;
    bb_zamp_RenderWorld();
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Scale, 1.6f);
    EXPECT_EQ(bb_zamp_jscrw, 800);
    EXPECT_EQ(bb_zamp_jscrh, 450);
    // The pointer is divided by the scale.
    machine.mouseX = 160;
    zamp_UpdatePointer();
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Touch[101], 100.0f);
}

// Overscan 5 shrinks the picture to 1 - 2*5/101 of the scale and shifts it by 50 virtual units on
// each axis, the vertical shift following the 720/1280 aspect; the first rectangle plus 15 more
// make the 16 records needed for a hand-over.
TEST_F(DisplayList, OverscanShrinksAndShiftsThePicture) {
    machine.width = 1280;
    machine.height = 720;
    bb_zamp_ZAMP_Set[21] = 5;
    bb_zamp_Rect(0, 0, 100, 100, 0, 0);
    DrawRects(15); // enough records to be handed over
    bb_zamp_Buffer();
    bb_zamp_RenderWorld();
    ASSERT_GE(target.calls.size(), 2u);
    // Call 0 is the clearing rectangle, so the first recorded rectangle is call 1.
    const DrawCall& rect = target.calls[1];
    float s = (1.0f - 5.0f / 101.0f * 2.0f) * 1.6f;
    EXPECT_NEAR(s / 1.6f, 0.90099f, 1e-5f);
    EXPECT_NEAR(rect.x0, 50 * s, 1e-3f); // shifted 50 units right
    EXPECT_NEAR(rect.y0, 50 * 720.0f / 1280 * s, 1e-3f);
    EXPECT_NEAR(rect.x1 - rect.x0, 100 * s, 1e-3f); // drawn at 0.90099 of full scale
    // The clearing rectangle is in plain window pixels.
    EXPECT_FLOAT_EQ(target.calls[0].x0, -128);
    EXPECT_FLOAT_EQ(target.calls[0].x1, 1280 + 128);
}

// The clear colour and alpha come from draw-style fields 11 to 14; while paused the clear is
// opaque black instead.
TEST_F(DisplayList, ClearColourIsTheBackgroundOrBlackWhenPaused) {
    bb_zamp_ZAMP_DrawStyle[11] = 10;
    bb_zamp_ZAMP_DrawStyle[12] = 20;
    bb_zamp_ZAMP_DrawStyle[13] = 30;
    bb_zamp_ZAMP_DrawStyle[14] = 0.5f;
    bb_zamp_RenderWorld();
    EXPECT_FLOAT_EQ(target.calls[0].r, 10);
    EXPECT_FLOAT_EQ(target.calls[0].b, 30);
    EXPECT_FLOAT_EQ(target.calls[0].alpha, 0.5f);
    bb_zamp_ZAMP_Paused = 1;
    target.calls.clear();
    bb_zamp_RenderWorld();
    EXPECT_FLOAT_EQ(target.calls[0].r, 0);
    EXPECT_FLOAT_EQ(target.calls[0].alpha, 1);
}

// With 4 frames, frame 6 wraps to 2 and -1 stays negative; slots 0 and 100 write no record, so 3
// records exist and only the one with frame 2 reaches the window.
TEST_F(DisplayList, ReplaySkipsEmptySlotsAndNegativeFrames) {
    c_Image* image = FakeImage(5, 4);
    bb_zamp_DrawImg(5, 10, 20, 6);  // wraps to frame 2
    bb_zamp_DrawImg(5, 10, 20, -1); // stays negative: skipped
    bb_zamp_DrawImg(6, 10, 20, 0);  // empty slot: skipped
    bb_zamp_DrawImg(0, 10, 20, 0);  // slots 0 and 100 are never drawn
    bb_zamp_DrawImg(100, 10, 20, 0);
    EXPECT_EQ(bb_zamp_Sprtup, 3);
    // Adds enough rectangles to reach the 16 records a hand-over needs.
    DrawRects(13);
    bb_zamp_Buffer();
    bb_zamp_RenderWorld();
    ASSERT_EQ(target.Count(DrawCall::Image), 1);
    for (const DrawCall& c : target.calls) {
        if (c.kind != DrawCall::Image) continue;
        EXPECT_EQ(c.image, image);
        EXPECT_EQ(c.frame, 2);
    }
}

// An image draw is replayed with x, y, rotation and both sizes, in that order.
TEST_F(DisplayList, ImageRecordsCarryRotationAndSize) {
    FakeImage(7, 1);
    bb_zamp_SetSize(2, 0.5f);
    bb_zamp_SetRot(30);
    bb_zamp_DrawImg(7, 40, 60, 0);
    DrawRects(15);
    bb_zamp_Buffer();
    bb_zamp_RenderWorld();
    ASSERT_EQ(target.calls[1].kind, DrawCall::Image);
    const float expected[5] = {40, 60, 30, 2, 0.5f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(target.calls[1].args[i], expected[i]);
}

// At 800x600 the scale is 1; setting a skew after a drawn record and resetting writes a matrix
// record as record 2 and clears style field 7, while a second reset writes nothing. Replay sets
// three six-float matrices, of which the skewed one carries no overscan, so the last rectangle
// lands at x = 13 unshifted, and every push is popped.
TEST_F(DisplayList, SkewRecordReplacesTheMatrixAndResetDrawRestoresIt) {
    machine.width = 800;
    machine.height = 600;
    bb_zamp_ZAMP_Set[21] = 5;
    bb_zamp_RenderWorld(); // learn the scale (1)
    bb_zamp_Rect(0, 0, 1, 1, 0, 0);
    bb_zamp_SetSkew(0.25f, 0.5f);
    bb_zamp_ResetDraw(); // a record was written and the skew is set: writes the plain matrix
    EXPECT_EQ(bb_zamp_Sprtup, 3);
    EXPECT_FLOAT_EQ(Record(2)[9], kZampCmdMatrix);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[7], 0);
    bb_zamp_ResetDraw(); // skew already clear: nothing more
    EXPECT_EQ(bb_zamp_Sprtup, 3);
    DrawRects(14);
    bb_zamp_Buffer();
    target.matrixSets.clear();
    bb_zamp_RenderWorld();
    // Overscan matrix, then (scale, skew y, skew x, scale, 0, 0), then the plain one.
    ASSERT_EQ(target.matrixSets.size(), 18u);
    const float skewed[6] = {1, 0.5f, 0.25f, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(target.matrixSets[6 + i], skewed[i]);
    EXPECT_FLOAT_EQ(target.matrixSets[12 + 1], 0);
    // Drawing after it has lost the overscan shift.
    EXPECT_FLOAT_EQ(target.calls.back().x0, 13);
    EXPECT_EQ(target.pushes, target.pops);
}

// Modes 3 and 1 each write a record and mode 2 writes none, giving 4 records; the rectangle after
// mode 3 replays with blend 1, the one after mode 1 with blend 0.
TEST_F(DisplayList, BlendRecords) {
    bb_zamp_Blend(3);
    bb_zamp_Rect(0, 0, 1, 1, 0, 0);
    bb_zamp_Blend(2); // not a mode: nothing written
    bb_zamp_Blend(1);
    bb_zamp_Rect(0, 0, 1, 1, 0, 0);
    EXPECT_EQ(bb_zamp_Sprtup, 4);
    DrawRects(12);
    bb_zamp_Buffer();
    bb_zamp_RenderWorld();
    EXPECT_EQ(target.calls[1].blend, 1);
    EXPECT_EQ(target.calls[2].blend, 0);
}

TEST_F(DisplayList, DrawStateClamps) {
    bb_zamp_Alpha(0.3f);
    bb_zamp_SetCol(300, -5, 128, -100);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[0], 0.3f);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[1], 255);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[2], 0);
    bb_zamp_SetCol(1, 2, 3, 7);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[0], 1);
    bb_zamp_SetCLSCol(300, -5, 128, 2);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[15], 255);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[16], 0);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[17], 128);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[14], 1);
    bb_zamp_SetSize(3);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[5], 3);
    bb_zamp_Ink(2, 1);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[2], 127.5f);
    bb_zamp_Ink(42, 2);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[1], 153);
    bb_zamp_InkRot(0, 1, 1); // red = 255 * (1 * 0.5 + 0.5)
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[1], 255);
    EXPECT_NEAR(bb_zamp_ZAMP_DrawStyle[2], 255 * 0.25f, 0.01f);
}

// Each render moves the scroll an eighth of the way to its aim, 80 / 8 = 10, and publishes the
// negated value.
TEST_F(DisplayList, RenderEasesTheScroll) {
    bb_zamp_aimx = 80;
    bb_zamp_RenderWorld();
    EXPECT_FLOAT_EQ(bb_zamp_scrx, 10);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_ScrollX, -10);
}

// 31 renders up to a clock of 1000 give a count of 31, stored in data slots 2 and 49, while slot 9
// restarts at 0.
TEST_F(DisplayList, RenderCountsFramesPerSecond) {
    for (int i = 0; i < 30; ++i)
        bb_zamp_RenderWorld();
    machine.clock = 1000;
    bb_zamp_RenderWorld();
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Data[2], 31);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Data[49], 31);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Data[9], 0);
}

} // namespace

namespace {

// Slots 70 and up take pictures from the common folder, lower slots from the folder named after
// the game number.
TEST(ImagePath, CommonFolderAboveSlot69ElseTheGamesFolder) {
    bb_zamp_ZAMP_GameNum = 520;
    struct Case {
        int slot;
        const char* path;
    } cases[] = {
        {70, "common/parts.png"}, {99, "common/parts.png"}, {69, "520/parts.png"}, {1, "520/parts.png"}};
    for (const Case& c : cases)
        EXPECT_EQ(zamp_ImagePath(c.slot, String("parts")).ToUtf8(), c.path) << c.slot;
}

} // namespace
