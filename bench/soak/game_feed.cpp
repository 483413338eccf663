/*
 * Turns the soak build's figures lines into GameStatus values and follows the game's output file
 * as it grows. ParseStatus reads the key=value words of one line, with ParseFrameTimes splitting
 * the comma list under "ft". GameFeed::Poll reads whatever bytes are new, cuts them at newlines
 * and keeps any unfinished tail in partial_ for the next call. Each figures line it finds replaces
 * status_, raises the line count and goes to the listener.
 */
#include "bench/soak/game_feed.h"

#include <cstdlib>
#include <sstream>

namespace td_soak {

namespace {

// Reads integers separated by commas, e.g. "167,170,3" gives 167, 170, 3. It stops at the first
// text strtol cannot read, so "1,x" gives only 1; each value is narrowed to int.
void ParseFrameTimes(const std::string& text, std::vector<int>* out) {
    out->clear();
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p) break;
        out->push_back(static_cast<int>(v));
        p = *end == ',' ? end + 1 : end;
    }
}

} // namespace

bool ParseStatus(const std::string& line, GameStatus* s) {
    // Lines without the "td-soak " prefix are refused before any parsing.
    if (line.compare(0, 8, "td-soak ") != 0) return false;
    std::istringstream words(line.substr(8));
    GameStatus parsed;
    bool any = false;
    for (std::string word; words >> word;) {
        const size_t eq = word.find('=');
        // Words without '=' are skipped. Unknown keys still set `any`, so "td-soak foo=1" is
        // accepted with every field at its default (mode -1). Keys missing from a line keep their
        // defaults and are not carried over from earlier lines.
        if (eq == std::string::npos) continue;
        const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        // Parsed once for every word; "t" is read again as a double and "ft" as a list, so for
        // those two the integer is unused.
        const long long n = std::strtoll(value.c_str(), nullptr, 10);
        any = true;
        if (key == "t")
            parsed.t = std::strtod(value.c_str(), nullptr);
        else if (key == "mode")
            parsed.mode = static_cast<int>(n);
        else if (key == "over")
            parsed.over = static_cast<int>(n);
        else if (key == "loader")
            parsed.loader = static_cast<int>(n);
        else if (key == "page")
            parsed.page = static_cast<int>(n);
        else if (key == "fsel")
            parsed.fsel = static_cast<int>(n);
        else if (key == "dsel")
            parsed.dsel = static_cast<int>(n);
        else if (key == "paused")
            parsed.paused = static_cast<int>(n);
        else if (key == "psel")
            parsed.psel = static_cast<int>(n);
        else if (key == "osel")
            parsed.osel = static_cast<int>(n);
        else if (key == "end")
            parsed.end = static_cast<int>(n);
        else if (key == "why")
            parsed.why = static_cast<int>(n);
        else if (key == "type")
            parsed.type = static_cast<int>(n);
        else if (key == "lives")
            parsed.lives = static_cast<int>(n);
        else if (key == "live")
            parsed.live = n;
        else if (key == "alloced")
            parsed.alloced = n;
        else if (key == "new")
            parsed.newBytes = n;
        else if (key == "free")
            parsed.freeBytes = n;
        else if (key == "ext")
            parsed.ext = n;
        else if (key == "heap")
            parsed.heap = n;
        else if (key == "ft")
            ParseFrameTimes(value, &parsed.frameTime);
    }
    // A prefixed line with no key=value word is refused. Because parsing goes into a local, *s
    // changes only when true is returned.
    if (!any) return false;
    *s = std::move(parsed);
    return true;
}

bool GameFeed::Poll() {
    // Opening is lazy, so Poll can run before the game has created the file; it returns false
    // until then.
    if (!in_.is_open()) {
        in_.open(path_, std::ios::binary);
        if (!in_.is_open()) return false;
    }
    in_.clear(); // past the end of the file last time; it may have grown since
    bool got = false;
    char buffer[8192];
    for (;;) {
        // A short read at the end of the file sets eof, but gcount still reports the bytes read;
        // the loop ends on a read that yields none.
        in_.read(buffer, sizeof buffer);
        const std::streamsize n = in_.gcount();
        if (n <= 0) break;
        partial_.append(buffer, static_cast<size_t>(n));
        size_t start = 0;
        // Only complete lines are handled. A line that is not a figures line is skipped and does
        // not count.
        for (size_t nl; (nl = partial_.find('\n', start)) != std::string::npos; start = nl + 1) {
            GameStatus s;
            if (!ParseStatus(partial_.substr(start, nl - start), &s)) continue;
            status_ = std::move(s);
            ++lines_;
            got = true;
            // The listener runs after status_ is updated, so status() read inside it already
            // matches the line.
            if (listener_) listener_(status_);
        }
        // Drops the lines already handled and keeps the unterminated tail, e.g. "td-soak
        // t=1\ntd-so" leaves "td-so" to be completed by the next read.
        partial_.erase(0, start);
    }
    return got;
}

} // namespace td_soak
