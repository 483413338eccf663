// The answers built from the boards (the online table, the page, the JSON), kept until the store's
// boards revision moves on. Almost every exchange answers with the same online table, so building
// it once per change of the boards saves reading and formatting the boards for each request.
// Thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "server/answers.h"
#include "server/store.h"

namespace scoreserver {

class AnswerCache {
public:
    // With link_to_game the page links to the game served at /play/.
    explicit AnswerCache(ScoreStore& store, bool link_to_game = false)
        : store_(store), link_to_game_(link_to_game) {}

    // The answer as the boards are now: built afresh, or the one built at the current revision.
    std::shared_ptr<const std::string> OnlineTable() {
        return Get(online_, kOnlinePlaces, &scoreserver::OnlineTable);
    }
    std::shared_ptr<const std::string> Page() {
        return Get(page_, kLeaderboardPlaces, link_to_game_ ? &LeaderboardHtmlWithGame : &LeaderboardHtml);
    }
    std::shared_ptr<const std::string> Json() { return Get(json_, kLeaderboardPlaces, &LeaderboardJson); }

    // The same when the one kept is current and the store can say so without waiting; nullptr when
    // it would have to be built or the store asked.
    std::shared_ptr<const std::string> PageAtHand() { return AtHand(page_); }
    std::shared_ptr<const std::string> JsonAtHand() { return AtHand(json_); }
    // The online table kept at this boards revision (from the store), or nullptr.
    std::shared_ptr<const std::string> OnlineTableAt(uint64_t revision) { return At(online_, revision); }

    // Answers given from what was kept, and answers built afresh.
    uint64_t Hits() const { return hits_; }
    uint64_t Misses() const { return misses_; }

private:
    struct Kept {
        std::mutex mutex;
        uint64_t revision = 0; // 0: nothing kept
        std::shared_ptr<const std::string> text;
    };
    using Build = std::string (*)(const Boards&);

    std::shared_ptr<const std::string> Get(Kept& kept, int places, Build build);
    std::shared_ptr<const std::string> AtHand(Kept& kept) { return At(kept, store_.BoardsRevisionAtHand()); }
    std::shared_ptr<const std::string> At(Kept& kept, uint64_t revision);

    ScoreStore& store_;
    const bool link_to_game_;
    Kept online_, page_, json_;
    std::atomic<uint64_t> hits_{0}, misses_{0};
};

} // namespace scoreserver
