// One writer at a time takes the whole queue; order in the queue is arrival order.
#include "server/group_commit.h"

namespace scoreserver {

void GroupCommit::Record(const Submission& submission) {
    // The entry lives on this caller's stack; other threads may point at it, which holds because
    // Record returns only after done is set under the lock.
    Pending mine{&submission, false, nullptr};
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.push_back(&mine);
    // Each pass either waits for the current writer or, when none is writing, becomes the writer
    // for everything queued so far.
    while (!mine.done) {
        if (writing_) {
            written_.wait(lock);
            continue;
        }
        writing_ = true;
        // The writer takes every queued entry, other callers' as well, in arrival order, and
        // empties the queue.
        std::vector<Pending*> batch(queue_.begin(), queue_.end());
        queue_.clear();
        // The lock is released during the write so new callers can queue for the next batch.
        lock.unlock();
        WriteBatch(batch);
        lock.lock();
        // Done is set under the lock, after the write, for every entry of the batch, failed ones
        // included; their error is set already.
        for (Pending* p : batch)
            p->done = true;
        writing_ = false;
        // Waiters whose entry was in the batch leave; a waiter whose entry arrived later may
        // become the next writer.
        written_.notify_all();
    }
    if (mine.error) std::rethrow_exception(mine.error);
}

void GroupCommit::WriteBatch(const std::vector<Pending*>& batch) {
    std::vector<const Submission*> all;
    for (Pending* p : batch)
        all.push_back(p->submission);
    try {
        write_(all);
        return;
    } catch (...) {
        // A batch of one is not written a second time: its error is kept as it is.
        if (batch.size() == 1) {
            batch[0]->error = std::current_exception();
            return;
        }
    }
    // After a failed batch, each submission is written in its own transaction, so only the ones
    // that fail alone get an error.
    for (Pending* p : batch) {
        try {
            write_({p->submission});
        } catch (...) {
            p->error = std::current_exception();
        }
    }
}

} // namespace scoreserver
