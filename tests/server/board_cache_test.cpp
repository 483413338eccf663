// The store's board cache: which recorded submissions make it forget a board and move the boards
// revision, a second process writing to the same SQLite file, and the answers kept per revision.
#include <gtest/gtest.h>

#include "server/answer_cache.h"
#include "server/board_cache.h"
#include "tests/server/store_fixture.h"

namespace {

using scoreserver::BoardCache;
using scoreserver::BoardEntry;
using scoreserver::Submission;

// Only the Easy best is set; the other two game types send zeros. The name is padded with spaces
// to 13 characters.
Submission Sent(const std::string& identity, int64_t easy) {
    Submission s;
    s.identity = identity;
    s.name = "Someone      ";
    s.bests = {{easy, 0}, {0, 0}, {0, 0}};
    return s;
}

// An Easy board read with LIMIT 3 that came back with `lines` lines, scores 300, 200, 100.
BoardCache EasyBoard(int lines) {
    // The board is put as type 1 with a LIMIT of 3, alongside the identities of its lines.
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

// One submission against a cached Easy board, and whether the board should still be cached
// afterwards.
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

// Recorded must forget the Easy board exactly when the submission could change it, and the
// revision must move exactly when a board is forgotten. Types 2 and 3 are put first so that an
// unknown board does not move the revision by itself.
TEST_P(BoardCacheRule, KeepsOrForgetsTheBoard) {
    BoardCache cache = EasyBoard(GetParam().lines);
    // The other types' boards are known too, and no submission here reaches them.
    cache.Put(2, 3, {}, {});
    cache.Put(3, 3, {}, {});
    const uint64_t revision = cache.Revision();
    cache.Recorded(GetParam().sent);
    std::vector<BoardEntry> out;
    EXPECT_EQ(cache.Get(1, 3, out), GetParam().kept);
    EXPECT_EQ(cache.Revision() == revision, GetParam().kept) << "answers hold exactly while the boards do";
}

// The full board's last score is 100, so 50 and a tie at 100 cannot enter it, while 101 can. A
// zero score leaves even a short board alone, but any positive score can join a board that has
// free lines. "id2" is already on the board, so even with no score the board is forgotten.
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

// A full board read with LIMIT 3 can serve any smaller limit, trimmed to that size, but not a
// larger one. A board that came back with fewer lines than its limit held every line, so it serves
// any limit. Clear forgets every board and moves the revision.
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
    const uint64_t revision = partial.Revision();
    partial.Clear();
    EXPECT_FALSE(partial.Get(1, 1, out));
    EXPECT_NE(partial.Revision(), revision);
}

// Even a score of 50, which the full Easy board keeps, moves the revision while other game types'
// boards have never been read.
TEST(BoardCache, ARecordedSubmissionMovesTheRevisionWhileABoardIsUnknown) {
    BoardCache cache = EasyBoard(3); // types 2 and 3 were never read
    const uint64_t revision = cache.Revision();
    cache.Recorded(Sent("new", 50));
    EXPECT_NE(cache.Revision(), revision);
}

// Two stores opened on the same file. The second reads its board after the first has written, and
// it must see the new row rather than the one line it read before.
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

// Pads the name with spaces to 13 characters, the width the online table shows.
Submission Named(const std::string& identity, const std::string& name, int64_t easy) {
    Submission s = Sent(identity, easy);
    s.name = name + std::string(13 - name.size(), ' ');
    return s;
}

// What a submission to a store holding Ann (500) and Bob (300) on Easy does to the boards revision.
struct Resent {
    const char* name;
    Submission sent;
    bool moves;
};

void PrintTo(const Resent& r, std::ostream* os) {
    *os << r.name;
}

class SqliteRevision : public ::testing::TestWithParam<Resent> {};

// Reading every game type's board caches them all, and the revision is nonzero after those reads.
// Recording then moves the revision only when a stored row changed.
TEST_P(SqliteRevision, MovesOnlyWhenTheWriteChangedARow) {
    server_test::TempFolder folder;
    auto store = scoreserver::OpenStore(folder.Path() + "/scores.sqlite");
    store->Record(Named("00000000000000001", "Ann", 500));
    store->Record(Named("00000000000000002", "Bob", 300));
    for (int t = 1; t <= scoreserver::kGameTypes; ++t)
        store->Top(t, 5);
    const uint64_t revision = store->BoardsRevision();
    ASSERT_NE(revision, 0u);
    store->Record(GetParam().sent);
    EXPECT_EQ(store->BoardsRevision() != revision, GetParam().moves);
}

// Resending equal or lower bests under the same name changes no row. A new name, a higher score or
// a new identity does.
const Resent kResent[] = {
    {"SameNameSameScore", Named("00000000000000002", "Bob", 300), false},
    {"SameNameLowerScore", Named("00000000000000002", "Bob", 200), false},
    {"SameNameNoScore", Named("00000000000000002", "Bob", 0), false},
    {"NewName", Named("00000000000000002", "Robert", 300), true},
    {"HigherScore", Named("00000000000000002", "Bob", 301), true},
    {"NewPlayer", Named("00000000000000003", "Cid", 100), true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SqliteRevision, ::testing::ValuesIn(kResent),
                         [](const ::testing::TestParamInfo<Resent>& info) { return info.param.name; });

// The online table as two server processes sharing one SQLite file would answer it.
TEST(AnswerCache, FollowsWritesOfThisStoreAndOfAnotherProcess) {
    // Two stores on one file stand for two server processes; the answer cache is built over the
    // first.
    server_test::TempFolder folder;
    const std::string db = folder.Path() + "/shared.sqlite";
    auto mine = scoreserver::OpenStore(db);
    auto other = scoreserver::OpenStore(db);
    scoreserver::AnswerCache answers(*mine);
    auto Contains = [](const std::shared_ptr<const std::string>& text, const std::string& part) {
        return text->find(part) != std::string::npos;
    };

    mine->Record(Named("00000000000000001", "Ann", 500));
    auto first = answers.OnlineTable();
    // The name is padded to 13 characters and followed by the separator and the score.
    EXPECT_TRUE(Contains(first, "Ann          {500{"));
    // The comparison is between the shared pointers, so the same built text must be returned, not
    // just equal text.
    EXPECT_EQ(answers.OnlineTable(), first) << "unchanged boards answer with the table already built";
    mine->Record(Named("00000000000000001", "Ann", 500));
    EXPECT_EQ(answers.OnlineTable(), first) << "resending the same bests changes nothing";

    mine->Record(Named("00000000000000001", "Ann", 600));
    EXPECT_TRUE(Contains(answers.OnlineTable(), "Ann          {600{"));
    EXPECT_TRUE(Contains(answers.Json(), "\"score\":600"));

    // Written through the other store, yet the cache built on the first must pick it up.
    other->Record(Named("00000000000000002", "Bob", 50));
    EXPECT_TRUE(Contains(answers.OnlineTable(), "Bob          {50{"));
    EXPECT_TRUE(Contains(answers.Page(), "Bob"));
    // A zero score under a new name keeps the best of 600 and changes only the shown name.
    other->Record(Named("00000000000000001", "Anna", 0));
    EXPECT_TRUE(Contains(answers.OnlineTable(), "Anna         {600{"));
    EXPECT_TRUE(Contains(answers.Json(), "Anna"));
}

} // namespace
