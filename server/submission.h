// Reading a score submission out of the request target the game sends:
//   /Scores.php?Game=0520&Score=<escaped, scrambled text>   (the game itself writes "//Scores.php")
// The escaped text is not percent-encoding: it arrives as the game wrote it, so it must be read from
// the raw target. Pure functions, no I/O and no globals, so they can be fuzzed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/store.h"

namespace scoreserver {

struct SubmissionLimits {
    // Longest request target accepted; the longest submission the game can send fits in about 620.
    std::size_t max_target_length = 1024;
    // Scores and award counts must lie in 0 .. score_cap - 1 (at most 2^53).
    int64_t score_cap = int64_t{1} << 31;
};

// Either a checked submission (ok) or a one-line reason why the target was refused.
struct ParseOutcome {
    bool ok = false;
    Submission submission;
    std::string reason;
};

// True when the target's path (before any "?") is the score exchange's, "/Scores.php" or
// "//Scores.php".
bool IsScoresPath(std::string_view target);

// Checks and decodes a whole request target: the path, the game number, the escape marks, the
// scrambler and every field of the submission. Where the escape marks can be read in more than one
// way (a scrambled "*!A!*" may stand for itself), the reading that gives a valid submission wins.
// The work is bounded on any input.
ParseOutcome ParseSubmissionTarget(std::string_view target, const SubmissionLimits& limits);

} // namespace scoreserver
