// The virtual screen, the draw style and the display list of the zamp module.
//
// Game and screen code never draw directly: every drawing call below appends a 20-float record to the
// display list of the current update. bb_zamp_Buffer hands the finished list to the render side at the
// end of the update and bb_zamp_RenderWorld replays it, scaled from the 800-unit virtual screen to the
// window and shrunk by the overscan setting.
#pragma once

// [SECTION] Virtual screen
extern int bb_zamp_ZAMP_TargetSize; // virtual length of the window's larger side
extern float bb_zamp_ZAMP_Scale;    // window pixels per virtual unit
extern int bb_zamp_jscrw;           // virtual width
extern int bb_zamp_jscrh;           // virtual height
extern int bb_zamp_RealW, bb_zamp_RealH, bb_zamp_WRealW, bb_zamp_WRealH; // window size in pixels
extern int bb_zamp_ZAMP_Orientation;     // 1 when the virtual height exceeds the width
extern int bb_zamp_overscan;             // extra culling margin of the text renderer
extern float bb_zamp_scrx, bb_zamp_scry; // scroll position, eased toward the aim
extern float bb_zamp_aimx, bb_zamp_aimy;
extern int bb_zamp_ZAMP_ScrollSpeedX, bb_zamp_ZAMP_ScrollSpeedY; // easing divisors
extern float bb_zamp_ZAMP_ScrollX, bb_zamp_ZAMP_ScrollY;         // last easing step

// [SECTION] Draw style: 0 alpha, 1..3 colour, 4..5 size, 6 rotation, 7..8 skew,
// 11..13 current background colour, 14 background alpha, 15..17 target background colour.
constexpr int kZampDrawStyleSize = 50;
extern float bb_zamp_ZAMP_DrawStyle[kZampDrawStyleSize];

// [SECTION] Display list: records of 20 floats, the first nine a copy of the draw style,
// then the command (field 9) and its arguments (10..16).
constexpr int kZampRecordFloats = 20;
constexpr int kZampListFloats = 150000;
constexpr int kZampLastRecord = 5000;  // a record is written while the counter is at most this
constexpr int kZampReplayLimit = 4999; // records replayed by one render
constexpr int kZampKeepPicture = 15;   // an update with this many records or fewer keeps the last picture
extern float bb_zamp_ZAMP_Draw[kZampListFloats];   // the list being written by the update
extern float bb_zamp_ZAMP_Buffer[kZampListFloats]; // the last complete list, replayed by renders
extern int bb_zamp_Sprtup;                         // records written in the current update
extern int bb_zamp_Bufferup;                       // records in the render buffer

enum ZampCommand {
    kZampCmdImage = 1,
    kZampCmdRect = 2,
    kZampCmdOval = 3,
    kZampCmdTriangle = 4,
    kZampCmdLine = 5,
    kZampCmdMatrix = 101,
    kZampCmdBlend = 102,
};

// [SECTION] Frame counters: 1 updates and 2 renders in the last full second, 3 records replayed by the
// last render, 6 and 7 the clock at which the update and render seconds began, 8 and 9 the running
// counts, 48 and 49 the totals.
extern float bb_zamp_ZAMP_Data[50];

// Counts one frame in the running slot and the total; once the clock is a second or more away from the
// start slot, the running count moves to the per-second slot and a new second starts.
void zamp_CountFrame(int running, int start, int perSecond, int total);

// Drawing state
int bb_zamp_ResetDraw();
int bb_zamp_SetCol(float r, float g, float b, float a = -100.0f);
int bb_zamp_Alpha(float a);
int bb_zamp_SetSize(float x, float y = -37171.0f);
int bb_zamp_SetRot(float degrees);
int bb_zamp_SetSkew(float x, float y);
int bb_zamp_Blend(int mode);
int bb_zamp_Ink(int preset, float brightness);
int bb_zamp_InkRot(float hue, float amount, float light);
int bb_zamp_BGRot(float hue, float amount, float light);
int bb_zamp_SetCLSCol(int r, int g, int b, float a);

// Primitives: each writes one record unless the list is full.
int bb_zamp_DrawImg(int slot, float x, float y, int frame);
int bb_zamp_Rect(float x, float y, float w, float h, float hx, float hy);
int bb_zamp_Line(float x1, float y1, float x2, float y2);
int bb_zamp_Triangle(float x1, float y1, float x2, float y2, float x3, float y3);

// Frame hand-off (end of each update) and replay (each render).
int bb_zamp_Buffer();
int bb_zamp_RenderWorld();

// Sine and cosine of an angle in degrees, computed in double and rounded to single precision.
float zamp_Sin(float degrees);
float zamp_Cos(float degrees);

// Gives the virtual screen, draw style, display list and counters their start values.
void zamp_InitScreen();
