// The request threads: a queue of work taken by a fixed number of threads. Posting never waits for
// a worker: it appends under a lock held for the append alone and counts up a semaphore, so an I/O
// thread that hands work over is never held up by a worker that has yet to wake (a condition
// variable's signal may wait for the threads it woke before to be scheduled, and on a busy machine
// that is many milliseconds, with every connection of that I/O thread waiting too).
#pragma once

#include <semaphore.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace scoreserver {

class WorkQueue {
public:
    explicit WorkQueue(std::size_t threads);
    ~WorkQueue(); // Join
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Runs `work` on one of the threads; any thread. Work posted after Join is dropped.
    void Post(std::function<void()> work);
    // Runs what is queued, then ends the threads; returns once they have ended.
    void Join();

private:
    void Work();

    std::mutex mutex_; // the queue and stopping_
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    sem_t ready_; // one count per queued piece of work, and one per thread to end it
    std::vector<std::thread> threads_;
};

} // namespace scoreserver
