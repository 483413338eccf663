// The real game and a score server on this machine: the first exchange at
// start-up, and a game whose server is down that plays on.
#include <gtest/gtest.h>

#include "framework/framework.h"
#include "game/my_game.h"
#include "scores/scores.h"
#include "tests/net/local_peer.h"
#include "tests/support/game_test.h"

namespace {

using td_net_test::LocalPeer;
using td_net_test::PeerScript;
using td_net_test::RefusingPort;
using td_test::GameProcess;
using td_test::GameTest;

// A saved record whose player has a name (a nameless player sends nothing).
std::string RecordWithName(const std::string& name) {
    static BBGame host; // the record module reads its defaults through the host's state
    bbInit();
    bb_zamp_ZAMP_GameNum = 520;
    bb_zamp_ZAMP_Set[6] = 520;
    for (int i = 0; i < kZampNameSize; ++i)
        bb_zamp_ZAMP_Username[i] = i < static_cast<int>(name.size()) ? name[i] - 32 : 0;
    bb_zamp_ZAMP_UserIDA = 20261213;
    bb_zamp_ZAMP_UserIDB = 4242;
    bb_zamp_ZAMP_Score[20] = 345;
    return zamp_RecordText().ToUtf8();
}

GameProcess::Options WithServer(const std::string& url, const std::string& state) {
    GameProcess::Options options;
    options.env.push_back({"TUMBLEDRIFT_SCORE_URL", url});
    options.writeState = true;
    options.state = state;
    return options;
}

TEST_F(GameTest, TheFirstExchangeReachesTheServerAtStartUp) {
    PeerScript script;
    script.reply = {"HTTP/1.0 200 OK\r\n\r\nOnlineScores{l{Ada{900{x{x"};
    LocalPeer peer(script);
    ASSERT_TRUE(
        StartGame(WithServer("http://127.0.0.1:" + std::to_string(peer.port()), RecordWithName("Tester"))));
    const std::string request = peer.Request(td_test::kGiveUpMs);
    EXPECT_EQ(request.rfind("GET //Scores.php?Game=0520&Score=", 0), 0u) << request;
    EXPECT_NE(request.find(" HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"), std::string::npos) << request;
    // The game takes the answer and goes on updating.
    ASSERT_TRUE(WaitForEvent("online answered 200", 0));
    ASSERT_TRUE(WaitUpdates(30));
    ASSERT_TRUE(game().Running());
    x().SendCloseRequest(window());
    ASSERT_TRUE(game().WaitForExit(td_test::kGiveUpMs));
    EXPECT_EQ(game().ExitCode(), 0);
    EXPECT_EQ(peer.accepted(), 1) << "one exchange at start-up, nothing retried";
}

TEST_F(GameTest, AGameWhoseServerIsDownPlaysOn) {
    RefusingPort refusing;
    ASSERT_TRUE(StartGame(
        WithServer("http://127.0.0.1:" + std::to_string(refusing.port()), RecordWithName("Tester"))));
    // The refused exchange ends, and the game goes on to its menu and takes keys.
    ASSERT_TRUE(WaitForEvent("online answered", 0));
    ASSERT_TRUE(WaitForEvent("screen front", 0));
    ASSERT_TRUE(game().Running());
    x().Focus(window());
    PressKey("Down");
    PressKey("Up");
    ASSERT_TRUE(game().Running());
    x().SendCloseRequest(window());
    ASSERT_TRUE(game().WaitForExit(td_test::kGiveUpMs));
    EXPECT_EQ(game().ExitCode(), 0);
}

} // namespace
