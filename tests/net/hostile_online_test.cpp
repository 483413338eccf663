// The game's own score exchange against a hostile score server on this
// machine: whatever the server does, the updates go on while the exchange is
// out, the exchange ends, the stored online table is only ever replaced by
// what the answer really held, and the next exchange, once the server has
// recovered, stores the table it sends.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/framework.h"
#include "game/my_game.h"
#include "game/online.h"
#include "scores/scores.h"
#include "tests/net/hostile_server.h"
#include "tests/net/net_test_support.h"
#include "tests/support/windowless_game.h"

namespace {

using namespace td_net_test;

class Host : public BBGame {
public:
    int Millisecs() override { return 1000; }
    int GetDeviceWidth() override { return 640; }
    int GetDeviceHeight() override { return 480; }
    String LoadState() override { return String(); }
    int SaveState(String) override { return 0; }
};

// What the online table holds after the hostile exchange.
enum class Kept {
    kOld,    // the table from before: the answer held none
    kServed, // the server's table: it arrived whole before the trouble
    kPrefix, // whatever part of the table arrived before the reset
};

struct HostileCase {
    Hostility how;
    Kept kept;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << HostilityName(c.how);
}

class HostileOnline : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override {
        savedTimeout = c_HttpRequest::timeoutMs;
        c_HttpRequest::timeoutMs = 1000; // the silent server is given up on after this
        game = td_test::CreateWindowlessGame();
        ASSERT_NE(game, nullptr);
        td_test::InstallWindowlessDevices();
        game->p_OnCreate();
        bb_zamp_ZAMP_Loader = 0;
        const std::string name = "Tester";
        for (int i = 0; i < kZampNameSize; ++i)
            bb_zamp_ZAMP_Username[i] = i < static_cast<int>(name.size()) ? name[i] - 32 : 0;
    }
    void TearDown() override {
        c_HttpRequest::timeoutMs = savedTimeout;
        unsetenv("TUMBLEDRIFT_SCORE_URL");
    }

    void Update() {
        bb_input_device->p_BeginUpdate();
        game->p_OnUpdate();
        bb_input_device->p_EndUpdate();
    }
    // Sends the scores and runs updates until the exchange has ended; the
    // number of updates that ran while it was out, or -1 if it never ended.
    int Exchange() {
        game->p_SendScores(0);
        EXPECT_EQ(bb_zamp_ZAMP_WebQueue, 1);
        int inFlight = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (bb_zamp_ZAMP_CanSend != 1) {
            if (std::chrono::steady_clock::now() > until) return -1;
            Update();
            inFlight += bb_zamp_ZAMP_WebQueue == 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return inFlight;
    }

    Host host;
    c_MyGame* game = nullptr;
    int savedTimeout = 0;
};

TEST_P(HostileOnline, TheGamePlaysOnAndTheNextExchangeStoresTheTable) {
    const HostileCase& c = GetParam();
    HostileServer server(c.how, 1, "Good", 1000);
    setenv("TUMBLEDRIFT_SCORE_URL", server.url().c_str(), 1);
    game->p_ManageOnline(String(OnlineTable("Old", 500).c_str()));

    const int inFlight = Exchange();
    ASSERT_GE(inFlight, 0) << "the exchange never ended";
    EXPECT_GT(inFlight, 0) << "an update waited for the network";
    EXPECT_EQ(bb_zamp_ZAMP_WebQueue, 2);
    const std::string received = bb_zamp_ZAMP_WebReceived.ToUtf8();
    EXPECT_LE(received.size(), static_cast<size_t>(c_HttpRequest::kMaxBodyBytes));
    switch (c.kept) {
    case Kept::kOld:
        EXPECT_EQ(received, "");
        EXPECT_EQ(bb_zamp_ZAMP_OnName[20].ToUtf8(), "Old10");
        EXPECT_EQ(bb_zamp_ZAMP_OnScore[64], 1504);
        break;
    case Kept::kServed:
        EXPECT_EQ(received.compare(0, server.table().size(), server.table()), 0);
        EXPECT_EQ(bb_zamp_ZAMP_OnName[20].ToUtf8(), "Good10");
        EXPECT_EQ(bb_zamp_ZAMP_OnScore[64], 3004);
        break;
    case Kept::kPrefix:
        EXPECT_EQ(server.table().compare(0, received.size(), received), 0) << received;
        break;
    }

    // The server has recovered: the next exchange is answered and stored.
    ASSERT_GE(Exchange(), 0);
    EXPECT_EQ(server.answered(), 1);
    EXPECT_EQ(bb_zamp_ZAMP_WebReceived.ToUtf8(), server.table());
    EXPECT_EQ(bb_zamp_ZAMP_OnlineBoard, 1);
    EXPECT_EQ(bb_zamp_ZAMP_OnName[20].ToUtf8(), "Good10");
    EXPECT_EQ(bb_zamp_ZAMP_OnScore[20], 1000);
    EXPECT_EQ(bb_zamp_ZAMP_OnName[64].ToUtf8(), "Good34");
    EXPECT_EQ(bb_zamp_ZAMP_OnScore[64], 3004);
    EXPECT_EQ(server.requests(), 2);
}

const HostileCase kCases[] = {
    {Hostility::kGarbage, Kept::kOld},     {Hostility::kEndlessHead, Kept::kOld},
    {Hostility::kHugeBody, Kept::kServed}, {Hostility::kResetInBody, Kept::kPrefix},
    {Hostility::kSilent, Kept::kOld},      {Hostility::kByteByByte, Kept::kServed},
};

INSTANTIATE_TEST_SUITE_P(Server, HostileOnline, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(HostilityName(info.param.how));
                         });

} // namespace
