// A PostgreSQL batch before it reaches the database: a player sent several times is merged as the
// submissions written one after the other would leave the row, and names travel intact whatever
// characters they hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/pg_batch.h"

namespace {

using scoreserver::Submission;
using scoreserver::TypeBest;

// Builds a submission from the parts the tests vary; each brace pair in bests reads as {score,
// awards}, as the expected strings from Shown confirm.
Submission Sent(const std::string& identity, const std::string& name, std::vector<TypeBest> bests) {
    Submission s;
    s.identity = identity;
    s.name = name;
    s.bests = std::move(bests);
    return s;
}

// "identity name score/awards score/awards ..." per merged player.
std::vector<std::string> Shown(const std::vector<Submission>& merged) {
    // A player with no bests shows only identity and name, as "20 B" in the first case.
    std::vector<std::string> lines;
    for (const Submission& s : merged) {
        std::string line = s.identity + " " + s.name;
        for (const TypeBest& b : s.bests)
            line += " " + std::to_string(b.score) + "/" + std::to_string(b.awards);
        lines.push_back(line);
    }
    return lines;
}

struct MergeCase {
    const char* label;
    std::vector<Submission> batch; // in arrival order
    // Expected lines in Shown's form, ordered by identity rather than arrival: the first case
    // sends 30, 10, 20 and expects 10, 20, 30.
    std::vector<std::string> merged;
};

// GoogleTest calls this to print a parameter in failure messages, so only the label appears
// instead of a byte dump of the whole case.
void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.label;
}

class MergedByPlayerTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergedByPlayerTest, LeavesWhatWritingThemInTurnWould) {
    // The pointers refer into the parameter GoogleTest holds for the whole test, because
    // MergedByPlayer takes the batch as pointers.
    std::vector<const Submission*> batch;
    for (const Submission& s : GetParam().batch)
        batch.push_back(&s);
    EXPECT_EQ(Shown(scoreserver::MergedByPlayer(batch)), GetParam().merged);
}

// Second case, per type: 100/1 beats the later 90/9, 60/6 beats 0/0 and 50/5 beats 40/4, and the
// last name wins. In the last case C's single best 3/9 loses to 4/1. The lambda makes each label
// the test name's suffix.
INSTANTIATE_TEST_SUITE_P(
    Batches, MergedByPlayerTest,
    ::testing::Values(MergeCase{"DistinctPlayersInIdentityOrder",
                                {Sent("30", "C", {{5, 1}}), Sent("10", "A", {{7, 2}}), Sent("20", "B", {})},
                                {"10 A 7/2", "20 B", "30 C 5/1"}},
                      MergeCase{"LastNameAndHighestScorePerType",
                                {Sent("10", "Old", {{100, 1}, {0, 0}, {40, 4}}),
                                 Sent("10", "New", {{90, 9}, {60, 6}, {50, 5}})},
                                {"10 New 100/1 60/6 50/5"}},
                      MergeCase{"AnEqualScoreLaterKeepsTheFirstAwards",
                                {Sent("10", "A", {{100, 1}}), Sent("10", "A", {{100, 8}})},
                                {"10 A 100/1"}},
                      MergeCase{"ARenameWithoutScoresKeepsTheScores",
                                {Sent("10", "A", {{100, 1}, {2, 2}, {3, 3}}), Sent("10", "B", {})},
                                {"10 B 100/1 2/2 3/3"}},
                      MergeCase{"ScoresAfterANameOnlySubmission",
                                {Sent("10", "A", {}), Sent("10", "B", {{4, 1}, {5, 1}, {6, 1}}),
                                 Sent("10", "C", {{3, 9}})},
                                {"10 C 4/1 5/1 6/1"}}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return info.param.label; });

// A "NULL" item still comes out quoted, so it stays a string, and commas or braces inside quotes
// need no escaping.
TEST(TextArrayLiteral, QuotesEveryItemAndEscapesQuotesAndBackslashes) {
    EXPECT_EQ(scoreserver::TextArrayLiteral({}), "{}");
    EXPECT_EQ(scoreserver::TextArrayLiteral({"NULL", "a b", "x,y}", "q\"\\"}),
              R"({"NULL","a b","x,y}","q\"\\"})");
}

TEST(BatchParameters, EachBestNamesItsPlayersPositionInTheBatch) {
    const std::vector<Submission> players = {Sent("10", "A", {{7, 1}, {0, 0}, {9, 3}}), Sent("20", "B", {}),
                                             Sent("30", "C", {{5, 2}})};
    const scoreserver::PgBatchParameters p = scoreserver::BatchParameters(players);
    EXPECT_EQ(p.identities, R"({"10","20","30"})");
    EXPECT_EQ(p.names, R"({"A","B","C"})");
    // One entry per best, giving its player's 1-based position; B has no bests, so it adds
    // nothing.
    EXPECT_EQ(p.owners, "{1,1,1,3}");
    // Each best's 1-based place within its own player's list: A's three give 1,2,3 and C's one
    // gives 1.
    EXPECT_EQ(p.game_types, "{1,2,3,1}");
    EXPECT_EQ(p.scores, "{7,0,9,5}");
    EXPECT_EQ(p.awards, "{1,0,3,2}");
}

} // namespace
