// Shared transactions: every submission written once, in arrival order within a batch, callers
// waiting for their own batch, and a failing submission failing alone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "server/group_commit.h"

namespace {

using scoreserver::GroupCommit;
using scoreserver::Submission;

Submission Numbered(int n) {
    Submission s;
    s.identity = std::to_string(n);
    return s;
}

// A store whose first write holds until every caller has queued, so the rest share one batch.
struct HeldStore {
    std::mutex mutex;
    std::vector<std::vector<std::string>> batches;
    std::shared_future<void> release;
    std::atomic<bool> first{true};
    std::string bad; // a submission whose write fails

    void Write(const std::vector<const Submission*>& batch) {
        if (first.exchange(false)) release.wait();
        std::vector<std::string> ids;
        for (const Submission* s : batch) {
            if (s->identity == bad) throw std::runtime_error("bad row " + bad);
            ids.push_back(s->identity);
        }
        std::lock_guard<std::mutex> lock(mutex);
        batches.push_back(ids);
    }
};

// Runs `callers` threads that each record their number; returns each caller's error text ("" = ok).
std::vector<std::string> RecordAll(HeldStore& store, int callers) {
    std::promise<void> go;
    store.release = go.get_future().share();
    GroupCommit group([&](const std::vector<const Submission*>& b) { store.Write(b); });
    std::vector<std::string> errors(callers);
    std::vector<std::thread> threads;
    std::atomic<int> started{0};
    for (int i = 0; i < callers; ++i) {
        threads.emplace_back([&, i] {
            ++started;
            try {
                group.Record(Numbered(i));
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        });
    }
    while (started < callers)
        std::this_thread::yield();
    // Time for the callers to queue behind the held write; a late one only makes a smaller batch.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    go.set_value();
    for (auto& t : threads)
        t.join();
    return errors;
}

TEST(GroupCommit, EverySubmissionIsWrittenOnceAndCallersShareBatches) {
    HeldStore store;
    std::vector<std::string> errors = RecordAll(store, 8);
    std::vector<int> seen(8, 0);
    std::size_t largest = 0;
    for (const auto& batch : store.batches) {
        largest = std::max(largest, batch.size());
        for (const std::string& id : batch)
            ++seen[std::stoi(id)];
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(seen[i], 1) << "submission " << i;
        EXPECT_EQ(errors[i], "") << i;
    }
    EXPECT_GT(largest, 1u) << "the callers that waited should share a batch";
    EXPECT_LT(store.batches.size(), 8u);
}

TEST(GroupCommit, AFailingSubmissionFailsAloneInItsBatch) {
    HeldStore store;
    store.bad = "5";
    std::vector<std::string> errors = RecordAll(store, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(errors[i], i == 5 ? "bad row 5" : "") << i;
    int written = 0;
    for (const auto& batch : store.batches)
        written += static_cast<int>(batch.size());
    EXPECT_EQ(written, 7);
}

TEST(GroupCommit, AloneACallerWritesAtOnce) {
    int writes = 0;
    GroupCommit group([&](const std::vector<const Submission*>& b) {
        ASSERT_EQ(b.size(), 1u);
        ++writes;
    });
    group.Record(Numbered(1));
    group.Record(Numbered(2));
    EXPECT_EQ(writes, 2);
}

} // namespace
