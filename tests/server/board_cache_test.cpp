// The store's board cache: which recorded submissions make it forget a board, and a second process
// writing to the same SQLite file.
#include <gtest/gtest.h>

#include "server/board_cache.h"
#include "tests/server/store_fixture.h"

namespace {

using scoreserver::BoardCache;
using scoreserver::BoardEntry;
using scoreserver::Submission;

Submission Sent(const std::string& identity, int64_t easy) {
    Submission s;
    s.identity = identity;
    s.name = "Someone      ";
    s.bests = {{easy, 0}, {0, 0}, {0, 0}};
    return s;
}

// An Easy board read with LIMIT 3 that came back with `lines` lines, scores 300, 200, 100.
BoardCache EasyBoard(int lines) {
    BoardCache cache;
    std::vector<BoardEntry> entries;
    std::vector<std::string> ids;
    for (int k = 0; k < lines; ++k) {
        entries.push_back(BoardEntry{"P" + std::to_string(k), 300 - 100 * k, 0});
        ids.push_back("id" + std::to_string(k));
    }
    cache.Put(1, 3, entries, ids);
    return cache;
}

struct Change {
    const char* name;
    int lines; // lines on the cached board (3 = full)
    Submission sent;
    bool kept;
};

void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

class BoardCacheRule : public ::testing::TestWithParam<Change> {};

TEST_P(BoardCacheRule, KeepsOrForgetsTheBoard) {
    BoardCache cache = EasyBoard(GetParam().lines);
    cache.Recorded(GetParam().sent);
    std::vector<BoardEntry> out;
    EXPECT_EQ(cache.Get(1, 3, out), GetParam().kept);
}

const Change kChanges[] = {
    {"LowerScoreOffAFullBoard", 3, Sent("new", 50), true},
    {"EqualToTheLastOfAFullBoard", 3, Sent("new", 100), true},
    {"ZeroScore", 2, Sent("new", 0), true},
    {"HigherThanTheLast", 3, Sent("new", 101), false},
    {"AnyScoreOnABoardNotFull", 2, Sent("new", 1), false},
    {"APlayerOnTheBoardNamedAgain", 3, Sent("id2", 0), false},
};

INSTANTIATE_TEST_SUITE_P(Cases, BoardCacheRule, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) { return info.param.name; });

TEST(BoardCache, ServesShorterLimitsAndCompleteBoardsOnly) {
    std::vector<BoardEntry> out;
    BoardCache full = EasyBoard(3);
    EXPECT_TRUE(full.Get(1, 2, out));
    EXPECT_EQ(out.size(), 2u);
    EXPECT_FALSE(full.Get(1, 5, out)) << "more lines may exist than were read";
    BoardCache partial = EasyBoard(2);
    EXPECT_TRUE(partial.Get(1, 5, out)) << "a short answer held every line";
    EXPECT_EQ(out.size(), 2u);
    EXPECT_FALSE(partial.Get(2, 5, out)) << "another game type was never read";
    partial.Clear();
    EXPECT_FALSE(partial.Get(1, 1, out));
}

TEST(SqliteBoards, AnotherProcessWritingTheFileIsSeen) {
    server_test::TempFolder folder;
    const std::string db = folder.Path() + "/shared.sqlite";
    auto first = scoreserver::OpenStore(db);
    auto second = scoreserver::OpenStore(db);
    first->Record(Sent("00000000000000001", 100));
    ASSERT_EQ(second->Top(1, 5).size(), 1u);
    // Written through the other connection, below the last line of a board that is not full.
    first->Record(Sent("00000000000000002", 50));
    auto board = second->Top(1, 5);
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[1].score, 50);
}

} // namespace
