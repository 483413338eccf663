// A worker takes one count of the semaphore per piece of work; at Join each takes one more, finds
// the queue empty and ends.
#include "server/work_queue.h"

#include <cerrno>
#include <system_error>

namespace scoreserver {

WorkQueue::WorkQueue(std::size_t threads) {
    if (sem_init(&ready_, 0, 0) != 0) throw std::system_error(errno, std::generic_category(), "sem_init");
    for (std::size_t i = 0; i < threads; ++i)
        threads_.emplace_back([this] { Work(); });
}

WorkQueue::~WorkQueue() {
    Join();
    sem_destroy(&ready_);
}

void WorkQueue::Post(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        queue_.push_back(std::move(work));
    }
    sem_post(&ready_);
}

void WorkQueue::Join() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
    }
    for (std::size_t i = 0; i < threads_.size(); ++i)
        sem_post(&ready_);
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
}

void WorkQueue::Work() {
    for (;;) {
        while (sem_wait(&ready_) != 0) {
            // Interrupted by a signal: wait again.
        }
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty()) {
                if (stopping_) return;
                continue;
            }
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
    }
}

} // namespace scoreserver
