// The settings array and its defaults.
#include "framework/settings.h"

#include "framework/game_state.h"

#include <algorithm>
#include <iterator>

// Settings, written by the options screen, the function keys and the saved record.
// Start values: volumes 7 of 10, both sticks with Y negated, every other slot 0.
int bb_zamp_ZAMP_Set[kZampSettings] = {7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};

void zamp_InitSettings() {
    std::fill(std::begin(bb_zamp_ZAMP_Set), std::end(bb_zamp_ZAMP_Set), 0);
    bb_zamp_ZAMP_Set[0] = bb_zamp_ZAMP_Set[1] = 7;
    bb_zamp_ZAMP_Set[11] = bb_zamp_ZAMP_Set[12] = 1;
}

int bb_zamp_SetSet(int index, int value) {
    if (index < 0 || index > 249) return 0;
    if (value != -3717) bb_zamp_ZAMP_Set[index] = value;
    return bb_zamp_ZAMP_Set[index];
}

int bb_zamp_SetDefaults() {
    // Console mode runs on a television: sticks as the pad reports them, and a margin against overscan.
    int stickY = bb_zamp_isOuya == 1 ? 0 : 1;
    bb_zamp_SetSet(0, 7);
    bb_zamp_SetSet(1, 7);
    bb_zamp_SetSet(11, stickY);
    bb_zamp_SetSet(12, stickY);
    bb_zamp_SetSet(21, bb_zamp_isOuya == 1 ? 5 : 0);
    bb_zamp_SetSet(22, 0);
    return 0;
}
