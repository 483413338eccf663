// The game's state in the zamp module: the top-level mode and the overlay
// screen, the loader step, the end-of-game flag, the feature switches, the
// menu-state array, and the world arrays with their reset operations.
#pragma once

#include "runtime/runtime.h"

// [SECTION] Screen state, written by the game's dispatch and the screens
extern int bb_zamp_ZAMP_GameMode;  // 0 main menu, 1 back to the menu, 10 playing, 11 start a game
extern int bb_zamp_ZAMP_OptCred;   // overlay: 0 none, 1 options, 2 credits, 3 name entry
extern int bb_zamp_ZAMP_Loader;    // loader step: 1 at creation, counts up, 0 once loaded
extern int bb_zamp_ZAMP_GameType;  // difficulty of the current game: 1 Easy, 2 Normal, 3 Hard
extern int bb_zamp_ZAMP_EndofGame; // 0 while a game runs; 1 when it ends, counted up by the game-over screen
extern int bb_zamp_ZAMP_EndReason; // 0 lives exhausted, 2 quit from the pause menu
extern int bb_zamp_ZAMP_Paused;    // 1 while the pause menu is up
// Menu-state slots shared by the screens (50 ints).
extern Array<int> bb_zamp_ZAMP_MenuPos;

// [SECTION] Identity and score bookkeeping
extern int bb_zamp_ZAMP_GameNum;    // 520: names the game's data folder, sent with scores
extern String bb_zamp_ZAMP_Keyword; // the score scrambler's keyword (97 characters once created)
extern int bb_zamp_ZAMP_LastRank;   // place 0..4 of the last finished game in its table, -1 if none
extern int bb_zamp_ZAMP_LastPlay;   // game type of the last finished game
extern int bb_zamp_ZAMP_ForceSend;  // 1 asks the next update to send scores
extern int bb_zamp_ZAMP_CanSend;    // 1 allows score sending

// [SECTION] Feature switches, set by the game at creation
extern int bb_zamp_ZAMP_AllowName;
extern int bb_zamp_ZAMP_AllowMouseControl;
extern int bb_zamp_ZAMP_MixControls;
extern int bb_zamp_HasQuit;
extern int bb_zamp_isOuya;

// [SECTION] World arrays, allocated once at start-up and never reallocated
constexpr int kZampGridSize = 5500000; // cells of 10 floats; cell (x, y) at (x + 200 y) * 10
constexpr int kZampPlrSize = 1024;     // the player record's numbered slots
constexpr int kZampObjSize = 10240;    // the framework's object table
constexpr int kZampPartSize = 2600;    // particle records of 10 floats
constexpr int kZampAstarSize = 2600;   // star records of 10 floats
constexpr int kZampMenuPosSize = 50;
extern Array<float> bb_zamp_grid;
extern Array<float> bb_zamp_plr;
extern Array<float> bb_zamp_obj;
extern Array<float> bb_zamp_part;
extern Array<float> bb_zamp_astar;

// [SECTION] Randomness of the world, drawn from the shared generator
extern int bb_zamp_ZAMP_Seed; // the seed given last to bb_zamp_SeedRnd
// An integer from a to b inclusive (a <= b): one draw r, a + r (b + 0.99 - a), truncated.
int bb_zamp_Rand(float a, float b);
// Seeds the shared generator with seed (the clock in milliseconds for
// -37171650), advanced 21 steps.
int bb_zamp_SeedRnd(int seed);

// [SECTION] Resets and game flow
int bb_zamp_ResetGrid();      // elements 0 .. 4,999,999
int bb_zamp_ResetPlrs();      // all 1024 slots
int bb_zamp_ResetObjs();      // elements 0 .. 5099
int bb_zamp_ResetParticles(); // elements 0 .. 2500
// Runs the resets asked for (1 = yes), then always the particle and star
// resets, and clears the end-of-game flag and reason.
int bb_zamp_FlushGame(int grid, int plrs, int objs);
// Marks the game as ending for reason, unless an end is already pending.
int bb_zamp_EndGame(int reason);
// Switches the mode, and the game type unless gameType is negative.
int bb_zamp_Goto(int mode, int gameType);

// Start values of everything above; the arrays are allocated on the first
// call and cleared on later ones (tests that start over).
void zamp_InitGameState();
// Marks the reference globals above (the module's roots).
void zamp_MarkGameState();
