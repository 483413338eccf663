// The online score exchange of the game: the submission text, its escaping,
// the request the score server receives, and the storing of its answers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/audio.h"
#include "framework/framework.h"
#include "game/my_game.h"
#include "tests/support/windowless_game.h"
#include "game/online.h"
#include "scores/scores.h"
#include "tests/net/net_test_support.h"

namespace {

using namespace td_net_test;

// Fixes the clock at 1000 ms and the screen at 640 by 480. The saved record round-trips through
// the state field.
class WindowlessHost : public BBGame {
public:
    int Millisecs() override { return 1000; }
    int GetDeviceWidth() override { return 640; }
    int GetDeviceHeight() override { return 480; }
    // The saved record stays in memory, out of the working folder.
    String state;
    String LoadState() override { return state; }
    int SaveState(String s) override {
        state = s;
        return 0;
    }
};

// Shifts each character down by 32 and pads with 0. The submission text shows this padding as
// trailing spaces after "Tester".
void SetName(const std::string& name) {
    for (int i = 0; i < kZampNameSize; ++i)
        bb_zamp_ZAMP_Username[i] = i < static_cast<int>(name.size()) ? name[i] - 32 : 0;
}

// An answer of the server: "OnlineScores", then per game type two leading
// pieces and five places of name, score and two unread pieces.
std::string Answer() {
    // Type 1 gets one leading piece and types 2 and 3 get two. Place k of type t holds the name
    // "P<t><k>" with score 1000*t+k, so type 3, place 4 is P34 with 3004.
    std::string text = "OnlineScores";
    for (int t = 1; t <= 3; ++t) {
        text += t == 1 ? "{lead" : "{lead{lead";
        for (int k = 0; k < 5; ++k)
            text +=
                "{P" + std::to_string(t) + std::to_string(k) + "{" + std::to_string(1000 * t + k) + "{x{x";
    }
    return text;
}

class Online : public ::testing::Test {
protected:
    void SetUp() override {
        // With the URL cleared before OnCreate, a test points the game at a peer only through
        // ServerAt.
        unsetenv("TUMBLEDRIFT_SCORE_URL");
        game = td_test::CreateWindowlessGame();
        ASSERT_NE(game, nullptr);
        td_test::InstallWindowlessDevices();
        game->p_OnCreate();
    }
    void TearDown() override { unsetenv("TUMBLEDRIFT_SCORE_URL"); }

    void ServerAt(int port) {
        setenv("TUMBLEDRIFT_SCORE_URL", ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
    }
    // Completes a finished request as the network would.
    void Complete(const std::string& text, bool current = true) {
        // Builds a request that carries only a response and hands it to the game's completion
        // handler. current decides whether it is first stored as m_request, which is how the game
        // tells the current exchange from an older one.
        c_HttpRequest* r = (new c_HttpRequest)->m_new();
        r->m__response = String::FromUtf8(text.data(), static_cast<int>(text.size()));
        if (current) gc_assign(game->m_request, r);
        game->p_OnHttpRequestComplete(r);
    }
    void Update() {
        bb_input_device->p_BeginUpdate();
        game->p_OnUpdate();
        bb_input_device->p_EndUpdate();
    }

    WindowlessHost host;
    c_MyGame* game = nullptr;
};

struct EscapeCase {
    const char* text;
    const char* escaped;
};

TEST_F(Online, EscapeTable) {
    const EscapeCase cases[] = {
        {"a b&c", "a*!U!*b*!A!*c"},
        {"&\\'`\"/>#^{}<|%?+$, ",
         "*!A!**!B!**!C!**!D!**!E!**!F!**!G!**!H!**!I!**!J!**!K!**!L!**!M!**!P!**!Q!**!R!**!S!*"
         "*!T!**!U!*"},
        {"*!N!O=;:@~()[]", "*!N!O=;:@~()[]"},
        {"{{", "*!J!**!J!*"},
        {"", ""},
    };
    // Each special character becomes a marker of its own, letters and the other punctuation pass
    // unchanged, and a repeated character is replaced each time.
    for (const EscapeCase& c : cases)
        EXPECT_EQ(zamp_EscapeScore(c.text).ToUtf8(), c.escaped) << c.text;
}

TEST_F(Online, GameNumbersAreFourDigits) {
    // Numbers below 10000 are zero-padded, and larger ones keep only their last four digits, so
    // 12345 gives 2345.
    EXPECT_EQ(zamp_FourDigits(520).ToUtf8(), "0520");
    EXPECT_EQ(zamp_FourDigits(1).ToUtf8(), "0001");
    EXPECT_EQ(zamp_FourDigits(0).ToUtf8(), "0000");
    EXPECT_EQ(zamp_FourDigits(12345).ToUtf8(), "2345");
}

TEST_F(Online, SubmissionTextCarriesIdentityNameAndBests) {
    bb_zamp_ZAMP_UserIDA = 20261213;
    bb_zamp_ZAMP_UserIDB = 1234567;
    SetName("Tester");
    bb_zamp_ZAMP_Score[20] = 150;
    bb_zamp_ZAMP_Score[30] = 7;
    bb_zamp_ZAMP_Score[21] = 99; // second place is not sent
    bb_zamp_ZAMP_Score[40] = 300;
    bb_zamp_ZAMP_Score[50] = 12;
    // With argument 0 the scores 150, 7, 300 and 12 from indices 20, 30, 40 and 50 follow in that
    // order, then two zeros; index 21 is left out. With argument 3, the field after 0001 reads
    // 0003 and no scores follow.
    EXPECT_EQ(zamp_SubmissionText(0).ToUtf8(),
              "20261213001234567{Tester       {0520{0001{0000{150{7{300{12{0{0{ZAMP{");
    EXPECT_EQ(zamp_SubmissionText(3).ToUtf8(), "20261213001234567{Tester       {0520{0001{0003{ZAMP{");
}

TEST_F(Online, AnExchangeSendsTheScrambledBestsAndStoresTheAnswer) {
    PeerScript script;
    script.reply = {"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n", Answer()};
    LocalPeer peer(script);
    ServerAt(peer.port());
    SetName("Tester");
    bb_zamp_ZAMP_Score[20] = 150;
    ASSERT_EQ(bb_zamp_ZAMP_CanSend, 1);
    ASSERT_EQ(bb_zamp_ZAMP_WebQueue, 0);

    // The queue goes to 1 when a request is sent and to 2 when it is answered. CanSend stays 0
    // while the exchange is out.
    game->p_SendScores(0);
    EXPECT_EQ(bb_zamp_ZAMP_CanSend, 0);
    EXPECT_EQ(bb_zamp_ZAMP_WebQueue, 1);
    EXPECT_EQ(bb_zamp_ZAMP_WebReceived.ToUtf8(), "N/A");
    c_HttpRequest* first = game->m_request;
    ASSERT_NE(first, nullptr);
    // Only one exchange at a time.
    game->p_SendScores(0);
    EXPECT_EQ(game->m_request, first);

    ASSERT_TRUE(PumpUntil([] { return bb_zamp_ZAMP_WebQueue == 2; }));
    // The expected query is the submission text scrambled and then escaped. It must hold no space,
    // '#', '?' or '&', any of which would break the request line.
    const std::string score = zamp_EscapeScore(bb_zamp_Scramble(zamp_SubmissionText(0))).ToLatin1();
    const std::string request = peer.Request();
    EXPECT_EQ(request, "GET //Scores.php?Game=0520&Score=" + score + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(score.find_first_of(" #?&"), std::string::npos);

    EXPECT_EQ(bb_zamp_ZAMP_CanSend, 1);
    EXPECT_EQ(bb_zamp_ZAMP_WebReceived.ToUtf8(), Answer());
    EXPECT_EQ(bb_zamp_ZAMP_OnlineBoard, 1);
    for (int t = 1; t <= 3; ++t) {
        for (int k = 0; k < 5; ++k) {
            // Place k of type t lands at index 20*t+k, so type 2, place 3 is index 43 with 2003
            // and the name P23.
            EXPECT_EQ(bb_zamp_ZAMP_OnScore[20 * t + k], 1000 * t + k);
            EXPECT_EQ(bb_zamp_ZAMP_OnName[20 * t + k].ToUtf8(), "P" + std::to_string(t) + std::to_string(k));
        }
    }
    EXPECT_EQ(peer.accepted(), 1);
}

TEST_F(Online, NothingIsSentWithoutANameOrWhileNamesAreOff) {
    RefusingPort refusing;
    ServerAt(refusing.port());
    // "Name" is treated as no name: nothing is sent and CanSend stays 1.
    SetName("Name");
    game->p_SendScores(0);
    EXPECT_EQ(game->m_request, nullptr);
    EXPECT_EQ(bb_zamp_ZAMP_CanSend, 1);

    SetName("Tester");
    bb_zamp_ZAMP_AllowName = 0;
    game->p_SendScores(0);
    EXPECT_EQ(game->m_request, nullptr);
    EXPECT_EQ(bb_zamp_ZAMP_WebQueue, 0);
}

TEST_F(Online, AServerThatIsDownChangesOnlyTheWebState) {
    RefusingPort refusing;
    ServerAt(refusing.port());
    SetName("Tester");
    bb_zamp_ZAMP_OnlineBoard = 1;
    bb_zamp_ZAMP_OnScore[20] = 77;
    game->p_SendScores(0);
    ASSERT_TRUE(PumpUntil([] { return bb_zamp_ZAMP_WebQueue == 2; }));
    EXPECT_EQ(bb_zamp_ZAMP_CanSend, 1);
    // A refused exchange leaves an empty received text, and the board and scores from before stay
    // as they were.
    EXPECT_EQ(bb_zamp_ZAMP_WebReceived.ToUtf8(), "");
    EXPECT_EQ(bb_zamp_ZAMP_OnlineBoard, 1);
    EXPECT_EQ(bb_zamp_ZAMP_OnScore[20], 77);
}

struct AnswerCase {
    const char* name;
    std::string text;
    int board;                     // OnlineBoard afterwards (it starts at 7 to show "unchanged")
    int score20, score21, score64; // online scores afterwards (they start at -5)
    const char* name20;
};

TEST_F(Online, AnswersAreStoredOrIgnoredAsTheyDeserve) {
    // Missing pieces read as 0 or empty, and "12abc" reads as 12. A first piece that only begins
    // with OnlineScores sets the board to 0 but stores no scores. Anything else leaves the board
    // at 7.
    const AnswerCase cases[] = {
        {"a full table", Answer(), 1, 1000, 1001, 3004, "P10"},
        {"fewer pieces read as empty", "OnlineScores{lead{Alice{42", 1, 42, 0, 0, "Alice"},
        {"empty and odd score pieces", "OnlineScores{l{A{{x{x{B{12abc", 1, 0, 12, 0, "A"},
        {"a first piece that only begins right", "OnlineScoresX{l{A{5", 0, -5, -5, -5, "old"},
        {"not an online table", "<html>error</html>", 7, -5, -5, -5, "old"},
        {"nothing", "", 7, -5, -5, -5, "old"},
    };
    for (const AnswerCase& c : cases) {
        bb_zamp_ZAMP_OnlineBoard = 7;
        // Filling all 100 slots with markers makes any write outside the table, such as to index
        // 19, show up.
        for (int i = 0; i < 100; ++i) {
            bb_zamp_ZAMP_OnScore[i] = -5;
            bb_zamp_ZAMP_OnName[i] = "old";
        }
        // CanSend is cleared so each case can show that the answer restores it.
        bb_zamp_ZAMP_CanSend = 0;
        Complete(c.text);
        EXPECT_EQ(bb_zamp_ZAMP_CanSend, 1) << c.name;
        EXPECT_EQ(bb_zamp_ZAMP_WebQueue, 2) << c.name;
        EXPECT_EQ(bb_zamp_ZAMP_WebReceived.ToUtf8(), c.text) << c.name;
        EXPECT_EQ(bb_zamp_ZAMP_OnlineBoard, c.board) << c.name;
        EXPECT_EQ(bb_zamp_ZAMP_OnScore[20], c.score20) << c.name;
        EXPECT_EQ(bb_zamp_ZAMP_OnScore[21], c.score21) << c.name;
        EXPECT_EQ(bb_zamp_ZAMP_OnScore[64], c.score64) << c.name;
        EXPECT_EQ(bb_zamp_ZAMP_OnName[20].ToUtf8(), c.name20) << c.name;
        EXPECT_EQ(bb_zamp_ZAMP_OnScore[19], -5) << c.name << ": outside the table";
    }
}

TEST_F(Online, AnOlderRequestsAnswerIsStoredButLeavesTheWebStateAlone) {
    bb_zamp_ZAMP_WebQueue = 1;
    bb_zamp_ZAMP_WebReceived = "N/A";
    bb_zamp_ZAMP_CanSend = 0;
    // With current false, the answer still fills the board (type 2, place 0 gives 2000 at index
    // 40) and restores CanSend, but the queue and the received text are left alone.
    Complete(Answer(), false);
    EXPECT_EQ(bb_zamp_ZAMP_WebQueue, 1);
    EXPECT_EQ(bb_zamp_ZAMP_WebReceived.ToUtf8(), "N/A");
    EXPECT_EQ(bb_zamp_ZAMP_CanSend, 1);
    EXPECT_EQ(bb_zamp_ZAMP_OnScore[40], 2000);
}

struct RunCase {
    const char* name;
    int playedBefore;
    int best;
    int score;
    bool sends;
};

TEST_F(Online, FinishedRunsSendEveryFifthAndEveryNewBest) {
    RefusingPort refusing;
    ServerAt(refusing.port());
    SetName("Tester");
    const RunCase cases[] = {
        {"first run", 0, 0, 0, true},
        {"second run, no best", 1, 0, 0, false},
        {"second run, new best", 1, 10, 50, true},
        {"second run, second place", 1, 100, 50, false},
        {"sixth run", 5, 100, 0, true},
        {"eleventh run", 10, 100, 0, true},
    };
    for (const RunCase& c : cases) {
        // m_request is cleared first, so a send shows up as a new request. The first, sixth and
        // eleventh runs send, as does a score above the best, while a lower score or a second run
        // with no best does not.
        gc_assign(game->m_request, nullptr);
        bb_zamp_ZAMP_CanSend = 1;
        bb_zamp_ZAMP_GameType = 1;
        std::fill(bb_zamp_ZAMP_Score + 20, bb_zamp_ZAMP_Score + 40, 0);
        bb_zamp_ZAMP_Score[20] = c.best;
        bb_zamp_ZAMP_Set[5] = c.playedBefore;
        bb_zamp_plr[50] = static_cast<float>(c.score);
        bb_zamp_ZAMP_GameMode = 1;
        game->p_GotoMenu();
        EXPECT_EQ(game->m_request != nullptr, c.sends) << c.name;
    }
}

TEST_F(Online, ANameEntryForcesAnExchangeAndTheUpdateDeliversItsAnswer) {
    PeerScript script;
    script.reply = {"HTTP/1.0 200 OK\r\n\r\n" + Answer()};
    LocalPeer peer(script);
    ServerAt(peer.port());
    SetName("Tester");
    bb_zamp_ZAMP_Loader = 0;
    // An exchange still out does not hold back the forced one.
    bb_zamp_ZAMP_CanSend = 0;
    // A single Update consumes ForceSend and starts the exchange even with CanSend at 0.
    bb_zamp_ZAMP_ForceSend = 1;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_ForceSend, 0);
    ASSERT_NE(game->m_request, nullptr);
    EXPECT_EQ(bb_zamp_ZAMP_WebQueue, 1);
    // Up to 5000 updates a millisecond apart. The answer arrives through Update alone, and type 3,
    // place 0 lands at index 60.
    for (int i = 0; i < 5000 && bb_zamp_ZAMP_WebQueue != 2; ++i) {
        Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(bb_zamp_ZAMP_WebQueue, 2);
    EXPECT_EQ(bb_zamp_ZAMP_OnlineBoard, 1);
    EXPECT_EQ(bb_zamp_ZAMP_OnName[60].ToUtf8(), "P30");
}

} // namespace
