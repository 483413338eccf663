// The PostgreSQL store as several server processes use it: two store objects on one database, writers
// racing on the same players, a connection the database dropped, a database that went away, and
// URLs that cannot open (their messages never show the password). Each test works in a schema of
// its own; without TD_TEST_POSTGRES_URL the tests skip and say why.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/pg_store.h"
#include "tests/server/pg_forwarder.h"
#include "tests/server/pg_test_database.h"

using scoreserver::BoardEntry;
using scoreserver::OpenPostgresStore;
using scoreserver::ScoreStore;
using scoreserver::StoreError;
using scoreserver::Submission;
using scoreserver::TypeBest;

namespace {

Submission Player(int id, const std::string& name, std::vector<int64_t> scores) {
    Submission s;
    s.identity = std::to_string(10000000000000000LL + id);
    s.name = name;
    s.name.resize(13, ' ');
    s.version = 1;
    s.mode = 0;
    for (size_t i = 0; i < scores.size(); ++i)
        s.bests.push_back(TypeBest{scores[i], static_cast<int64_t>(i + 1)});
    return s;
}

// "name=score" per line, trailing spaces of the name dropped.
std::string Board(ScoreStore& store, int type, int limit = 20) {
    std::string text;
    for (const BoardEntry& e : store.Top(type, limit)) {
        std::string name = e.name;
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        text += name + "=" + std::to_string(e.score) + "\n";
    }
    return text;
}

class PgStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!db_.Available()) GTEST_SKIP() << db_.Reason();
    }
    td_test::PgTestDatabase db_;
};

TEST_F(PgStoreTest, TwoStoresOnOneDatabaseShareOneRankingAndOneNamePerPlayer) {
    auto first = OpenPostgresStore(db_.Url());
    auto second = OpenPostgresStore(db_.Url()); // the tables exist already: opening again keeps them
    first->Record(Player(1, "Ann", {300, 0, 0}));
    second->Record(Player(2, "Bob", {300, 500, 0})); // ties with Ann, later
    first->Record(Player(3, "Cy", {250, 500, 0}));   // ties with Bob on type 2, later
    second->Record(Player(1, "Annie", {100, 0, 0})); // lower: keeps 300, takes the new name
    first->Record(Player(4, "Dee", {0, 0, 0}));      // no scores: on no board
    second->Record(Player(3, "Cy", {250, 600, 0}));  // higher: now first, reached last

    for (ScoreStore* store : {first.get(), second.get()}) {
        EXPECT_EQ(Board(*store, 1), "Annie=300\nBob=300\nCy=250\n");
        EXPECT_EQ(Board(*store, 2), "Cy=600\nBob=500\n");
        EXPECT_EQ(Board(*store, 3), "");
        EXPECT_EQ(Board(*store, 1, 2), "Annie=300\nBob=300\n");
    }
    EXPECT_EQ(db_.Query("SELECT count(*) FROM td_players"), "4") << "a player with no scores is still known";
    EXPECT_EQ(db_.Query("SELECT name FROM td_players WHERE identity = '10000000000000004'"), "Dee          ");
}

TEST_F(PgStoreTest, ReopeningKeepsEveryScoreAndTheAwardsStoredWithIt) {
    OpenPostgresStore(db_.Url())->Record(Player(7, "Keep", {40, 50, 60}));
    auto reopened = OpenPostgresStore(db_.Url());
    for (int type = 1; type <= 3; ++type) {
        auto board = reopened->Top(type, 5);
        ASSERT_EQ(board.size(), 1u) << "type " << type;
        EXPECT_EQ(board[0].score, 30 + 10 * type);
        EXPECT_EQ(board[0].awards, type);
    }
}

TEST_F(PgStoreTest, NamesWithQuotesAndSqlAreStoredAsText) {
    auto store = OpenPostgresStore(db_.Url());
    const std::vector<std::string> names = {"'); DROP TA", "a'b\"c;--", "$1 $2 \\x", "{}|`~^%&<>"};
    for (size_t i = 0; i < names.size(); ++i)
        store->Record(Player(static_cast<int>(i), names[i], {static_cast<int64_t>(100 - i)}));
    auto board = store->Top(1, 10);
    ASSERT_EQ(board.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        std::string expected = names[i];
        expected.resize(13, ' ');
        EXPECT_EQ(board[i].name, expected);
    }
    EXPECT_EQ(db_.Query("SELECT count(*) FROM td_bests"), "4");
}

TEST_F(PgStoreTest, OutOfRangeBoardsAreEmpty) {
    auto store = OpenPostgresStore(db_.Url());
    store->Record(Player(1, "Ann", {10, 20, 30}));
    for (auto [type, limit] : {std::pair{0, 5}, {4, 5}, {-1, 5}, {1, 0}, {1, -3}})
        EXPECT_TRUE(store->Top(type, limit).empty()) << "type " << type << " limit " << limit;
}

// Writers on two stores (two server processes) race on the same players: every type ends with
// each player's highest score, and every player with one of the names sent.
TEST_F(PgStoreTest, RacingWritersKeepEachPlayersHighestScore) {
    auto a = OpenPostgresStore(db_.Url());
    auto b = OpenPostgresStore(db_.Url());
    constexpr int kPlayers = 8, kThreads = 6, kRounds = 60;
    std::vector<std::vector<int64_t>> highest(kPlayers, std::vector<int64_t>(3, 0));
    std::vector<std::vector<Submission>> plans(kThreads);
    std::mt19937 random(520);
    for (int t = 0; t < kThreads; ++t) {
        for (int r = 0; r < kRounds; ++r) {
            const int p = random() % kPlayers;
            auto draw = [&random] { return static_cast<int64_t>(random() % 100000); };
            std::vector<int64_t> scores = {draw(), random() % 3 == 0 ? 0 : draw(), draw()};
            for (int k = 0; k < 3; ++k)
                highest[p][k] = std::max(highest[p][k], scores[k]);
            plans[t].push_back(Player(p, "P" + std::to_string(p) + "-" + std::to_string(t), scores));
        }
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ScoreStore& store = t % 2 ? *a : *b;
            for (const Submission& s : plans[t])
                store.Record(s);
        });
    for (std::thread& t : threads)
        t.join();

    for (int type = 1; type <= 3; ++type) {
        std::vector<int64_t> expected;
        for (int p = 0; p < kPlayers; ++p)
            if (highest[p][type - 1] > 0) expected.push_back(highest[p][type - 1]);
        std::sort(expected.rbegin(), expected.rend());
        std::vector<int64_t> got;
        for (const BoardEntry& e : a->Top(type, 100)) {
            got.push_back(e.score);
            EXPECT_EQ(e.name.substr(0, 1), "P");
        }
        EXPECT_EQ(got, expected) << "type " << type;
    }
}

// Many new bests at once from several threads on one store, so that it writes them in shared
// batches (several players in one, and one player more than once): each is in the database when its
// Record returns, and the other store shows them all once the news has reached it.
TEST_F(PgStoreTest, BatchedNewBestsAreStoredWhenAcknowledgedAndReachTheOtherStore) {
    auto writer = OpenPostgresStore(db_.Url());
    auto other = OpenPostgresStore(db_.Url());
    other->Record(Player(0, "Seed", {1}));
    ASSERT_EQ(Board(*other, 1, 1000), "Seed=1\n"); // kept by the other store from now on
    constexpr int kThreads = 8, kPlayers = 30, kRounds = 3;
    auto score = [](int round, int t, int i) { return int64_t{round} * 100000 + t * 1000 + i + 1; };
    auto name = [](int round, int t, int i) {
        return "R" + std::to_string(round) + "T" + std::to_string(t) + "-" + std::to_string(i);
    };
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            PGconn* check = PQconnectdb(db_.Url().c_str());
            if (PQstatus(check) != CONNECTION_OK) errors[t] = PQerrorMessage(check);
            for (int round = 0; round < kRounds && errors[t].empty(); ++round)
                for (int i = 0; i < kPlayers && errors[t].empty(); ++i) {
                    const Submission sent =
                        Player(1 + t * kPlayers + i, name(round, t, i), {score(round, t, i)});
                    writer->Record(sent);
                    // Every thread also raises one shared player's best on the second board.
                    writer->Record(Player(9999, "Shared" + std::to_string(t), {0, score(round, t, i)}));
                    const std::string sql =
                        "SELECT score FROM td_bests WHERE game_type = 1 AND identity = '" + sent.identity +
                        "'";
                    PGresult* rows = PQexec(check, sql.c_str());
                    const std::string stored = PQntuples(rows) == 1 ? PQgetvalue(rows, 0, 0) : "none";
                    PQclear(rows);
                    if (stored != std::to_string(score(round, t, i)))
                        errors[t] = "acknowledged " + name(round, t, i) + " but stored " + stored;
                }
            PQfinish(check);
        });
    for (std::thread& t : threads)
        t.join();
    for (const std::string& error : errors)
        EXPECT_EQ(error, "");

    std::vector<std::pair<int64_t, std::string>> last;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPlayers; ++i)
            last.emplace_back(score(kRounds - 1, t, i), name(kRounds - 1, t, i));
    std::sort(last.rbegin(), last.rend());
    std::string expected;
    for (const auto& [points, who] : last)
        expected += who + "=" + std::to_string(points) + "\n";
    expected += "Seed=1\n";
    const std::string shared_best = std::to_string(score(kRounds - 1, kThreads - 1, kPlayers - 1));
    for (ScoreStore* store : {writer.get(), other.get()}) {
        // The other store learns of the writer's batches through the database's notifications: wait
        // until it shows them (what it answers, not a time), or give up.
        std::string board = Board(*store, 1, 1000);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (board != expected && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // between polls of its board
            board = Board(*store, 1, 1000);
        }
        EXPECT_EQ(board, expected);
        const std::string second = Board(*store, 2);
        EXPECT_EQ(second.substr(0, 6), "Shared") << second;
        EXPECT_NE(second.find("=" + shared_best + "\n"), std::string::npos) << second;
        EXPECT_EQ(std::count(second.begin(), second.end(), '\n'), 1) << second;
    }
}

// The database ends the store's connections (a restart, an administrator): the next calls open
// new ones and go on.
TEST_F(PgStoreTest, ConnectionsEndedByTheDatabaseAreOpenedAgain) {
    const std::string app = "td_reconnect_" + std::to_string(getpid()) + "_" + std::to_string(rand());
    auto store = OpenPostgresStore(db_.Url("application_name=" + app));
    store->Record(Player(1, "Ann", {10}));
    std::vector<std::thread> threads; // several pooled connections
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&store, i] { store->Record(Player(10 + i, "T", {5})); });
    for (std::thread& t : threads)
        t.join();

    const std::string ended =
        db_.Query("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = '" +
                  app + "'");
    ASSERT_NE(ended, "0") << "no connection of the store was found to end";
    EXPECT_NO_THROW(store->Record(Player(2, "Bob", {20})));
    EXPECT_EQ(Board(*store, 1, 2), "Bob=20\nAnn=10\n");
}

// A database that went away: a clear StoreError, no password in it; once it is back, the store works.
TEST_F(PgStoreTest, AnUnreachableDatabaseGivesAClearErrorUntilItIsBack) {
    td_test::PgForwarder forwarder(td_test::PortOf(db_.BaseUrl()));
    const std::string url = td_test::WithPort(db_.Url(), forwarder.Port());
    auto store = OpenPostgresStore(url);
    store->Record(Player(1, "Ann", {10}));

    forwarder.Cut();
    for (int call = 0; call < 2; ++call) {
        try {
            store->Record(Player(2, "Bob", {20}));
            FAIL() << "a write to an unreachable database succeeded";
        } catch (const StoreError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("PostgreSQL"), std::string::npos) << message;
            EXPECT_NE(message.find(std::to_string(forwarder.Port())), std::string::npos)
                << "the message names the server: " << message;
            EXPECT_EQ(message.find(url), std::string::npos) << "password shown: " << message;
        }
    }
    EXPECT_THROW(store->Top(1, 5), StoreError);

    forwarder.Resume();
    store->Record(Player(2, "Bob", {20}));
    EXPECT_EQ(Board(*store, 1), "Bob=20\nAnn=10\n");
}

// Health is empty while the database answers and says why while it is away; the store listens again
// by itself once the database is back.
TEST_F(PgStoreTest, HealthSaysWhyWhileTheDatabaseIsAwayAndRecovers) {
    td_test::PgForwarder forwarder(td_test::PortOf(db_.BaseUrl()));
    auto store = OpenPostgresStore(td_test::WithPort(db_.Url(), forwarder.Port()));
    EXPECT_EQ(store->Health(), "");
    forwarder.Cut();
    EXPECT_THROW(store->Record(Player(1, "Ann", {10})), StoreError);
    const std::string down = store->Health();
    EXPECT_NE(down.find("PostgreSQL"), std::string::npos) << down;
    EXPECT_EQ(down.find('\n'), std::string::npos) << down;
    forwarder.Resume();
    std::string health = down;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!health.empty() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // between polls of its health
        health = store->Health();
    }
    EXPECT_EQ(health, "") << "the store did not come back";
    store->Record(Player(1, "Ann", {10}));
    EXPECT_EQ(Board(*store, 1), "Ann=10\n");
}

// With the tables locked by another session (and a short lock time-out for the store's own
// connections), an unchanged resubmission is still answered, a new best is not: the first never
// reached the database.
TEST_F(PgStoreTest, AnUnchangedResubmissionIsAnsweredWithoutTheDatabase) {
    std::string url = db_.Url();
    const size_t options = url.find("options=");
    ASSERT_NE(options, std::string::npos);
    const size_t end = url.find('&', options);
    url.insert(end == std::string::npos ? url.size() : end, "%20-clock_timeout%3D300");
    auto store = OpenPostgresStore(url);
    const Submission ann = Player(1, "Ann", {10, 20});
    store->Record(ann);

    PGconn* locker = PQconnectdb(db_.Url().c_str());
    ASSERT_EQ(PQstatus(locker), CONNECTION_OK);
    bool answered = false;
    // The store learns the stored name from its own statement or its own notification: resend until
    // it knows (what the store says, not a time).
    for (int round = 0; round < 50 && !answered; ++round) {
        store->Record(ann);
        PQclear(PQexec(locker, "BEGIN; LOCK TABLE td_players, td_bests IN ACCESS EXCLUSIVE MODE"));
        try {
            store->Record(ann);
            answered = true;
            EXPECT_THROW(store->Record(Player(1, "Ann", {11, 20})), StoreError) << "the lock holds";
        } catch (const StoreError&) {
        }
        PQclear(PQexec(locker, "ROLLBACK"));
    }
    PQfinish(locker);
    EXPECT_TRUE(answered) << "every resubmission waited for the database";
    EXPECT_EQ(Board(*store, 1), "Ann=10\n");
}

struct BadUrl {
    const char* label;
    std::string (*make)(const std::string& good); // from the working URL
};

void PrintTo(const BadUrl& bad, std::ostream* os) {
    *os << bad.label;
}

std::string WrongPassword(const std::string& good) {
    const size_t colon = good.find(':', good.find("://") + 3), at = good.find('@');
    return good.substr(0, colon + 1) + "Wr0ng-Secret-520" + good.substr(at);
}
std::string ClosedPort(const std::string& good) {
    return td_test::WithPort(good, 1); // nothing listens on port 1
}
std::string MissingDatabase(const std::string& good) {
    const size_t slash = good.find('/', good.find('@'));
    return good.substr(0, slash) + "/td_no_such_database" + good.substr(good.find('?'));
}
std::string BadPercentInPassword(const std::string& good) {
    const size_t colon = good.find(':', good.find("://") + 3), at = good.find('@');
    return good.substr(0, colon + 1) + "Secret%zzMore" + good.substr(at);
}

class PgOpenErrorTest : public PgStoreTest, public ::testing::WithParamInterface<BadUrl> {};

TEST_P(PgOpenErrorTest, FailsWithAClearErrorThatHidesThePassword) {
    const std::string url = GetParam().make(db_.Url());
    const size_t colon = url.find(':', url.find("://") + 3), at = url.find('@');
    const std::string password = url.substr(colon + 1, at - colon - 1);
    try {
        OpenPostgresStore(url);
        FAIL() << "opened " << GetParam().label;
    } catch (const StoreError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("PostgreSQL: cannot connect to"), std::string::npos) << message;
        EXPECT_NE(message.find("***@127.0.0.1"), std::string::npos) << message;
        EXPECT_EQ(message.find(password), std::string::npos) << message;
        EXPECT_EQ(message.find("Secret"), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Urls, PgOpenErrorTest,
                         ::testing::Values(BadUrl{"WrongPassword", WrongPassword},
                                           BadUrl{"ClosedPort", ClosedPort},
                                           BadUrl{"MissingDatabase", MissingDatabase},
                                           BadUrl{"BadPercentInPassword", BadPercentInPassword}),
                         [](const ::testing::TestParamInfo<BadUrl>& info) { return info.param.label; });

struct Redaction {
    const char* label;
    const char* url;
    const char* shown;
};

void PrintTo(const Redaction& r, std::ostream* os) {
    *os << r.label;
}

class PgRedactionTest : public ::testing::TestWithParam<Redaction> {};

TEST_P(PgRedactionTest, HidesOnlyThePassword) {
    EXPECT_EQ(scoreserver::RedactedPostgresUrl(GetParam().url), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, PgRedactionTest,
    ::testing::Values(
        Redaction{"UserAndPassword", "postgresql://td:s3cret@db.example:5432/scores",
                  "postgresql://td:***@db.example:5432/scores"},
        Redaction{"NoPassword", "postgres://td@127.0.0.1/scores", "postgres://td@127.0.0.1/scores"},
        Redaction{"NoUser", "postgresql://127.0.0.1:5433/scores?sslmode=disable",
                  "postgresql://127.0.0.1:5433/scores?sslmode=disable"},
        Redaction{"PasswordSetting", "postgresql://td@h/db?sslmode=require&password=abc&connect_timeout=3",
                  "postgresql://td@h/db?sslmode=require&password=***&connect_timeout=3"},
        Redaction{"BothForms", "postgresql://u:p1@h/db?password=p2", "postgresql://u:***@h/db?password=***"},
        Redaction{"AtSignInPath", "postgresql://h/db?application_name=a@b",
                  "postgresql://h/db?application_name=a@b"},
        Redaction{"ColonInPassword", "postgresql://u:a:b@h/db", "postgresql://u:***@h/db"}),
    [](const ::testing::TestParamInfo<Redaction>& info) { return info.param.label; });

} // namespace
