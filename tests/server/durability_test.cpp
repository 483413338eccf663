// What a server under load keeps when things go wrong: killed with SIGKILL on either store, and the
// PostgreSQL database going away and coming back. Every submission it acknowledged must be in the
// store afterwards. The server is the real program; the tests wait on its answers, never on time.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <string>

#include "server/store.h"
#include "tests/server/pg_forwarder.h"
#include "tests/server/pg_store_kind.h"
#include "tests/server/server_process.h"
#include "tests/server/store_fixture.h"
#include "tests/server/submission_load.h"

namespace {

using server_test::ServerProcess;
using server_test::StoreKind;
using server_test::SubmissionLoad;

std::vector<std::string> Arguments(const std::string& db) {
    return {"--listen", "127.0.0.1:0", "--db", db, "--rate-limit", "0"};
}

// Every acknowledged submission has its score (or a higher one) on the first game type's board.
void ExpectStored(const std::string& db, const std::map<std::string, int>& acknowledged) {
    std::map<std::string, int64_t> stored;
    for (const scoreserver::BoardEntry& e : scoreserver::OpenStore(db)->Top(1, 1000000))
        stored[e.name] = e.score;
    int missing = 0;
    for (const auto& [name, score] : acknowledged) {
        auto found = stored.find(name);
        if (found == stored.end() || found->second < score) {
            if (++missing <= 5) ADD_FAILURE() << "acknowledged but not stored: " << name << " " << score;
        }
    }
    EXPECT_EQ(missing, 0) << "of " << acknowledged.size() << " acknowledged";
}

class KilledUnderLoad : public ::testing::TestWithParam<StoreKind> {};

TEST_P(KilledUnderLoad, KeepsEveryAcknowledgedSubmission) {
    std::string skip;
    const std::string db = GetParam().fresh(&skip);
    if (db.empty()) GTEST_SKIP() << skip;
    std::map<std::string, int> acknowledged;
    {
        ServerProcess server(Arguments(db));
        const int port = server.Port();
        ASSERT_GT(port, 0) << server.Err();
        SubmissionLoad load({port}, 'K');
        ASSERT_TRUE(load.WaitUntil([&] { return load.ok >= 400; })) << server.Err();
        server.Signal(SIGKILL);
        EXPECT_EQ(server.Exit(), -1) << "ended by the signal";
        load.Stop();
        acknowledged = load.Acknowledged();
    }
    ASSERT_GE(acknowledged.size(), 200u);
    ServerProcess restarted(Arguments(db));
    const int port = restarted.Port();
    ASSERT_GT(port, 0) << restarted.Err();
    EXPECT_EQ(server_test::StatusOf(server_test::Get(port, "/scores.json")), 200);
    ExpectStored(db, acknowledged);
}

INSTANTIATE_TEST_SUITE_P(Stores, KilledUnderLoad,
                         ::testing::Values(server_test::SqliteKind(), server_test::PostgresKind()),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

// The database goes away under load and comes back: one-line 503s while it is away (also for
// resubmissions a server could answer from memory), answers again once it is back, and nothing
// acknowledged lost. The database "goes away" by a forwarder in front of it closing every
// connection and refusing new ones, as a stopped server does, without stopping the cluster that
// other tests share.
TEST(DatabaseOutage, GivesUnavailableWhileAwayAndRecoversByItself) {
    std::string skip;
    const std::string db = server_test::PostgresKind().fresh(&skip);
    if (db.empty()) GTEST_SKIP() << skip;
    td_test::PgForwarder forwarder(td_test::PortOf(db));
    ServerProcess server(Arguments(td_test::WithPort(db, forwarder.Port())));
    const int port = server.Port();
    ASSERT_GT(port, 0) << server.Err();
    SubmissionLoad load({port}, 'O');
    ASSERT_TRUE(load.WaitUntil([&] { return load.ok >= 200; })) << server.Err();

    forwarder.Cut();
    ASSERT_TRUE(load.WaitUntil([&] { return load.unavailable >= 1; })) << server.Err();
    // From the first 503 on, every request sent before the database is back must get 503 too.
    load.marked = true;
    const int seen = load.unavailable;
    ASSERT_TRUE(load.WaitUntil([&] { return load.unavailable >= seen + 100; })) << server.Err();
    load.marked = false;
    EXPECT_EQ(load.ok_marked, 0) << "answered 200 while the database was away";
    {
        const std::string body = load.last_unavailable;
        EXPECT_FALSE(body.empty());
        EXPECT_EQ(body.find('\n'), body.size() - 1) << "one line: " << body;
    }

    forwarder.Resume();
    const int before = load.ok;
    EXPECT_TRUE(load.WaitUntil([&] { return load.ok >= before + 200; })) << "no answers once it was back";
    load.Stop();
    EXPECT_EQ(load.other, 0);
    ExpectStored(db, load.Acknowledged());
}

} // namespace
