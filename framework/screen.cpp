// The virtual screen, the draw style, the display list and its replay.
#include "framework/screen.h"

#include <cmath>
#include <cstring>

#include "framework/game_state.h"
#include "framework/images.h"
#include "framework/particles.h"
#include "framework/platform.h"
#include "framework/replay_target.h"
#include "framework/settings.h"
#include "framework/soak_stats.h"
#include "framework/text.h"
#include "framework/world.h"
#include "runtime/runtime.h"
#include "util/util.h"

// Virtual screen
int bb_zamp_ZAMP_TargetSize = 800;
// RenderWorld recomputes this on every render as the window's larger side over
// bb_zamp_ZAMP_TargetSize; a 1600x900 window gives 2.0.
float bb_zamp_ZAMP_Scale = 1.0f;
// These 800x600 values hold only until the first render, which sets the virtual size to the window
// size divided by the scale.
int bb_zamp_jscrw = 800;
int bb_zamp_jscrh = 600;
int bb_zamp_RealW = 0;
int bb_zamp_RealH = 0;
int bb_zamp_WRealW = 0;
int bb_zamp_WRealH = 0;
int bb_zamp_ZAMP_Orientation = 0;
int bb_zamp_overscan = 0;
float bb_zamp_scrx = 0.0f;
float bb_zamp_scry = 0.0f;
float bb_zamp_aimx = 0.0f;
float bb_zamp_aimy = 0.0f;
int bb_zamp_ZAMP_ScrollSpeedX = 8;
int bb_zamp_ZAMP_ScrollSpeedY = 8;
float bb_zamp_ZAMP_ScrollX = 0.0f;
float bb_zamp_ZAMP_ScrollY = 0.0f;

// Draw style, written by the drawing-state calls, copied into every record
float bb_zamp_ZAMP_DrawStyle[kZampDrawStyleSize];

// Display list: written by the update, swapped into the buffer by bb_zamp_Buffer, replayed by renders
float bb_zamp_ZAMP_Draw[kZampListFloats];
// Keeping two lists lets every render replay a complete update while the next update writes its
// own list.
float bb_zamp_ZAMP_Buffer[kZampListFloats];
// NewRecord advances this count; only a hand-off in bb_zamp_Buffer resets it to 0.
int bb_zamp_Sprtup = 0;
int bb_zamp_Bufferup = 0;

// Frame counters
float bb_zamp_ZAMP_Data[50];

namespace {

// A NaN fails both comparisons and is returned unchanged.
float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Starts a record for the command, or returns null once the update's list is full.
float* NewRecord(int command) {
    // Records are written while the counter is 0..5000, so at most 5001 per update, well within
    // the 7500 that the list's 150000 floats hold.
    if (bb_zamp_Sprtup > kZampLastRecord) return nullptr;
    float* rec = &bb_zamp_ZAMP_Draw[bb_zamp_Sprtup * kZampRecordFloats];
    // Style fields 0..8 are copied in, so each record keeps the alpha, colour, size, rotation and
    // skew in force when it was made; later style calls do not change it.
    std::memcpy(rec, bb_zamp_ZAMP_DrawStyle, 9 * sizeof(float));
    // Fields 9..19 are zeroed, so any argument a command does not set replays as 0.
    std::memset(rec + 9, 0, (kZampRecordFloats - 9) * sizeof(float));
    rec[9] = static_cast<float>(command);
    ++bb_zamp_Sprtup;
    return rec;
}

// Red, green and blue factors of the colour presets 1..9; index 0 is the grey of any other value.
const float kInkPresets[10][3] = {
    {0.3f, 0.3f, 0.3f}, {1.0f, 0.1f, 0.1f}, {1.0f, 0.5f, 0.1f}, {1.0f, 1.0f, 0.1f}, {0.1f, 1.0f, 0.1f},
    {0.1f, 1.0f, 1.0f}, {0.1f, 0.1f, 1.0f}, {0.5f, 0.1f, 1.0f}, {1.0f, 0.1f, 0.5f}, {1.0f, 1.0f, 1.0f},
};

// The hue colour shared by bb_zamp_InkRot and bb_zamp_BGRot.
void HueColour(float hue, float amount, float light, float* rgb) {
    // Each channel is the cosine of the hue shifted by 0, 120 or 240 degrees, times amount/2, plus
    // 0.5 and light-1, then times 255 and clamped. For hue 0, amount 1, light 1 this gives red 255
    // and green and blue 63.75.
    float h = amount * 0.5f;
    float m = light - 1.0f;
    for (int i = 0; i < 3; ++i) {
        rgb[i] =
            Clamp(255.0f * (zamp_Cos(hue + 120.0f * static_cast<float>(i)) * h + 0.5f + m), 0.0f, 255.0f);
    }
}

} // namespace

// If the clock is a second or more behind the start slot, a new second also begins. After
// zamp_InitScreen the start slot is 0, so the first call rolls over at once when the clock already
// reads 1000 or more.
void zamp_CountFrame(int running, int start, int perSecond, int total) {
    bb_zamp_ZAMP_Data[running] += 1.0f;
    bb_zamp_ZAMP_Data[total] += 1.0f;
    int now = zamp_platform.millisecs();
    if (std::fabs(static_cast<float>(now) - bb_zamp_ZAMP_Data[start]) >= 1000.0f) {
        bb_zamp_ZAMP_Data[perSecond] = bb_zamp_ZAMP_Data[running];
        bb_zamp_ZAMP_Data[running] = 0.0f;
        bb_zamp_ZAMP_Data[start] = static_cast<float>(now);
    }
}

namespace {

// A test target, when one is installed, takes precedence over the drawing API.
ZampReplayTarget* Target() {
    return zamp_replay_target ? zamp_replay_target : zamp_GraphicsReplayTarget();
}

// Alpha and colour are applied for every record, matrix and blend ones included, before its
// command runs. Command 0, or any unknown command, draws nothing.
void ReplayRecord(ZampReplayTarget* t, const float* rec) {
    t->SetAlpha(rec[0]);
    t->SetColor(rec[1], rec[2], rec[3]);
    switch (static_cast<int>(rec[9])) {
    case kZampCmdImage: {
        // The slot and frame are floored before the range checks, so 2.9 means slot 2.
        int slot = static_cast<int>(std::floor(rec[10]));
        int frame = static_cast<int>(std::floor(rec[13]));
        // An image whose file failed to load, or a negative frame, has nothing to draw.
        if (slot < 0 || slot >= kZampImageSlots || frame < 0) break;
        c_Image* image = bb_zamp_ZAMP_Img[slot];
        if (!image) break;
        // The record's fields map to the call as follows: 11..12 position, 6 rotation, 4..5 the x
        // and y scale taken from the style.
        t->DrawImage(image, rec[11], rec[12], rec[6], rec[4], rec[5], frame);
        break;
    }
    case kZampCmdRect:
        t->DrawRect(rec[11], rec[12], rec[13], rec[14]);
        break;
    case kZampCmdOval:
        t->DrawOval(rec[11], rec[12], rec[13], rec[14]);
        break;
    case kZampCmdTriangle:
        t->DrawTriangle(rec[11], rec[12], rec[13], rec[14], rec[15], rec[16]);
        break;
    case kZampCmdLine:
        t->DrawLine(rec[11], rec[12], rec[13], rec[14]);
        break;
    case kZampCmdMatrix:
        // The plain scale with the record's skew: drawing after it loses the overscan shrink and shift.
        t->SetMatrix(bb_zamp_ZAMP_Scale, rec[8], rec[7], bb_zamp_ZAMP_Scale, 0.0f, 0.0f);
        break;
    case kZampCmdBlend: {
        // Only modes 1 and 3 reach the list: 1 becomes alpha blending (0) and 3 becomes additive
        // (1).
        int mode = static_cast<int>(rec[11]);
        if (mode == 1) t->SetBlend(0);
        if (mode == 3) t->SetBlend(1);
        break;
    }
    default:
        break;
    }
}

} // namespace

float zamp_Sin(float degrees) {
    return static_cast<float>(std::sin(static_cast<double>(degrees) * static_cast<double>(D2R)));
}

float zamp_Cos(float degrees) {
    return static_cast<float>(std::cos(static_cast<double>(degrees) * static_cast<double>(D2R)));
}

// If skew is on and the list already has a record, a matrix record with zero skew is added, so
// later records in the same list replay unskewed. With an empty list, only the style is cleared.
int bb_zamp_ResetDraw() {
    float* s = bb_zamp_ZAMP_DrawStyle;
    if (bb_zamp_Sprtup >= 1 && (s[7] != 0.0f || s[8] != 0.0f)) {
        // Skew is zeroed before NewRecord because the matrix record copies its skew from the
        // style.
        s[7] = 0.0f;
        s[8] = 0.0f;
        NewRecord(kZampCmdMatrix);
    }
    s[0] = 1.0f;
    // The defaults are opaque white, unit size and no rotation. The background fields 11..17 are
    // left as they are.
    s[1] = s[2] = s[3] = 255.0f;
    s[4] = s[5] = 1.0f;
    s[6] = 0.0f;
    s[7] = s[8] = 0.0f;
    return 0;
}

int bb_zamp_SetCol(float r, float g, float b, float a) {
    bb_zamp_ZAMP_DrawStyle[1] = Clamp(r, 0.0f, 255.0f);
    bb_zamp_ZAMP_DrawStyle[2] = Clamp(g, 0.0f, 255.0f);
    bb_zamp_ZAMP_DrawStyle[3] = Clamp(b, 0.0f, 255.0f);
    // -100, the default argument, leaves the alpha unchanged.
    if (a != -100.0f) bb_zamp_ZAMP_DrawStyle[0] = Clamp(a, 0.0f, 1.0f);
    return 0;
}

int bb_zamp_Alpha(float a) {
    bb_zamp_ZAMP_DrawStyle[0] = Clamp(a, 0.0f, 1.0f);
    return 0;
}

int bb_zamp_SetSize(float x, float y) {
    bb_zamp_ZAMP_DrawStyle[4] = x;
    // -37171, the default argument, makes the size uniform: SetSize(2) gives 2 by 2.
    bb_zamp_ZAMP_DrawStyle[5] = (y == -37171.0f) ? x : y;
    return 0;
}

int bb_zamp_SetRot(float degrees) {
    bb_zamp_ZAMP_DrawStyle[6] = degrees;
    return 0;
}

int bb_zamp_SetSkew(float x, float y) {
    bb_zamp_ZAMP_DrawStyle[7] = x;
    bb_zamp_ZAMP_DrawStyle[8] = y;
    // Skew takes effect only through a matrix record, so one is written at once. Records after it
    // replay skewed until the next matrix record.
    NewRecord(kZampCmdMatrix);
    return 0;
}

int bb_zamp_Blend(int mode) {
    // Any other mode is ignored and writes no record.
    if (mode != 1 && mode != 3) return 0;
    if (float* rec = NewRecord(kZampCmdBlend)) rec[11] = static_cast<float>(mode);
    return 0;
}

int bb_zamp_Ink(int preset, float brightness) {
    // A preset outside 1..9 gives the grey. Ink(2, 1) gives 255, 127.5, 25.5; a brightness above 1
    // clamps each channel at 255.
    const float* f = kInkPresets[(preset >= 1 && preset <= 9) ? preset : 0];
    for (int i = 0; i < 3; ++i)
        bb_zamp_ZAMP_DrawStyle[1 + i] = Clamp(brightness * f[i] * 255.0f, 0.0f, 255.0f);
    return 0;
}

int bb_zamp_InkRot(float hue, float amount, float light) {
    HueColour(hue, amount, light, &bb_zamp_ZAMP_DrawStyle[1]);
    return 0;
}

int bb_zamp_BGRot(float hue, float amount, float light) {
    // This sets the target background colour 15..17 and makes the background alpha fully opaque.
    HueColour(hue, amount, light, &bb_zamp_ZAMP_DrawStyle[15]);
    bb_zamp_ZAMP_DrawStyle[14] = 1.0f;
    return 0;
}

int bb_zamp_SetCLSCol(int r, int g, int b, float a) {
    const int rgb[3] = {r, g, b};
    for (int i = 0; i < 3; ++i) {
        // Each channel is clamped as an integer: a negative value becomes 0 and 256 or more
        // becomes 255.
        int c = rgb[i] < 0 ? 0 : (rgb[i] >= 256 ? 255 : rgb[i]);
        bb_zamp_ZAMP_DrawStyle[15 + i] = static_cast<float>(c);
    }
    bb_zamp_ZAMP_DrawStyle[14] = Clamp(a, 0.0f, 1.0f);
    return 0;
}

int bb_zamp_DrawImg(int slot, float x, float y, int frame) {
    // Only slots 1..99 draw; slot 0 and anything above 99 write nothing.
    if (slot < 1 || slot > 99) return 0;
    // A slot that was never given a frame count counts as one frame, as the replay treats it.
    int frames = bb_zamp_ZAMP_ImgD[slot] > 0 ? bb_zamp_ZAMP_ImgD[slot] : 1;
    if (float* rec = NewRecord(kZampCmdImage)) {
        rec[10] = static_cast<float>(slot);
        rec[11] = x;
        rec[12] = y;
        // The frame wraps by the slot's frame count: with 4 frames, frame 6 becomes 2. C++ % keeps
        // the sign, so -1 stays -1 and the replay skips it.
        rec[13] = static_cast<float>(frame % frames);
    }
    return 0;
}

int bb_zamp_Rect(float x, float y, float w, float h, float hx, float hy) {
    if (float* rec = NewRecord(kZampCmdRect)) {
        // hx and hy place the handle as a fraction of the half size. hx 0 puts x at the left edge
        // and hx 1 centres the rectangle; x 100, w 40, hx 1 gives a left edge of 80.
        rec[11] = x - w * hx * 0.5f;
        rec[12] = y - h * hy * 0.5f;
        rec[13] = w;
        rec[14] = h;
    }
    return 0;
}

int bb_zamp_Line(float x1, float y1, float x2, float y2) {
    if (float* rec = NewRecord(kZampCmdLine)) {
        rec[11] = x1;
        rec[12] = y1;
        rec[13] = x2;
        rec[14] = y2;
    }
    return 0;
}

int bb_zamp_Triangle(float x1, float y1, float x2, float y2, float x3, float y3) {
    if (float* rec = NewRecord(kZampCmdTriangle)) {
        rec[11] = x1;
        rec[12] = y1;
        rec[13] = x2;
        rec[14] = y2;
        rec[15] = x3;
        rec[16] = y3;
    }
    return 0;
}

int bb_zamp_Buffer() {
    // Particles run first, so their records join this update's list before the hand-off.
    bb_zamp_DoParticles();
    if (bb_zamp_ZAMP_DebugMode == 1) {
        bb_zamp_ResetDraw();
        // The debug line is drawn at half size, bottom left, 32 units above the virtual bottom
        // edge.
        bb_zamp_SetSize(0.5f);
        String line = String("Update ") + zamp_FloatText(bb_zamp_ZAMP_Data[1]) + String(" - Render ") +
                      zamp_FloatText(bb_zamp_ZAMP_Data[2]) + String(" (") +
                      zamp_FloatText(bb_zamp_ZAMP_Data[3]) + String(" sprites)");
        bb_zamp_Text(16.0f, static_cast<float>(bb_zamp_jscrh - 32), line, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    // An update that draws almost nothing (a paused game) leaves the last picture on screen.
    if (bb_zamp_Sprtup > kZampKeepPicture) {
        // Only the used part of the list is copied.
        std::memcpy(bb_zamp_ZAMP_Buffer, bb_zamp_ZAMP_Draw,
                    (static_cast<size_t>(bb_zamp_Sprtup) * kZampRecordFloats + 1) * sizeof(float));
        bb_zamp_Bufferup = bb_zamp_Sprtup;
        // If there is no hand-off, the count is not reset, so the next update appends its records
        // after these.
        bb_zamp_Sprtup = 0;
    }
    return 0;
}

int bb_zamp_RenderWorld() {
    ZampReplayTarget* t = Target();
    // Orientation is judged from the previous render's virtual size, before this render recomputes
    // it.
    bb_zamp_ZAMP_Orientation = bb_zamp_jscrh > bb_zamp_jscrw ? 1 : 0;
    for (int i = 0; i < 100; ++i) {
        // Every frame count of zero or less becomes 1.
        if (bb_zamp_ZAMP_ImgD[i] <= 0) bb_zamp_ZAMP_ImgD[i] = 1;
    }
    // The count is capped at 4999 records, so a full list of 5001 loses its last two records in
    // the replay.
    if (bb_zamp_Bufferup > kZampReplayLimit) bb_zamp_Bufferup = kZampReplayLimit;
    // Render counters use slots 2 (per second), 7 (start), 9 (running) and 49 (total).
    zamp_CountFrame(9, 7, 2, 49);
    TD_SOAK_FRAME();

    int w = zamp_platform.deviceWidth();
    int h = zamp_platform.deviceHeight();
    int larger = w > h ? w : h;
    // A window with no size (minimised) keeps the previous scale: the pointer and the virtual size are
    // divided by it.
    float scale = static_cast<float>(larger) / static_cast<float>(bb_zamp_ZAMP_TargetSize);
    // A 1280x720 window gives a scale of 1.6 and a virtual size of 800x450.
    if (scale > 0.0f) {
        bb_zamp_ZAMP_Scale = scale;
        bb_zamp_jscrw = static_cast<int>(static_cast<float>(w) / bb_zamp_ZAMP_Scale);
        bb_zamp_jscrh = static_cast<int>(static_cast<float>(h) / bb_zamp_ZAMP_Scale);
    }
    // Both pairs of size fields receive the same window pixels.
    bb_zamp_RealW = bb_zamp_WRealW = w;
    bb_zamp_RealH = bb_zamp_WRealH = h;

    // Clear the window, overscanning every edge, in window pixels.
    if (bb_zamp_ZAMP_Paused == 1) {
        // A paused game clears to opaque black.
        t->SetColor(0.0f, 0.0f, 0.0f);
        t->SetAlpha(1.0f);
    } else {
        // Otherwise the clear uses the current background colour 11..13 with background alpha 14.
        t->SetColor(bb_zamp_ZAMP_DrawStyle[11], bb_zamp_ZAMP_DrawStyle[12], bb_zamp_ZAMP_DrawStyle[13]);
        t->SetAlpha(bb_zamp_ZAMP_DrawStyle[14]);
    }
    // The rectangle is drawn before any matrix, so it is in window pixels and reaches 128 past
    // each edge.
    t->DrawRect(-128.0f, -128.0f, static_cast<float>(w + 256), static_cast<float>(h + 256));

    // The overscan setting shrinks the picture toward the middle for television screens.
    float o = static_cast<float>(bb_zamp_ZAMP_Set[21]);
    // The overscan setting ranges 0..10. At overscan 5 and scale 2, s = (1 - 10/101) * 2, about
    // 1.80.
    float s = (1.0f - o / 101.0f * 2.0f) * bb_zamp_ZAMP_Scale;
    t->PushMatrix();
    t->SetMatrix(s, 0.0f, 0.0f, s, 0.0f, 0.0f);
    // The shift is 10 units per overscan step across, and the same scaled by h/w down. A
    // zero-width window skips it, avoiding a division by zero.
    if (w > 0) t->Translate(10.0f * o, 10.0f * o * static_cast<float>(h) / static_cast<float>(w));
    // Each replay starts in alpha blending; a blend record changes the mode for the rest of this
    // replay.
    t->SetBlend(0);

    int count = bb_zamp_Bufferup;
    for (int i = 0; i < count; ++i)
        ReplayRecord(t, &bb_zamp_ZAMP_Buffer[i * kZampRecordFloats]);
    // Popping restores the matrix as it was before the overscan transform, undoing any matrix
    // records as well.
    t->PopMatrix();

    // The style is reset for the next update; if skew was left on, this can add a matrix record to
    // the list being written.
    bb_zamp_ResetDraw();
    bb_zamp_ZAMP_Data[3] = static_cast<float>(count);
    // Each render eases the scroll by 1/speed of the remaining distance. At scrx 100, aim 0 and
    // speed 8, the step is 12.5 and scrx becomes 87.5.
    bb_zamp_ZAMP_ScrollX = (bb_zamp_scrx - bb_zamp_aimx) / static_cast<float>(bb_zamp_ZAMP_ScrollSpeedX);
    bb_zamp_scrx -= bb_zamp_ZAMP_ScrollX;
    bb_zamp_ZAMP_ScrollY = (bb_zamp_scry - bb_zamp_aimy) / static_cast<float>(bb_zamp_ZAMP_ScrollSpeedY);
    bb_zamp_scry -= bb_zamp_ZAMP_ScrollY;
    return 0;
}

// The style defaults are restored only after the memsets. With the count at 0, ResetDraw adds no
// matrix record.
void zamp_InitScreen() {
    bb_zamp_ZAMP_TargetSize = 800;
    bb_zamp_ZAMP_Scale = 1.0f;
    bb_zamp_jscrw = 800;
    bb_zamp_jscrh = 600;
    bb_zamp_RealW = bb_zamp_RealH = bb_zamp_WRealW = bb_zamp_WRealH = 0;
    bb_zamp_ZAMP_Orientation = 0;
    bb_zamp_overscan = 0;
    bb_zamp_scrx = bb_zamp_scry = bb_zamp_aimx = bb_zamp_aimy = 0.0f;
    bb_zamp_ZAMP_ScrollSpeedX = bb_zamp_ZAMP_ScrollSpeedY = 8;
    bb_zamp_ZAMP_ScrollX = bb_zamp_ZAMP_ScrollY = 0.0f;
    std::memset(bb_zamp_ZAMP_DrawStyle, 0, sizeof bb_zamp_ZAMP_DrawStyle);
    std::memset(bb_zamp_ZAMP_Draw, 0, sizeof bb_zamp_ZAMP_Draw);
    std::memset(bb_zamp_ZAMP_Buffer, 0, sizeof bb_zamp_ZAMP_Buffer);
    std::memset(bb_zamp_ZAMP_Data, 0, sizeof bb_zamp_ZAMP_Data);
    bb_zamp_Sprtup = 0;
    bb_zamp_Bufferup = 0;
    bb_zamp_ResetDraw();
}
