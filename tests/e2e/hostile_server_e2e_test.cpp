// The real game against a hostile score server on this machine. A name
// entered with real key presses sends the first exchange, which the server
// answers with garbage, a head that never ends, 100 MiB, a reset inside the
// body, silence, or one byte at a time. The game must go on taking keys and
// saving while that runs, and a second name entry must reach the server,
// recovered by then, and get its table; the game then ends cleanly.
#include "tests/support/game_test.h"
#include "tests/support/record_field.h"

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
    void Press(const char* keysym) { PressKey(keysym); }

    // From the front page: the name item, its first letter one up, finished. The game saves the
    // record and sends an exchange. Up then Down lands on the name item from either of the first two.
    // The saved name's first letter once the game reports the save; "" if it never came.
    std::string StepTheNameOnce() {
        Press("Up");
        Press("Down");
        if (!PressAndWaitFor("z", "screen name")) return "";
        Press("Up");
        if (!PressAndWaitFor("Return", "save done")) return "";
        return RecordField(game().ReadWorkFile(".tambrostate"), 203);
    }
};

TEST_P(HostileServerE2E, TheGamePlaysOnAndTheNextExchangeReachesTheRecoveredServer) {
    HostileServer server(GetParam(), 1);
    GameProcess::Options options;
    options.env.push_back({"TUMBLEDRIFT_SCORE_URL", server.url()});
    ASSERT_NO_FATAL_FAILURE(StartAtFrontPage(options));

    // The fresh name "Name" becomes "Oame": saved, and sent to the hostile server.
    EXPECT_EQ(StepTheNameOnce(), std::to_string('O' - 32));
    ASSERT_TRUE(server.WaitForRequests(1, td_test::kGiveUpMs))
        << "the first exchange never reached the server";
    // Let the hostile answer do its worst (a silent server keeps the exchange out for good).
    if (GetParam() != Hostility::kSilent) {
        EXPECT_TRUE(server.WaitForHostileDone(1, td_test::kGiveUpMs));
    }
    // The updates go on meanwhile.
    ASSERT_TRUE(WaitUpdates(30)) << "the game stopped updating";
    ASSERT_TRUE(game().Running()) << game().Stdout();

    // Keys still work and the record is saved again.
    EXPECT_EQ(StepTheNameOnce(), std::to_string('P' - 32));
    // The forced exchange of the finished name reaches the recovered server and is answered.
    EXPECT_TRUE(server.WaitForRequests(2, td_test::kGiveUpMs));
    EXPECT_TRUE(server.WaitForAnswered(1, td_test::kGiveUpMs));
    ASSERT_TRUE(WaitUpdates(18)) << "the game stopped updating after the answer";
    ASSERT_TRUE(game().Running()) << game().Stdout();

    x().SendCloseRequest(window());
    ASSERT_TRUE(game().WaitForExit(td_test::kGiveUpMs));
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
