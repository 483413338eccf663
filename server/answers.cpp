// The online table for the game, and the leaderboard as HTML and JSON.
#include "server/answers.h"

namespace scoreserver {
namespace {

// Printable ASCII only: the game decodes each received chunk on its own, and a page or JSON reader
// should never meet a stray byte. Trailing spaces of the 13-character name are dropped for people.
std::string Printable(const std::string& name, bool trim) {
    std::string out;
    for (char c : name)
        out += c >= 32 && c <= 126 ? c : '?';
    // Only trailing spaces go, so a padded "ACE" plus ten spaces becomes "ACE" while inner spaces
    // stay.
    if (trim) {
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
    }
    return out;
}

// All five characters that are special in element text or in a quoted attribute are replaced, so a
// name can go in either place; every other byte is copied as it is.
std::string HtmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Returns the text with its surrounding quotes already added, ready to stand as a JSON value.
std::string JsonString(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 32 || c == '<' || c == '>' || c == '&') {
            // Markup characters escaped too, so the JSON is safe to embed in a page.
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A game type past the end of boards gets the static empty board, so a Boards with fewer than
// kGameTypes lists still yields every section; the static keeps the returned reference valid.
const std::vector<BoardEntry>& Board(const Boards& boards, int t) {
    static const std::vector<BoardEntry> none;
    return t - 1 < static_cast<int>(boards.size()) ? boards[t - 1] : none;
}

// Put inline into the page's style element, which the page's Content-Security-Policy allows
// through style-src 'unsafe-inline'.
const char* const kStyle = R"css(
body { font-family: system-ui, sans-serif; margin: 2rem auto; max-width: 60rem; padding: 0 1rem;
       background: #10141c; color: #e8e8e8; }
h1 { font-weight: 600; margin-bottom: 0.25rem; }
p.lead { color: #a8b0c0; margin-top: 0; }
.boards { display: flex; flex-wrap: wrap; gap: 1.5rem; }
section { flex: 1 1 16rem; }
h2 { font-size: 1.1rem; border-bottom: 2px solid #e0a030; padding-bottom: 0.25rem; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: 0.2rem 0.4rem; text-align: left; }
th { color: #a8b0c0; font-weight: normal; }
td.place, td.score { text-align: right; font-variant-numeric: tabular-nums; }
td.name { white-space: pre; font-family: ui-monospace, monospace; }
tbody tr:nth-child(odd) { background: #1a2030; }
p.empty { color: #a8b0c0; }
p.play a { color: #e0a030; font-weight: 600; }
)css";

} // namespace

// Any game type other than 1, 2 or 3 is named "?".
const char* DifficultyName(int game_type) {
    switch (game_type) {
    case 1:
        return "Easy";
    case 2:
        return "Normal";
    case 3:
        return "Hard";
    default:
        return "?";
    }
}

std::string OnlineTable(const Boards& boards) {
    std::string out;
    for (int t = 1; t <= kGameTypes; ++t) {
        // The first piece of the first type is the table's tag; the game reads neither leading piece.
        out += t == 1 ? "OnlineScores" : std::to_string(t);
        out += '{';
        out += DifficultyName(t);
        out += '{';
        const std::vector<BoardEntry>& board = Board(boards, t);
        // Exactly kOnlinePlaces places per type whatever the board's length, so every type has 2 +
        // 5 × 4 = 22 pieces and the game can read them at fixed positions.
        for (int k = 0; k < kOnlinePlaces; ++k) {
            if (k < static_cast<int>(board.size())) {
                std::string name = Printable(board[k].name, false);
                // A "{" would split the name into two pieces and shift every later one, so it
                // becomes "(".
                for (char& c : name)
                    if (c == '{') c = '(';
                out +=
                    name + '{' + std::to_string(board[k].score) + '{' + std::to_string(board[k].awards) + '{';
            } else {
                // A missing place has an empty name, score 0 and 0 awards, followed by its place
                // number like any other.
                out += "{0{0{";
            }
            out += std::to_string(k + 1) + '{';
        }
    }
    return out;
}

namespace {

// Builds one complete page; every name passes through Printable with trimming and then HtmlEscaped
// before it reaches the markup.
std::string LeaderboardHtmlOf(const Boards& boards, bool link_to_game) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                      "<title>Tumbledrift leaderboard</title>\n<style>";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n<h1>Tumbledrift</h1>\n"
           "<p class=\"lead\">The best twenty of each difficulty.</p>\n";
    if (link_to_game)
        out += "<p class=\"play\"><a href=\"/play/\">Play Tumbledrift in your browser</a></p>\n";
    out += "<div class=\"boards\">\n";
    for (int t = 1; t <= kGameTypes; ++t) {
        out += "<section>\n<h2>";
        out += DifficultyName(t);
        out += "</h2>\n";
        const std::vector<BoardEntry>& board = Board(boards, t);
        // A type with no entries gets a short note instead of an empty table.
        if (board.empty()) {
            out += "<p class=\"empty\">No scores yet.</p>\n</section>\n";
            continue;
        }
        out += "<table>\n<thead><tr><th>#</th><th>Name</th><th>Score</th></tr></thead>\n<tbody>\n";
        // At most kLeaderboardPlaces rows, even when a board holds more entries.
        for (std::size_t k = 0; k < board.size() && k < static_cast<std::size_t>(kLeaderboardPlaces); ++k) {
            out += "<tr><td class=\"place\">" + std::to_string(k + 1) + "</td><td class=\"name\">" +
                   HtmlEscaped(Printable(board[k].name, true)) + "</td><td class=\"score\">" +
                   std::to_string(board[k].score) + "</td></tr>\n";
        }
        out += "</tbody>\n</table>\n</section>\n";
    }
    out += "</div>\n</body>\n</html>\n";
    return out;
}

} // namespace

std::string LeaderboardHtml(const Boards& boards) {
    return LeaderboardHtmlOf(boards, false);
}

std::string LeaderboardHtmlWithGame(const Boards& boards) {
    return LeaderboardHtmlOf(boards, true);
}

// Every type appears once in order 1..kGameTypes; a type with no entries has "entries":[].
std::string LeaderboardJson(const Boards& boards) {
    std::string out = "{\"boards\":[";
    for (int t = 1; t <= kGameTypes; ++t) {
        // Commas only between items, for boards here and for entries below, so the output is
        // strict JSON with no trailing comma.
        if (t > 1) out += ',';
        out += "{\"difficulty\":";
        out += JsonString(DifficultyName(t));
        out += ",\"entries\":[";
        const std::vector<BoardEntry>& board = Board(boards, t);
        for (std::size_t k = 0; k < board.size() && k < static_cast<std::size_t>(kLeaderboardPlaces); ++k) {
            if (k > 0) out += ',';
            out += "{\"place\":" + std::to_string(k + 1) +
                   ",\"name\":" + JsonString(Printable(board[k].name, true)) +
                   ",\"score\":" + std::to_string(board[k].score) +
                   ",\"awards\":" + std::to_string(board[k].awards) + "}";
        }
        out += "]}";
    }
    out += "]}\n";
    return out;
}

} // namespace scoreserver
