// The score store's rules, for every kind of store: ranking, ties in arrival order, the latest name,
// zero scores, only a higher best replaces one, restarts and several threads at once.
#include <thread>

#include "tests/server/pg_store_kind.h"
#include "tests/server/store_fixture.h"

namespace {

using namespace server_test;
using scoreserver::BoardEntry;
using scoreserver::Submission;
using scoreserver::TypeBest;

// Builds a submission the way the parser would return it, zero-padding the id on the left to 17
// characters and space-padding the name on the right to 13, so "12" becomes fifteen zeros then
// "12"; ids and names must not be longer than those widths; each TypeBest is {score, awards} for
// one game type, in type order.
Submission Player(const std::string& id, const std::string& name, std::vector<TypeBest> bests) {
    Submission s;
    s.identity = std::string(17 - id.size(), '0') + id;
    s.name = name + std::string(13 - name.size(), ' ');
    s.version = 1;
    s.mode = 0;
    s.bests = std::move(bests);
    return s;
}

// "name:score" of each line, names without their padding.
std::vector<std::string> Lines(const std::vector<BoardEntry>& board) {
    // Trailing spaces are cut only at the end, so a name with inner spaces such as "Old Name"
    // keeps them, and "Ann" padded to 13 comes out as "Ann:300".
    std::vector<std::string> out;
    for (const BoardEntry& e : board) {
        std::string name = e.name;
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        out.push_back(name + ":" + std::to_string(e.score));
    }
    return out;
}

using Store = StoreTest;
using V = std::vector<std::string>;

// Top takes the game type counted from 1 and a row limit; a zero score is left off a board, which
// is why type 2 lacks Bob and type 3 holds only Bob.
TEST_P(Store, RanksHighestFirstPerGameTypeWithinTheLimit) {
    store->Record(Player("1", "Ann", {{300, 1}, {10, 0}, {0, 0}}));
    store->Record(Player("2", "Bob", {{500, 2}, {0, 0}, {7, 0}}));
    store->Record(Player("3", "Cid", {{100, 0}, {20, 0}, {0, 0}}));
    EXPECT_EQ(Lines(store->Top(1, 5)), (V{"Bob:500", "Ann:300", "Cid:100"}));
    EXPECT_EQ(Lines(store->Top(1, 2)), (V{"Bob:500", "Ann:300"}));
    EXPECT_EQ(Lines(store->Top(2, 5)), (V{"Cid:20", "Ann:10"}));
    EXPECT_EQ(Lines(store->Top(3, 5)), (V{"Bob:7"}));
}

// Ties are ordered by when the score was first reached, not by identity or name.
TEST_P(Store, EqualScoresKeepTheOrderTheyWereReached) {
    store->Record(Player("1", "First", {{400, 0}, {0, 0}, {0, 0}}));
    store->Record(Player("2", "Second", {{400, 0}, {0, 0}, {0, 0}}));
    store->Record(Player("3", "Third", {{400, 0}, {0, 0}, {0, 0}}));
    // Sending the same best again is no new best: the first keeps its place.
    store->Record(Player("1", "First", {{400, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(Lines(store->Top(1, 5)), (V{"First:400", "Second:400", "Third:400"}));
    // Reaching 400 later by improving from below ranks after the earlier ones.
    store->Record(Player("4", "Late", {{100, 0}, {0, 0}, {0, 0}}));
    store->Record(Player("4", "Late", {{400, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(Lines(store->Top(1, 5)), (V{"First:400", "Second:400", "Third:400", "Late:400"}));
}

// Awards travel with their score: the lower 300 with awards 1 changes nothing, while 501 brings
// its own award count of 2, even though that is lower than 9.
TEST_P(Store, OnlyAHigherScoreReplacesABestAndItsAwards) {
    store->Record(Player("1", "Ann", {{500, 9}, {0, 0}, {0, 0}}));
    store->Record(Player("1", "Ann", {{300, 1}, {0, 0}, {0, 0}}));
    auto board = store->Top(1, 5);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].score, 500);
    EXPECT_EQ(board[0].awards, 9);
    store->Record(Player("1", "Ann", {{501, 2}, {0, 0}, {0, 0}}));
    board = store->Top(1, 5);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].score, 501);
    EXPECT_EQ(board[0].awards, 2);
}

// The name is stored per player, not per best: a submission with no new best still renames every
// board the player is on.
TEST_P(Store, TheLatestNameWinsOnEveryBoard) {
    store->Record(Player("1", "Old Name", {{500, 0}, {60, 0}, {0, 0}}));
    store->Record(Player("1", "New Name", {{100, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(Lines(store->Top(1, 5)), (V{"New Name:500"}));
    EXPECT_EQ(Lines(store->Top(2, 5)), (V{"New Name:60"}));
}

// A zero score stays off the board even when it carries awards, as Some's type 1 entry with 3
// awards shows.
TEST_P(Store, ZeroScoresAreNoScores) {
    store->Record(Player("1", "Nobody", {{0, 0}, {0, 0}, {0, 0}}));
    store->Record(Player("2", "Some", {{0, 3}, {50, 0}, {0, 0}}));
    EXPECT_TRUE(store->Top(1, 5).empty());
    EXPECT_EQ(Lines(store->Top(2, 5)), (V{"Some:50"}));
    EXPECT_TRUE(store->Top(3, 5).empty());
    // A zero after a real best leaves the best.
    store->Record(Player("2", "Some", {{0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(Lines(store->Top(2, 5)), (V{"Some:50"}));
}

// The name is exactly 13 characters, so Player adds no padding, and the 17-digit id gets no
// leading zeros; both counts are the largest 32-bit signed value.
TEST_P(Store, NamesAndLargeScoresComeBackUnchanged) {
    const std::string odd = "<b>&{'\"} *!A!";
    store->Record(Player("12345678901234567", odd, {{2147483647, 2147483647}, {0, 0}, {0, 0}}));
    auto board = store->Top(1, 5);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].name, odd);
    EXPECT_EQ(board[0].score, 2147483647);
    EXPECT_EQ(board[0].awards, 2147483647);
}

// Reopen drops the store and opens the same --db setting again, so anything held only in memory is
// gone.
TEST_P(Store, ARestartKeepsEverything) {
    store->Record(Player("1", "Ann", {{300, 1}, {0, 0}, {9, 0}}));
    store->Record(Player("2", "Bob", {{300, 2}, {0, 0}, {0, 0}}));
    Reopen();
    EXPECT_EQ(Lines(store->Top(1, 5)), (V{"Ann:300", "Bob:300"}));
    EXPECT_EQ(Lines(store->Top(3, 5)), (V{"Ann:9"}));
    // Arrival order goes on after the restart.
    store->Record(Player("3", "Cid", {{300, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(Lines(store->Top(1, 5)), (V{"Ann:300", "Bob:300", "Cid:300"}));
}

// 4 threads of 50 give players numbered 1 to 200 with score equal to their number; each Record is
// followed by a Top so reads and writes overlap.
TEST_P(Store, SeveralThreadsAtOnce) {
    const int threads = 4, each = 50;
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < each; ++i) {
                int n = w * each + i + 1;
                store->Record(Player(std::to_string(n), "P" + std::to_string(n), {{n, 0}, {0, 0}, {0, 0}}));
                store->Top(1, 5);
            }
        });
    }
    for (auto& t : workers)
        t.join();
    // The limit of 210 is above the player count, so exactly 200 rows must come back, in
    // descending order: row k holds 200 - k, so row 0 is 200 and row 199 is 1.
    auto board = store->Top(1, threads * each + 10);
    ASSERT_EQ(board.size(), static_cast<std::size_t>(threads * each));
    for (std::size_t k = 0; k < board.size(); ++k)
        EXPECT_EQ(board[k].score, threads * each - static_cast<int64_t>(k));
}

// What the store answers from memory must be what writing would do: only a submission that changes
// nothing (the stored name, no score above the stored best) is known unchanged.
TEST_P(Store, OnlyASubmissionThatChangesNothingIsKnownUnchanged) {
    // Sending the same submission again is itself an unchanged resubmission, so the loop stops as
    // soon as the store reports it known, giving up after 200 rounds.
    const Submission ann = Player("1", "Ann", {{300, 1}, {0, 0}, {9, 0}});
    store->Record(ann);
    // At once on SQLite; on PostgreSQL once the store's own news of Ann came back.
    for (int round = 0; round < 200 && !store->KnownUnchanged(ann); ++round)
        store->Record(ann);
    ASSERT_TRUE(store->KnownUnchanged(ann));
    // Awards alone never make a change: the lower-score case carries 5 awards against the stored 1
    // and still counts as unchanged; a score of 1 where nothing was stored is a new best.
    const struct {
        const char* what;
        Submission sent;
        bool unchanged;
    } cases[] = {
        {"lower scores", Player("1", "Ann", {{200, 5}, {0, 0}, {9, 0}}), true},
        {"no score in a type", Player("1", "Ann", {{0, 0}, {0, 0}, {0, 0}}), true},
        {"a higher score", Player("1", "Ann", {{300, 1}, {1, 0}, {9, 0}}), false},
        {"another name", Player("1", "Anne", {{300, 1}, {0, 0}, {9, 0}}), false},
        {"another player", Player("2", "Ann", {{300, 1}, {0, 0}, {9, 0}}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store->KnownUnchanged(c.sent), c.unchanged) << c.what;
    // After the rename, Ann's old submission differs from the stored name, so it must be written
    // again.
    store->Record(Player("1", "Anne", {{300, 1}, {0, 0}, {9, 0}}));
    EXPECT_FALSE(store->KnownUnchanged(ann)) << "the name sent before is no longer the stored one";
    EXPECT_EQ(Lines(store->Top(1, 5)), (V{"Anne:300"}));
}

// Two SQLite kinds, plain and full sync, each named after its StoreKind so the test names read
// SQLite and SQLiteFullSync.
INSTANTIATE_TEST_SUITE_P(Sqlite, Store,
                         ::testing::Values(SqliteKind(), SqliteKind(scoreserver::SqliteSync::Full)),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return info.param.name; });
// When this kind's fresh function returns an empty setting, the fixture's SetUp skips every test
// with the reason it gave.
INSTANTIATE_TEST_SUITE_P(Postgres, Store, ::testing::Values(PostgresKind()),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

// The test expects a path whose folders do not exist to fail with StoreError rather than have them
// created.
TEST(SqliteStore, AFileThatCannotBeOpenedIsAStoreError) {
    TempFolder folder;
    EXPECT_THROW(scoreserver::OpenStore(folder.Path() + "/missing/folder/scores.sqlite"),
                 scoreserver::StoreError);
    // A file that is not a database.
    std::string junk = folder.Path() + "/junk.sqlite";
    FILE* f = std::fopen(junk.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not a database file, not at all, it is just text that goes on for a while\n", f);
    std::fclose(f);
    EXPECT_THROW(scoreserver::OpenStore(junk), scoreserver::StoreError);
}

// Another process writing the same file: what this store knew of its players no longer holds, and a
// name sent again after another process changed it is written again.
TEST(SqliteStore, ANameChangedThroughAnotherConnectionIsWrittenBackWhenSentAgain) {
    // Two stores on one file stand for two server processes sharing it.
    TempFolder folder;
    const std::string path = folder.Path() + "/scores.sqlite";
    auto mine = scoreserver::OpenStore(path);
    auto other = scoreserver::OpenStore(path);
    const Submission ann = Player("1", "Ann", {{5, 0}, {0, 0}, {0, 0}});
    mine->Record(ann);
    ASSERT_TRUE(mine->KnownUnchanged(ann));
    other->Record(Player("1", "Bea", {{5, 0}, {0, 0}, {0, 0}}));
    // Bea's rename through the other store must make mine stop treating Ann as unchanged, or the
    // Record below would be skipped and the name would stay Bea.
    EXPECT_FALSE(mine->KnownUnchanged(ann));
    mine->Record(ann);
    EXPECT_EQ(Lines(other->Top(1, 5)), (V{"Ann:5"}));
    EXPECT_EQ(Lines(mine->Top(1, 5)), (V{"Ann:5"}));
}

// The write-ahead file is looked for while the store is still open, after a Record has written to
// it.
TEST(SqliteStore, TheFileIsInWalMode) {
    TempFolder folder;
    auto store = scoreserver::OpenStore(folder.Path() + "/scores.sqlite");
    Submission s = Player("1", "Ann", {{5, 0}, {0, 0}, {0, 0}});
    store->Record(s);
    std::FILE* wal = std::fopen((folder.Path() + "/scores.sqlite-wal").c_str(), "r");
    EXPECT_NE(wal, nullptr) << "no write-ahead log beside the file";
    if (wal) std::fclose(wal);
}

} // namespace
