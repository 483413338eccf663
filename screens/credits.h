// The credits overlay (overlay 2): one entry at a time growing in and out inside pulsing rings, the
// headings still to come fading down the left side, the plays counter and the window size.
#pragma once

#include "runtime/runtime.h"

// [SECTION] Credit entries: five strings each (a heading and four lines), filled at start-up.
constexpr int kZampCreditStrings = 1024;
constexpr int kZampCreditMaxEntries = 204;
extern Array<String> bb_zamp_ZAMP_Cred; // entry k at elements 5k .. 5k + 4
extern int bb_zamp_ZAMP_Creds;          // elements in use, a multiple of 5

// [SECTION] Where the show is: the phase in degrees (-89..270) and the first element of the entry on
// show. Both survive between visits.
extern int bb_zamp_ZAMP_CredTickA;
extern int bb_zamp_ZAMP_CredTickB;

// Appends one entry; a full array (204 entries) keeps what it has.
int bb_zamp_AddCredit(String heading, String line1, String line2, String line3, String line4);
// Appends the game's 13 standard entries.
int bb_zamp_DefaultCredits();
// One update of the screen.
int bb_zamp_Credits();

// Allocates the entry array empty and registers it as a root (called once by bbInit).
void bb_credits_init();
// The start values alone, without registering the root: for tests that start over.
void zamp_InitCredits();
