// Reading submissions: what the game's own code sends comes back field for field; ambiguous escape
// marks are read the way that gives a valid submission; damaged or foreign targets are refused with a
// reason, never accepted and never a crash.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <random>

#include "server/submission.h"
#include "tests/server/game_submission.h"

namespace {

using namespace server_test;
using scoreserver::ParseOutcome;
using scoreserver::ParseSubmissionTarget;
using scoreserver::SubmissionLimits;

class SubmissionParse : public ::testing::Test {
protected:
    void SetUp() override { StartScrambler(); }

    ParseOutcome Parse(const std::string& target) { return ParseSubmissionTarget(target, limits); }

    static void ExpectSame(const ParseOutcome& got, const Player& p) {
        ASSERT_TRUE(got.ok) << got.reason << " for name '" << p.name << "'";
        EXPECT_EQ(got.submission.identity, p.Identity());
        EXPECT_EQ(got.submission.name, p.name);
        EXPECT_EQ(got.submission.version, 1);
        EXPECT_EQ(got.submission.mode, 0);
        ASSERT_EQ(got.submission.bests.size(), 3u);
        for (int t = 0; t < 3; ++t) {
            EXPECT_EQ(got.submission.bests[t].score, p.best[t]) << "type " << t + 1;
            EXPECT_EQ(got.submission.bests[t].awards, p.awards[t]) << "type " << t + 1;
        }
    }

    SubmissionLimits limits;
};

TEST_F(SubmissionParse, ManyRandomGameSubmissionsComeBackExactly) {
    std::mt19937 rng(520);
    for (int n = 0; n < 3000; ++n) {
        Player p = RandomPlayer(rng);
        ParseOutcome got = Parse(Target(EscapedSubmission(p), n % 2 == 0));
        ExpectSame(got, p);
        if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
}

TEST_F(SubmissionParse, EveryNameCharacterAtEveryNamePosition) {
    const std::string chars = NameCharacters();
    for (std::size_t c = 0; c < chars.size(); ++c) {
        for (int at = 0; at < kZampNameLength; ++at) {
            Player p;
            p.name = std::string(kZampNameLength, 'a' + at % 26);
            p.name[at] = chars[c];
            p.best[1] = 4711;
            ExpectSame(Parse(Target(EscapedSubmission(p))), p);
            if (HasFatalFailure() || HasNonfatalFailure()) return;
        }
    }
}

TEST_F(SubmissionParse, LimitsOfTheNumbers) {
    Player p;
    p.best[0] = INT32_MAX;
    p.awards[0] = INT32_MAX;
    p.best[2] = 1;
    ExpectSame(Parse(Target(EscapedSubmission(p))), p);

    limits.score_cap = 1000;
    p = Player{};
    p.best[1] = 999;
    ExpectSame(Parse(Target(EscapedSubmission(p))), p);
    p.best[1] = 1000;
    ParseOutcome over = Parse(Target(EscapedSubmission(p)));
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.reason, "score or award count over the limit");
}

// The scrambled character at plain position `at` of a player's submission.
char ScrambledAt(const std::string& plain, int at) {
    return static_cast<char>(
        bb_zamp_Scramble(String::FromUtf8(plain.data(), static_cast<int>(plain.size())))[at]);
}

// Sets name box `box` to a name character whose scrambled form is `wanted`; false when only '?'
// would do.
bool PutScrambled(Player& p, int box, const std::function<bool(char)>& wanted) {
    std::string plain = PlainText(p);
    const int at = kZampIdentityLength + 1 + box;
    for (char c : NameCharacters()) {
        plain[at] = c;
        if (wanted(ScrambledAt(plain, at))) {
            p.name[box] = c;
            return true;
        }
    }
    return false;
}

// A name holding `literal` (a mark's text) at box `at` once scrambled, its other boxes scrambling to
// plain characters that need no escape, so that the escaped text has one reading only.
bool NameWithLiteralMark(const std::string& literal, int at, Player& p) {
    p.name = std::string(kZampNameLength, 'a');
    for (int box = 0; box < kZampNameLength; ++box) {
        bool ok =
            box >= at && box < at + kZampEscapeMarkLength
                ? PutScrambled(p, box, [&](char c) { return c == literal[box - at]; })
                : PutScrambled(p, box, [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
        if (!ok) return false;
    }
    return true;
}

TEST_F(SubmissionParse, LiteralMarksInTheScrambledTextAreReadAsThemselves) {
    int checked = 0;
    for (const ZampEscape& e : kZampEscapes) {
        for (int at = 0; at + kZampEscapeMarkLength <= kZampNameLength; ++at) {
            Player p;
            p.best[0] = 250;
            p.awards[0] = 3;
            if (!NameWithLiteralMark(e.mark, at, p)) continue;
            std::string escaped = EscapedSubmission(p);
            ASSERT_NE(escaped.find(e.mark), std::string::npos) << p.name;
            ExpectSame(Parse(Target(escaped)), p);
            ++checked;
        }
    }
    // Most marks at most places can be made from name characters.
    EXPECT_GT(checked, 100);
}

TEST_F(SubmissionParse, TheNameEk4SAtEveryPlace) {
    // "ek4}S" scrambles to a literal "*!A!*" at some places of the name; the other boxes scramble
    // to characters that need no escape.
    int literal = 0;
    for (int at = 0; at + 5 <= kZampNameLength; ++at) {
        Player p;
        p.best[2] = 31337;
        p.name = std::string(kZampNameLength, 'a');
        for (int box = 0; box < kZampNameLength; ++box)
            ASSERT_TRUE(
                PutScrambled(p, box, [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));
        p.name.replace(at, 5, "ek4}S");
        std::string escaped = EscapedSubmission(p);
        literal += escaped.find("*!A!*") != std::string::npos;
        ExpectSame(Parse(Target(escaped)), p);
    }
    EXPECT_GT(literal, 0);
}

TEST_F(SubmissionParse, AnAmbiguousTextReadsAsOneOfItsValidSubmissions) {
    // A literal mark and a real one in the same name: "*!A!*"..."*!J!*" is both "&"..."*!J!*" and
    // "*!A!*"..."{" scrambled, and both readings are valid names. Nothing tells them apart; the
    // earlier mark is taken as a mark, and the result is still one of the two.
    Player literal_first;
    ASSERT_TRUE(NameWithLiteralMark("*!A!*", 2, literal_first));
    ASSERT_TRUE(PutScrambled(literal_first, 9, [](char c) { return c == '{'; }));
    std::string escaped = EscapedSubmission(literal_first);
    ASSERT_EQ(escaped.find("*!A!*"), escaped.rfind("*!A!*"));
    ParseOutcome got = Parse(Target(escaped));
    ASSERT_TRUE(got.ok) << got.reason;
    EXPECT_NE(got.submission.name, literal_first.name);
    // The other reading, made by the game: the same escaped text.
    Player mark_first = literal_first;
    mark_first.name = got.submission.name;
    EXPECT_EQ(EscapedSubmission(mark_first), escaped);
}

TEST_F(SubmissionParse, RunsOfMarksAreReadWithinBoundedWork) {
    // Hostile texts with hundreds of ways to read them: refused, without running away.
    const std::string patterns[] = {"*!A!*", "*!A!**", "*!*!A!*!*", "**!!AA!!**", "*!U!*0"};
    // After a good identity the name takes almost any reading, so the walk goes deepest there.
    Player p;
    std::string plain = PlainText(p);
    std::string identity = ScrambleAndEscape(plain.substr(0, kZampIdentityLength + 1));
    for (const std::string& pattern : patterns) {
        std::string escaped = pattern == patterns[0] ? identity : "";
        while (escaped.size() + pattern.size() < 1000)
            escaped += pattern;
        limits.max_target_length = 4096;
        ParseOutcome got = Parse(Target(escaped));
        EXPECT_FALSE(got.ok) << pattern;
        EXPECT_FALSE(got.reason.empty());
    }
}

struct Damage {
    const char* name;
    std::string (*plain)(const Player&); // the plain text before scrambling, damaged
    const char* reason;
};

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    std::size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// Players whose fields the game's text builder writes unchanged; the damage is made in the text.
const Damage kDamages[] = {
    {"IdentityWithALetter", [](const Player& p) { return "2026121312345678X" + PlainText(p).substr(17); },
     "bad identity"},
    {"IdentityTooShort", [](const Player& p) { return PlainText(p).substr(1); }, "bad identity"},
    {"NameTooShort", [](const Player& p) { return Replace(PlainText(p), "Feather Flap {", "Feather Flap{"); },
     "bad name"},
    {"NameWithQuestionMark",
     [](const Player& p) { return Replace(PlainText(p), "Feather Flap ", "Feather Flap?"); }, "bad name"},
    {"WrongGameInside", [](const Player& p) { return Replace(PlainText(p), "{0520{", "{0521{"); },
     "wrong game number in the submission"},
    {"OtherVersion", [](const Player& p) { return Replace(PlainText(p), "{0001{", "{0002{"); },
     "unknown game version"},
    {"OtherMode", [](const Player& p) { return Replace(PlainText(p), "{0001{0000{", "{0001{0001{"); },
     "unknown mode"},
    {"NegativeScore", [](const Player& p) { return Replace(PlainText(p), "{0000{77{", "{0000{-77{"); },
     "bad Easy best score"},
    {"LeadingZero", [](const Player& p) { return Replace(PlainText(p), "{77{5{", "{77{05{"); },
     "bad Easy award count"},
    {"EmptyScore", [](const Player& p) { return Replace(PlainText(p), "{77{5{", "{{5{"); },
     "bad Easy best score"},
    {"HugeScore", [](const Player& p) { return Replace(PlainText(p), "{77{5{", "{99999999999999999999{5{"); },
     "score or award count over the limit"},
    {"MissingHardAwards", [](const Player& p) { return Replace(PlainText(p), "{9{ZAMP{", "{ZAMP{"); },
     "bad Hard award count"},
    {"NoEndMark", [](const Player& p) { return Replace(PlainText(p), "ZAMP{", ""); }, "submission cut short"},
    {"WrongEndMark", [](const Player& p) { return Replace(PlainText(p), "ZAMP{", "ZAMQ{"); },
     "end mark missing"},
    {"EndMarkUnclosed", [](const Player& p) { return Replace(PlainText(p), "ZAMP{", "ZAMP"); },
     "submission cut short"},
    {"TextAfterTheEnd", [](const Player& p) { return PlainText(p) + "x"; }, "text after the end mark"},
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedSubmission : public SubmissionParse, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSubmission, IsRefusedWithItsReason) {
    Player p;
    p.best[0] = 77;
    p.awards[0] = 5;
    p.best[2] = 123;
    p.awards[2] = 9;
    std::string plain = GetParam().plain(p);
    ASSERT_NE(plain, PlainText(p)) << "the damage changed nothing";
    ParseOutcome got = Parse(Target(ScrambleAndEscape(plain)));
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSubmission, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

struct BadTarget {
    const char* name;
    std::string target;
    const char* reason;
};

void PrintTo(const BadTarget& b, std::ostream* os) {
    *os << b.name;
}

class RefusedTarget : public SubmissionParse, public ::testing::WithParamInterface<BadTarget> {};

TEST_P(RefusedTarget, IsRefusedWithItsReason) {
    Player p;
    p.best[0] = 10;
    // "@" stands for a good submission's escaped text.
    std::string target = Replace(GetParam().target, "@", EscapedSubmission(p));
    ParseOutcome got = Parse(target);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.reason, GetParam().reason);
}

const BadTarget kBadTargets[] = {
    {"OtherPath", "/scores.php?Game=0520&Score=@", "not the score exchange"},
    {"ThreeSlashes", "///Scores.php?Game=0520&Score=@", "not the score exchange"},
    {"NoQuery", "/Scores.php", "game number missing"},
    {"WrongGame", "/Scores.php?Game=0521&Score=@", "unknown game"},
    {"ShortGame", "/Scores.php?Game=520&Score=@", "unknown game"},
    {"NoGame", "/Scores.php?Score=@", "game number missing"},
    {"NoScore", "/Scores.php?Game=0520", "submission missing"},
    {"EmptyScore", "/Scores.php?Game=0520&Score=", "submission missing"},
    {"OtherParameter", "/Scores.php?Game=0520&Other=@", "submission missing"},
    {"RawAmpersandAfter", "/Scores.php?Game=0520&Score=@&x", "text after the end mark"},
    {"RawAmpersandBefore", "/Scores.php?Game=0520&Score=&@", "character the game never sends"},
    {"PercentEncoded", "/Scores.php?Game=0520&Score=%41@", "character the game never sends"},
    {"ControlCharacter", "/Scores.php?Game=0520&Score=\t@", "character the game never sends"},
    {"TooLong", "/Scores.php?Game=0520&Score=@" + std::string(1100, 'x'), "request target too long"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefusedTarget, ::testing::ValuesIn(kBadTargets),
                         [](const ::testing::TestParamInfo<BadTarget>& info) { return info.param.name; });

TEST_F(SubmissionParse, CutTextsAreNeverAccepted) {
    std::mt19937 rng(7);
    for (int n = 0; n < 200; ++n) {
        Player p = RandomPlayer(rng);
        std::string escaped = EscapedSubmission(p);
        for (std::size_t len = 0; len < escaped.size(); ++len) {
            ParseOutcome got = Parse(Target(escaped.substr(0, len)));
            ASSERT_FALSE(got.ok) << "cut at " << len << " of " << escaped.size();
            ASSERT_FALSE(got.reason.empty());
        }
    }
}

TEST_F(SubmissionParse, OneCharacterChangedIsRefusedOrReadsDifferently) {
    // The scrambler is no signature: a change inside a field may still give a valid submission, but
    // never the original one, and a change that breaks a field's form is refused.
    std::mt19937 rng(11);
    int refused = 0;
    for (int n = 0; n < 300; ++n) {
        Player p = RandomPlayer(rng);
        std::string escaped = EscapedSubmission(p);
        std::size_t at = std::uniform_int_distribution<std::size_t>(0, escaped.size() - 1)(rng);
        char was = escaped[at];
        escaped[at] = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng));
        if (escaped[at] == was) continue;
        ParseOutcome got = Parse(Target(escaped));
        if (!got.ok) {
            ++refused;
            EXPECT_FALSE(got.reason.empty());
            continue;
        }
        bool same = got.submission.identity == p.Identity() && got.submission.name == p.name;
        for (int t = 0; t < 3 && same; ++t)
            same =
                got.submission.bests[t].score == p.best[t] && got.submission.bests[t].awards == p.awards[t];
        EXPECT_FALSE(same) << "a changed text read as the original";
    }
    EXPECT_GT(refused, 150);
}

TEST(ScoresPath, BothFormsOfThePath) {
    EXPECT_TRUE(scoreserver::IsScoresPath("/Scores.php?Game=0520"));
    EXPECT_TRUE(scoreserver::IsScoresPath("//Scores.php?Game=0520"));
    EXPECT_TRUE(scoreserver::IsScoresPath("/Scores.php"));
    EXPECT_FALSE(scoreserver::IsScoresPath("/Scores.phpx?Game=0520"));
    EXPECT_FALSE(scoreserver::IsScoresPath("/"));
    EXPECT_FALSE(scoreserver::IsScoresPath("/x/Scores.php"));
}

} // namespace
