// The real game against a hostile score server on this machine. A name
// entered with real key presses sends the first exchange, which the server
// answers with garbage, a head that never ends, 100 MiB, a reset inside the
// body, silence, or one byte at a time. The game must go on taking keys and
// saving while that runs, and a second name entry must reach the server,
// recovered by then, and get its table; the game then ends cleanly.
#include "tests/support/game_test.h"
#include "tests/support/record_field.h"

#include <chrono>
#include <string>

#include "tests/net/hostile_server.h"

using td_net_test::HostileServer;
using td_net_test::Hostility;
using td_test::GameProcess;
using td_test::GameTest;
using td_test::RecordField;

namespace {

class HostileServerE2E : public GameTest, public ::testing::WithParamInterface<Hostility> {
protected:
    // Held long enough to span an update even when the machine is busy.
    void Press(const char* keysym) { PressKey(keysym, 400); }

    // From the front page: the name item, its first letter one up, finished. The game saves the
    // record and sends an exchange. Up then Down lands on the name item from either of the first two.
    void StepTheNameOnce() {
        Press("Up");
        Press("Down");
        Press("z");
        WaitFrames(300);
        Press("Up");
        Press("Return");
    }

    // Waits up to 10 s for the saved name's first letter; "" if it never came.
    std::string SavedFirstLetter(char expected) {
        const std::string want = std::to_string(expected - 32);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string got;
        while (std::chrono::steady_clock::now() < deadline) {
            got = RecordField(game().ReadWorkFile(".tambrostate"), 203);
            if (got == want) break;
            WaitFrames(100);
        }
        return got;
    }
};

TEST_P(HostileServerE2E, TheGamePlaysOnAndTheNextExchangeReachesTheRecoveredServer) {
    HostileServer server(GetParam(), 1);
    GameProcess::Options options;
    options.env.push_back({"TUMBLEDRIFT_SCORE_URL", server.url()});
    StartAtFrontPage(options);

    // The fresh name "Name" becomes "Oame": saved, and sent to the hostile server.
    StepTheNameOnce();
    EXPECT_EQ(SavedFirstLetter('O'), std::to_string('O' - 32));
    ASSERT_TRUE(server.WaitForRequests(1)) << "the first exchange never reached the server";
    // Let the hostile answer do its worst (a silent server keeps the exchange out for good).
    if (GetParam() != Hostility::kSilent) {
        EXPECT_TRUE(server.WaitForHostileDone(1, 30000));
    }
    WaitFrames(500);
    ASSERT_TRUE(game().Running()) << game().Stdout();

    // Keys still work and the record is saved again: the updates went on.
    StepTheNameOnce();
    EXPECT_EQ(SavedFirstLetter('P'), std::to_string('P' - 32));
    // The forced exchange of the finished name reaches the recovered server and is answered.
    EXPECT_TRUE(server.WaitForRequests(2));
    EXPECT_TRUE(server.WaitForAnswered(1));
    WaitFrames(300);
    ASSERT_TRUE(game().Running()) << game().Stdout();

    x().SendCloseRequest(window());
    ASSERT_TRUE(game().WaitForExit(20000));
    EXPECT_EQ(game().ExitCode(), 0) << game().Stdout() << game().Stderr();
}

INSTANTIATE_TEST_SUITE_P(Server, HostileServerE2E,
                         ::testing::Values(Hostility::kGarbage, Hostility::kEndlessHead, Hostility::kHugeBody,
                                           Hostility::kResetInBody, Hostility::kSilent,
                                           Hostility::kByteByByte),
                         [](const ::testing::TestParamInfo<Hostility>& info) {
                             return std::string(td_net_test::HostilityName(info.param));
                         });

} // namespace
