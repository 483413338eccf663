// Strict percent-decoding of the browser form.
#include "server/browser_form.h"

#include "net/browser_form.h"
#include "server/submission.h"

namespace scoreserver {

namespace {

// Accepts upper- and lowercase hex digits; -1 marks any other character.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A refusal keeps ok false and target empty and carries only the reason.
BrowserFormOutcome Refuse(const char* reason) {
    BrowserFormOutcome out;
    out.reason = reason;
    return out;
}

} // namespace

// Without a "?", find gives npos and the whole target is compared.
bool IsBrowserFormPath(std::string_view target) {
    return target.substr(0, target.find('?')) == kBrowserFormPath;
}

BrowserFormOutcome DecodeBrowserForm(std::string_view target, std::size_t max_target_length) {
    if (!IsBrowserFormPath(target)) return Refuse("not the browser form's path");
    const std::size_t q = target.find('?');
    // Both "/submit" and "/submit?" are refused: there is nothing to decode.
    if (q == std::string_view::npos || q + 1 == target.size()) return Refuse("browser form without a target");
    std::string_view query = target.substr(q + 1);
    BrowserFormOutcome out;
    out.target.reserve(query.size() < max_target_length ? query.size() : max_target_length);
    for (std::size_t i = 0; i < query.size(); ++i) {
        // The limit applies to the decoded bytes and is checked before each one is added, so a
        // decoded target longer than max_target_length is refused on the byte that would exceed
        // it.
        if (out.target.size() >= max_target_length) return Refuse("request target too long");
        const char c = query[i];
        if (c == '%') {
            // An escape cut short at the end, as in "%4", leaves low at -1 and is refused.
            const int high = i + 1 < query.size() ? HexValue(query[i + 1]) : -1;
            const int low = i + 2 < query.size() ? HexValue(query[i + 2]) : -1;
            if (high < 0 || low < 0) return Refuse("malformed percent escape in the browser form");
            // Two hex digits make one byte: "%7B" gives 7 × 16 + 11 = 123, the byte "{".
            out.target += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (IsBrowserFormPlain(static_cast<unsigned char>(c))) {
            out.target += c;
        } else {
            return Refuse("unencoded character in the browser form");
        }
    }
    // Only a decoded target whose path is a score submission's is accepted; any other target
    // decodes and is still refused.
    if (!IsScoresPath(out.target)) return Refuse("browser form does not hold a score submission");
    out.ok = true;
    return out;
}

} // namespace scoreserver
