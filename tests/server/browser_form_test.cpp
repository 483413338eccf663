// The browser form of a submission: what the web client's encoder makes of any raw target, the
// server's reader gives back byte for byte, and the game's own submissions read the same either way;
// damaged or hand-made forms are refused with a reason.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "net/browser_form.h"
#include "server/browser_form.h"
#include "server/submission.h"
#include "tests/server/game_submission.h"

namespace {

using namespace server_test;
using scoreserver::BrowserFormOutcome;
using scoreserver::DecodeBrowserForm;

// The largest target length the default submission limits allow, used as the decoder's bound.
constexpr std::size_t kLimit = scoreserver::SubmissionLimits{}.max_target_length;

// What a browser's fetch sends unchanged in a query: the unreserved bytes and "%" escapes.
bool BrowserLeavesAlone(const std::string& form) {
    // The form must begin with the browser form's path and "?". After that, only plain bytes and
    // "%" may appear.
    const std::string prefix = std::string(kBrowserFormPath) + "?";
    if (form.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < form.size(); ++i)
        if (!IsBrowserFormPlain(static_cast<unsigned char>(form[i])) && form[i] != '%') return false;
    return true;
}

// Unreserved letters, digits and "-._~" pass unchanged. Every other byte, NUL and 0xFF included,
// becomes "%" and two upper-case hex digits.
TEST(BrowserFormEncoder, KnownForms) {
    EXPECT_EQ(BrowserFormTarget("//Scores.php?Game=0520&Score=a*!U!*b"),
              "/submit?%2F%2FScores.php%3FGame%3D0520%26Score%3Da%2A%21U%21%2Ab");
    EXPECT_EQ(BrowserFormTarget("Az09-._~"), "/submit?Az09-._~");
    EXPECT_EQ(BrowserFormTarget(std::string("# \"'%+\0\xff", 8)), "/submit?%23%20%22%27%25%2B%00%FF");
}

// A target holding each of the 256 byte values once must survive encoding and decoding unchanged,
// and only in characters a browser leaves alone.
TEST(BrowserFormRoundTrip, EveryByteValueComesBack) {
    std::string raw = "//Scores.php?";
    for (int c = 0; c < 256; ++c)
        raw += static_cast<char>(c);
    const std::string form = BrowserFormTarget(raw);
    EXPECT_TRUE(BrowserLeavesAlone(form)) << form;
    BrowserFormOutcome got = DecodeBrowserForm(form, kLimit);
    ASSERT_TRUE(got.ok) << got.reason;
    EXPECT_EQ(got.target, raw);
}

// Fixed seed 19: 2000 random targets of up to 600 extra bytes, alternating between one and two
// leading slashes.
TEST(BrowserFormRoundTrip, RandomBytesComeBack) {
    std::mt19937 rng(19);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 600);
    for (int n = 0; n < 2000; ++n) {
        std::string raw = n % 2 ? "//Scores.php?" : "/Scores.php?";
        for (int i = length(rng); i > 0; --i)
            raw += static_cast<char>(byte(rng));
        const std::string form = BrowserFormTarget(raw);
        BrowserFormOutcome got = DecodeBrowserForm(form, kLimit);
        ASSERT_TRUE(got.ok) << got.reason;
        ASSERT_EQ(got.target, raw);
        ASSERT_TRUE(BrowserLeavesAlone(form)) << form;
    }
}

// The game's own submissions, every name character included, read to the same submission whether they
// came raw or through the browser form.
TEST(BrowserFormRoundTrip, GameSubmissionsReadTheSameBothWays) {
    StartScrambler();
    const scoreserver::SubmissionLimits limits;
    std::mt19937 rng(520);
    for (int n = 0; n < 2000; ++n) {
        Player p = RandomPlayer(rng);
        // The player's escaped submission is made into a target, alternating the second argument
        // to Target between iterations.
        const std::string raw = Target(EscapedSubmission(p), n % 2 == 0);
        BrowserFormOutcome got = DecodeBrowserForm(BrowserFormTarget(raw), limits.max_target_length);
        ASSERT_TRUE(got.ok) << got.reason;
        ASSERT_EQ(got.target, raw);
        scoreserver::ParseOutcome direct = scoreserver::ParseSubmissionTarget(raw, limits);
        // Both readings must succeed and give back the player's identity and exact name.
        scoreserver::ParseOutcome decoded = scoreserver::ParseSubmissionTarget(got.target, limits);
        ASSERT_TRUE(direct.ok) << direct.reason;
        ASSERT_TRUE(decoded.ok) << decoded.reason;
        EXPECT_EQ(decoded.submission.identity, p.Identity());
        EXPECT_EQ(decoded.submission.name, p.name);
    }
}

// A damaged form, the test name it is reported under, and the exact reason expected.
struct MalformedCase {
    const char* label;
    std::string form;
    const char* reason;
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.label;
}

class BrowserFormMalformed : public ::testing::TestWithParam<MalformedCase> {};

// A refused form must carry its reason and leave the target empty.
TEST_P(BrowserFormMalformed, IsRefusedWithItsReason) {
    BrowserFormOutcome got = DecodeBrowserForm(GetParam().form, kLimit);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.reason, GetParam().reason);
    EXPECT_TRUE(got.target.empty()) << "a refused form leaves no target";
}

// A well-formed encoding that cases extend with a bad tail.
const std::string kGood = BrowserFormTarget("//Scores.php?Game=0520&Score=x");

// The path must be exactly "/submit" followed by a non-empty query. Each "%" needs two hex digits
// after it. Raw "&", "+", space, "/" and high bytes are refused. The decoded target must be a
// score submission: "/scores.json" is not one, and neither is a doubly encoded form, which decodes
// to "/submit?...". A decoded target of kLimit + 13 bytes is over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserFormMalformed,
    ::testing::Values(
        MalformedCase{"OtherPath", "/submitx?%2FScores.php", "not the browser form's path"},
        MalformedCase{"PathWithSlash", "/submit/?%2FScores.php", "not the browser form's path"},
        MalformedCase{"NoQuery", "/submit", "browser form without a target"},
        MalformedCase{"EmptyQuery", "/submit?", "browser form without a target"},
        MalformedCase{"PercentAtEnd", kGood + "%", "malformed percent escape in the browser form"},
        MalformedCase{"OneHexDigit", kGood + "%4", "malformed percent escape in the browser form"},
        MalformedCase{"NotHexHigh", kGood + "%G1", "malformed percent escape in the browser form"},
        MalformedCase{"NotHexLow", kGood + "%1g", "malformed percent escape in the browser form"},
        MalformedCase{"SignedEscape", kGood + "%-1", "malformed percent escape in the browser form"},
        MalformedCase{"RawAmpersand", "/submit?%2FScores.php%3FGame%3D0520&Score%3Dx",
                      "unencoded character in the browser form"},
        MalformedCase{"RawPlus", kGood + "+", "unencoded character in the browser form"},
        MalformedCase{"RawSpace", kGood + " ", "unencoded character in the browser form"},
        MalformedCase{"RawSlash", "/submit?//Scores.php", "unencoded character in the browser form"},
        MalformedCase{"RawHighByte", kGood + "\xc3\xa9", "unencoded character in the browser form"},
        MalformedCase{"NotASubmission", BrowserFormTarget("/scores.json"),
                      "browser form does not hold a score submission"},
        MalformedCase{"SubmitInsideSubmit", BrowserFormTarget(BrowserFormTarget("//Scores.php?Game=0520")),
                      "browser form does not hold a score submission"},
        MalformedCase{"DecodesTooLong", BrowserFormTarget("//Scores.php?" + std::string(kLimit, 'a')),
                      "request target too long"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.label); });

// Lower-case hex digits are accepted, and so are escapes of bytes that needed none, such as "%2e"
// for "." and "%30" for "0".
TEST(BrowserFormReader, AcceptsLowerCaseHexAndNeedlessEscapes) {
    BrowserFormOutcome got = DecodeBrowserForm("/submit?%2f%2FScores%2ephp%3fGame%3D%30520", kLimit);
    ASSERT_TRUE(got.ok) << got.reason;
    EXPECT_EQ(got.target, "//Scores.php?Game=0520");
}

// A decoded target of exactly kLimit bytes is still read. The DecodesTooLong case covers the other
// side of the limit.
TEST(BrowserFormReader, TargetOfExactlyTheLimitIsRead) {
    std::string raw = "//Scores.php?";
    raw += std::string(kLimit - raw.size(), 'a');
    BrowserFormOutcome got = DecodeBrowserForm(BrowserFormTarget(raw), kLimit);
    ASSERT_TRUE(got.ok) << got.reason;
    EXPECT_EQ(got.target, raw);
}

} // namespace
