// Lets the request threads share transactions: a caller that finds no write in progress writes every
// submission queued so far in one transaction; the others wait for the batch that holds theirs. Under
// load that turns many small commits (each a write to the log) into a few larger ones; alone, a
// caller writes at once.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "server/store.h"

namespace scoreserver {

class GroupCommit {
public:
    // Writes the submissions, in order, in one transaction; throws when the transaction fails.
    using Write = std::function<void(const std::vector<const Submission*>&)>;

    explicit GroupCommit(Write write) : write_(std::move(write)) {}

    // Returns once the submission is written; throws what its write threw. A failed batch is
    // written again one submission at a time, so one bad submission fails alone.
    void Record(const Submission& submission);

private:
    struct Pending {
        const Submission* submission;
        bool done = false;
        std::exception_ptr error;
    };
    void WriteBatch(const std::vector<Pending*>& batch);

    Write write_;
    std::mutex mutex_;
    std::condition_variable written_;
    std::deque<Pending*> queue_;
    bool writing_ = false;
};

} // namespace scoreserver
