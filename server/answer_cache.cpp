// The revision is read before the boards: a write that lands in between moves it on, so what is kept
// under a revision is never older than that revision's boards.
#include "server/answer_cache.h"

namespace scoreserver {

std::shared_ptr<const std::string> AnswerCache::Get(Kept& kept, int places, Build build) {
    const uint64_t revision = store_.BoardsRevision();
    if (revision != 0) {
        std::lock_guard<std::mutex> lock(kept.mutex);
        if (kept.revision == revision) {
            hits_.fetch_add(1, std::memory_order_relaxed);
            return kept.text;
        }
    }
    misses_.fetch_add(1, std::memory_order_relaxed);
    Boards boards;
    for (int t = 1; t <= kGameTypes; ++t)
        boards.push_back(store_.Top(t, places));
    auto text = std::make_shared<const std::string>(build(boards));
    if (revision != 0) {
        std::lock_guard<std::mutex> lock(kept.mutex);
        // Revisions only grow; a slower request must not put back an older answer.
        if (revision > kept.revision) {
            kept.revision = revision;
            kept.text = text;
        }
    }
    return text;
}

std::shared_ptr<const std::string> AnswerCache::At(Kept& kept, uint64_t revision) {
    if (revision == 0) return nullptr;
    std::lock_guard<std::mutex> lock(kept.mutex);
    if (kept.revision != revision) return nullptr;
    hits_.fetch_add(1, std::memory_order_relaxed);
    return kept.text;
}

} // namespace scoreserver
