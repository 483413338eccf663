// The player record's numbered slots and the grid's cell layout, as the level
// generator and the gameplay read and write them.
#pragma once

// [SECTION] Player record slots (bb_zamp_plr)
enum PlayerSlot {
    kPlrPosX = 1,         // bird's column, in cells (fractional)
    kPlrPosY = 2,         // bird's row, in cells (fractional)
    kPlrVelX = 3,         // horizontal step of this update
    kPlrVelY = 4,         // vertical velocity; the row changes by VelY * 0.08 per update
    kPlrFacing = 5,       // -1 left (mirrored), 1 right
    kPlrGrounded = 7,     // 2 in the update the bird stands on a solid cell, then counts down
    kPlrFlapAnim = 8,     // flap animation phase 0..4
    kPlrCombo = 11,       // perches visited since the last flap
    kPlrPixelX = 18,      // bird's position in virtual-screen units
    kPlrPixelY = 19,      //
    kPlrScore = 50,       // player 1's block; players 2..7 follow every 100 slots
    kPlrLives = 51,       // spare lives; the game ends when they drop below 0
    kPlrAwards = 52,      // number of point awards received
    kPlrDifficulty = 55,  // grows with every level generated
    kPlrLevelW = 61,      // last column of a level
    kPlrLevelH = 62,      // last row of a level
    kPlrSlideLeft = 64,   // columns still to slide in
    kPlrBackdrop = 65,    // backdrop scroll, in steps of 16 units
    kPlrLevelCount = 66,  // levels generated since the game began
    kPlrPerchCursor = 80, // the digger's cursor into the perch positions
    kPlrPerchPos = 81,    // five (column, row) pairs, 81..90
    kPlrCometY = 81,      // the comet takes over slots 81 and 83 once a level is made
    kPlrCometX = 83,      // -3717: no comet this level
    kPlrBonus = 88,       // bonus countdown
    kPlrGoalOpen = 99,    // 1 when no unvisited perch is left
    kPlrSpawnTimer = 180, // bird frozen and safe while it runs
    kPlrPerchOrder = 200, // the perches' colour order, 200..204
    kPlrActivePerch = 210 // colour ActivePerch + 1 is solid; the generator's swap space
};

// The per-player stride of the score block (players 1..7).
constexpr int kPlrPlayerStride = 100;

// [SECTION] Grid cells: 10 floats, 200 cells a row
enum CellField {
    kCellType = 0,    // 0 empty, 1 start, 2 goal, 3 hazard, 4 perch, 5 visited perch
    kCellColour = 1,  // perch colour 1..5
    kCellSpinner = 6, // 1 when a spinner is anchored here
    kCellAngle = 7,   // spinner angle in degrees
    kCellTurn = 8,    // spinner turn per update in degrees
    kCellLength = 9   // spinner length in sparks
};
enum CellType { kEmpty = 0, kStartBlock = 1, kGoalBlock = 2, kHazard = 3, kPerch = 4, kVisitedPerch = 5 };

constexpr int kCellFloats = 10;
constexpr int kGridRow = 200;
// The column where the generator writes the next level.
constexpr int kNextLevelColumn = 51;
// The value that marks the absence of a value.
constexpr float kNoValue = -3717.0f;

// Element index of field 0 of cell (x, y).
inline int CellIndex(int x, int y) {
    return (x + kGridRow * y) * kCellFloats;
}
