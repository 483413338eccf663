// The saved record: settings, the player's name and identity, and the local score tables, stored as
// one "|"-separated decimal text in the host's persisted state, each section followed by a check
// value so that a damaged or hand-edited record is not trusted. Also the scrambler that protects
// score submissions, and the online copy of the score table shown by the boards.
//
// The settings array itself (bb_zamp_ZAMP_Set, bb_zamp_SetSet, bb_zamp_SetDefaults) lives in
// framework/settings.h; the game number, keyword, last rank and last play in framework/game_state.h.
#pragma once

#include "runtime/runtime.h"
#include "scores/score_exchange.h"

constexpr int kZampScoreSize = 10000; // entries of the local and the online score arrays
constexpr int kZampNameSize = 16;     // name entries; the name proper is the first 13

// [SECTION] The game as the record and the score server know it
extern int bb_zamp_ZAMP_GameVersion; // 1
extern int bb_zamp_ZAMP_Levels;      // number of game types: 3

// [SECTION] The player: name entries (character code - 32, so 0 is a space) and the two-part
// identity (A: the date it was made as yyyymmdd, 0 for none; B: time of day with a random part).
extern int bb_zamp_ZAMP_Username[kZampNameSize];
extern int bb_zamp_ZAMP_UserIDA;
extern int bb_zamp_ZAMP_UserIDB;

// [SECTION] Local scores. Game type t (1..3) owns entries 20t .. 20t + 19: 0..4 the best five (best
// first), 5..9 the last five runs (newest first), 10..14 the award counts of the best five.
extern int bb_zamp_ZAMP_Score[kZampScoreSize];

// [SECTION] The online table as the score server last sent it (only in memory): entry 20t + k is
// place k (0..4) of game type t. OnlineBoard is 1 once a valid table arrived in this run.
extern int bb_zamp_ZAMP_OnScore[kZampScoreSize];
extern String bb_zamp_ZAMP_OnName[kZampScoreSize];
extern int bb_zamp_ZAMP_OnlineBoard;

// [SECTION] Scrambler: the table derived from the keyword and the game number.
extern int bb_zamp_ZAMP_Scramble[kZampScrambleSize];

// The moduli of the check values grow from the game number, so that one game's record never checks
// out for another: M1 = game number + kZampCheckAddend (settings and identity), M2 = game number *
// kZampBlockCheckMultiplier + kZampBlockCheckAddend (score blocks). Fixed for good: other values make
// every existing record fail its checks.
constexpr int kZampCheckAddend = 7919;
constexpr int kZampBlockCheckMultiplier = 3571;
constexpr int kZampBlockCheckAddend = 104729;

// The record, read once at start after the game number and keyword are set; wrong check values
// restore defaults (settings), make a fresh identity, or clear one block of 32 scores.
int bb_zamp_Load();
// Writes the whole record into the persisted state, replacing what was there.
int bb_zamp_Save();
// The record's text as bb_zamp_Save stores it.
String zamp_RecordText();
// Applies a record's text as bb_zamp_Load does with the persisted state.
void zamp_ApplyRecord(const String& text);

// A fresh identity (from the clock and the date) and the name reset to "Name". UserIDB is added to,
// not replaced; callers that want a clean identity clear it first.
int bb_zamp_NewUser();
// The 13-character display name; the unset name reads "Enter Name   ".
String bb_zamp_MyName();
// The 17-digit identity text: UserIDA in 8 digits, UserIDB in 9.
String bb_zamp_MyUserID();
// The first / last n characters of s (all of s when shorter).
String bb_zamp_Left(String s, int n);
String bb_zamp_Right(String s, int n);

// Keyword and game number of the scrambler; each rebuilds the table.
int bb_zamp_SetKeyword(String keyword);
int bb_zamp_SetGameNumber(int number);
// Rebuilds the table (left as it is without a keyword or a positive game number).
int bb_zamp_Rescramble();
// The scrambled text: same length, only alphabet characters.
String bb_zamp_Scramble(String text);
// The scrambler's parameters (table size, alphabet) are shared with the score server through
// scores/score_exchange.h.

// Start values of everything above (called by bb_scores_init).
void zamp_InitRecord();
