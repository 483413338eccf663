// Load on a running server for the tests: a few threads, each sending new bests of players of its own
// (a distinct name and a rising score on the first game type, each sent twice) as the game's client
// sends them,
// keeping every submission the server acknowledged with 200 and counting the other answers. Tests
// wait on those counts, never on time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/game_submission.h"
#include "tests/server/server_process.h"

namespace server_test {

class SubmissionLoad {
public:
    // Targets are made here, on the calling thread (the game's submission code keeps global state).
    // `ports` are the servers to send to, in turn; `tag` (one letter) keeps names apart between loads.
    SubmissionLoad(std::vector<int> ports, char tag, int threads = 3, int per_thread = 4000)
        : ports_(std::move(ports)) {
        StartScrambler();
        for (int t = 0; t < threads; ++t) {
            std::vector<Sent> plan;
            for (int i = 0; i < per_thread; ++i) {
                Player p;
                p.id_b = 100000000 + (tag - 'A') * 1000000 + t * 100000 + i;
                p.name = std::string(1, tag) + std::to_string(t) + "-" + std::to_string(i);
                p.name.resize(13, ' ');
                p.best[0] = 1000 + i;
                plan.push_back({Target(EscapedSubmission(p)), p.name, p.best[0]});
            }
            plans_.push_back(std::move(plan));
        }
        for (int t = 0; t < threads; ++t)
            threads_.emplace_back([this, t] { Send(t); });
    }
    ~SubmissionLoad() { Stop(); }

    void Stop() {
        stop_ = true;
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
    }

    // Waits until `done` holds (true) or 60 s pass (false); checked after every answer.
    bool WaitUntil(const std::function<bool()>& done) {
        std::unique_lock<std::mutex> lock(mutex_);
        return answered_.wait_for(lock, std::chrono::seconds(60), [&] {
            return done() || finished_ == threads_.size();
        }) && done();
    }

    // Every acknowledged submission: name -> score.
    std::map<std::string, int> Acknowledged() {
        std::lock_guard<std::mutex> lock(mutex_);
        return acknowledged_;
    }
    std::atomic<int> ok{0}, unavailable{0}, other{0};
    // Set by the test: answers to requests sent while it is true are counted apart.
    std::atomic<bool> marked{false};
    std::atomic<int> ok_marked{0};
    std::string last_unavailable; // the body of the last 503

private:
    struct Sent {
        std::string target;
        std::string name;
        int score;
    };

    void Send(int t) {
        // Each new best is sent twice: the second time it is the unchanged resubmission the game
        // sends after most runs, which a server may answer from what it knows.
        for (std::size_t i = 0; i < 2 * plans_[t].size() && !stop_; ++i) {
            const Sent& sent = plans_[t][i / 2];
            const bool was_marked = marked;
            const std::string answer = Get(ports_[(t + i) % ports_.size()], sent.target);
            const int status = StatusOf(answer);
            std::lock_guard<std::mutex> lock(mutex_);
            if (status == 200) {
                acknowledged_[sent.name] = sent.score;
                ++ok;
                if (was_marked && marked) ++ok_marked;
            } else if (status == 503) {
                ++unavailable;
                last_unavailable = answer.substr(answer.find("\r\n\r\n") + 4);
            } else {
                ++other;
            }
            answered_.notify_all();
        }
        std::lock_guard<std::mutex> lock(mutex_);
        ++finished_;
        answered_.notify_all();
    }

    std::vector<int> ports_;
    std::vector<std::vector<Sent>> plans_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable answered_;
    std::map<std::string, int> acknowledged_;
    std::size_t finished_ = 0;
};

} // namespace server_test
