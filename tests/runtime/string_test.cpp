// String queries and derived strings, with their sharing rules.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/runtime.h"
#include "tests/runtime/string_printer.h"

namespace {

// Pieces turns each element of the Array into UTF-8 text, so split results compare against, and
// print as, plain std::string vectors.
std::vector<std::string> Pieces(const Array<String>& a) {
    std::vector<std::string> out;
    for (const String& s : a)
        out.push_back(s.ToUtf8());
    return out;
}

// Identity is compared with the address of the shared static String::nullRep. Every way of
// producing an empty string lands on it, including a Slice whose term, 1, lies before its from, 2.
TEST(StringBasics, EmptyStringsShareTheStaticRepresentation) {
    EXPECT_EQ(String().Identity(), &String::nullRep);
    EXPECT_EQ(String("").Identity(), &String::nullRep);
    EXPECT_EQ(String(static_cast<const Char*>(nullptr), 0).Identity(), &String::nullRep);
    EXPECT_EQ(String(static_cast<const char*>(nullptr)).Identity(), &String::nullRep);
    EXPECT_EQ(String("abc").Slice(2, 1).Identity(), &String::nullRep);
}

// RefCount counts the Strings holding one representation. Two copies in the inner scope raise it
// from 1 to 3, and leaving the scope destroys b and c and brings it back to 1.
TEST(StringBasics, CopiesShareAndCountTheRepresentation) {
    String a("hello");
    EXPECT_EQ(a.RefCount(), 1);
    {
        String b = a;
        EXPECT_EQ(b.Identity(), a.Identity());
        EXPECT_EQ(a.RefCount(), 2);
        String c;
        c = b;
        EXPECT_EQ(a.RefCount(), 3);
        // Self-assignment must leave both the text and the count unchanged. The checks below
        // expect "hello" and a count of 3.
        c = c; // self-assignment keeps the text alive
        EXPECT_EQ(c, String("hello"));
        EXPECT_EQ(a.RefCount(), 3);
    }
    EXPECT_EQ(a.RefCount(), 1);
}

// Each char is taken as one Latin-1 unit, so '\xE9' becomes unit 0xE9 even where char is signed.
// wchar_t values are copied unit for unit, so 0x20AC stays 0x20AC.
TEST(StringBasics, ConstructionFromBytesWideAndNumbers) {
    const char bytes[] = {'a', '\xE9', 'b'};
    String latin(bytes, 3);
    ASSERT_EQ(latin.Length(), 3);
    EXPECT_EQ(latin[1], 0xE9);
    const wchar_t wide[] = {L'x', 0x20AC};
    String w(wide, 2);
    EXPECT_EQ(w[1], 0x20AC);
    EXPECT_EQ(String::FromChar(0x263A)[0], 0x263A);
    EXPECT_EQ(String::FromChar(65), String("A"));
}

struct IntTextCase {
    int value;
    const char* text;
};
class StringFromInt : public testing::TestWithParam<IntTextCase> {};
// The table includes INT_MIN, "-2147483648", whose magnitude does not fit in an int, next to
// INT_MAX.
TEST_P(StringFromInt, FormatsLikePercentI) {
    EXPECT_EQ(String(GetParam().value), String(GetParam().text));
}
INSTANTIATE_TEST_SUITE_P(Table, StringFromInt,
                         testing::Values(IntTextCase{0, "0"}, IntTextCase{7, "7"}, IntTextCase{-42, "-42"},
                                         IntTextCase{INT_MAX, "2147483647"},
                                         IntTextCase{INT_MIN, "-2147483648"}));

// Comparison is by code unit with no case folding. A proper prefix orders first ("ab" before
// "abc"), but the first differing unit decides before length does ("b" after "abc").
TEST(StringBasics, EqualityAndOrder) {
    EXPECT_EQ(String("abc"), String("abc"));
    EXPECT_NE(String("abc"), String("abd"));
    EXPECT_NE(String("abc"), String("ab"));
    EXPECT_NE(String("a"), String("A")); // no case folding
    EXPECT_LT(String("ab").Compare(String("abc")), 0);
    EXPECT_GT(String("b").Compare(String("abc")), 0);
    EXPECT_EQ(String("x").Compare(String("x")), 0);
}

// Joining with an empty operand hands back the other operand's representation itself. Only two
// non-empty sides produce a fresh one.
TEST(StringConcat, SharesTheNonEmptySide) {
    String a("abc");
    String e;
    EXPECT_EQ((a + e).Identity(), a.Identity());
    EXPECT_EQ((e + a).Identity(), a.Identity());
    String both = a + String("def");
    EXPECT_EQ(both, String("abcdef"));
    EXPECT_NE(both.Identity(), a.Identity());
    EXPECT_EQ(String("n=") + String(5), String("n=5"));
}

struct SliceCase {
    const char* text;
    int from;
    int term; // INT_MIN: the one-argument form
    const char* expected;
};
class StringSlice : public testing::TestWithParam<SliceCase> {};
TEST_P(StringSlice, ClampsBounds) {
    const SliceCase& c = GetParam();
    String s(c.text);
    // term equal to INT_MIN picks Slice(from); any other value calls the two-argument form.
    String r = c.term == INT_MIN ? s.Slice(c.from) : s.Slice(c.from, c.term);
    EXPECT_EQ(r, String(c.expected));
}
// Each negative bound has the length added once, then is clamped. For "abcdef": from -3 becomes 3,
// giving "def"; term -1 becomes 5, so 2..5 gives "cde". From -100 becomes -94 and is clamped to 0.
// Term -100 becomes -94, and since it stays below from the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, StringSlice,
    testing::Values(SliceCase{"abcdef", -3, INT_MIN, "def"}, // negative from counts from the end
                    SliceCase{"abcdef", 2, -1, "cde"},       // negative term counts from the end
                    SliceCase{"abcdef", 4, 2, ""},           // term before from
                    SliceCase{"abcdef", 0, 100, "abcdef"},   // term clamped
                    SliceCase{"abcdef", -100, 2, "ab"},      // from clamped to 0
                    SliceCase{"abcdef", 10, 20, ""},         // from clamped to the length
                    SliceCase{"abcdef", 1, -100, ""},        // term stays negative
                    SliceCase{"abcdef", 2, 2, ""},           // empty range
                    SliceCase{"abcdef", 5, INT_MIN, "f"},    // one-argument form
                    SliceCase{"", 0, 5, ""}));

// A slice covering the whole text, whether by clamping (0, 100) or by a negative start (-6 becomes
// 0), returns the same representation. A proper sub-range gets a fresh one.
TEST(StringSliceSharing, WholeStringSharesOtherwiseFresh) {
    String s("abcdef");
    EXPECT_EQ(s.Slice(0, 100).Identity(), s.Identity());
    EXPECT_EQ(s.Slice(-6).Identity(), s.Identity());
    EXPECT_NE(s.Slice(1).Identity(), s.Identity());
}

struct FindCase {
    const char* text;
    const char* what;
    int start;
    int find;
    int findLast;
};
class StringFind : public testing::TestWithParam<FindCase> {};
// Contains is checked to agree with Find from 0 for every row, so the two cannot drift apart.
TEST_P(StringFind, FindsFirstAndLast) {
    const FindCase& c = GetParam();
    String s(c.text);
    EXPECT_EQ(s.Find(String(c.what), c.start), c.find);
    EXPECT_EQ(s.FindLast(String(c.what)), c.findLast);
    EXPECT_EQ(s.Contains(String(c.what)), s.Find(String(c.what), 0) >= 0);
}
// A negative start searches from 0, and a start beyond where the needle fits gives -1. Matches may
// overlap while searching: "aa" in "aaa" is found last at 1. An empty needle is found at the start
// when the start is within the length (1 in "abc"), at -1 past it (4), and last at the length (3).
INSTANTIATE_TEST_SUITE_P(Table, StringFind,
                         testing::Values(FindCase{"abcabc", "bc", 0, 1, 4}, FindCase{"abcabc", "bc", 2, 4, 4},
                                         FindCase{"abcabc", "bc", -5, 1, 4}, // negative start from 0
                                         FindCase{"abcabc", "bc", 5, -1, 4},
                                         FindCase{"abcabc", "x", 0, -1, -1},
                                         FindCase{"abc", "abcd", 0, -1, -1}, FindCase{"aaa", "aa", 0, 0, 1},
                                         FindCase{"abc", "", 1, 1, 3}, FindCase{"abc", "", 4, -1, 3},
                                         FindCase{"", "a", 0, -1, -1}));

struct AffixCase {
    const char* text;
    const char* affix;
    bool starts;
    bool ends;
};
class StringAffix : public testing::TestWithParam<AffixCase> {};
TEST_P(StringAffix, StartsAndEndsWith) {
    const AffixCase& c = GetParam();
    EXPECT_EQ(String(c.text).StartsWith(String(c.affix)), c.starts);
    EXPECT_EQ(String(c.text).EndsWith(String(c.affix)), c.ends);
}
// An empty affix counts as both a prefix and a suffix, even of an empty text. An affix longer than
// the text matches neither end.
INSTANTIATE_TEST_SUITE_P(Table, StringAffix,
                         testing::Values(AffixCase{"hello.wav", "hello", true, false},
                                         AffixCase{"hello.wav", ".wav", false, true},
                                         AffixCase{"hello", "", true, true}, AffixCase{"", "", true, true},
                                         AffixCase{"ab", "abc", false, false},
                                         AffixCase{"abab", "ab", true, true}));

struct SplitCase {
    const char* text;
    const char* sep;
    std::vector<std::string> pieces;
};
class StringSplit : public testing::TestWithParam<SplitCase> {};
TEST_P(StringSplit, GivesPiecesBetweenSeparators) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(Pieces(String(c.text).Split(String(c.sep))), c.pieces);
}
// n separators give n+1 pieces, so a separator at either end yields an empty piece and an empty
// text yields one empty piece. An empty separator cuts the text into single units. Matches are
// taken left to right without overlap: "aaa" by "aa" matches at 0 and leaves "a", giving {"",
// "a"}.
INSTANTIATE_TEST_SUITE_P(Table, StringSplit,
                         testing::Values(SplitCase{"a,,b", ",", {"a", "", "b"}},
                                         SplitCase{",", ",", {"", ""}}, SplitCase{"", ",", {""}},
                                         SplitCase{"abc", "", {"a", "b", "c"}},
                                         SplitCase{"a::b::c", "::", {"a", "b", "c"}},
                                         SplitCase{"aaa", "aa", {"", "a"}}, // occurrences do not overlap
                                         SplitCase{"abc", "x", {"abc"}},
                                         SplitCase{"x=1|", "|", {"x=1", ""}}));

// With no separator found, the single element is the source's own representation. Splitting an
// empty text by an empty separator gives the shared empty Array representation, checked through
// the rep field.
TEST(StringSplitSharing, EdgeResults) {
    String s("abc");
    Array<String> one = s.Split(String(","));
    ASSERT_EQ(one.Length(), 1);
    EXPECT_EQ(one[0].Identity(), s.Identity());
    EXPECT_EQ(String().Split(String()).rep, &Array<String>::nullRep);
}

// An empty array joins to the shared empty string, and a one-element array returns that element's
// representation unchanged. Three elements get two separators, so three empty elements give "--"
// with "-", and the shared empty string with an empty separator.
TEST(StringJoin, JoinsWithSeparatorAndShares) {
    String sep(", ");
    Array<String> none;
    EXPECT_EQ(sep.Join(none).Identity(), &String::nullRep);

    String only("only");
    Array<String> one(1);
    one[0] = only;
    EXPECT_EQ(sep.Join(one).Identity(), only.Identity());

    Array<String> three = String("a|b|c").Split(String("|"));
    EXPECT_EQ(sep.Join(three), String("a, b, c"));
    EXPECT_EQ(String().Join(three), String("abc"));

    Array<String> empties(3);
    EXPECT_EQ(String().Join(empties).Identity(), &String::nullRep);
    EXPECT_EQ(String("-").Join(empties), String("--"));
}

struct ReplaceCase {
    const char* text;
    const char* find;
    const char* with;
    const char* expected;
};
class StringReplace : public testing::TestWithParam<ReplaceCase> {};
TEST_P(StringReplace, ReplacesEveryOccurrence) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(String(c.text).Replace(String(c.find), String(c.with)), String(c.expected));
}
// Matches are replaced left to right without overlap, and the replacement text is not searched
// again. So "aaa" gives "ba", and "abc" with "c" replaced by "cc" gives "abcc" rather than growing
// further.
INSTANTIATE_TEST_SUITE_P(
    Table, StringReplace,
    testing::Values(ReplaceCase{"a b c", " ", "%20", "a%20b%20c"}, ReplaceCase{"aaaa", "aa", "b", "bb"},
                    ReplaceCase{"aaa", "aa", "b", "ba"}, ReplaceCase{"abab", "ab", "", ""},
                    ReplaceCase{"xaby", "ab", "", "xy"}, ReplaceCase{"abc", "c", "cc", "abcc"},
                    ReplaceCase{"", "a", "b", ""}));

// When nothing matches, the original representation comes back. A result that ends up empty is the
// shared empty representation.
TEST(StringReplaceSharing, NoMatchReturnsTheSameRepresentation) {
    String s("nothing here");
    EXPECT_EQ(s.Replace(String("zz"), String("y")).Identity(), s.Identity());
    EXPECT_EQ(String("abab").Replace(String("ab"), String("")).Identity(), &String::nullRep);
}

struct TrimCase {
    const char* text;
    const char* expected;
};
class StringTrim : public testing::TestWithParam<TrimCase> {};
TEST_P(StringTrim, DropsUnitsUpToSpace) {
    EXPECT_EQ(String(GetParam().text).Trim(), String(GetParam().expected));
}
// Every unit up to and including space (0x20) is dropped from both ends, so controls such as \x01
// and \x1f go too. '!' (0x21) is the first unit kept.
INSTANTIATE_TEST_SUITE_P(Table, StringTrim,
                         testing::Values(TrimCase{"  a b  ", "a b"}, TrimCase{"\t\r\nx\x01", "x"},
                                         TrimCase{" \x1f ", ""}, TrimCase{"", ""}, TrimCase{"ab", "ab"},
                                         TrimCase{"!a!", "!a!"}));

// Trim returns the same representation when it drops nothing, and the shared empty one when it
// drops everything.
TEST(StringTrimSharing, UntouchedSharesAllBlankIsEmpty) {
    String s("keep");
    EXPECT_EQ(s.Trim().Identity(), s.Identity());
    EXPECT_EQ(String("   ").Trim().Identity(), &String::nullRep);
}

// Only letters change case; digits, spaces and punctuation pass through. When no unit changes, the
// source representation is returned.
TEST(StringCase, MapsAndSharesWhenUnchanged) {
    EXPECT_EQ(String("Hello, World 1").ToLower(), String("hello, world 1"));
    EXPECT_EQ(String("Hello, World 1").ToUpper(), String("HELLO, WORLD 1"));
    String lower("already lower");
    EXPECT_EQ(lower.ToLower().Identity(), lower.Identity());
    String upper("UPPER 42");
    EXPECT_EQ(upper.ToUpper().Identity(), upper.Identity());
}

struct ToIntCase {
    std::string text;
    int value;
};
class StringToInt : public testing::TestWithParam<ToIntCase> {};
TEST_P(StringToInt, ReadsLikeAtoi) {
    EXPECT_EQ(String(GetParam().text.c_str()).ToInt(), GetParam().value);
}
// Leading whitespace and one sign are skipped, then digits are read up to the first non-digit. A
// space after the sign ("- 5") therefore gives 0. In the long rows, 62 zeros plus "12" keep only
// "1" within the 63 units, and 61 zeros plus "42" fill the 63 exactly.
INSTANTIATE_TEST_SUITE_P(Table, StringToInt,
                         testing::Values(ToIntCase{" -42x", -42}, ToIntCase{"x42", 0}, ToIntCase{"12ab", 12},
                                         ToIntCase{"+7", 7}, ToIntCase{"", 0}, ToIntCase{"\t\n 9", 9},
                                         ToIntCase{"- 5", 0},
                                         // Only the first 63 units count: 62 zeros then "12" reads as 1.
                                         ToIntCase{std::string(62, '0') + "12", 1},
                                         // A 70-digit text: the seven digits past the 63rd are ignored.
                                         ToIntCase{std::string(61, '0') + "42" + std::string(7, '9'), 42}));

// Each unit is narrowed to its low byte before parsing: 0x0131 becomes 0x31 and '5' stays '5', so
// the text reads as 15.
TEST(StringToIntUnits, UsesOnlyTheLowEightBits) {
    const Char units[] = {0x0131, '5'}; // 0x31 is '1'
    EXPECT_EQ(String(units, 2).ToInt(), 15);
}

// The surrogate pair 0xD83D 0xDE00 comes out as two three-byte sequences, one for each unit, not
// as one four-byte sequence. ToLatin1 keeps the low byte of each unit: 0x20AC gives 0xAC, 0xD83D
// gives 0x3D and 0xDE00 gives 0x00.
TEST(StringUtf8, EncodesEachUnitOnItsOwn) {
    const Char units[] = {'A', 0xE9, 0x20AC, 0xD83D, 0xDE00};
    std::string utf8 = String(units, 5).ToUtf8();
    EXPECT_EQ(utf8, std::string("A\xC3\xA9\xE2\x82\xAC\xED\xA0\xBD\xED\xB8\x80"));
    EXPECT_EQ(String(units, 5).ToLatin1(), std::string("A\xE9\xAC\x3D\x00", 5));
}

struct Utf8Case {
    std::string bytes;
    std::vector<Char> units;
};
class StringFromUtf8 : public testing::TestWithParam<Utf8Case> {};
TEST_P(StringFromUtf8, DecodesOrFallsBackToLatin1) {
    const Utf8Case& c = GetParam();
    String s = String::FromUtf8(c.bytes.data(), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(std::vector<Char>(s.Data(), s.Data() + s.Length()), c.units);
}
// Sequences of up to three bytes are decoded without checks for overlong forms or surrogates. If
// any sequence fails (cut off at the end, a bad following byte, a stray continuation byte, or a
// four-byte lead), the whole input is read as Latin-1, one unit per byte.
INSTANTIATE_TEST_SUITE_P(Table, StringFromUtf8,
                         testing::Values(Utf8Case{"Az", {'A', 'z'}}, Utf8Case{"\xC3\xA9", {0xE9}},
                                         Utf8Case{"\xE2\x82\xAC", {0x20AC}},
                                         Utf8Case{"\xC0\x80", {0x0000}},     // overlong accepted as it comes
                                         Utf8Case{"\xED\xA0\x80", {0xD800}}, // encoded surrogate accepted
                                         Utf8Case{"a\xC3", {'a', 0xC3}},     // cut off at the end
                                         Utf8Case{"\xF0\x9F\x98\x80",
                                                  {0xF0, 0x9F, 0x98, 0x80}}, // four-byte lead
                                         Utf8Case{"\xC3(", {0xC3, '('}},     // bad following byte
                                         Utf8Case{"\x80", {0x80}},           // stray continuation byte
                                         Utf8Case{"", {}}));

} // namespace
