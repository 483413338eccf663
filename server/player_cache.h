// What a server knows of each player's stored name and bests, so that the submission the game sends
// again after most runs, changing nothing, is answered without asking the store. Bests only grow, so
// a best once seen stored is a lower bound of the stored one for good: a submitted score at or below
// it changes nothing whoever else writes. The name is known exactly only while every change to it
// reaches this cache; the store feeds it those changes in the order they were made.
// Not thread-safe: the store calls it under its own lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "server/store.h"

namespace scoreserver {

class PlayerCache {
public:
    using Scores = std::array<int64_t, kGameTypes>;

    // Keeps at most `most` players; past that it starts again from nothing (a cache refills).
    explicit PlayerCache(std::size_t most) : most_(most) {}

    // True when recording the submission is known to change nothing in the store: the player's stored
    // name is known and is the one sent, and no score sent is above its type's known best.
    bool Unchanged(const Submission& submission) const;

    // The player's stored name is `name` and each best is at least `scores`. `stamp` is the store's
    // count of news when it learned this; Stamp tells it whether newer news came in since.
    void Learn(const std::string& identity, const std::string& name, const Scores& scores, uint64_t stamp);
    // The stamp of what was last learned of the player (0 when nothing is known).
    uint64_t Stamp(const std::string& identity) const;
    // Each of the player's bests is at least `scores`; the name stays as known (or unknown).
    void Raise(const std::string& identity, const Scores& scores);
    // The player's stored name is no longer known; what is known of the bests stays.
    void ForgetName(const std::string& identity);
    void Clear() { players_.clear(); }
    std::size_t Size() const { return players_.size(); }

private:
    struct Known {
        char name[16] = {}; // the 13 characters the game sends, zero-filled
        bool name_known = false;
        Scores scores{};
        uint64_t stamp = 0;
    };
    Known* Find(const std::string& identity, bool make);

    std::size_t most_;
    std::unordered_map<uint64_t, Known> players_; // by the identity's 17 digits as a number
};

// The identity's digits as a number: false when it is not 1 to 18 digits, and the cache then keeps
// nothing for it.
bool IdentityKey(const std::string& identity, uint64_t& key);

} // namespace scoreserver
