/*
 * Keeps a growing, line-by-line copy of the game's report file. Refresh reads only the bytes after
 * offset_, holds back an unfinished last line in partial_, and stores the latest update count next
 * to each complete line. Find, UpdatesAt and Tail then work on these two parallel vectors without
 * touching the file again.
 */
#include "tests/support/game_trace.h"

#include <cstdlib>
#include <fstream>

namespace td_test {

void GameTrace::Refresh() {
    std::ifstream in(path_, std::ios::binary);
    // A file that does not exist yet leaves everything unchanged, so calls made before the game
    // writes its report do no harm.
    if (!in) return;
    in.seekg(offset_);
    std::string fresh((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    offset_ += static_cast<long long>(fresh.size());
    partial_ += fresh;
    size_t start = 0;
    for (size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = partial_.substr(start, end - start);
        // A line that is not an update line takes the previous count. For example, "update 17"
        // then "key 90 down" both store 17.
        long long updates = Updates();
        if (line.rfind("update ", 0) == 0) updates = std::atoll(line.c_str() + 7);
        lines_.push_back(std::move(line));
        updates_.push_back(updates);
    }
    partial_.erase(0, start);
}

long long GameTrace::UpdatesAt(size_t index) const {
    if (updates_.empty()) return 0;
    // An index past the end is clamped to the last line read.
    return updates_[index < updates_.size() ? index : updates_.size() - 1];
}

long GameTrace::Find(const std::string& prefix, size_t from, const std::string& suffix) const {
    for (size_t i = from; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        if (line.rfind(prefix, 0) != 0) continue;
        if (!suffix.empty() && (line.size() < suffix.size() ||
                                line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0))
            continue;
        return static_cast<long>(i);
    }
    return -1;
}

std::string GameTrace::Tail(size_t count) const {
    // Runs of update lines fold into one ("update 12..90"), so the events stand out.
    std::vector<std::string> folded;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].rfind("update ", 0) != 0) {
            folded.push_back(lines_[i]);
            continue;
        }
        size_t last = i;
        while (last + 1 < lines_.size() && lines_[last + 1].rfind("update ", 0) == 0)
            ++last;
        // A run such as update 12, 13, 14 folds into "update 12..14", while a lone update line
        // stays as it is.
        folded.push_back(last == i ? lines_[i] : lines_[i] + ".." + lines_[last].substr(7));
        i = last;
    }
    std::string text;
    for (size_t i = folded.size() > count ? folded.size() - count : 0; i < folded.size(); ++i)
        text += folded[i] + "\n";
    return text;
}

} // namespace td_test
