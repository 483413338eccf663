// Undoing what the game does to a submission (fields joined, scrambled, escaped) and checking every
// field on the way. The escape marks are not self-delimiting ("*" and "!" pass through unescaped), so
// the escaped text is walked depth first, one plain character per step, trying a mark before a literal
// "*" wherever both fit; a reading that breaks the submission's grammar is abandoned at once, and
// failed states are remembered, so the walk stays polynomial even on hostile input.
#include "server/submission.h"

#include <algorithm>
#include <unordered_set>

#include "scores/score_exchange.h"

namespace scoreserver {
namespace {

// Plain characters a submission can hold; the longest one the game sends is about 120.
constexpr int kMaxPlain = 256;
// Walk steps allowed before a target counts as too ambiguous to read.
constexpr long kStepBudget = 200000;

// The scrambler's running shift at each position: the shift the game added there.
struct Shifts {
    int at[kMaxPlain] = {};
};
constexpr Shifts MakeShifts() {
    Shifts s;
    constexpr int keyword_length = sizeof(kZampKeyword) - 1;
    int table[kZampScrambleSize] = {};
    for (int i = 0; i < kZampScrambleSize; ++i)
        table[i] = ZampScrambleEntry(i, kZampKeyword[i % keyword_length], kZampGameNumber);
    int a = 0;
    for (int i = 0; i < kMaxPlain; ++i) {
        a = (a + table[i % kZampScrambleSize]) % kZampScrambleAlphabet;
        s.at[i] = a;
    }
    return s;
}
constexpr Shifts kShifts = MakeShifts();

char Unscramble(char scrambled, int position) {
    int c = static_cast<unsigned char>(scrambled) - kZampScrambleBase - kShifts.at[position];
    c %= kZampScrambleAlphabet;
    if (c < 0) c += kZampScrambleAlphabet;
    return static_cast<char>(kZampScrambleBase + c);
}

bool InAlphabet(char c) {
    int u = static_cast<unsigned char>(c);
    return u >= kZampScrambleBase && u < kZampScrambleBase + kZampScrambleAlphabet;
}

// A character the game always replaces by its mark, so it never arrives as itself.
bool IsEscaped(char c) {
    for (const ZampEscape& e : kZampEscapes)
        if (e.plain == c) return true;
    return false;
}

// The character a mark such as "*!A!*" at the start of text stands for, or 0.
char MarkAt(std::string_view text) {
    if (text.size() < static_cast<std::size_t>(kZampEscapeMarkLength)) return 0;
    for (const ZampEscape& e : kZampEscapes)
        if (text.compare(0, kZampEscapeMarkLength, e.mark) == 0) return e.plain;
    return 0;
}

// The name entry steps through every printable character but '?'.
bool IsNameChar(char c) {
    return InAlphabet(c) && c != '?';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct FourDigits {
    char text[5] = {};
};
constexpr FourDigits Four(int n) {
    FourDigits f;
    for (int i = 3; i >= 0; --i, n /= 10)
        f.text[i] = static_cast<char>('0' + n % 10);
    return f;
}
constexpr FourDigits kGameText = Four(kZampGameNumber);
constexpr FourDigits kVersionText = Four(kZampGameVersion);
constexpr FourDigits kModeText = Four(0); // the only mode the game sends

// The submission's fields in order, each followed by "{".
enum class Kind { Digits, Name, Literal, Number };
struct Field {
    Kind kind;
    int width; // Digits, Name: exact width; Literal: its length
    const char* literal;
    const char* reason; // why a submission is refused at this field
};
constexpr Field kFields[] = {
    {Kind::Digits, kZampIdentityLength, nullptr, "bad identity"},
    {Kind::Name, kZampNameLength, nullptr, "bad name"},
    {Kind::Literal, 4, kGameText.text, "wrong game number in the submission"},
    {Kind::Literal, 4, kVersionText.text, "unknown game version"},
    {Kind::Literal, 4, kModeText.text, "unknown mode"},
    {Kind::Number, 0, nullptr, "bad Easy best score"},
    {Kind::Number, 0, nullptr, "bad Easy award count"},
    {Kind::Number, 0, nullptr, "bad Normal best score"},
    {Kind::Number, 0, nullptr, "bad Normal award count"},
    {Kind::Number, 0, nullptr, "bad Hard best score"},
    {Kind::Number, 0, nullptr, "bad Hard award count"},
    {Kind::Literal, 4, kZampEndMark, "end mark missing"},
};
constexpr int kFieldCount = sizeof(kFields) / sizeof(kFields[0]);
static_assert(kZampGameTypes == 3, "the field list holds a best score and award count per game type");

// Where the walk stands in the grammar: field k, j characters into it, the number read so far.
struct Place {
    int k = 0;
    int j = 0;
    int64_t value = 0;
};

class Walker {
public:
    Walker(std::string_view escaped, int64_t cap) : escaped_(escaped), cap_(cap) {}

    bool Run() { return Walk(0, 0, Place{}); }
    std::string Plain() const { return plain_.substr(0, length_); }
    std::string Reason() const {
        if (aborted_) return "submission too ambiguous to read";
        return reason_.empty() ? "bad submission" : reason_;
    }

private:
    struct Key {
        uint64_t where;
        int64_t value;
        bool operator==(const Key& o) const { return where == o.where && value == o.value; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<uint64_t>()(k.where * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(k.value));
        }
    };

    void Refuse(int i, const char* reason) {
        if (i >= furthest_) {
            furthest_ = i;
            reason_ = reason;
        }
    }

    // Advances the grammar by one plain character; false (with a reason) when it does not fit.
    bool Step(Place& at, char c, int i) {
        const Field& f = kFields[at.k];
        if (f.kind != Kind::Number) {
            if (at.j == f.width) {
                if (c != kZampFieldEnd) return Refuse(i, f.reason), false;
                at = Place{at.k + 1, 0, 0};
                return true;
            }
            bool fits = f.kind == Kind::Digits ? IsDigit(c)
                        : f.kind == Kind::Name ? IsNameChar(c)
                                               : c == f.literal[at.j];
            if (!fits) return Refuse(i, f.reason), false;
            ++at.j;
            return true;
        }
        if (c == kZampFieldEnd) {
            if (at.j == 0) return Refuse(i, f.reason), false;
            at = Place{at.k + 1, 0, 0};
            return true;
        }
        // Plain decimal as the game writes it: digits only, no leading zero.
        if (!IsDigit(c) || (at.j > 0 && at.value == 0)) return Refuse(i, f.reason), false;
        int64_t next = at.value * 10 + (c - '0');
        if (next >= cap_) return Refuse(i, "score or award count over the limit"), false;
        at.value = next;
        ++at.j;
        return true;
    }

    // Reads the rest of the escaped text from byte p as plain characters from position i on.
    bool Walk(std::size_t p, int i, Place at) {
        if (at.k == kFieldCount) {
            if (p == escaped_.size()) {
                length_ = i;
                return true;
            }
            Refuse(i, "text after the end mark");
            return false;
        }
        if (p == escaped_.size()) {
            Refuse(i, "submission cut short");
            return false;
        }
        if (i >= kMaxPlain || aborted_) return false;
        if (++steps_ > kStepBudget) {
            aborted_ = true;
            return false;
        }
        Key key{uint64_t{p} << 24 | uint64_t(i) << 16 | uint64_t(at.k) << 8 | uint64_t(at.j), at.value};
        if (failed_.count(key)) return false;

        if (char marked = MarkAt(escaped_.substr(p))) {
            Place next = at;
            char c = Unscramble(marked, i);
            if (Step(next, c, i)) {
                plain_[i] = c;
                if (Walk(p + kZampEscapeMarkLength, i + 1, next)) return true;
            }
        }
        char literal = escaped_[p];
        if (InAlphabet(literal) && !IsEscaped(literal)) {
            Place next = at;
            char c = Unscramble(literal, i);
            if (Step(next, c, i)) {
                plain_[i] = c;
                if (Walk(p + 1, i + 1, next)) return true;
            }
        } else {
            Refuse(i, "character the game never sends");
        }
        failed_.insert(key);
        return false;
    }

    std::string_view escaped_;
    int64_t cap_;
    std::string plain_ = std::string(kMaxPlain, '\0');
    int length_ = 0;
    std::unordered_set<Key, KeyHash> failed_;
    long steps_ = 0;
    bool aborted_ = false;
    int furthest_ = -1;
    std::string reason_;
};

ParseOutcome Refused(std::string reason) {
    ParseOutcome out;
    out.reason = std::move(reason);
    return out;
}

// The decimal text of a number field the walk has already checked.
int64_t Number(std::string_view text) {
    int64_t v = 0;
    for (char c : text)
        v = v * 10 + (c - '0');
    return v;
}

} // namespace

bool IsScoresPath(std::string_view target) {
    std::string_view path = target.substr(0, target.find('?'));
    return path == "/Scores.php" || path == "//Scores.php";
}

ParseOutcome ParseSubmissionTarget(std::string_view target, const SubmissionLimits& limits) {
    if (target.size() > limits.max_target_length) return Refused("request target too long");
    if (!IsScoresPath(target)) return Refused("not the score exchange");
    std::string_view query = target.substr(target.find('?') + 1);
    constexpr std::string_view kGame = "Game=", kScore = "&Score=";
    if (query.substr(0, kGame.size()) != kGame) return Refused("game number missing");
    query.remove_prefix(kGame.size());
    if (query.substr(0, 4) != std::string_view(kGameText.text, 4)) return Refused("unknown game");
    query.remove_prefix(4);
    if (query.substr(0, kScore.size()) != kScore) return Refused("submission missing");
    std::string_view escaped = query.substr(kScore.size());
    if (escaped.empty()) return Refused("submission missing");

    const int64_t cap = std::min<int64_t>(std::max<int64_t>(limits.score_cap, 1), int64_t{1} << 53);
    Walker walker(escaped, cap);
    if (!walker.Run()) return Refused(walker.Reason());

    // The walk checked every field; the plain text is
    // identity{name{game{version{mode{best{awards{ ... {ZAMP{
    const std::string& plain = walker.Plain();
    ParseOutcome out;
    out.ok = true;
    Submission& s = out.submission;
    s.identity = plain.substr(0, kZampIdentityLength);
    s.name = plain.substr(kZampIdentityLength + 1, kZampNameLength);
    s.version = kZampGameVersion;
    s.mode = 0;
    std::size_t at = kZampIdentityLength + 1 + kZampNameLength + 1 + 3 * 5;
    for (int t = 0; t < kZampGameTypes; ++t) {
        TypeBest best;
        std::size_t end = plain.find(kZampFieldEnd, at);
        best.score = Number(std::string_view(plain).substr(at, end - at));
        at = end + 1;
        end = plain.find(kZampFieldEnd, at);
        best.awards = Number(std::string_view(plain).substr(at, end - at));
        at = end + 1;
        s.bests.push_back(best);
    }
    return out;
}

} // namespace scoreserver
