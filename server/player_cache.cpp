// Names are compared as the fixed 13 characters the game sends; a name that does not fit is never
// known, and its submissions always reach the store.
#include "server/player_cache.h"

#include <algorithm>
#include <cstring>

namespace scoreserver {

bool IdentityKey(const std::string& identity, uint64_t& key) {
    if (identity.empty() || identity.size() > 18) return false;
    key = 0;
    for (char c : identity) {
        if (c < '0' || c > '9') return false;
        key = key * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

bool PlayerCache::Unchanged(const Submission& submission) const {
    uint64_t key = 0;
    if (!IdentityKey(submission.identity, key)) return false;
    const auto found = players_.find(key);
    if (found == players_.end()) return false;
    const Known& known = found->second;
    if (!known.name_known || submission.name.size() >= sizeof known.name ||
        std::strncmp(known.name, submission.name.c_str(), sizeof known.name) != 0)
        return false;
    if (submission.bests.size() > known.scores.size()) return false;
    for (std::size_t t = 0; t < submission.bests.size(); ++t)
        if (submission.bests[t].score > 0 && submission.bests[t].score > known.scores[t]) return false;
    return true;
}

PlayerCache::Known* PlayerCache::Find(const std::string& identity, bool make) {
    uint64_t key = 0;
    if (!IdentityKey(identity, key)) return nullptr;
    auto found = players_.find(key);
    if (found != players_.end()) return &found->second;
    if (!make) return nullptr;
    if (players_.size() >= most_) players_.clear();
    return &players_[key];
}

void PlayerCache::Learn(const std::string& identity, const std::string& name, const Scores& scores,
                        uint64_t stamp) {
    Known* known = Find(identity, true);
    if (!known) return;
    known->stamp = std::max(known->stamp, stamp);
    known->name_known = name.size() < sizeof known->name;
    std::memset(known->name, 0, sizeof known->name);
    if (known->name_known) std::memcpy(known->name, name.data(), name.size());
    for (std::size_t t = 0; t < scores.size(); ++t)
        known->scores[t] = std::max(known->scores[t], scores[t]);
}

uint64_t PlayerCache::Stamp(const std::string& identity) const {
    uint64_t key = 0;
    if (!IdentityKey(identity, key)) return 0;
    const auto found = players_.find(key);
    return found == players_.end() ? 0 : found->second.stamp;
}

void PlayerCache::Raise(const std::string& identity, const Scores& scores) {
    Known* known = Find(identity, true);
    if (!known) return;
    for (std::size_t t = 0; t < scores.size(); ++t)
        known->scores[t] = std::max(known->scores[t], scores[t]);
}

void PlayerCache::ForgetName(const std::string& identity) {
    Known* known = Find(identity, false);
    if (known) known->name_known = false;
}

} // namespace scoreserver
