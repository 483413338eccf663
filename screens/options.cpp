// The options overlay: the scrolling row list, its mouse dragging, and one row's panel, value display
// and editing.
#include "screens/options.h"

#include <cmath>

#include "framework/framework.h"
#include "runtime/runtime.h"
#include "scores/record.h"
#include "screens/backdrop.h"

namespace {

// Menu-state elements of this screen.
constexpr int kScrollVelocity = 46, kScrollTarget = 47, kScrollPos = 48, kSelected = 49;

// Latches of this screen in bb_zamp_kdis.
constexpr int kActivateLatch = 30, kChangeLatch = 31, kMoveLatch = 32, kClickLatch = 33;
constexpr int kPointerLatch = 34; // 0 free, 1 row chosen by pointer, -1 dragging, -2 on a slider
constexpr int kLeaveLatch = 38, kDragLatch = 47;

constexpr int kRowStep = 116;
constexpr int kNoSlot = 99; // the settings slot of rows without a value; it stays 0

// Unified controls read here.
constexpr int kUp = 0, kLeft = 3, kRight = 5, kDown = 8, kAct1 = 10, kAct2 = 11, kAct3 = 12, kBack = 20;

bool Pressed(int control) {
    return bb_zamp_PlayKey(control, -2) != 0.0f;
}

float F(int v) {
    return static_cast<float>(v);
}

struct Row {
    const char* label;
    int icon, slot, min, max, style;
};

// Every row but "Back" and the console-only "Overscan", in screen order.
const Row kRows[] = {
    {"Fullscreen [F11]", 3, kNoSlot, 0, 0, 0},
    {"SFX", 1, 1, 0, 10, 0},
    {"Music", 2, 0, 0, 10, 0},
    {"Invert Y - Left Stick", 4, 11, 0, 1, 2},
    {"Invert Y - Right Stick", 5, 12, 0, 1, 2},
    {"Screenshot Mode [F2]", 3, 23, 0, 1, 0},
    {"Framerate [F1]", 47, 22, 0, 1, 0},
};
constexpr int kFullscreenRow = 0, kScreenshotRow = 5, kFramerateRow = 6;
constexpr int kRowCount = sizeof kRows / sizeof kRows[0];
constexpr int kBackLabel = kRowCount, kOverscanLabel = kRowCount + 1;

// The labels as runtime strings, made once so the rows allocate nothing per update.
const String& Label(int i) {
    static String labels[kRowCount + 2];
    static bool made = false;
    if (!made) {
        for (int k = 0; k < kRowCount; ++k)
            labels[k] = kRows[k].label;
        labels[kBackLabel] = "Back";
        labels[kOverscanLabel] = "Overscan";
        made = true;
    }
    return labels[i];
}

// The value text of a 0..1 row.
const String& SwitchText(int style, int value) {
    static const String texts[4] = {"Off   ", "    On", "   Standard", "Inverted   "};
    return texts[(style == 2 ? 2 : 0) + (value != 0 ? 1 : 0)];
}

const String& Mark(bool current) {
    static const String marks[2] = {".", "#"};
    return marks[current ? 1 : 0];
}

// Eases the list toward its target and lets a flick's velocity die out.
void Scroll() {
    int& v = bb_zamp_ZAMP_MenuPos[kScrollVelocity];
    int& t = bb_zamp_ZAMP_MenuPos[kScrollTarget];
    int& p = bb_zamp_ZAMP_MenuPos[kScrollPos];
    int eased = static_cast<int>(F(p) - F(p - t) * 0.125f);
    p = std::fabs(F(eased - t)) < 1.0f ? t : eased;
    t = (t < 128 ? t : 128) + v;
    if (v > 8) v = 8;
    if (v < -8) v = -8;
    if (v > 0) {
        v = static_cast<int>(F(v) - 0.9f);
    } else if (v < 0) {
        v = static_cast<int>(F(v) + 0.9f);
    }
}

// Corner marks that show where the picture's edges fall while the overscan is being set.
void OverscanMarks() {
    const int W = bb_zamp_jscrw, H = bb_zamp_jscrh;
    const float marks[8][4] = {
        {0, 0, 64, 24},
        {0, 0, 24, 64},
        {F(W - 64), F(H - 24), 64, 24},
        {F(W - 24), F(H - 64), 24, 64},
        {F(W - 64), 0, 64, 24},
        {F(W - 24), 0, 24, 64},
        {0, F(H - 24), 64, 24},
        {0, F(H - 64), 24, 64},
    };
    bb_zamp_SetCol(255, 255, 255, 1.0f);
    for (const auto& m : marks)
        bb_zamp_Rect(m[0], m[1], m[2], m[3], 0, 0);
}

// Back to the screen underneath; settings changed here are kept from now on.
void Leave() {
    bb_zamp_ZAMP_OptCred = 0;
    bb_zamp_Save();
}

} // namespace

int bb_zamp_Option(int y, int slot, int row, int icon, String label, int min, int max, int style) {
    const int W = bb_zamp_jscrw, H = bb_zamp_jscrh;
    const int cx = W / 2;
    int& selected = bb_zamp_ZAMP_MenuPos[kSelected];
    int* kdis = bb_zamp_kdis;

    // Keep the selected row on screen unless the list is being dragged.
    if (selected == row && kdis[kDragLatch] == 0) {
        if (y < 64) bb_zamp_ZAMP_MenuPos[kScrollTarget] += 16;
        if (y >= H - 63) bb_zamp_ZAMP_MenuPos[kScrollTarget] -= 16;
    }
    if (y < -96 || y > H + 96) return 0;

    const float fy = F(y);
    if (selected == row) {
        bb_zamp_Ink(row % 9 + 1, 1.25f);
        bb_zamp_Alpha(0.75f);
    } else {
        bb_zamp_Ink(row % 9 + 1, 0.6f);
        bb_zamp_Alpha(0.5f);
    }
    bb_zamp_Rect(F(cx - 210), fy - 34, 420, 68, 0, 0);
    if (bb_zamp_MouseIn(F(cx - 210), fy - 34, 420, 68) && kdis[kPointerLatch] == 0) {
        kdis[kDragLatch] = 0;
        if (selected != row) {
            selected = row;
            kdis[kPointerLatch] = 1;
            kdis[kClickLatch] = 1;
            bb_zamp_PlaySFX(98);
        }
    }

    bb_zamp_SetCol(0, 0, 0, 0.5f);
    bb_zamp_Rect(F(cx - 209), fy - 33, 66, 66, 0, 0);
    bb_zamp_SetCol(255, 255, 255, 1.0f);
    bb_zamp_DrawImg(81, F(cx - 177), fy, icon);
    bb_zamp_SetSize(0.5f);
    bb_zamp_Text(F(cx - 206), fy - 44, label, 0, 0, 0, 0);
    bb_zamp_SetSize(1.0f);

    int& value = bb_zamp_ZAMP_Set[slot];
    if (min == 0 && max == 1) {
        bb_zamp_Text(F(cx + 72), fy - 8, SwitchText(style, value), 1, 1, 0, 0);
        if (selected == row && bb_zamp_MouseIn_Centered(F(cx + 72), fy, 220, 62) && kdis[kClickLatch] == 0 &&
            (kdis[kPointerLatch] == 0 || kdis[kPointerLatch] == -2)) {
            value = value == min ? max : min;
            kdis[kPointerLatch] = 1;
            kdis[kClickLatch] = 1;
            bb_zamp_PlaySFX(98);
        }
    } else if (min == 0 && max == 10) {
        for (int i = 0; i <= 10; ++i) {
            const int x = cx + 22 * i - 88;
            if (i == value) {
                bb_zamp_Text(F(x), fy + 2, Mark(true), 1, 1, 0, 0);
            } else {
                bb_zamp_Text(F(x), F(y - 2 * i + 2), Mark(false), 1, 1, 0, 0);
            }
            if (selected == row && bb_zamp_MouseIn_Centered(F(x - 6), fy, 22, 46)) {
                kdis[kPointerLatch] = -2;
                if (i != value) {
                    value = i;
                    bb_zamp_PlaySFX(98);
                }
            }
        }
    }

    if (selected == row) {
        if (bb_zamp_PlayKey(kLeft, -2) != 0.0f && kdis[kChangeLatch] == 0) {
            value -= 1;
            kdis[kChangeLatch] = 1;
            bb_zamp_PlaySFX(98);
        } else if (bb_zamp_PlayKey(kRight, -2) != 0.0f && kdis[kChangeLatch] == 0) {
            value += 1;
            kdis[kChangeLatch] = 1;
            bb_zamp_PlaySFX(98);
        }
        if (value < min) value = min;
        if (value > max) value = max;
        if (kdis[kActivateLatch] == 0 && (Pressed(kAct1) || Pressed(kAct2))) {
            // Sliders jump between their ends, switches flip.
            value = value == min ? max : min;
            bb_zamp_PlaySFX(99);
            bb_zamp_LockKeys();
            return 1;
        }
    }
    // Only "Back" can be activated by the pointer, by clicking it while it is selected.
    if (bb_zamp_MouseIn(64, fy - 34, F(W - 128), 68) && kdis[kPointerLatch] == 0) {
        return row == 0 && selected == 0 ? 1 : 0;
    }
    return 0;
}

int bb_zamp_Options() {
    const int H = bb_zamp_jscrh;
    zamp_OverlayBackdrop();
    Scroll();

    const int o = bb_zamp_isOuya == 1 ? 2 : 1;
    const int p = bb_zamp_ZAMP_MenuPos[kScrollPos];
    auto rowY = [p](int row) { return p + kRowStep * row; };

    if (bb_zamp_Option(rowY(0), kNoSlot, 0, 0, Label(kBackLabel), 0, 0, 0)) {
        bb_zamp_ZAMP_MenuPos[kSelected] = 0;
        bb_zamp_LockKeys();
        bb_zamp_PlaySFX(99);
        Leave();
    }
    if (o == 2) {
        bb_zamp_Option(rowY(1), 21, 1, 3, Label(kOverscanLabel), 0, 10, 0);
        if (bb_zamp_ZAMP_MenuPos[kSelected] == 1) OverscanMarks();
    }
    for (int k = 0; k < kRowCount; ++k) {
        const Row& r = kRows[k];
        const int activated =
            bb_zamp_Option(rowY(o + k), r.slot, o + k, r.icon, Label(k), r.min, r.max, r.style);
        if (k == kFullscreenRow && activated) bb_zamp_FullscreenFlip();
        if (k == kScreenshotRow) bb_zamp_ZAMP_ScreenshotMode = bb_zamp_ZAMP_Set[23];
        if (k == kFramerateRow) bb_zamp_ZAMP_DebugMode = bb_zamp_ZAMP_Set[22];
    }
    const int last = o + kRowCount - 1;

    // The list cannot be pushed too far up.
    if (rowY(last) + kRowStep < H / 2) bb_zamp_ZAMP_MenuPos[kScrollTarget] += 8;

    int* kdis = bb_zamp_kdis;
    int& v = bb_zamp_ZAMP_MenuPos[kScrollVelocity];
    if (bb_zamp_mdAll > 0 && (kdis[kPointerLatch] == 0 || kdis[kPointerLatch] == -1)) {
        kdis[kPointerLatch] = -1;
        v = static_cast<int>(F(v) + 2.0f * F(bb_zamp_msy));
        if (std::abs(v) > 3) kdis[kDragLatch] = 1;
    }

    if (!Pressed(kAct1) && !Pressed(kAct2)) kdis[kActivateLatch] = 0;
    if (!Pressed(kLeft) && !Pressed(kRight)) kdis[kChangeLatch] = 0;
    if (!Pressed(kUp) && !Pressed(kDown)) kdis[kMoveLatch] = 0;
    if (bb_zamp_mdAll == 0) {
        kdis[kPointerLatch] = 0;
        kdis[kClickLatch] = 0;
    }

    int& selected = bb_zamp_ZAMP_MenuPos[kSelected];
    if (Pressed(kUp) && kdis[kMoveLatch] == 0 && selected > 0) {
        selected -= 1;
        kdis[kMoveLatch] = 1;
        bb_zamp_PlaySFX(98);
        kdis[kDragLatch] = 0;
    } else if (Pressed(kDown) && kdis[kMoveLatch] == 0 && selected < last) {
        selected += 1;
        kdis[kMoveLatch] = 1;
        bb_zamp_PlaySFX(98);
        kdis[kDragLatch] = 0;
    }

    // The control that opened the screen must be released before it can close it.
    if (Pressed(kAct3) || Pressed(kBack)) {
        if (kdis[kLeaveLatch] == 0) {
            bb_zamp_LockKeys();
            bb_zamp_PlaySFX(99);
            kdis[kDragLatch] = 0;
            Leave();
        }
    } else {
        kdis[kLeaveLatch] = 0;
    }
    return 0;
}
