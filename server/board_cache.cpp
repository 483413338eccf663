// When a cached board still holds: equal scores rank in arrival order, so a score that only equals
// the last line of a full board stays below it.
#include "server/board_cache.h"

#include <algorithm>

namespace scoreserver {

bool BoardCache::Get(int game_type, int limit, std::vector<BoardEntry>& out) const {
    if (game_type < 1 || game_type > kGameTypes || limit < 0) return false;
    const Board& b = boards_[game_type];
    // A board shorter than what was asked holds every line there is.
    bool complete = static_cast<int>(b.entries.size()) < b.rows_asked;
    if (!b.known || (limit > b.rows_asked && !complete)) return false;
    std::size_t n = std::min(b.entries.size(), static_cast<std::size_t>(limit));
    out.assign(b.entries.begin(), b.entries.begin() + static_cast<std::ptrdiff_t>(n));
    return true;
}

void BoardCache::Put(int game_type, int rows_asked, std::vector<BoardEntry> entries,
                     std::vector<std::string> identities) {
    if (game_type < 1 || game_type > kGameTypes) return;
    Board& b = boards_[game_type];
    b.known = true;
    b.rows_asked = rows_asked;
    b.entries = std::move(entries);
    b.identities = std::move(identities);
}

void BoardCache::Recorded(const Submission& submission) {
    bool changed = false;
    for (int t = 1; t <= kGameTypes; ++t) {
        Board& b = boards_[t];
        if (!b.known) {
            // An answer may still hold what this board was before it was forgotten.
            changed = true;
            continue;
        }
        if (Affects(b.rows_asked, b.entries, b.identities, t, submission)) {
            b.known = false;
            changed = true;
        }
    }
    if (changed) ++revision_;
}

bool BoardCache::Affects(int rows_asked, const std::vector<BoardEntry>& entries,
                         const std::vector<std::string>& identities, int game_type,
                         const Submission& submission) {
    const bool on_board =
        std::find(identities.begin(), identities.end(), submission.identity) != identities.end();
    const int64_t score = game_type - 1 < static_cast<int>(submission.bests.size())
                              ? submission.bests[static_cast<std::size_t>(game_type - 1)].score
                              : 0;
    const bool full = static_cast<int>(entries.size()) >= rows_asked;
    const bool enters = score > 0 && (!full || entries.empty() || score > entries.back().score);
    return on_board || enters;
}

void BoardCache::Clear() {
    for (Board& b : boards_)
        b.known = false;
    ++revision_;
}

} // namespace scoreserver
