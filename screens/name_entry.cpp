// The name-entry overlay: thirteen character boxes stepped through a fixed order, cursor moves,
// deletion, the copy-forward advance, and the finish that saves and asks for a score exchange.
#include "screens/name_entry.h"

#include <algorithm>
#include <cmath>

#include "framework/framework.h"
#include "runtime/runtime.h"
#include "scores/record.h"
#include "screens/backdrop.h"

namespace {

constexpr int kCursor = 47;     // menu-state element of the cursor
constexpr int kLastBox = 12;    // boxes 0..12: the name proper
constexpr int kStepLatch = 0;   // single step of cursor moves, deletion, advance and finish
constexpr int kRepeatCount = 1; // updates until the held character step repeats
constexpr int kRepeatDelay = 2; // the next repeat delay: 30 after release, then 15, then 2
constexpr int kEnterKey = 13;

// Unified controls read here.
constexpr int kUp = 0, kLeft = 3, kRight = 5, kDown = 8, kAct1 = 10, kAct2 = 11, kAct4 = 13;
const int kReleaseControls[] = {10, 11, 12, 13, 20, 0, 3, 5, 8};

bool Pressed(int control) {
    return bb_zamp_PlayKey(control, -2) != 0.0f;
}

float F(int v) {
    return static_cast<float>(v);
}

// The name entry of a box as a font frame: anything that is no glyph shows as a space.
int Glyph(int entry) {
    return entry < 0 || entry >= 129 ? 0 : entry;
}

void StepBox(int cursor, bool down) {
    int& entry = bb_zamp_ZAMP_Username[cursor];
    const int c = entry + 32;
    entry = (down ? zamp_NameCharDown(c) : zamp_NameCharUp(c)) - 32;
    bb_zamp_PlaySFX(98);
    // Holding steps at once, again after 30 updates, after 15 more, then every 2.
    bb_zamp_kdis[kRepeatCount] = bb_zamp_kdis[kRepeatDelay];
    bb_zamp_kdis[kRepeatDelay] = std::max(2, bb_zamp_kdis[kRepeatDelay] - 15);
}

} // namespace

int zamp_NameCharUp(int c) {
    if (c == ' ') return 'A';
    if (c >= '!' && c <= '=') return c + 1;
    if (c == '>') return ' ';
    if (c >= 'A' && c <= '}') return c + 1;
    // '@', '~' and anything the order does not hold start again at 'A'.
    return 'A';
}

int zamp_NameCharDown(int c) {
    if (c == ' ') return '9';
    if (c == '!') return '~';
    if (c >= '"' && c <= '>') return c - 1;
    if (c == '@') return ' ';
    if (c >= 'A' && c <= '~') return c - 1;
    // Anything the order does not hold steps down as '@' does.
    return ' ';
}

int bb_zamp_EnterName() {
    static const String title = "Enter Your Name";
    static const String upArrow = ">", downArrow = "<", finish = "Finish";
    // Character 172 then "I": the symbol of the fourth action button.
    static const String finishSymbol = String("\xac", 1) + "I";

    const int W = bb_zamp_jscrw, H = bb_zamp_jscrh;
    int* kdis = bb_zamp_kdis;
    int& cursor = bb_zamp_ZAMP_MenuPos[kCursor];
    // The cursor element is shared with the options screen's scroll target; a value no box holds
    // would index past the name.
    if (cursor < 0 || cursor > kLastBox) cursor = 0;

    zamp_OverlayBackdrop();

    bool released = true;
    for (int c : kReleaseControls)
        released = released && !Pressed(c);
    if (released) kdis[kStepLatch] = 0;

    bb_zamp_SetSize(1.25f);
    bb_zamp_Text(F(W / 2), F(H / 2 - 128), title, 1, 1, 0, 0);

    bool arrowUp = false, arrowDown = false;
    for (int i = 0; i <= kLastBox; ++i) {
        const int x = W / 2 - 192 + 32 * i;
        int y = H / 2;
        const bool underCursor = i == cursor;
        if (underCursor) {
            bb_zamp_SetCol(100, 200, 100, 0.75f);
            y -= 8;
        } else {
            bb_zamp_SetCol(180, 100, 0, 0.5f);
        }
        bb_zamp_SetSize(1.0f);
        bb_zamp_Rect(F(x - 16), F(y - 16), 30, 30, 0, 0);
        bb_zamp_SetCol(255, 255, 255, 1.0f);
        if (bb_zamp_MouseIn(F(x - 16), F(y - 16), 30, 30) && bb_zamp_mdAll > 0) cursor = i;
        if (bb_zamp_ZAMP_Font >= 1 && bb_zamp_ZAMP_Font <= 99) {
            bb_zamp_DrawImg(bb_zamp_ZAMP_Font, F(x + 8), F(y - 8), Glyph(bb_zamp_ZAMP_Username[i]));
        }
        if (underCursor) {
            bb_zamp_SetRot(90);
            bb_zamp_Text(F(x), F(y - 60), upArrow, 1, 1, 0, 0);
            bb_zamp_Text(F(x), F(y + 60), downArrow, 1, 1, 0, 0);
            if (bb_zamp_mdAll > 0 && kdis[kStepLatch] == 0) {
                arrowUp = bb_zamp_MouseIn_Centered(F(x - 8), F(y - 60), 64, 40) != 0;
                arrowDown = bb_zamp_MouseIn_Centered(F(x - 8), F(y + 60), 64, 40) != 0;
            }
            bb_zamp_SetRot(0);
        }
    }

    // A pointer press may have moved the cursor onto any box; stepping acts on that box.
    kdis[kRepeatCount] = std::max(0, kdis[kRepeatCount] - 1);
    const bool up = Pressed(kUp) || arrowUp;
    const bool down = Pressed(kDown) || arrowDown;
    if (!up && !down) {
        kdis[kRepeatCount] = 0;
        kdis[kRepeatDelay] = 30;
    }
    if (down && kdis[kRepeatCount] == 0) {
        StepBox(cursor, true);
    } else if (up && kdis[kRepeatCount] == 0) {
        StepBox(cursor, false);
    }

    if (Pressed(kLeft) && kdis[kStepLatch] == 0) {
        cursor -= 1;
        bb_zamp_PlaySFX(98);
        kdis[kStepLatch] = 1;
    } else if (Pressed(kRight) && kdis[kStepLatch] == 0) {
        cursor += 1;
        bb_zamp_PlaySFX(98);
        kdis[kStepLatch] = 1;
    }

    if (Pressed(kAct2) && !Pressed(kRight) && kdis[kStepLatch] == 0) {
        bb_zamp_ZAMP_Username[cursor] = 0;
        cursor = std::max(0, cursor - 1);
        bb_zamp_PlaySFX(98);
        kdis[kStepLatch] = 1;
    }

    // Advancing onto an empty box copies the character along, so a name can be typed as a run of
    // characters starting from the previous letter. Enter finishes instead.
    if (Pressed(kAct1) && !zamp_platform.keyDown(kEnterKey) && kdis[kStepLatch] == 0) {
        const int c = bb_zamp_ZAMP_Username[cursor];
        cursor += 1;
        bb_zamp_PlaySFX(98);
        kdis[kStepLatch] = 1;
        if (cursor > kLastBox) cursor = kLastBox;
        if (bb_zamp_ZAMP_Username[cursor] == 0) bb_zamp_ZAMP_Username[cursor] = c;
    }

    if (cursor < 0) cursor = kLastBox;
    if (cursor > kLastBox) cursor = 0;

    bb_zamp_SetSize(0.75f);
    bb_zamp_DrawImg(90, 48, 38, 11);
    const float side = 128.0f * 0.75f;
    const bool finishButton = bb_zamp_MouseIn_Centered(48, 38, side, side) && bb_zamp_mdAll > 0;
    // The control symbols alternate between keyboard and pad forms each second.
    bb_zamp_KeyPadMouse = zamp_platform.millisecs() % 2000 <= 999 ? 1 : 0;
    bb_zamp_SetSize(0.5f);
    bb_zamp_Text(48, 84, finish, 1, 1, 0, 0);
    bb_zamp_Text(48, 66, finishSymbol, 1, 1, 0, 0);

    if (kdis[kStepLatch] == 0 &&
        (Pressed(kAct4) || Pressed(20) || zamp_platform.keyDown(kEnterKey) || finishButton)) {
        bb_zamp_ZAMP_ForceSend = 1;
        bb_zamp_ZAMP_OptCred = 0;
        bb_zamp_PlaySFX(99);
        bb_zamp_LockKeys();
        bb_zamp_Save();
    }
    return 0;
}
