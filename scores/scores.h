// Saved data and scores.
//
//   record.h   the saved record (settings, name, identity, score tables), the scrambler, and the
//              online copy of the score table
//   boards.h   the main menu's score boards and the in-game score display
#pragma once

#include "scores/boards.h"
#include "scores/record.h"

// Gives every global of the saved data its start value (called once by bbInit).
void bb_scores_init();
