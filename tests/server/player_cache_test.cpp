// What a server knows of a player: when a resubmission is known to change nothing in the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/player_cache.h"

namespace {

using scoreserver::PlayerCache;
using scoreserver::Submission;
using scoreserver::TypeBest;

const std::string kId = "20261213000000042";

Submission Sent(const std::string& name, std::vector<int64_t> scores, const std::string& identity = kId) {
    Submission s;
    s.identity = identity;
    s.name = name;
    s.name.resize(13, ' ');
    for (int64_t score : scores)
        s.bests.push_back(TypeBest{score, 1});
    return s;
}

struct Case {
    const char* name;
    void (*know)(PlayerCache& cache); // what the cache learned
    Submission sent;
    bool unchanged;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

void KnowAnn(PlayerCache& cache) {
    cache.Learn(kId, Sent("Ann", {}).name, {100, 200, 0}, 1);
}

const Case kCases[] = {
    {"Unknown", [](PlayerCache&) {}, Sent("Ann", {100, 200, 0}), false},
    {"SameBests", KnowAnn, Sent("Ann", {100, 200, 0}), true},
    {"LowerBests", KnowAnn, Sent("Ann", {50, 0, 0}), true},
    {"NoBestsSameName", KnowAnn, Sent("Ann", {}), true},
    {"AHigherBest", KnowAnn, Sent("Ann", {100, 201, 0}), false},
    {"AFirstBestOnAType", KnowAnn, Sent("Ann", {100, 200, 1}), false},
    {"AnotherName", KnowAnn, Sent("Anne", {100, 200, 0}), false},
    {"AnotherPlayer", KnowAnn, Sent("Ann", {100, 200, 0}, "20261213000000043"), false},
    {"BestsRaisedButNameUnknown",
     [](PlayerCache& cache) {
         cache.Raise(kId, {100, 200, 0});
     },
     Sent("Ann", {100, 200, 0}), false},
    {"RaisedAfterLearning",
     [](PlayerCache& cache) {
         KnowAnn(cache);
         cache.Raise(kId, {300, 0, 0});
     },
     Sent("Ann", {300, 200, 0}), true},
    {"RenamedLater",
     [](PlayerCache& cache) {
         KnowAnn(cache);
         cache.Learn(kId, Sent("Bob", {}).name, {0, 0, 0}, 2);
     },
     Sent("Ann", {100, 200, 0}), false},
    {"ALaterLearningKeepsTheHigherBests",
     [](PlayerCache& cache) {
         KnowAnn(cache);
         cache.Learn(kId, Sent("Ann", {}).name, {1, 1, 1}, 2);
     },
     Sent("Ann", {100, 200, 1}), true},
    {"Cleared",
     [](PlayerCache& cache) {
         KnowAnn(cache);
         cache.Clear();
     },
     Sent("Ann", {100, 200, 0}), false},
    {"NotAnIdentity",
     [](PlayerCache& cache) {
         cache.Learn("12ab", Sent("Ann", {}).name, {100, 200, 0}, 1);
     },
     Sent("Ann", {100, 200, 0}, "12ab"), false},
};

class PlayerCacheCase : public ::testing::TestWithParam<Case> {};

TEST_P(PlayerCacheCase, KnowsWhenAResubmissionChangesNothing) {
    PlayerCache cache(100);
    GetParam().know(cache);
    EXPECT_EQ(cache.Unchanged(GetParam().sent), GetParam().unchanged);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerCacheCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(PlayerCache, StartsAgainWhenFullAndKeepsStamps) {
    PlayerCache cache(2);
    cache.Learn("1", "A", {1, 0, 0}, 5);
    cache.Learn("2", "B", {1, 0, 0}, 6);
    EXPECT_EQ(cache.Stamp("1"), 5u);
    EXPECT_EQ(cache.Size(), 2u);
    cache.Learn("3", "C", {1, 0, 0}, 7);
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.Stamp("1"), 0u) << "forgotten when the cache started again";
    EXPECT_EQ(cache.Stamp("3"), 7u);
}

} // namespace
