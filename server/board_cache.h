// The boards a store last read, kept until a recorded submission could change them. Every exchange
// answers with the boards, and most submissions do not reach them, so this saves the store three
// queries per request. Not thread-safe: the store calls it under its own lock.
#pragma once

#include <string>
#include <vector>

#include "server/store.h"

namespace scoreserver {

class BoardCache {
public:
    // Lines kept per board, whatever was asked for, so the online table and the page share them.
    static constexpr int kRows = 20;

    // The best `limit` lines of a game type if they are known; false when the store must be asked.
    bool Get(int game_type, int limit, std::vector<BoardEntry>& out) const;
    // What the store read for a game type with LIMIT kRows (or more), with each line's identity.
    void Put(int game_type, int rows_asked, std::vector<BoardEntry> entries,
             std::vector<std::string> identities);
    // After a submission was recorded: forgets every board it could have changed (the player is on
    // it, or their score could enter it).
    void Recorded(const Submission& submission);
    // Forgets everything (another process wrote to the store).
    void Clear();
    // Whether a recorded submission could change a board read with LIMIT rows_asked as `entries`
    // (with each line's identity): the player is on it, or their score could enter it.
    static bool Affects(int rows_asked, const std::vector<BoardEntry>& entries,
                        const std::vector<std::string>& identities, int game_type,
                        const Submission& submission);
    // Moves on (never 0) each time Recorded or Clear forgets what a board held, and when Recorded
    // cannot tell because the board was not known.
    uint64_t Revision() const { return revision_; }

private:
    struct Board {
        bool known = false;
        int rows_asked = 0;
        std::vector<BoardEntry> entries;
        std::vector<std::string> identities;
    };
    Board boards_[kGameTypes + 1];
    uint64_t revision_ = 1;
};

} // namespace scoreserver
