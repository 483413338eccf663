// A request-rate limit per client address: a token bucket per address that refills at `per_second`
// tokens a second and holds at most `burst`. A limit of 0 lets everything through.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scoreserver {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double per_second, double burst);

    // True when a request from this address may go ahead now (and takes its token). When not, and
    // `wait` is given, it gets the seconds until a token is there again.
    bool Allow(const std::string& address, Clock::time_point now = Clock::now(), double* wait = nullptr);

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    // Forgets addresses whose buckets have refilled, so the table cannot grow without end.
    void Prune(Clock::time_point now);

    double per_second_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace scoreserver
