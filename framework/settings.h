// The settings array of the saved record: volumes, stick inversion, overscan and the
// display switches. Reading and writing the record itself belongs to the saved-data code.
#pragma once

constexpr int kZampSettings = 256;

// [SECTION] Settings slots: 0 music volume and 1 effects volume (0..10), 5 finished runs,
// 6 game number (written on save), 11 and 12 stick Y inversion, 21 overscan margin (0..10),
// 22 frame-rate display, 23 screenshot mode, 100 set by the loading screen.
// Entries 0..200 are saved; the program starts with every default in place.
extern int bb_zamp_ZAMP_Set[kZampSettings];

// Writes entry index and returns it; the value -3717 only reads. Indexes outside 0..249 are
// ignored and give 0.
int bb_zamp_SetSet(int index, int value);

// Every slot back to its start value (the module's start-up).
void zamp_InitSettings();

// Restores the defaults of the volumes, stick inversion, overscan and frame-rate display;
// every other slot keeps its value.
int bb_zamp_SetDefaults();
