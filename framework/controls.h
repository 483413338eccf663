// Unified controls: the keyboard, four pads and the pointer folded into one table per update.
//
// Block 0 of the control table is the keyboard, blocks 1..4 are pads 0..3, 100 slots each: 0, 3, 5, 8
// up, left, right, down; 10..15 buttons 1..6; 20 pause; 21, 22 the axes (-1..1); 31, 32 the second stick.
// Keys and the pad's cross ramp the axes; sticks override them outside the dead zone; a pressed pointer
// becomes a virtual joystick centred where the press began. Lock tables stop a held control from acting
// again until it reads zero.
#pragma once

constexpr int kZampControlBlock = 100;
constexpr int kZampControlSize = 500;
constexpr int kZampLockSize = 50;

enum ZampControlSlot {
    kZampUp = 0,
    kZampLeft = 3,
    kZampRight = 5,
    kZampDown = 8,
    kZampButton1 = 10,
    kZampPause = 20,
    kZampAxisX = 21,
    kZampAxisY = 22,
    kZampStick2X = 31,
    kZampStick2Y = 32,
};

// [SECTION] Control table, rewritten by bb_zamp_DoControls once per update
extern float bb_zamp_ZAMP_Control[kZampControlSize];

// [SECTION] Pointer state, refreshed by zamp_UpdatePointer before the controls
extern float bb_zamp_ZAMP_Touch[128];      // touch k: 10k down, 10k+1..2 position; 100..102 the summary
extern int bb_zamp_mdAll;                  // summary pointer down
extern int bb_zamp_mx, bb_zamp_my;         // summary position, truncated
extern int bb_zamp_mwx, bb_zamp_mwy;       // position of the previous update, -100 when released
extern int bb_zamp_msx, bb_zamp_msy;       // movement since the previous update
extern int bb_zamp_mPadcx, bb_zamp_mPadcy; // virtual joystick centre, -100 when released
extern float bb_zamp_mPadx, bb_zamp_mPady; // virtual joystick deflection

// [SECTION] Locks and switches, set by game and menu code
extern int bb_zamp_kdis[kZampLockSize]; // control k must read zero before it acts again
extern int bb_zamp_mdis[kZampLockSize]; // entry 0 locks the pointer
extern int bb_zamp_Joy_Disable[10];     // entry j = 1 disables pad j
extern int bb_zamp_KeyPadMouse;         // guessed control method: 0 keyboard, 1 pad, 2 pointer

int bb_zamp_DoControls();
float bb_zamp_PlayKey(int slot, int device);
float bb_zamp_ControlX(int device, int stick);
int bb_zamp_LockKeys();
int bb_zamp_GuessControlMethod();
int bb_zamp_MouseIn(float x, float y, float w, float h);
int bb_zamp_MouseIn_Centered(float x, float y, float w, float h);
int bb_zamp_MouseIn_Radius(float x, float y, float r);
float bb_zamp_Dist(float x1, float y1, float x2, float y2);
int bb_zamp_Button(int slot, float x, float y, int frame);

// Feature switches (set by the game at creation).
int bb_zamp_MixControls(int on);
int bb_zamp_AllowMouseAnalogue(int on);
int bb_zamp_AllowName(int on);
int bb_zamp_ShowQuitButton(int on);
int bb_zamp_SetOUYA(int on);

// The pointer's summary, touches and virtual joystick; run by bb_zamp_UpdateWorld before the controls.
void zamp_UpdatePointer();

// Clears the table, the pointer and the locks (start-up).
void zamp_InitControls();
