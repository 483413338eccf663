// Two server programs on one PostgreSQL database: a change made through either shows in the other's
// answer to the game, its page and its JSON, idle and under load, and what one server knows of a
// player never hides a change made through the other. How long the change took to show is printed
// for every view; it is held to a budget only when TD_PROPAGATION_BUDGET_MS is set (the benchmark's
// run: `TD_PROPAGATION_BUDGET_MS=100 ctest -R TwoServers` on a quiet machine), since on a busy one
// any bound measures the machine. The time is measured without trusting a slow poll: the change is
// late only when a poll sent after the budget had passed still did not show it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/server/game_submission.h"
#include "tests/server/pg_store_kind.h"
#include "tests/server/server_process.h"
#include "tests/server/submission_load.h"

namespace {

using Clock = std::chrono::steady_clock;
using server_test::Get;
using server_test::Player;
using server_test::ServerProcess;
using server_test::StatusOf;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The propagation budget in milliseconds when the run asks for one, else 0 (none).
double PropagationBudgetMs() {
    const char* value = std::getenv("TD_PROPAGATION_BUDGET_MS");
    return value ? std::atof(value) : 0;
}

class TwoServers : public ::testing::Test {
protected:
    void SetUp() override {
        std::string skip;
        db = server_test::PostgresKind().fresh(&skip);
        if (db.empty()) GTEST_SKIP() << skip;
        server_test::StartScrambler();
        for (auto& server : servers) {
            server = std::make_unique<ServerProcess>(
                std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", db, "--rate-limit", "0"});
            ports.push_back(server->Port());
            ASSERT_GT(ports.back(), 0) << server->Err();
        }
        // A player whose resubmissions ask for the online table.
        watcher.id_b = 7;
        watcher.name = "Watcher      ";
        watcher.best[2] = 1;
        watcher_target = server_test::Target(server_test::EscapedSubmission(watcher));
    }

    std::string Send(int port, const Player& p) {
        return Get(port, server_test::Target(server_test::EscapedSubmission(p)));
    }

    // Polls what `port` answers on `target` until it holds `name` (true) or 10 s pass. `late_ms` is
    // how long after `acknowledged` the last poll that did not show it was sent (0 when the first
    // showed it), `shown_ms` when the answer that showed it came.
    bool PollUntilShown(int port, const std::string& target, const std::string& name,
                        Clock::time_point acknowledged, double& late_ms, double& shown_ms) {
        late_ms = 0;
        while (Clock::now() - acknowledged < std::chrono::seconds(10)) {
            const Clock::time_point sent = Clock::now();
            const std::string answer = Get(port, target);
            if (StatusOf(answer) == 200 && answer.find(name) != std::string::npos) {
                shown_ms = Ms(Clock::now() - acknowledged);
                return true;
            }
            late_ms = Ms(sent - acknowledged);
        }
        return false;
    }

    // Sends a new best, first on the first board, to one server and measures when the other shows it.
    void ExpectShown(int round, const char* when) {
        Player fresh;
        fresh.id_b = 900000 + round;
        char name[16];
        std::snprintf(name, sizeof name, "Fresh%03d", round % 1000);
        fresh.name = name;
        fresh.name.resize(13, ' ');
        fresh.best[0] = 2000000000 + round;
        const int from = ports[round % 2], to = ports[1 - round % 2];
        ASSERT_EQ(StatusOf(Send(from, fresh)), 200);
        const Clock::time_point acknowledged = Clock::now();
        const std::pair<const char*, std::string> views[] = {
            {"answer", watcher_target}, {"page", "/"}, {"JSON", "/scores.json"}};
        for (const auto& [view, target] : views) {
            double late_ms = 0, shown_ms = 0;
            ASSERT_TRUE(PollUntilShown(to, target, name, acknowledged, late_ms, shown_ms))
                << when << ": " << name << " never reached the other server's " << view;
            if (const double budget = PropagationBudgetMs(); budget > 0)
                EXPECT_LE(late_ms, budget) << when << ": the other server's " << view << " still lacked " << name
                                           << " " << late_ms << " ms after the acknowledgement";
            std::printf("%s, round %d: the other server's %s showed it %.1f ms after the acknowledgement\n",
                        when, round, view, shown_ms);
        }
    }

    std::string db;
    std::unique_ptr<ServerProcess> servers[2];
    std::vector<int> ports;
    Player watcher;
    std::string watcher_target;
};

TEST_F(TwoServers, ABestSentToOneShowsOnTheOtherIdleAndUnderLoad) {
    ASSERT_EQ(StatusOf(Get(ports[0], watcher_target)), 200);
    for (int round = 0; round < 4; ++round)
        ExpectShown(round, "idle");
    server_test::SubmissionLoad load(ports, 'T', 4);
    ASSERT_TRUE(load.WaitUntil([&] { return load.ok >= 300; }));
    for (int round = 4; round < 10; ++round)
        ExpectShown(round, "under load");
    EXPECT_TRUE(load.WaitUntil([&] { return load.ok >= 600; })) << "the load went on";
    load.Stop();
    EXPECT_EQ(load.unavailable + load.other, 0);
}

// The second server knows the player by the old name; the first renames them; the second then gets a
// resubmission under the old name, which must reach the store and rename them back.
TEST_F(TwoServers, WhatOneServerKnowsNeverHidesAChangeMadeThroughTheOther) {
    Player p;
    p.id_b = 4242;
    p.name = "OldName      ";
    p.best[1] = 2100000000;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(StatusOf(Send(ports[1], p)), 200); // known to the second server by now
    p.name = "NewName      ";
    ASSERT_EQ(StatusOf(Send(ports[0], p)), 200);
    double late_ms = 0, shown_ms = 0;
    ASSERT_TRUE(PollUntilShown(ports[1], "/scores.json", "NewName", Clock::now(), late_ms, shown_ms));
    p.name = "OldName      ";
    ASSERT_EQ(StatusOf(Send(ports[1], p)), 200);
    const Clock::time_point renamed = Clock::now();
    for (int port : ports) {
        EXPECT_TRUE(PollUntilShown(port, "/scores.json", "OldName", renamed, late_ms, shown_ms))
            << "the second server kept the resubmission from the store";
        EXPECT_EQ(Get(port, "/scores.json").find("NewName"), std::string::npos);
    }
}

} // namespace
