// The pause overlay.
#include "screens/pause_menu.h"

#include <cmath>

#include "framework/framework.h"
#include "util/util.h"

namespace {

// Menu-state slots of the overlay.
constexpr int kSelection = 40; // 0 quit, 1 resume, 2 options
constexpr int kColumnX = 41;   // x of the button column, -64..64
constexpr int kIdle = 42;      // updates without a key or pointer, 0..600
constexpr int kCog = 43;       // options cog angle, 0..359

// The overlay's own latch in bb_zamp_kdis.
constexpr int kLatch = 1;

// The toy's slots in bb_zamp_paused.
constexpr int kPaddle = 0, kBallX = 1, kBallY = 2, kVelX = 3, kVelY = 4, kSpeed = 5, kCooldown = 6, kSpin = 7,
              kHits = 8, kBest = 9;
constexpr int kTrailEntries = 899;
constexpr float kRing = 196.0f; // paddle radius around the toy's centre

// Trail entry k: angle, drift factor, colour phase.
float& TrailAngle(int k) {
    return bb_zamp_paused[5 * k + 10];
}
float& TrailDrift(int k) {
    return bb_zamp_paused[5 * k + 11];
}
float& TrailPhase(int k) {
    return bb_zamp_paused[5 * k + 12];
}

bool Pressed(int control) {
    return bb_zamp_PlayKey(control, -2) != 0.0f;
}

void Backdrop(float cx, float cy, int ms) {
    bb_zamp_ResetDraw();
    bb_zamp_SetCol(255, 255, 255);
    bb_zamp_Alpha(0.2f);
    bb_zamp_SetRot(ms / 48.0f);
    bb_zamp_DrawImg(91, cx, cy, 1);
    bb_zamp_SetSize(1.5f);
    bb_zamp_SetRot(-ms / 51.0f);
    bb_zamp_DrawImg(91, cx, cy, 2);
    bb_zamp_SetSize(2.0f);
    bb_zamp_SetRot(ms / 62.0f);
    bb_zamp_DrawImg(91, cx, cy, 1);
}

void Title(float cx, float cy, int ms) {
    static const String kPaused("Paused");
    bb_zamp_ResetDraw();
    float x = cx + zamp_Sin(static_cast<float>(ms / 40)) * 64.0f;
    float y = cy - zamp_Cos(static_cast<float>(ms / 30)) * 32.0f;
    bb_zamp_Text(x, y, kPaused, 1, 1, ms * 0.25f, 16);
    bb_zamp_ResetDraw();
}

// The spin drifts the trail; it follows the input and settles back to 0 by 0.02 per update.
void Spin(float v) {
    float s = bb_zamp_paused[kSpin] + v * 0.25f;
    if (s > 0.0f) {
        s = s - 0.02f < 0.0f ? 0.0f : s - 0.02f;
    } else if (s < 0.0f) {
        s = s + 0.02f > 0.0f ? 0.0f : s + 0.02f;
    }
    bb_zamp_paused[kSpin] = s < -4.0f ? -4.0f : (s > 4.0f ? 4.0f : s);
}

// A ball that left the screen, or none yet, starts again from the centre in a random direction.
void ResetBallIfGone(float cx, int W, int H) {
    float x = bb_zamp_paused[kBallX], y = bb_zamp_paused[kBallY];
    if (!(x < -32 || y < -32 || x > W + 32 || y > H + 32 || (x == 0.0f && y == 0.0f))) return;
    bb_zamp_paused[kSpeed] = 3;
    bb_zamp_paused[kBallX] = cx;
    bb_zamp_paused[kBallY] = static_cast<float>(H / 2);
    float r1 = bb_random_Rnd();
    float r2 = bb_random_Rnd();
    float a = r1 * 360.0f;
    float f = r2 * 1.5f + 1.0f;
    bb_zamp_paused[kVelX] = zamp_Sin(a) * f;
    bb_zamp_paused[kVelY] = -zamp_Cos(a) * f;
    if (bb_zamp_paused[kHits] > bb_zamp_paused[kBest]) bb_zamp_paused[kBest] = bb_zamp_paused[kHits];
    bb_zamp_paused[kHits] = 0;
}

// The paddle is 33 squares on the ring; the ball bounces off any of them unless it just did.
void PaddleAndContact(float cx, float cy) {
    float bx = bb_zamp_paused[kBallX], by = bb_zamp_paused[kBallY];
    for (int i = -16; i <= 16; ++i) {
        float theta = i + bb_zamp_paused[kPaddle];
        float px = cx + zamp_Sin(theta) * kRing;
        float py = cy - zamp_Cos(theta) * kRing;
        bb_zamp_Rect(px - 4, py - 4, 9, 9, 0, 0);
        if (std::fabs(px - bx) >= 10 || std::fabs(py - by) >= 10) continue;
        float r = bb_random_Rnd();
        if (bb_zamp_paused[kCooldown] < 1) {
            float m = bb_zamp_paused[kSpeed] - 1.5f + r * 1.5f;
            bb_zamp_PlaySFX(98);
            float d = bb_zamp_paused[kPaddle] + 180.0f;
            bb_zamp_paused[kVelX] = zamp_Sin(d) * m;
            bb_zamp_paused[kVelY] = -zamp_Cos(d) * m;
            bb_zamp_paused[kSpeed] += 0.1f;
            bb_zamp_paused[kHits] += 1;
            float hits = bb_zamp_paused[kHits];
            if (hits < 900) {
                int k = static_cast<int>(hits);
                TrailAngle(k) = std::atan2(bx - cx, cy - by) * R2D;
                TrailDrift(k) = bb_random_Rnd() + 0.5f;
                TrailPhase(k) = hits * 20.0f;
            }
        }
        bb_zamp_paused[kCooldown] = 20;
    }
}

void MoveBall() {
    bb_zamp_paused[kBallX] += bb_zamp_paused[kVelX];
    bb_zamp_paused[kBallY] += bb_zamp_paused[kVelY];
    float c = bb_zamp_paused[kCooldown];
    bb_zamp_paused[kCooldown] = (c < 1 || c > 20) ? -1.0f : c - 1.0f;
    bb_zamp_Rect(bb_zamp_paused[kBallX] - 6, bb_zamp_paused[kBallY] - 6, 13, 13, 0, 0);
}

// Lines from the centre through every hit's point on the ring, drifting with the spin.
void Trail(float cx, float cy, int ms) {
    int hits = static_cast<int>(bb_zamp_paused[kHits]);
    int n = hits < kTrailEntries ? hits : kTrailEntries;
    float px = cx, py = cy;
    for (int k = 1; k <= n; ++k) {
        bb_zamp_InkRot(static_cast<float>(ms / 24) + TrailPhase(k), 1, 1);
        float qx = cx + zamp_Sin(TrailAngle(k)) * kRing;
        float qy = cy - zamp_Cos(TrailAngle(k)) * kRing;
        bb_zamp_Line(px, py, qx, qy);
        px = qx;
        py = qy;
        TrailAngle(k) += TrailDrift(k) * bb_zamp_paused[kSpin] * 0.05f;
    }
}

void ToyScore(int W, int H) {
    bb_zamp_ResetDraw();
    bb_zamp_SetSize(0.5f);
    String text = String(static_cast<int>(bb_zamp_paused[kHits])) + ":" +
                  String(static_cast<int>(bb_zamp_paused[kBest]));
    bb_zamp_Text(static_cast<float>(W - 8), static_cast<float>(H - 8), text, 2, 2, 0, 0);
}

struct Hits {
    int quit, resume, options;
};

Hits Buttons(int H) {
    bb_zamp_ResetDraw();
    bb_zamp_SetSize(0.75f);
    float x = static_cast<float>(bb_zamp_ZAMP_MenuPos[kColumnX]);
    float mid = static_cast<float>(H / 2);
    Hits hits{};
    hits.quit = bb_zamp_Button(90, x, mid - 128, 1);
    hits.resume = bb_zamp_Button(90, x, mid, 3);
    if (bb_zamp_ZAMP_MenuPos[kSelection] == 2)
        bb_zamp_ZAMP_MenuPos[kCog] = (bb_zamp_ZAMP_MenuPos[kCog] + 1) % 360;
    float cog = static_cast<float>(bb_zamp_ZAMP_MenuPos[kCog]);
    bb_zamp_SetRot(cog);
    bb_zamp_DrawImg(90, x, mid + 128, 13);
    bb_zamp_SetRot(-2 * cog);
    hits.options = bb_zamp_Button(90, x, mid + 128, 12);
    bb_zamp_SetRot(4 * cog);
    bb_zamp_DrawImg(90, x, mid + 128, 14);
    bb_zamp_SetRot(0);
    bb_zamp_SetSize(1.025f);
    bb_zamp_Alpha(0.5f);
    bb_zamp_DrawImg(90, x, mid + (bb_zamp_ZAMP_MenuPos[kSelection] - 1) * 128, 6);
    bb_zamp_ResetDraw();
    return hits;
}

// Up and down move the selection one step per press; the first or second action button activates it.
void Keys(Hits& hits) {
    int& sel = bb_zamp_ZAMP_MenuPos[kSelection];
    if (Pressed(kZampUp) && sel > 0 && bb_zamp_kdis[kLatch] == 0) {
        sel -= 1;
        bb_zamp_kdis[kLatch] = 1;
        bb_zamp_ZAMP_MenuPos[kIdle] = 0;
        bb_zamp_PlaySFX(98);
    }
    if (!Pressed(kZampUp) && !Pressed(kZampDown) && !Pressed(kZampButton1) && !Pressed(kZampButton1 + 1))
        bb_zamp_kdis[kLatch] = 0;
    if (Pressed(kZampDown) && sel <= 1 && bb_zamp_kdis[kLatch] == 0) {
        sel += 1;
        bb_zamp_kdis[kLatch] = 1;
        bb_zamp_ZAMP_MenuPos[kIdle] = 0;
        bb_zamp_PlaySFX(98);
    }
    if (bb_zamp_kdis[kLatch] == 0 && (Pressed(kZampButton1) || Pressed(kZampButton1 + 1))) {
        if (sel == 0) hits.quit = 1;
        if (sel == 1) hits.resume = 1;
        if (sel == 2) hits.options = 1;
    }
}

void Actions(const Hits& hits) {
    if (hits.quit) {
        bb_zamp_LockKeys();
        bb_zamp_PlaySFX(99);
        bb_zamp_ZAMP_Paused = 0;
        bb_zamp_EndGame(2);
    }
    if (hits.resume) {
        bb_zamp_LockKeys();
        bb_zamp_ZAMP_Paused = 0;
        bb_zamp_PlaySFX(99);
        if (bb_zamp_ZAMP_MusicPlaying == 2) bb_zamp_ResumeTune();
    }
    if (hits.options) {
        bb_zamp_LockKeys();
        bb_zamp_PlaySFX(99);
        bb_zamp_ZAMP_OptCred = 1;
    }
}

// The column slides in while the player is active and hides after about ten idle seconds.
void SlideColumn() {
    int c = bb_zamp_ZAMP_MenuPos[kIdle];
    int x = bb_zamp_ZAMP_MenuPos[kColumnX];
    if (bb_zamp_mdAll != 0) {
        c = 0;
        x += 8;
    } else if (c < 30) {
        x += 8;
    } else if (c > 580) {
        x -= 4;
    }
    bb_zamp_ZAMP_MenuPos[kColumnX] = x < -64 ? -64 : (x > 64 ? 64 : x);
    if (c <= 599) bb_zamp_ZAMP_MenuPos[kIdle] = c + 1;
}

} // namespace

int bb_zamp_Pause_Menu() {
    const int W = bb_zamp_jscrw, H = bb_zamp_jscrh;
    const int ms = zamp_platform.millisecs();
    const float cx = static_cast<float>(W - 256), cy = H * 0.5f;

    Backdrop(cx, cy, ms);
    Title(cx, cy, ms);

    // The paddle turns with the pointer's virtual stick while a button is down, else the left stick.
    float v =
        bb_zamp_mdAll > 0
            ? bb_zamp_mPadx
            : bb_zamp_ZAMP_Control[(bb_zamp_ZAMP_MixControls == 1 ? kZampControlBlock : 0) + kZampAxisX];
    Spin(v);
    bb_zamp_paused[kPaddle] = std::fmod(bb_zamp_paused[kPaddle] + v * 4.0f, 360.0f);
    bb_zamp_SetCol(100, 255, 100);
    ResetBallIfGone(cx, W, H);
    PaddleAndContact(cx, cy);
    MoveBall();
    Trail(cx, cy, ms);
    ToyScore(W, H);

    Hits hits = Buttons(H);
    Keys(hits);
    Actions(hits);
    SlideColumn();
    return 0;
}
