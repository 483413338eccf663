// The event pump's sources over many exchanges: a finished socket leaves the
// list (whatever ended its request), the pump goes on correctly when a source
// leaves during a pass, and a silent server ends the request through the
// time-out while a slow one is not cut off.
#include <gtest/gtest.h>

#include <fcntl.h>

#include "tests/net/net_test_support.h"

namespace {

using namespace td_net_test;

class Listener : public Object, public virtual c_IOnHttpRequestComplete {
public:
    int calls = 0;
    std::string text;
    int p_OnHttpRequestComplete(c_HttpRequest* request) override {
        ++calls;
        text = request->p_ResponseText().ToUtf8();
        return 0;
    }
};

std::string Url(int port) {
    return "http://127.0.0.1:" + std::to_string(port) + "/Scores.php?Game=0520";
}

int Sources() {
    return bb_asyncevent__sources->p_Length2();
}

// A shorter time-out for one test, restored afterwards.
class ShortTimeout {
public:
    explicit ShortTimeout(int ms) : saved_(c_HttpRequest::timeoutMs) { c_HttpRequest::timeoutMs = ms; }
    ~ShortTimeout() { c_HttpRequest::timeoutMs = saved_; }

private:
    int saved_;
};

// How the server ends an exchange.
struct EndingCase {
    const char* name;
    PeerScript script;
    bool refuse;      // no server: the connect is refused
    bool reopen;      // sent first to a silent server, then again to this one while in flight
    const char* text; // what the listener reads at the end
};

void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

PeerScript Script(std::vector<std::string> reply, PeerScript::End end = PeerScript::kClose) {
    PeerScript s;
    s.reply = std::move(reply);
    s.end = end;
    s.pauseMs = 5;
    return s;
}

class ExchangeEndings : public ::testing::TestWithParam<EndingCase> {};

TEST_P(ExchangeEndings, EverySocketLeavesThePumpOnceItsRequestIsDone) {
    const EndingCase& c = GetParam();
    ShortTimeout timeout(500); // a silent server ends through it
    LocalPeer peer(c.script);
    LocalPeer silent(Script({}, PeerScript::kHold));
    RefusingPort refusing;
    const int base = Sources();
    Listener* listener = new Listener;
    for (int round = 0; round < 5; ++round) {
        listener->calls = 0;
        const int port = c.refuse ? refusing.port() : c.reopen ? silent.port() : peer.port();
        c_HttpRequest* r = (new c_HttpRequest)->m_new2("GET", Url(port).c_str(), listener);
        r->p_Send();
        std::vector<c_Socket*> sockets = {r->m__sock};
        if (c.reopen) {
            ASSERT_TRUE(PumpUntil([&] { return r->m__sock->p_IsConnected(); }));
            r->p_Open("GET", Url(peer.port()).c_str(), listener);
            r->p_Send();
            sockets.push_back(r->m__sock);
        }
        ASSERT_TRUE(PumpUntil([&] { return listener->calls > 0; })) << "round " << round;
        EXPECT_EQ(listener->text, c.text) << "round " << round;
        // Sockets of earlier tests may leave meanwhile, so the count may also go below it.
        ASSERT_TRUE(PumpUntil([&] { return Sources() <= base; }))
            << Sources() - base << " sources left after round " << round;
        for (c_Socket* s : sockets)
            EXPECT_FALSE(bb_asyncevent__sources->p_Contains2(s)) << "round " << round;
        EXPECT_EQ(listener->calls, 1) << "round " << round;
    }
}

const EndingCase kEndings[] = {
    {"Answered", Script({"HTTP/1.0 200 OK\r\n\r\nOnlineScores{a"}), false, false, "OnlineScores{a"},
    {"Refused", Script({}), true, false, ""},
    {"Garbage", Script({"\x01\x02garbage\r\n\r\n"}), false, false, ""},
    {"ResetAfterTheHead", Script({"HTTP/1.0 200 OK\r\n\r\n"}, PeerScript::kReset), false, false, ""},
    {"SilentUntilTheTimeOut", Script({}, PeerScript::kHold), false, false, ""},
    {"ReopenedInFlight", Script({"HTTP/1.0 200 OK\r\n\r\nsecond"}), false, true, "second"},
};

INSTANTIATE_TEST_SUITE_P(Table, ExchangeEndings, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

// A source that removes itself, or another source, during its update.
class LeavingSource : public Object, public virtual c_IAsyncEventSource {
public:
    int updates = 0;
    c_IAsyncEventSource* removes = nullptr;
    int p_UpdateAsyncEvents() override {
        ++updates;
        if (removes) bb_asyncevent_RemoveAsyncEventSource(removes);
        return 0;
    }
};

bool Listed(c_IAsyncEventSource* s) {
    return bb_asyncevent__sources->p_Contains2(s);
}

TEST(EventSources, ASourceLeavingDuringThePumpSkipsNoOther) {
    LeavingSource* a = new LeavingSource;
    LeavingSource* b = new LeavingSource;
    LeavingSource* c = new LeavingSource;
    for (LeavingSource* s : {a, b, c})
        bb_asyncevent_AddAsyncEventSource(s);
    a->removes = a; // leaves: b moves into its place and must still run in this pass
    Pump();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(c->updates, 1);
    EXPECT_FALSE(Listed(a));
    EXPECT_TRUE(Listed(b) && Listed(c));
    EXPECT_EQ(bb_asyncevent__current, nullptr);

    b->removes = c; // a later source leaves before its turn: it is not run
    Pump();
    EXPECT_EQ(b->updates, 2);
    EXPECT_EQ(c->updates, 1);
    EXPECT_FALSE(Listed(c));
    b->removes = b;
    Pump();
    EXPECT_FALSE(Listed(b));
    // A source that left may be added again.
    bb_asyncevent_AddAsyncEventSource(a);
    Pump();
    EXPECT_EQ(a->updates, 2);
    EXPECT_FALSE(Listed(a));
}

TEST(TimeOut, ASlowButSteadyServerIsNotCutOff) {
    ShortTimeout timeout(300);
    PeerScript script;
    const std::string answer = "HTTP/1.0 200 OK\r\n\r\nOnlineScores{slow";
    for (char ch : answer)
        script.reply.push_back(std::string(1, ch));
    script.pauseMs = 25; // far longer in all than the time-out, never silent for as long
    LocalPeer peer(script);
    Listener* listener = new Listener;
    c_HttpRequest* r = (new c_HttpRequest)->m_new2("GET", Url(peer.port()).c_str(), listener);
    r->p_Send();
    ASSERT_TRUE(PumpUntil([&] { return listener->calls > 0; }));
    EXPECT_EQ(listener->text, "OnlineScores{slow");
    EXPECT_EQ(r->m__status, 200);
}

TEST(TimeOut, AServerThatStopsInsideTheBodyEndsWithWhatArrived) {
    ShortTimeout timeout(300);
    LocalPeer peer(Script({"HTTP/1.0 200 OK\r\n\r\npart"}, PeerScript::kHold));
    Listener* listener = new Listener;
    c_HttpRequest* r = (new c_HttpRequest)->m_new2("GET", Url(peer.port()).c_str(), listener);
    r->p_Send();
    ASSERT_TRUE(PumpUntil([&] { return listener->calls > 0; }));
    EXPECT_EQ(listener->text, "part");
    EXPECT_FALSE(r->m__sock->p_IsOpen());
}

TEST(TimeOut, AConnectThatIsNeverAnsweredFails) {
    ShortTimeout timeout(300);
    // A listener whose backlog is full and that never accepts: the system
    // drops further connection requests, so a connect waits for an answer.
    int port = 0;
    int fd = BoundLoopbackSocket(&port);
    ASSERT_EQ(listen(fd, 0), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        int f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        connect(f, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        fillers.push_back(f);
    }
    Listener* listener = new Listener;
    c_HttpRequest* r = (new c_HttpRequest)->m_new2("GET", Url(port).c_str(), listener);
    r->p_Send();
    const bool done = PumpUntil([&] { return listener->calls > 0; });
    for (int f : fillers)
        close(f);
    close(fd);
    ASSERT_TRUE(done);
    EXPECT_EQ(listener->text, "");
    EXPECT_EQ(r->m__status, -1);
}

} // namespace
