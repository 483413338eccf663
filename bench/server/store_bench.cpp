// What one score exchange costs the server apart from HTTP: reading the submission, recording it
// (a new player, or the same bests sent again as the game does), and the three boards of the answer.
// SQLite always; PostgreSQL when TD_TEST_POSTGRES_URL names a test database (scripts/test-postgres.sh),
// in a schema of its own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <libpq-fe.h>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "server/store.h"
#include "server/submission.h"
#include "tests/server/game_submission.h"

namespace {

constexpr int kPlayers = 20000;

const std::vector<std::string>& Targets() {
    static const std::vector<std::string> targets = [] {
        server_test::StartScrambler();
        std::mt19937 rng(520);
        std::vector<std::string> out;
        for (int i = 0; i < kPlayers; ++i) {
            server_test::Player p = server_test::RandomPlayer(rng);
            p.id_b = i;
            out.push_back(server_test::Target(server_test::EscapedSubmission(p)));
        }
        return out;
    }();
    return targets;
}

const std::vector<scoreserver::Submission>& Submissions() {
    static const std::vector<scoreserver::Submission> submissions = [] {
        std::vector<scoreserver::Submission> out;
        for (const std::string& t : Targets())
            out.push_back(scoreserver::ParseSubmissionTarget(t, scoreserver::SubmissionLimits{}).submission);
        return out;
    }();
    return submissions;
}

void Parse(benchmark::State& state) {
    const auto& targets = Targets();
    size_t i = 0;
    for (auto _ : state) {
        auto outcome = scoreserver::ParseSubmissionTarget(targets[i++ % targets.size()], {});
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(Parse);

// A fresh store of each kind: an SQLite file, or a schema in the test database.
struct Db {
    std::string db;
    std::string drop; // SQL run on the test database at the end
};

void RunOnTestDatabase(const std::string& sql) {
    PGconn* conn = PQconnectdb(std::getenv("TD_TEST_POSTGRES_URL"));
    PQclear(PQexec(conn, sql.c_str()));
    PQfinish(conn);
}

Db Fresh(int kind) {
    static int n = 0;
    const std::string name = "td_bench_" + std::to_string(getpid()) + "_" + std::to_string(n++);
    if (kind == 0) return {"/tmp/" + name + ".sqlite", ""};
    RunOnTestDatabase("CREATE SCHEMA " + name);
    return {std::string(std::getenv("TD_TEST_POSTGRES_URL")) + "?options=-csearch_path%3D" + name,
            "SET client_min_messages TO warning; DROP SCHEMA " + name + " CASCADE"};
}

void Remove(const Db& db) {
    if (db.drop.empty()) {
        for (const char* suffix : {"", "-wal", "-shm"})
            unlink((db.db + suffix).c_str());
    } else {
        RunOnTestDatabase(db.drop);
    }
}

// Arg 0: 0 SQLite, 1 PostgreSQL.
bool Skip(benchmark::State& state) {
    const char* url = std::getenv("TD_TEST_POSTGRES_URL");
    if (state.range(0) == 1 && !(url && *url)) {
        state.SkipWithError("TD_TEST_POSTGRES_URL is not set");
        return true;
    }
    return false;
}

void RecordNewPlayers(benchmark::State& state) {
    if (Skip(state)) return;
    const auto& subs = Submissions();
    Db db = Fresh(static_cast<int>(state.range(0)));
    {
        auto store = scoreserver::OpenStore(db.db);
        size_t i = 0;
        for (auto _ : state) {
            scoreserver::Submission s = subs[i % subs.size()];
            s.identity = std::to_string(10000000000000000LL + static_cast<long long>(i++));
            store->Record(s);
        }
    }
    Remove(db);
}
BENCHMARK(RecordNewPlayers)->Arg(0)->Arg(1)->UseRealTime();

// The game sends its bests again after runs that set none: nothing changes.
void RecordTheSameAgain(benchmark::State& state) {
    if (Skip(state)) return;
    const auto& subs = Submissions();
    Db db = Fresh(static_cast<int>(state.range(0)));
    {
        auto store = scoreserver::OpenStore(db.db);
        for (size_t i = 0; i < 2000; ++i)
            store->Record(subs[i]);
        size_t i = 0;
        for (auto _ : state)
            store->Record(subs[i++ % 2000]);
    }
    Remove(db);
}
BENCHMARK(RecordTheSameAgain)->Arg(0)->Arg(1)->UseRealTime();

// The three five-place boards every answer carries, over a store of kPlayers players.
void ThreeBoards(benchmark::State& state) {
    if (Skip(state)) return;
    Db db = Fresh(static_cast<int>(state.range(0)));
    {
        auto store = scoreserver::OpenStore(db.db);
        for (const auto& s : Submissions())
            store->Record(s);
        for (auto _ : state) {
            for (int t = 1; t <= scoreserver::kGameTypes; ++t)
                benchmark::DoNotOptimize(store->Top(t, 5));
        }
    }
    Remove(db);
}
BENCHMARK(ThreeBoards)->Arg(0)->Arg(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
