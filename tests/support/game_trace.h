// Reads the game's own report (TUMBLEDRIFT_TRACE, see app/trace.h) as it grows:
// one line per thing the game has done ("update 17", "key 90 down",
// "screen front", "save done", ...). The end-to-end tests wait on these lines
// instead of on time, so a busy machine only makes them slower.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace td_test {

class GameTrace {
public:
    explicit GameTrace(std::string path) : path_(std::move(path)) {}

    // Takes in what the game has written since the last call (complete lines only).
    void Refresh();
    // The complete lines read so far.
    const std::vector<std::string>& Lines() const { return lines_; }
    // The number of lines read so far: a place in the report that later lines come after.
    size_t Mark() const { return lines_.size(); }
    // The update count reported last, 0 before the first.
    long long Updates() const { return updates_.empty() ? 0 : updates_.back(); }
    // The update count reported at or before line `index` (0 when none was).
    long long UpdatesAt(size_t index) const;
    // The index of the first line at or after `from` that starts with `prefix` and, when `suffix` is
    // given, ends with it; -1 when there is none yet.
    long Find(const std::string& prefix, size_t from, const std::string& suffix = "") const;
    // The last lines read, for a failure message.
    std::string Tail(size_t count = 30) const;

private:
    std::string path_;
    long long offset_ = 0; // bytes taken in so far
    std::string partial_;  // a line not yet complete
    std::vector<std::string> lines_;
    std::vector<long long> updates_; // the update count at each line
};

} // namespace td_test
