// Point awards: the floating number and the score of the receiving player.
#pragma once

// Gives points to player 1..7 (score and award count in that player's block of the player record) and,
// unless x is -3717, starts a floating number showing them at (x, y). Other player numbers get nothing.
int bb_zamp_Gimme(int points, float x, float y, int player);
