// The answers built from the boards: the online table's layout as the game reads it, and the names
// made safe for the game, the page and JSON; the per-address rate limit.
#include <gtest/gtest.h>

#include "server/answers.h"
#include "server/rate_limiter.h"
#include "tests/server/answer_pieces.h"

namespace {

using scoreserver::BoardEntry;
using scoreserver::Boards;
using server_test::Pieces;

// Seven entries on Easy, more than the five places the online table holds, with scores 700 down to
// 100 and awards equal to the index; Normal stays empty and Hard has a single entry.
Boards SevenOnEasy() {
    Boards boards(3);
    for (int k = 0; k < 7; ++k)
        boards[0].push_back(BoardEntry{"P" + std::to_string(k), 700 - 100 * k, k});
    boards[2].push_back(BoardEntry{"Solo", 5, 1});
    return boards;
}

// Splitting at "{" gives the "OnlineScores" head, then 22 pieces per game type, and a last empty
// piece after the final separator. Each type's places start at its block's offset 2 and take four
// pieces each: name, score, awards, place. For example, Easy's fifth place (k = 4) is p[18] "P4",
// p[19] "300", p[20] "4", p[21] "5". An empty place reads as name "" and score "0".
TEST(OnlineTable, TwentyTwoPiecesPerGameTypeFiveBestPlaces) {
    std::vector<std::string> p = Pieces(scoreserver::OnlineTable(SevenOnEasy()));
    ASSERT_EQ(p.size(), 3u * 22 + 1);
    EXPECT_EQ(p[0], "OnlineScores");
    EXPECT_EQ(p.back(), "");
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(p[2 + 4 * k], "P" + std::to_string(k));
        EXPECT_EQ(p[3 + 4 * k], std::to_string(700 - 100 * k));
        EXPECT_EQ(p[4 + 4 * k], std::to_string(k));     // awards
        EXPECT_EQ(p[5 + 4 * k], std::to_string(k + 1)); // place
    }
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(p[22 + 2 + 4 * k], "");
        EXPECT_EQ(p[22 + 3 + 4 * k], "0");
    }
    // Hard's block starts at 44; p[50] is the name of its second place, which is empty because
    // only Solo was recorded.
    EXPECT_EQ(p[44 + 2], "Solo");
    EXPECT_EQ(p[44 + 3], "5");
    EXPECT_EQ(p[44 + 6], "");
}

// The "{" becomes "(" so it cannot split the answer. The two bytes of the accented letter and the
// newline each become "?", and "~" is kept. The count staying at 67 shows no extra piece was made.
TEST(OnlineTable, NamesKeepToPrintableAsciiWithoutTheSeparator) {
    Boards boards(3);
    boards[1].push_back(BoardEntry{"a{b\xc3\xa9\n~", 9, 0});
    std::vector<std::string> p = Pieces(scoreserver::OnlineTable(boards));
    ASSERT_EQ(p.size(), 67u);
    EXPECT_EQ(p[22 + 2], "a(b???~");
}

// With no boards at all, the table still has every game type's 22 pieces, each place read as empty
// with score 0.
TEST(OnlineTable, FewerBoardsThanGameTypesReadAsEmpty) {
    std::vector<std::string> p = Pieces(scoreserver::OnlineTable(Boards{}));
    ASSERT_EQ(p.size(), 67u);
    EXPECT_EQ(p[2], "");
    EXPECT_EQ(p[3], "0");
}

// Of the 25 entries, only N0 to N19 appear, with their trailing spaces trimmed in the cell. Markup
// characters and both quote kinds are turned into entities. The empty third board is titled Hard
// and says there are no scores.
TEST(LeaderboardHtml, TwentyPlacesEscapedNamesAndEmptyBoards) {
    Boards boards(3);
    for (int k = 0; k < 25; ++k)
        boards[0].push_back(BoardEntry{"N" + std::to_string(k) + "   ", 1000 - k, 0});
    boards[1].push_back(BoardEntry{"<script>&'\"", 3, 0});
    std::string page = scoreserver::LeaderboardHtml(boards);
    EXPECT_NE(page.find("<td class=\"name\">N19</td>"), std::string::npos);
    EXPECT_EQ(page.find(">N20<"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;&amp;&#39;&quot;"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("<h2>Hard</h2>\n<p class=\"empty\">No scores yet.</p>"), std::string::npos);
}

// The play link is added only by the WithGame variant. The padded name is trimmed in both
// variants.
TEST(LeaderboardHtml, LinksToTheGameOnlyWhenItIsServed) {
    Boards boards(3);
    boards[0].push_back(BoardEntry{"Feather Flap ", 5, 0});
    const std::string link = "<a href=\"/play/\">";
    EXPECT_EQ(scoreserver::LeaderboardHtml(boards).find(link), std::string::npos);
    std::string with = scoreserver::LeaderboardHtmlWithGame(boards);
    EXPECT_NE(with.find(link), std::string::npos);
    EXPECT_NE(with.find("<td class=\"name\">Feather Flap</td>"), std::string::npos);
}

TEST(LeaderboardJson, EscapesQuotesBackslashesControlsAndMarkup) {
    Boards boards(3);
    boards[2].push_back(BoardEntry{"q\"b\\s\x01<&>  ", 42, 7});
    EXPECT_EQ(
        scoreserver::LeaderboardJson(boards),
        "{\"boards\":[{\"difficulty\":\"Easy\",\"entries\":[]},{\"difficulty\":\"Normal\",\"entries\":[]},"
        "{\"difficulty\":\"Hard\",\"entries\":[{\"place\":1,\"name\":\"q\\\"b\\\\s?\\u003c\\u0026\\u003e\","
        "\"score\":42,\"awards\":7}]}]}\n");
}

using Clock = scoreserver::RateLimiter::Clock;

// At 2 tokens a second, 400 ms refills 0.8 of a token, which is not enough for a request, while
// 500 ms refills exactly one. Sixty seconds would refill 120 tokens, but the bucket stops at the
// burst of 4.
TEST(RateLimiter, BurstThenRefillPerAddress) {
    scoreserver::RateLimiter limiter(2, 4); // 2 a second, bursts of 4
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(limiter.Allow("10.0.0.1", t0)) << i;
    EXPECT_FALSE(limiter.Allow("10.0.0.1", t0));
    EXPECT_TRUE(limiter.Allow("10.0.0.2", t0)) << "another address has its own bucket";
    EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + std::chrono::milliseconds(400)));
    EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + std::chrono::milliseconds(500)));
    EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + std::chrono::milliseconds(500)));
    // A long pause refills up to the burst only.
    Clock::time_point later = t0 + std::chrono::seconds(60);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(limiter.Allow("10.0.0.1", later)) << i;
    EXPECT_FALSE(limiter.Allow("10.0.0.1", later));
}

// A rate and burst of zero let any number of requests through at the same instant.
TEST(RateLimiter, ZeroMeansNoLimit) {
    scoreserver::RateLimiter limiter(0, 0);
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(limiter.Allow("10.0.0.1", t0));
}

// A thousand new addresses arrive each second for ten seconds. a9999 first came at t0 + 9 s;
// asking again at that same instant finds its one-token bucket still spent, so its entry outlived
// the pruning of idle addresses.
TEST(RateLimiter, ManyAddressesAreForgottenOnceIdle) {
    scoreserver::RateLimiter limiter(1, 1);
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(limiter.Allow("a" + std::to_string(i), t0 + std::chrono::seconds(i / 1000)));
    // An address seen in the last second is still limited after the pruning.
    EXPECT_FALSE(limiter.Allow("a9999", t0 + std::chrono::seconds(9)));
}

} // namespace
