// Sockets and asynchronous operations against a peer on this machine: what
// completes, with what, and when (only inside the event pump).
#include <gtest/gtest.h>

#include <fcntl.h>

#include "tests/net/net_test_support.h"

namespace {

using namespace td_net_test;

// Each test gets a fresh recorder, handed to every asynchronous call as the completion target;
// tests read its log by kind and by order of delivery.
class Sockets : public ::testing::Test {
protected:
    Recorder* recorder = new Recorder;

    // A new stream socket connected to 127.0.0.1:port.
    c_Socket* Connected(int port) {
        // Connects and pumps until the single connect completion arrives, then clears the log so a
        // test's own operations start at index 0.
        c_Socket* s = (new c_Socket)->m_new("stream");
        s->p_ConnectAsync("127.0.0.1", port, recorder);
        EXPECT_TRUE(PumpUntil([&] { return recorder->Count("connect") == 1; }));
        EXPECT_TRUE(s->p_IsConnected());
        recorder->log.clear();
        return s;
    }
};

TEST_F(Sockets, ConnectSendAndReceiveThroughAPeer) {
    PeerScript script;
    script.reply = {"hello"};
    LocalPeer peer(script);

    c_Socket* s = (new c_Socket)->m_new("stream");
    EXPECT_TRUE(s->p_IsOpen());
    EXPECT_FALSE(s->p_IsConnected());
    EXPECT_FALSE(s->p_IsListening());
    // Completions only arrive inside the pump, so the test pumps until the log has an entry.
    s->p_ConnectAsync("127.0.0.1", peer.port(), recorder);
    ASSERT_TRUE(PumpUntil([&] { return !recorder->log.empty(); }));
    EXPECT_TRUE(recorder->log[0].connected);
    EXPECT_TRUE(s->p_IsConnected());
    EXPECT_TRUE(s->p_IsOpen());

    const std::string request = "PING\r\n\r\n";
    c_DataBuffer* out = BufferWith("xx" + request);
    c_DataBuffer* in = (new c_DataBuffer)->m_new(64);
    // The send starts at offset 2 of "xx" plus the request, so only the request's bytes reach the
    // peer; the receive writes from offset 3 and reports that offset back.
    s->p_SendAsync(out, 2, static_cast<int>(request.size()), recorder);
    s->p_ReceiveAsync(in, 3, 60, recorder);
    ASSERT_TRUE(PumpUntil([&] { return recorder->Count("send") == 1 && recorder->Count("receive") == 1; }));
    EXPECT_EQ(peer.Request(), request);
    for (const Completion& c : recorder->log) {
        if (c.kind == "connect") continue;
        if (c.kind == "send") {
            EXPECT_EQ(c.offset, 2);
            EXPECT_EQ(c.count, static_cast<int>(request.size()));
        } else {
            EXPECT_EQ(c.offset, 3);
            EXPECT_EQ(c.bytes, "hello");
        }
    }
    // Then the peer's close reads as a count of 0.
    s->p_ReceiveAsync(in, 0, 64, recorder);
    ASSERT_TRUE(PumpUntil([&] { return recorder->Count("receive") == 2; }));
    EXPECT_EQ(recorder->log.back().count, 0);
    EXPECT_TRUE(s->p_IsConnected()) << "the end of the connection changes no flag";
}

// WaitUntil does not pump: an idle read queue only shows the worker finished the connect, not that
// it was delivered.
TEST_F(Sockets, CompletionsArriveOnlyInsideThePump) {
    PeerScript script;
    script.end = PeerScript::kHold;
    LocalPeer peer(script);
    c_Socket* s = (new c_Socket)->m_new("stream");
    s->p_ConnectAsync("127.0.0.1", peer.port(), recorder);
    // The worker finishes the connect; nothing is delivered until the pump runs.
    ASSERT_TRUE(WaitUntil([&] { return s->m__rqueue->p_Idle(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(recorder->log.empty());
    EXPECT_FALSE(s->p_IsConnected());
    // The first pump delivers the connect and sets the connected flag; the second shows the same
    // completion is not delivered again.
    Pump();
    ASSERT_EQ(recorder->log.size(), 1u);
    EXPECT_TRUE(s->p_IsConnected());
    Pump();
    EXPECT_EQ(recorder->log.size(), 1u) << "each completion is delivered once";
}

TEST_F(Sockets, ReadQueueIsDeliveredFirstWithinOnePump) {
    PeerScript script;
    script.reply = {"answer"};
    script.end = PeerScript::kHold;
    LocalPeer peer(script);
    c_Socket* s = Connected(peer.port());

    c_DataBuffer* in = (new c_DataBuffer)->m_new(64);
    s->p_SendAsync(BufferWith("Q\r\n\r\n"), 0, 5, recorder);
    s->p_ReceiveAsync(in, 0, 64, recorder);
    // Both run on their own workers: the receive ends when the peer has read the send.
    ASSERT_TRUE(WaitUntil([&] { return s->m__rqueue->p_Idle() && s->m__wqueue->p_Idle(); }));
    Pump();
    ASSERT_EQ(recorder->log.size(), 2u);
    EXPECT_EQ(recorder->log[0].kind, "receive");
    EXPECT_EQ(recorder->log[0].bytes, "answer");
    EXPECT_EQ(recorder->log[1].kind, "send");
    EXPECT_EQ(recorder->log[1].count, 5);
}

// Twenty sends with offsets 0 to 9 twice; entry i of the log having offset i % 10 shows
// completions come out in the order they were queued.
TEST_F(Sockets, CompletionsFollowQueueOrder) {
    PeerScript script;
    script.end = PeerScript::kHold;
    script.readRequest = false;
    LocalPeer peer(script);
    c_Socket* s = Connected(peer.port());
    for (int i = 0; i < 20; ++i)
        s->p_SendAsync(BufferWith("0123456789"), i % 10, 1, recorder);
    ASSERT_TRUE(PumpUntil([&] { return recorder->Count("send") == 20; }));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(recorder->log[i].offset, i % 10);
}

TEST_F(Sockets, TransfersBeforeTheConnectHasCompletedAreIgnored) {
    PeerScript script;
    script.reply = {"data"};
    LocalPeer peer(script);
    c_Socket* s = (new c_Socket)->m_new("stream");
    c_DataBuffer* in = (new c_DataBuffer)->m_new(16);
    s->p_ReceiveAsync(in, 0, 16, recorder);
    s->p_SendAsync(BufferWith("x"), 0, 1, recorder);
    // A put counter of 0 shows nothing was queued for the receive and send made before any
    // connect.
    EXPECT_EQ(s->m__rqueue->m__put.load(), 0);
    EXPECT_EQ(s->m__wqueue->m__put.load(), 0);

    s->p_ConnectAsync("127.0.0.1", peer.port(), recorder);
    // A second connect while the first is out is queued too; a connect on a connected socket is not.
    ASSERT_TRUE(PumpUntil([&] { return recorder->Count("connect") == 1; }));
    s->p_ConnectAsync("127.0.0.1", peer.port(), recorder);
    // After fifty pumps there is still one connect, so the second connect was dropped, and the
    // receive and send made before connecting never ran.
    for (int i = 0; i < 50; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(recorder->Count("connect"), 1);
    EXPECT_EQ(recorder->Count("receive"), 0);
    EXPECT_EQ(recorder->Count("send"), 0);
}

// One way for the peer to end, with the receive count it should produce.
struct EndCase {
    const char* name;
    PeerScript::End end;
    int count;
};

TEST_F(Sockets, PeerCloseReadsAsZeroAndResetAsMinusOne) {
    const EndCase cases[] = {{"close", PeerScript::kClose, 0}, {"reset", PeerScript::kReset, -1}};
    for (const EndCase& c : cases) {
        PeerScript script;
        script.readRequest = false;
        script.end = c.end;
        LocalPeer peer(script);
        c_Socket* s = Connected(peer.port());
        c_DataBuffer* in = (new c_DataBuffer)->m_new(16);
        s->p_ReceiveAsync(in, 0, 16, recorder);
        ASSERT_TRUE(PumpUntil([&] { return recorder->Count("receive") == 1; })) << c.name;
        EXPECT_EQ(recorder->log[0].count, c.count) << c.name;
        // Sending to a peer that has gone ends in an error count (once the peer's
        // system has refused the first bytes), not in a signal that ends the game.
        int last = 0;
        // Up to fifty sends, 10 ms apart, until one completes with -1; earlier sends may still
        // report success while the gone peer's system has not yet refused the bytes.
        for (int i = 0; i < 50 && last != -1; ++i) {
            s->p_SendAsync(BufferWith("abc"), 0, 3, recorder);
            ASSERT_TRUE(PumpUntil([&] { return recorder->Count("send") == i + 1; })) << c.name;
            last = recorder->log.back().count;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(last, -1) << c.name;
    }
}

struct FailCase {
    const char* name;
    const char* host;
};

// The refused case targets RefusingPort; the rest target a real listener, and its accepted count
// of 0 shows none of them reached it. A failed connect reports false but leaves the socket open.
TEST_F(Sockets, FailedConnectsReportFalse) {
    PeerScript script;
    script.readRequest = false;
    LocalPeer listening(script);
    RefusingPort refusing;
    const FailCase cases[] = {
        {"connection refused", "127.0.0.1"},
        {"name that does not resolve", "nosuchhost.invalid"},
        {"empty host", ""},
        // The address "any" never reaches a server on this machine.
        {"the address any", "0.0.0.0"},
        {"host text longer than 1023", nullptr},
    };
    for (const FailCase& c : cases) {
        recorder->log.clear();
        // 1100 characters exceeds the 1023 the case name gives as the limit for host text.
        String host = c.host ? String(c.host) : String(std::string(1100, 'a').c_str());
        int port = std::string(c.name) == "connection refused" ? refusing.port() : listening.port();
        c_Socket* s = (new c_Socket)->m_new("stream");
        s->p_ConnectAsync(host, port, recorder);
        ASSERT_TRUE(PumpUntil([&] { return recorder->Count("connect") == 1; })) << c.name;
        EXPECT_FALSE(recorder->log[0].connected) << c.name;
        EXPECT_FALSE(s->p_IsConnected()) << c.name;
        EXPECT_TRUE(s->p_IsOpen()) << c.name;
    }
    EXPECT_EQ(listening.accepted(), 0);
}

TEST_F(Sockets, AddressLookup) {
    BBSocketAddress a;
    setsockaddr(&a, "localhost", 8520);
    EXPECT_EQ(a.addr.sin_family, AF_INET);
    EXPECT_EQ(ntohs(a.addr.sin_port), 8520);
    EXPECT_EQ(ntohl(a.addr.sin_addr.s_addr), 0x7F000001u);
    setsockaddr(&a, "nosuchhost.invalid", 80);
    EXPECT_EQ(a.addr.sin_addr.s_addr, htonl(INADDR_ANY));
    EXPECT_EQ(ntohs(a.addr.sin_port), 80);
}

TEST_F(Sockets, CloseEndsAPendingReceiveAndReleasesTheHandleAfterIt) {
    PeerScript script;
    script.readRequest = false;
    script.end = PeerScript::kHold;
    LocalPeer peer(script);
    c_Socket* s = Connected(peer.port());
    // The descriptor is saved first because closing sets _sock to -1.
    const int handle = s->m__sock->_sock;
    c_DataBuffer* in = (new c_DataBuffer)->m_new(16);
    s->p_ReceiveAsync(in, 0, 16, recorder);
    ASSERT_TRUE(WaitUntil([&] { return s->m__rqueue->IsRunning(); }));

    // Close happens while the receive is running on its worker; that receive then completes with a
    // count of 0.
    s->p_Close();
    EXPECT_FALSE(s->p_IsOpen());
    EXPECT_FALSE(s->p_IsConnected());
    EXPECT_EQ(s->m__sock->_sock, -1);
    ASSERT_TRUE(PumpUntil([&] { return recorder->Count("receive") == 1; }));
    EXPECT_EQ(recorder->log[0].count, 0);
    Pump();
    // After the receive's completion has been delivered, F_GETFD returning -1 shows the descriptor
    // has been closed.
    EXPECT_EQ(fcntl(handle, F_GETFD), -1) << "the handle went back to the system";

    // A closed socket starts nothing more, and with its last completion out it is no longer a source.
    s->p_ReceiveAsync(in, 0, 16, recorder);
    s->p_ConnectAsync("127.0.0.1", peer.port(), recorder);
    for (int i = 0; i < 20; ++i)
        Pump();
    // Neither the receive nor the connect on the closed socket produced a completion; the log
    // still holds only the first receive.
    EXPECT_EQ(recorder->log.size(), 1u);
    EXPECT_TRUE(PumpUntil([&] { return !bb_asyncevent__sources->p_Contains2(s); }));
}

// The buffer holds 8 bytes; a receive at offset 4 asking for 1000 gets count 4 (8 - 4), and the 4
// bytes before the offset stay untouched.
TEST_F(Sockets, TransferRangesStayInsideTheBuffer) {
    PeerScript script;
    script.readRequest = false;
    script.reply = {std::string(64, 'z')};
    script.end = PeerScript::kHold;
    LocalPeer peer(script);
    c_Socket* s = Connected(peer.port());
    // A guard object after a small buffer: a receive asked for far more must not reach it.
    c_DataBuffer* in = BufferWith("........");
    s->p_ReceiveAsync(in, 4, 1000, recorder);
    ASSERT_TRUE(PumpUntil([&] { return recorder->Count("receive") == 1; }));
    EXPECT_EQ(recorder->log[0].count, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(in->_data), 8), "....zzzz");
}

// A source that tries to run the pump from inside its own update.
class ReentrantSource : public Object, public virtual c_IAsyncEventSource {
public:
    int updates = 0;
    bool active = true;
    // Calls the pump from inside the pump; the test expects one update per outer pump, so the
    // inner call must return without running this source again.
    int p_UpdateAsyncEvents() override {
        if (!active) return 0;
        ++updates;
        bb_asyncevent_UpdateAsyncEvents();
        return 0;
    }
};

TEST_F(Sockets, ThePumpCannotBeReenteredAndEndsWithNoCurrentSource) {
    ReentrantSource* source = new ReentrantSource;
    bb_asyncevent_AddAsyncEventSource(source);
    Pump();
    EXPECT_EQ(source->updates, 1);
    EXPECT_EQ(bb_asyncevent__current, nullptr);
    Pump();
    EXPECT_EQ(source->updates, 2);
    // The source stays registered after the test; clearing active makes later pumps count nothing
    // and make no nested call.
    source->active = false;
}

// A thread whose body counts its runs.
class CountingThread : public c_Thread {
public:
    // The body waits on release, counts its run and sets its result itself, so the test controls
    // when a run ends.
    std::atomic<int> runs{0};
    std::atomic<bool> release{false};
    void Run__UNSAFE__() override {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++runs;
        SetResult(this);
    }
};

TEST(Threads, StartRunsTheBodyOnceWhileRunning) {
    CountingThread* t = new CountingThread;
    t->m_new();
    EXPECT_FALSE(t->IsRunning());
    t->Start();
    // Start on a running thread does nothing; Result stays null until the body sets it, and a
    // later Start clears it again.
    t->Start(); // nothing while running
    EXPECT_TRUE(t->IsRunning());
    EXPECT_EQ(t->Result(), nullptr);
    t->release = true;
    ASSERT_TRUE(WaitUntil([&] { return !t->IsRunning(); }));
    EXPECT_EQ(t->runs, 1);
    EXPECT_EQ(t->Result(), t);
    // A finished thread starts again, with its result cleared.
    t->release = false;
    t->Start();
    EXPECT_EQ(t->Result(), nullptr);
    t->release = true;
    ASSERT_TRUE(WaitUntil([&] { return !t->IsRunning(); }));
    EXPECT_EQ(t->runs, 2);
}

// The copy compares equal but has its own identity, and the original's reference count stays 1, so
// the two strings share no storage.
TEST(Threads, StrdupSharesNothing) {
    String a("shared text");
    String b = BBThread::Strdup(a);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.Identity(), b.Identity());
    EXPECT_EQ(a.RefCount(), 1);
}

// Death tests match their pattern against standard error, and the runtime error text goes to
// standard output, so output is redirected onto standard error; stdin comes from /dev/null.
void AsRuntimeError() {
    freopen("/dev/null", "r", stdin);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

using SocketsDeathTest = Sockets;

// The protocol name is case-sensitive: "Stream" is refused. The exit code 255 is the runtime
// error's -1. A new socket is already an event source, so adding it again is also a runtime error.
TEST_F(SocketsDeathTest, IllegalProtocolAndDoubleRegistrationAreRuntimeErrors) {
    EXPECT_EXIT(
        {
            AsRuntimeError();
            (new c_Socket)->m_new("Stream");
        },
        ::testing::ExitedWithCode(255), "Tambro Runtime Error : Illegal socket protocol");
    EXPECT_EXIT(
        {
            AsRuntimeError();
            c_Socket* s = (new c_Socket)->m_new("datagram");
            bb_asyncevent_AddAsyncEventSource(s);
        },
        ::testing::ExitedWithCode(255), "Tambro Runtime Error : Async event source is already active");
}

// While the socket is unconnected, connects can be queued; 255 outstanding connects to the
// refusing port all fit and all complete.
TEST_F(Sockets, AQueueHolds255OutstandingOperations) {
    RefusingPort refusing;
    c_Socket* s = (new c_Socket)->m_new("stream");
    // Connects may be queued while the socket is not connected; none is delivered until the pump.
    for (int i = 0; i < 255; ++i)
        s->p_ConnectAsync("127.0.0.1", refusing.port(), recorder);
    ASSERT_TRUE(PumpUntil([&] { return recorder->Count("connect") == 255; }));
}

// One more than the 255 a queue holds overflows it, ending the process with the runtime error.
TEST_F(SocketsDeathTest, The256thOutstandingOperationOverflowsTheQueue) {
    RefusingPort refusing;
    EXPECT_EXIT(
        {
            AsRuntimeError();
            c_Socket* s = (new c_Socket)->m_new("stream");
            for (int i = 0; i < 256; ++i)
                s->p_ConnectAsync("127.0.0.1", refusing.port(), recorder);
        },
        ::testing::ExitedWithCode(255), "Tambro Runtime Error : AsyncQueue queue overflow!");
}

} // namespace
