// Token buckets per client address.
#include "server/rate_limiter.h"

#include <algorithm>

namespace scoreserver {
namespace {

// Addresses remembered before idle ones are dropped.
constexpr std::size_t kPruneAt = 4096;

} // namespace

RateLimiter::RateLimiter(double per_second, double burst)
    : per_second_(per_second), burst_(std::max(burst, 1.0)) {}

bool RateLimiter::Allow(const std::string& address, Clock::time_point now, double* wait) {
    if (per_second_ <= 0) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    if (buckets_.size() >= kPruneAt) Prune(now);
    auto [it, added] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!added) {
        double elapsed = std::chrono::duration<double>(now - b.last).count();
        b.tokens = std::min(burst_, b.tokens + std::max(elapsed, 0.0) * per_second_);
        b.last = now;
    }
    if (b.tokens < 1.0) {
        if (wait) *wait = (1.0 - b.tokens) / per_second_;
        return false;
    }
    b.tokens -= 1.0;
    return true;
}

void RateLimiter::Prune(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        double elapsed = std::chrono::duration<double>(now - it->second.last).count();
        if (it->second.tokens + elapsed * per_second_ >= burst_)
            it = buckets_.erase(it);
        else
            ++it;
    }
}

} // namespace scoreserver
