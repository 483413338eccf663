// Entering a finished game into its difficulty's score row.
#include <gtest/gtest.h>

#include <vector>

#include "game/my_game.h"

namespace {

struct Row {
    std::vector<int> best, recent, awards;
};

Row Split(const int* row) {
    return {std::vector<int>(row, row + 5), std::vector<int>(row + 5, row + 10),
            std::vector<int>(row + 10, row + 15)};
}

class ScoreTable : public ::testing::Test {
protected:
    // Best 50, 40, 30, 20, 10 with awards 5..1; recent 1..5.
    int row[20] = {50, 40, 30, 20, 10, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0};
};

TEST_F(ScoreTable, PlacesAndShifts) {
    struct Case {
        int score, rank;
        std::vector<int> best, awards;
    } cases[] = {
        {60, 0, {60, 50, 40, 30, 20}, {9, 5, 4, 3, 2}},
        {50, 1, {50, 50, 40, 30, 20}, {5, 9, 4, 3, 2}}, // equal to the best ranks second
        {35, 2, {50, 40, 35, 30, 20}, {5, 4, 9, 3, 2}},
        {11, 4, {50, 40, 30, 20, 11}, {5, 4, 3, 2, 9}},  // the fifth is replaced
        {10, -1, {50, 40, 30, 20, 10}, {5, 4, 3, 2, 1}}, // equal to the fifth: no place
        {0, -1, {50, 40, 30, 20, 10}, {5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        int r[20];
        std::copy(row, row + 20, r);
        EXPECT_EQ(RecordRunInTable(r, c.score, 9), c.rank) << c.score;
        Row got = Split(r);
        EXPECT_EQ(got.best, c.best) << c.score;
        EXPECT_EQ(got.awards, c.awards) << c.score;
        // The recent list takes every run, newest first.
        EXPECT_EQ(got.recent, (std::vector<int>{c.score, 1, 2, 3, 4})) << c.score;
        EXPECT_EQ(std::vector<int>(r + 15, r + 20), std::vector<int>(5, 0)) << "untouched";
    }
}

} // namespace
