// The unified control table, the pointer's virtual joystick and the hit tests.
#include "framework/controls.h"

#include <cmath>
#include <cstring>

#include "framework/game_state.h"
#include "framework/images.h"
#include "framework/platform.h"
#include "framework/screen.h"
#include "framework/settings.h"

// Control table
float bb_zamp_ZAMP_Control[kZampControlSize];

// Pointer state
float bb_zamp_ZAMP_Touch[128];
// Copied each update from summary slots 100..102 of the touch table, truncated to whole pixels.
int bb_zamp_mdAll = 0;
int bb_zamp_mx = 0;
int bb_zamp_my = 0;
// The pointer's position at the previous update, -100 when up. The movement msx/msy is therefore
// only measured from the second update of a press.
int bb_zamp_mwx = -100;
int bb_zamp_mwy = -100;
int bb_zamp_msx = 0;
int bb_zamp_msy = 0;
// The virtual joystick's centre, set where a press begins; mPadx/mPady hold its deflection in
// -1..1.
int bb_zamp_mPadcx = -100;
int bb_zamp_mPadcy = -100;
float bb_zamp_mPadx = 0.0f;
float bb_zamp_mPady = 0.0f;

// Locks and the guessed control method
int bb_zamp_kdis[kZampLockSize];
// mdis[0] is cleared whenever the pointer is up; LockKeys sets every lock.
int bb_zamp_mdis[kZampLockSize];
int bb_zamp_Joy_Disable[10];
int bb_zamp_KeyPadMouse = 0;

namespace {

// Keys move an axis by 0.4 per update, so a held key reaches 1 on the third update (0.4, 0.8, then
// 1.2 clamped). A released axis falls back 0.25 per update, from 1 to 0 in four.
constexpr float kDeadZone = 0.3f;
constexpr float kRampStep = 0.4f;
constexpr float kRampFall = 0.25f;
// Each touch uses ten floats: down flag at 10k, x at 10k + 1, y at 10k + 2. The summary of the
// first pointer that is down sits at 100..102.
constexpr int kTouches = 10;
constexpr int kTouchSummary = 100;
constexpr int kNoPointer = -100;
constexpr float kPadRadius = 64.0f;
constexpr int kPadDrag = 8;

// Keyboard keys per control; a zero ends each list.
const int kKeysUp[] = {38, 87, 104, 0};
const int kKeysDown[] = {40, 83, 98, 101, 0};
const int kKeysLeft[] = {37, 65, 100, 0};
const int kKeysRight[] = {39, 68, 102, 0};
const int kKeysButtons[6][5] = {
    {90, 74, 32, 13, 0}, {88, 75, 17, 0}, {67, 76, 16, 0}, {86, 73, 0}, {66, 85, 0}, {78, 79, 0},
};
const int kKeysPause[] = {27, 192, 46, 8, 0};

// Pad buttons: k = 0..5 are buttons 1..6; 6, 7 and 14 pause; 8..11 the cross.
constexpr int kPadLeft = 8, kPadUp = 9, kPadRight = 10, kPadDown = 11;
// Pad j's buttons are read as key codes 256 + 32 j + k.
const int kPadPause[] = {6, 7, 14};

// The digital state read from one device in one update.
struct DeviceState {
    bool up, down, left, right;
    bool buttons[6];
    bool pause;
    float stickX, stickY; // left stick after the dead zone; (0, 0) for the keyboard
};

bool AnyKey(const int* keys) {
    for (; *keys; ++keys) {
        if (zamp_platform.keyDown(*keys)) return true;
    }
    return false;
}

DeviceState ReadKeyboard() {
    DeviceState d{};
    d.up = AnyKey(kKeysUp);
    d.down = AnyKey(kKeysDown);
    d.left = AnyKey(kKeysLeft);
    d.right = AnyKey(kKeysRight);
    for (int i = 0; i < 6; ++i)
        d.buttons[i] = AnyKey(kKeysButtons[i]);
    d.pause = AnyKey(kKeysPause);
    return d;
}

// The right stick is written into the block only when either axis leaves the dead zone; otherwise
// this code leaves those slots alone. Settings 12 and 11 flip the right and left Y axes.
DeviceState ReadPad(int j, float* block) {
    auto button = [j](int k) { return zamp_platform.keyDown(256 + 32 * j + k); };
    DeviceState d{};
    d.up = button(kPadUp);
    d.down = button(kPadDown);
    d.left = button(kPadLeft);
    d.right = button(kPadRight);
    for (int i = 0; i < 6; ++i)
        d.buttons[i] = button(i);
    for (int k : kPadPause)
        d.pause = d.pause || button(k);

    float rx = zamp_platform.joyX(1, j);
    float ry = zamp_platform.joyY(1, j);
    if (bb_zamp_ZAMP_Set[12] == 1) ry = -ry;
    if (std::fabs(rx) > kDeadZone || std::fabs(ry) > kDeadZone) {
        block[kZampStick2X] = rx;
        block[kZampStick2Y] = ry;
    }
    float lx = zamp_platform.joyX(0, j);
    float ly = zamp_platform.joyY(0, j);
    if (bb_zamp_ZAMP_Set[11] == 1) ly = -ly;
    // The left stick is zeroed only when both axes are inside the dead zone; if one is out, both
    // are kept as read.
    if (std::fabs(lx) < kDeadZone && std::fabs(ly) < kDeadZone) lx = ly = 0.0f;
    d.stickX = lx;
    d.stickY = ly;
    return d;
}

// Moves an axis by the fall-back step toward zero without crossing it.
float FallBack(float v) {
    if (v > 0.0f) return v > kRampFall ? v - kRampFall : 0.0f;
    if (v < 0.0f) return v < -kRampFall ? v + kRampFall : 0.0f;
    return v;
}

float ClampAxis(float v) {
    return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}

// An axis falls back only when nothing pushes it. Opposite keys cancel (-0.4 + 0.4). A stick past
// the dead zone then replaces both axes, ignoring the keys.
void RefreshBlock(float* block, const DeviceState& d) {
    if (!(d.left || d.right || d.stickX != 0.0f)) block[kZampAxisX] = FallBack(block[kZampAxisX]);
    if (!(d.up || d.down || d.stickY != 0.0f)) block[kZampAxisY] = FallBack(block[kZampAxisY]);
    if (d.left) block[kZampAxisX] -= kRampStep;
    if (d.right) block[kZampAxisX] += kRampStep;
    if (d.up) block[kZampAxisY] -= kRampStep;
    if (d.down) block[kZampAxisY] += kRampStep;
    block[kZampAxisX] = ClampAxis(block[kZampAxisX]);
    block[kZampAxisY] = ClampAxis(block[kZampAxisY]);
    if (std::fabs(d.stickX) >= kDeadZone || std::fabs(d.stickY) >= kDeadZone) {
        block[kZampAxisX] = d.stickX;
        block[kZampAxisY] = d.stickY;
    }
    // The digital directions come on for a key or for a stick past the dead zone on that axis.
    block[kZampUp] = (d.up || d.stickY < -kDeadZone) ? 1.0f : 0.0f;
    block[kZampLeft] = (d.left || d.stickX < -kDeadZone) ? 1.0f : 0.0f;
    block[kZampRight] = (d.right || d.stickX > kDeadZone) ? 1.0f : 0.0f;
    block[kZampDown] = (d.down || d.stickY > kDeadZone) ? 1.0f : 0.0f;
    for (int i = 0; i < 6; ++i)
        block[kZampButton1 + i] = d.buttons[i] ? 1.0f : 0.0f;
    block[kZampPause] = d.pause ? 1.0f : 0.0f;
}

void ClearDigital(float* block) {
    // Run before each device is read, so these slots hold only this update's presses.
    static const int kCleared[] = {0, 3, 5, 8, 10, 11, 12, 13, 14, 15, 20, 31, 32};
    for (int s : kCleared)
        block[s] = 0.0f;
}

// The first slot of the block a device number reads, or -1 for a device with no block.
int BlockOf(int device) {
    // Device -1 reads the mixed block when mixing is on, otherwise the keyboard; -3 is always the
    // keyboard; 0..3 are pads. Anything else, bar the -2 handled in PlayKey, reads 0.
    if (device == -1) return bb_zamp_ZAMP_MixControls == 1 ? kZampControlBlock : 0;
    if (device == -3) return 0;
    if (device >= 0 && device <= 3) return (device + 1) * kZampControlBlock;
    return -1;
}

// One axis of the virtual joystick: the deflection, and the centre dragged after a far pointer.
void PadAxis(int pointer, int* centre, float* deflection) {
    // With the 64 px radius, a pointer 96 px right of centre gives 1.5, clamped to 1, and the
    // centre moves 8 px toward it. Holding it there drags the centre closer on every update until
    // it is inside the radius.
    float d = static_cast<float>(pointer - *centre) / kPadRadius;
    if (d < -1.0f) {
        *deflection = -1.0f;
        *centre -= kPadDrag;
    } else if (d > 1.0f) {
        *deflection = 1.0f;
        *centre += kPadDrag;
    } else {
        *deflection = d;
    }
}

} // namespace

// The mouse button (key 1) and the mouse position, divided by ZAMP_Scale, fill the summary first.
// Any touch that is down, codes 384..393, then replaces it with the first such touch. The mouse
// alone never sets a touch's down flag.
void zamp_UpdatePointer() {
    float* touch = bb_zamp_ZAMP_Touch;
    float scale = bb_zamp_ZAMP_Scale;
    touch[kTouchSummary] = zamp_platform.keyDown(1) ? 1.0f : 0.0f;
    touch[kTouchSummary + 1] = zamp_platform.mouseX() / scale;
    touch[kTouchSummary + 2] = zamp_platform.mouseY() / scale;
    touch[0] = 0.0f;

    bool first = true;
    for (int k = 0; k < kTouches; ++k) {
        bool down = zamp_platform.keyDown(384 + k);
        // In console mode every touch reads as up. A touch that is down only marks the summary as
        // down at -100, so the hit tests find nothing.
        if (bb_zamp_isOuya == 1) {
            // Console mode: touches carry no position.
            touch[10 * k] = 0.0f;
            if (down) {
                touch[10 * k + 1] = touch[10 * k + 2] = static_cast<float>(kNoPointer);
                touch[kTouchSummary] = 1.0f;
                touch[kTouchSummary + 1] = touch[kTouchSummary + 2] = static_cast<float>(kNoPointer);
            }
            continue;
        }
        touch[10 * k] = down ? 1.0f : 0.0f;
        if (!down) continue;
        touch[10 * k + 1] = zamp_platform.touchX(k) / scale;
        touch[10 * k + 2] = zamp_platform.touchY(k) / scale;
        if (first) {
            first = false;
            touch[kTouchSummary] = 1.0f;
            touch[kTouchSummary + 1] = touch[10 * k + 1];
            touch[kTouchSummary + 2] = touch[10 * k + 2];
        }
    }

    bb_zamp_mdAll = static_cast<int>(touch[kTouchSummary]);
    bb_zamp_mx = static_cast<int>(touch[kTouchSummary + 1]);
    bb_zamp_my = static_cast<int>(touch[kTouchSummary + 2]);

    if (bb_zamp_mdAll) {
        // The centre is taken on the first update of a press. In console mode it becomes -100 and
        // so still equals kNoPointer, which keeps the check below false.
        if (bb_zamp_mPadcx == kNoPointer) {
            bb_zamp_mPadcx = bb_zamp_mx;
            bb_zamp_mPadcy = bb_zamp_my;
        }
        // Without mouse control the deflection is simply not recomputed.
        if (bb_zamp_mPadcx > kNoPointer && bb_zamp_ZAMP_AllowMouseControl == 1) {
            PadAxis(bb_zamp_mx, &bb_zamp_mPadcx, &bb_zamp_mPadx);
            PadAxis(bb_zamp_my, &bb_zamp_mPadcy, &bb_zamp_mPady);
        }
        if (bb_zamp_mwx > kNoPointer) {
            bb_zamp_msx = bb_zamp_mx - bb_zamp_mwx;
            bb_zamp_msy = bb_zamp_my - bb_zamp_mwy;
        }
        bb_zamp_mwx = bb_zamp_mx;
        bb_zamp_mwy = bb_zamp_my;
    } else {
        bb_zamp_mwx = bb_zamp_mwy = kNoPointer;
        bb_zamp_mPadcx = kNoPointer;
        bb_zamp_mdis[0] = 0;
    }
}

// Block 0 is the keyboard and blocks 1..4 are pads 0..3. A disabled pad is still read, then its
// first 33 slots are zeroed.
int bb_zamp_DoControls() {
    for (int b = 0; b < 5; ++b) {
        float* block = &bb_zamp_ZAMP_Control[b * kZampControlBlock];
        ClearDigital(block);
        DeviceState d = b == 0 ? ReadKeyboard() : ReadPad(b - 1, block);
        RefreshBlock(block, d);
        if (b > 0 && bb_zamp_Joy_Disable[b - 1] == 1) std::memset(block, 0, 33 * sizeof(float));
    }
    // Only the two axes are clamped after the sum, so a button held on both the keyboard and pad 0
    // reads 2.
    if (bb_zamp_ZAMP_MixControls == 1) {
        // Joystick 0's block answers for the keyboard and the first pad together.
        for (int i = 0; i < kZampControlBlock; ++i)
            bb_zamp_ZAMP_Control[kZampControlBlock + i] += bb_zamp_ZAMP_Control[i];
        float* pad0 = &bb_zamp_ZAMP_Control[kZampControlBlock];
        pad0[kZampAxisX] = ClampAxis(pad0[kZampAxisX]);
        pad0[kZampAxisY] = ClampAxis(pad0[kZampAxisY]);
    }
    return 0;
}

// Slot 99 is short for pause, and a slot outside the block reads 0. Device -2 sums all five
// blocks.
float bb_zamp_PlayKey(int slot, int device) {
    if (slot == 99) slot = kZampPause;
    if (slot < 0 || slot >= kZampControlBlock) return 0.0f;
    if (device == -2) {
        float sum = 0.0f;
        for (int b = 0; b < 5; ++b)
            sum += bb_zamp_ZAMP_Control[b * kZampControlBlock + slot];
        return sum;
    }
    int block = BlockOf(device);
    return block < 0 ? 0.0f : bb_zamp_ZAMP_Control[block + slot];
}

float bb_zamp_ControlX(int device, int stick) {
    // While the pointer is down, every device number up to 0 gets the virtual joystick's
    // deflection, whichever stick was asked for.
    if (bb_zamp_mdAll != 0 && device <= 0) return bb_zamp_mPadx;
    return bb_zamp_PlayKey(stick == 1 ? kZampStick2X : kZampAxisX, device);
}

int bb_zamp_LockKeys() {
    for (int i = 0; i < kZampLockSize; ++i)
        bb_zamp_kdis[i] = bb_zamp_mdis[i] = 1;
    return 0;
}

// Looks at slots 10 to 13 of the keyboard block only: any non-zero gives 0, otherwise 1. A pointer
// that is down overrides both with 2.
int bb_zamp_GuessControlMethod() {
    bool keys = false;
    for (int s = 10; s <= 13; ++s)
        keys = keys || bb_zamp_ZAMP_Control[s] != 0.0f;
    bb_zamp_KeyPadMouse = keys ? 0 : 1;
    if (bb_zamp_mdAll != 0) bb_zamp_KeyPadMouse = 2;
    return 0;
}

// Edges count as inside. Only touches whose flag is exactly 1 are tested, so a mouse button with
// no touch never hits.
int bb_zamp_MouseIn(float x, float y, float w, float h) {
    for (int k = 0; k < kTouches; ++k) {
        if (bb_zamp_ZAMP_Touch[10 * k] != 1.0f) continue;
        float tx = bb_zamp_ZAMP_Touch[10 * k + 1];
        float ty = bb_zamp_ZAMP_Touch[10 * k + 2];
        if (tx >= x && tx <= x + w && ty >= y && ty <= y + h) return 1;
    }
    return 0;
}

int bb_zamp_MouseIn_Centered(float x, float y, float w, float h) {
    return bb_zamp_MouseIn(x - w * 0.5f, y - h * 0.5f, w, h);
}

int bb_zamp_MouseIn_Radius(float x, float y, float r) {
    for (int k = 0; k < kTouches; ++k) {
        if (bb_zamp_ZAMP_Touch[10 * k] != 1.0f) continue;
        if (bb_zamp_Dist(x, y, bb_zamp_ZAMP_Touch[10 * k + 1], bb_zamp_ZAMP_Touch[10 * k + 2]) <= r) return 1;
    }
    return 0;
}

float bb_zamp_Dist(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1;
    float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// Draws first, then tests the touches. Both sides of the box come from the frame width times
// DrawStyle[4] and [5].
int bb_zamp_Button(int slot, float x, float y, int frame) {
    if (slot < 1 || slot > 99) return 0;
    bb_zamp_DrawImg(slot, x, y, frame);
    // The hit box is square, from the frame width, even for frames that are not.
    float w = bb_zamp_ZAMP_ImgW[slot];
    return bb_zamp_MouseIn_Centered(x, y, w * bb_zamp_ZAMP_DrawStyle[4], w * bb_zamp_ZAMP_DrawStyle[5]);
}

int bb_zamp_MixControls(int on) {
    bb_zamp_ZAMP_MixControls = on;
    return 0;
}

int bb_zamp_AllowMouseAnalogue(int on) {
    bb_zamp_ZAMP_AllowMouseControl = on;
    return 0;
}

int bb_zamp_AllowName(int on) {
    bb_zamp_ZAMP_AllowName = on;
    return 0;
}

int bb_zamp_ShowQuitButton(int on) {
    bb_zamp_HasQuit = on;
    return 0;
}

// Turning it on forces the quit button and turns off pointer analogue control; turning it off
// restores neither.
int bb_zamp_SetOUYA(int on) {
    bb_zamp_isOuya = on;
    if (on == 1) {
        bb_zamp_HasQuit = 1;
        bb_zamp_ZAMP_AllowMouseControl = 0;
    }
    return 0;
}

// Puts every pointer position back to -100 and clears all blocks, touches and locks.
void zamp_InitControls() {
    std::memset(bb_zamp_ZAMP_Control, 0, sizeof bb_zamp_ZAMP_Control);
    std::memset(bb_zamp_ZAMP_Touch, 0, sizeof bb_zamp_ZAMP_Touch);
    bb_zamp_mdAll = bb_zamp_mx = bb_zamp_my = 0;
    bb_zamp_mwx = bb_zamp_mwy = kNoPointer;
    bb_zamp_msx = bb_zamp_msy = 0;
    bb_zamp_mPadcx = bb_zamp_mPadcy = kNoPointer;
    bb_zamp_mPadx = bb_zamp_mPady = 0.0f;
    std::memset(bb_zamp_kdis, 0, sizeof bb_zamp_kdis);
    std::memset(bb_zamp_mdis, 0, sizeof bb_zamp_mdis);
    std::memset(bb_zamp_Joy_Disable, 0, sizeof bb_zamp_Joy_Disable);
    bb_zamp_KeyPadMouse = 0;
}
