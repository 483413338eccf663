// Reading the browser form of a score submission ("/submit?" and the percent-encoded raw target, see
// net/browser_form.h) back into the raw target the desktop client sends, which then goes the same
// way as a raw one. Strict: every byte of the query is either plain or a "%" with two hex digits, so
// a damaged or hand-made form is refused with a reason instead of being guessed at. A pure function,
// no I/O and no globals, so it can be fuzzed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scoreserver {

// Either the decoded raw target (ok) or a one-line reason why the form was refused.
struct BrowserFormOutcome {
    bool ok = false;
    std::string target;
    std::string reason;
};

// True when the target's path (before any "?") is the browser form's.
bool IsBrowserFormPath(std::string_view target);

// Decodes a whole browser-form target. The decoded target must be a score submission's (its path
// "/Scores.php" or "//Scores.php") and at most max_target_length bytes long; the work is linear in
// the input and stops at the first fault.
BrowserFormOutcome DecodeBrowserForm(std::string_view target, std::size_t max_target_length);

} // namespace scoreserver
