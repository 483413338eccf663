// The score server's reading of a request target (path, game number, escape
// marks, scrambler and every field of the submission) on any bytes.
//
// Properties: an accepted submission has a 17-digit identity, a 13-character
// name and, in mode 0, one best score and award count per game type inside
// the limits. The game's own code, given what was accepted, sends a target
// that the server reads back to the same submission.
#include "fuzz/fuzz_support.h"

#include <string_view>

#include "server/submission.h"
#include "tests/server/game_submission.h"

using namespace td_fuzz;

namespace {

bool Same(const scoreserver::Submission& a, const scoreserver::Submission& b) {
    if (a.identity != b.identity || a.name != b.name || a.version != b.version || a.mode != b.mode ||
        a.bests.size() != b.bests.size())
        return false;
    for (size_t i = 0; i < a.bests.size(); ++i)
        if (a.bests[i].score != b.bests[i].score || a.bests[i].awards != b.bests[i].awards) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartCollector();
    static bool ready = (server_test::StartScrambler(), true);
    (void)ready;
    const scoreserver::SubmissionLimits limits;
    std::string_view target(reinterpret_cast<const char*>(data), size);
    scoreserver::IsScoresPath(target);
    scoreserver::ParseOutcome outcome = scoreserver::ParseSubmissionTarget(target, limits);
    if (!outcome.ok) {
        TD_FUZZ_CHECK(!outcome.reason.empty());
        return 0;
    }
    const scoreserver::Submission& s = outcome.submission;
    TD_FUZZ_CHECK(s.identity.size() == 17 && s.identity.find_first_not_of("0123456789") == std::string::npos);
    TD_FUZZ_CHECK(s.name.size() == static_cast<size_t>(kZampNameLength));
    if (s.mode == 0) TD_FUZZ_CHECK(s.bests.size() == static_cast<size_t>(kZampGameTypes));
    for (const scoreserver::TypeBest& b : s.bests)
        TD_FUZZ_CHECK(b.score >= 0 && b.score < limits.score_cap && b.awards >= 0 && b.awards < limits.score_cap);

    if (s.version == bb_zamp_ZAMP_GameVersion && s.mode == 0) {
        server_test::Player p;
        p.id_a = std::stoi(s.identity.substr(0, 8));
        p.id_b = std::stoi(s.identity.substr(8));
        p.name = s.name;
        for (int t = 0; t < kZampGameTypes; ++t) {
            p.best[t] = static_cast<int>(s.bests[t].score);
            p.awards[t] = static_cast<int>(s.bests[t].awards);
        }
        scoreserver::ParseOutcome again =
            scoreserver::ParseSubmissionTarget(server_test::Target(server_test::EscapedSubmission(p)), limits);
        TD_FUZZ_CHECK(again.ok && Same(again.submission, s));
    }
    CollectAll();
    return 0;
}
