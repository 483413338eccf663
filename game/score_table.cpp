// Entering a finished game into its difficulty's row of the score table.
#include "game/my_game.h"

// Ties rank below: the run must beat a score to take its place.
int RecordRunInTable(int* row, int score, int awards) {
    int rank = -1;
    for (int k = 0; k < 5; ++k) {
        if (score > row[k]) {
            rank = k;
            break;
        }
    }
    if (rank >= 0) {
        for (int i = 4; i > rank; --i) {
            row[i] = row[i - 1];
            row[10 + i] = row[10 + i - 1];
        }
        row[rank] = score;
        row[10 + rank] = awards;
    }
    for (int i = 9; i > 5; --i)
        row[i] = row[i - 1];
    row[5] = score;
    return rank;
}
