// The online score exchange: its state and the pieces of a submission.
// c_MyGame::p_SendScores, p_GetURL, p_OnHttpRequestComplete and
// p_ManageOnline (game/online.cpp) drive it.
#pragma once

#include "runtime/runtime.h"

// [SECTION] Exchange state (written by the exchange and the game's dispatch)
extern int bb_zamp_ZAMP_WebQueue;       // 0 nothing sent yet, 1 a request is out, 2 an answer arrived
extern String bb_zamp_ZAMP_WebReceived; // "N/A" while a request is out, then the answer ("" on failure)

// Start values: no exchange yet, and one may start.
void zamp_InitOnline();

// The score server's address: TUMBLEDRIFT_SCORE_URL when set and not
// empty, else the address the game was built with.
String zamp_ScoreServer();
// The last four characters of "0000" followed by n's decimal text.
String zamp_FourDigits(int n);
// The submission before scrambling: identity, name, game, version and mode,
// then (mode 0) best score and awards per game type, then "ZAMP"; every
// field followed by "{".
String zamp_SubmissionText(int mode);
// Replaces the characters a query cannot carry with the server's marks.
String zamp_EscapeScore(String text);
