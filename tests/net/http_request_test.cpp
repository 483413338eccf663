// The HTTP/1.0 client against peers on this machine: the request as sent,
// the response's status, head and body, failures, hostile answers, and
// responses cut at every byte.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include "tests/net/net_test_support.h"

namespace {

using namespace td_net_test;

// A listener that counts its calls and what each one saw.
class Listener : public Object, public virtual c_IOnHttpRequestComplete {
public:
    // Counts Listener destructions across every instance and every test in the program, and
    // nothing in this file resets it.
    static int destroyed;
    int calls = 0;
    std::string text;
    int status = 0;

    ~Listener() override { ++destroyed; }
    // Copies the text and status into the listener when the request completes, so later reopening
    // or reuse of the request cannot change what a test compares. The calls count lets Finish
    // check that there was exactly one completion per send.
    int p_OnHttpRequestComplete(c_HttpRequest* request) override {
        ++calls;
        text = request->p_ResponseText().ToUtf8();
        status = request->m__status;
        return 0;
    }
};
int Listener::destroyed = 0;

std::string Url(int port, const std::string& rest = "/") {
    return "http://127.0.0.1:" + std::to_string(port) + rest;
}

// Returns one string per stored head line, in stored order; the status line comes first.
std::vector<std::string> HeadLines(c_HttpRequest* r) {
    std::vector<std::string> lines;
    for (int i = 0; i < r->m__header->p_Length2(); ++i)
        lines.push_back(r->m__header->p_Get(i).ToUtf8());
    return lines;
}

class Http : public ::testing::Test {
protected:
    // Each test gets a new fixture and so a new listener. Loops that reuse it across cases reset
    // calls by hand.
    Listener* listener = new Listener;

    // Sends the request and pumps until the listener has been called.
    void Finish(c_HttpRequest* r) {
        // An ASSERT inside a void helper only returns from Finish, so after a timeout the caller's
        // later expectations still run and report.
        ASSERT_TRUE(PumpUntil([&] { return listener->calls > 0; }));
        // Twenty extra pumps after the first completion give a duplicate completion the chance to
        // arrive before the count is checked.
        for (int i = 0; i < 20; ++i)
            Pump();
        EXPECT_EQ(listener->calls, 1) << "exactly one completion per send";
    }
};

struct FramingCase {
    const char* name;
    const char* method;
    const char* path;
    bool withBody;
    const char* body; // UTF-8
    const char* mimeType;
    const char* encoding;
    const char* expected; // with the port's text in place of %PORT%
};

TEST_F(Http, RequestIsFramedAsDesigned) {
    // Host carries the address without the port. Content-Length counts UTF-8 bytes, so the é case
    // sends 2. Content-Type appears only when a mime type is given, and an empty body still sends
    // Content-Length: 0.
    const FramingCase cases[] = {
        {"no body", "GET", "/", false, "", "", "", "GET // HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"},
        {"path, query and fragment", "GET", "/Scores.php?Game=0520&Score=x#f", false, "", "", "",
         "GET //Scores.php?Game=0520&Score=x#f HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"},
        {"body without a type", "POST", "/in", true, "\xC3\xA9", "", "utf8",
         "POST //in HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n\xC3\xA9"},
        {"body with a type", "PUT", "/in", true, "a=1", "text/plain", "ascii",
         "PUT //in HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\na=1"},
        {"empty body", "POST", "/", true, "", "", "utf8",
         "POST // HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n"},
    };
    for (const FramingCase& c : cases) {
        // Each case gets its own peer, which is destroyed and joined at the end of the iteration,
        // so peer.Request() holds only this case's bytes.
        PeerScript script;
        script.reply = {"HTTP/1.0 200 OK\r\n\r\nok"};
        LocalPeer peer(script);
        listener->calls = 0;
        // Opening only records the method, URL and listener; nothing goes out until p_Send or
        // p_Send2.
        c_HttpRequest* r = (new c_HttpRequest)->m_new2(c.method, Url(peer.port(), c.path).c_str(), listener);
        if (c.withBody) {
            // The explicit length lets the empty-body case produce a zero-length string that is
            // still sent as a body.
            String body = String::FromUtf8(c.body, static_cast<int>(strlen(c.body)));
            r->p_Send2(body, c.mimeType, c.encoding);
        } else {
            r->p_Send();
        }
        Finish(r);
        // Request waits for the peer to read the head plus as many bytes as Content-Length
        // announced.
        EXPECT_EQ(peer.Request(), c.expected) << c.name;
        EXPECT_EQ(listener->text, "ok") << c.name;
    }
}

TEST_F(Http, ResponseStatusHeadAndBody) {
    PeerScript script;
    // The two pieces arrive 20 ms apart, so the body spans separate receives. The padded header
    // line loses its leading spaces and its trailing ones, while the two spaces after the colon
    // stay.
    script.reply = {"HTTP/1.1 201 Created\r\nServer: peer\r\n  X-Padded:  y  \r\n\r\nOnlineScores{a{",
                    "b{\xC3\xA9"};
    LocalPeer peer(script);
    c_HttpRequest* r = (new c_HttpRequest)->m_new2("GET", Url(peer.port()).c_str(), listener);
    // -1 is both the value before sending and the value that failures leave.
    EXPECT_EQ(r->m__status, -1);
    r->p_Send();
    Finish(r);
    EXPECT_EQ(listener->status, 201);
    EXPECT_EQ(listener->text, "OnlineScores{a{b{\xC3\xA9");
    // Counts body bytes, not characters: "OnlineScores{a{" is 15 bytes, and "b{" plus the two-byte
    // é adds 4, giving 19.
    EXPECT_EQ(r->m__rbytes, 19);
    EXPECT_EQ(HeadLines(r),
              (std::vector<std::string>{"HTTP/1.1 201 Created", "Server: peer", "X-Padded:  y"}));
    EXPECT_FALSE(r->m__sock->p_IsOpen()) << "a finished request closes its socket";
}

// status is what the request holds afterwards; -1 means no status was taken.
struct FailureCase {
    const char* name;
    bool readRequest;
    std::vector<std::string> reply;
    PeerScript::End end;
    int status;
};

TEST_F(Http, BrokenAnswersFinishWithEmptyText) {
    // Every broken answer still completes once with empty text. A full status line is not enough
    // on its own: when the head never ends, the status stays -1. Only a finished head with no body
    // keeps its code, here 404. A status line of two parts is rejected.
    const FailureCase cases[] = {
        {"closed before reading", false, {}, PeerScript::kClose, -1},
        {"closed without an answer", true, {}, PeerScript::kClose, -1},
        {"reset without an answer", true, {}, PeerScript::kReset, -1},
        {"closed inside the status line", true, {"HTTP/1.0 2"}, PeerScript::kClose, -1},
        {"head without its blank line", true, {"HTTP/1.0 200 OK\r\nA: b\r\n"}, PeerScript::kClose, -1},
        {"no status line", true, {"HELLO THERE\r\n\r\nOnlineScores{"}, PeerScript::kClose, -1},
        {"status line of two parts", true, {"HTTP/1.0 200\r\n\r\nOnlineScores{"}, PeerScript::kClose, -1},
        {"blank line first", true, {"\r\n\r\nOnlineScores{"}, PeerScript::kClose, -1},
        {"status without a body", true, {"HTTP/1.0 404 Not Found\r\n\r\n"}, PeerScript::kClose, 404},
    };
    for (const FailureCase& c : cases) {
        PeerScript script;
        // Without reading the request, the peer closes as soon as it accepts.
        script.readRequest = c.readRequest;
        script.reply = c.reply;
        script.end = c.end;
        LocalPeer peer(script);
        listener->calls = 0;
        c_HttpRequest* r = (new c_HttpRequest)->m_new2("GET", Url(peer.port()).c_str(), listener);
        r->p_Send();
        Finish(r);
        EXPECT_EQ(listener->text, "") << c.name;
        EXPECT_EQ(listener->status, c.status) << c.name;
    }
}

TEST_F(Http, UnreachableServersFinishAtOnce) {
    RefusingPort refusing;
    const std::string urls[] = {Url(refusing.port()), "http://nosuchhost.invalid/",
                                "http://0.0.0.0:" + std::to_string(refusing.port()) + "/"};
    for (const std::string& url : urls) {
        listener->calls = 0;
        c_HttpRequest* r = (new c_HttpRequest)->m_new2("GET", url.c_str(), listener);
        r->p_Send();
        Finish(r);
        EXPECT_EQ(listener->text, "") << url;
        EXPECT_EQ(listener->status, -1) << url;
    }
}

TEST_F(Http, ResetInsideTheBodyEndsWithWhatArrived) {
    PeerScript script;
    script.reply = {"HTTP/1.0 200 OK\r\n\r\npart"};
    // kReset makes the peer close with a zero linger, so the client sees a reset rather than a
    // normal end.
    script.end = PeerScript::kReset;
    LocalPeer peer(script);
    c_HttpRequest* r = (new c_HttpRequest)->m_new2("GET", Url(peer.port()).c_str(), listener);
    r->p_Send();
    Finish(r);
    // A reset may overtake bytes still in flight: the text is what arrived before it.
    EXPECT_TRUE(listener->text == "part" || listener->text == "") << listener->text;
}

// What a test keeps through collections: a collector root of its own.
Listener* g_kept;
// A collector root callback. It marks g_kept so the listener survives the collections in the test
// below, leaving the request and socket reachable only through the socket list.
void MarkKept() {
    gc_mark_q(g_kept);
}

// Walks the collector's circular free list from its sentinel until it comes back round. The test
// reads presence on the list as the object having been taken.
bool OnFreeList(gc_object* p) {
    for (gc_object* o = gc_free_list.next; o != &gc_free_list; o = o->next)
        if (o == p) return true;
    return false;
}

TEST_F(Http, RequestSurvivesCollectionsWhileInFlightAndIsTakenWhenDone) {
    // The static flag stops MarkKept from being registered a second time if this test runs more
    // than once in one program.
    static bool registered = false;
    if (!registered) gc_register_roots(MarkKept);
    registered = true;
    gc_assign(g_kept, listener);
    PeerScript script;
    script.reply = {"HTTP/1.0 200 OK\r\n\r\nfirst ", "second"};
    LocalPeer peer(script);
    // Only the socket list reaches the request now (locals are no roots).
    c_HttpRequest* r = (new c_HttpRequest)->m_new2("GET", Url(peer.port()).c_str(), listener);
    r->p_Send();
    c_Socket* socket = r->m__sock;
    // While the exchange is open, every pump round finishes a collection, checks that neither
    // object is on the free list, then reclaims. The reply's two pieces 20 ms apart therefore see
    // many collections in flight.
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (listener->calls > 0) return true;
            gc_full_finish();
            EXPECT_FALSE(OnFreeList(r) || OnFreeList(socket)) << "taken while in flight";
            gc_reclaim(0);
            return false;
        },
        10000));
    EXPECT_EQ(listener->text, "first second");
    // Its socket then leaves the pump, and nothing holds the two any more.
    ASSERT_TRUE(PumpUntil([&] { return !bb_asyncevent__sources->p_Contains2(socket); }));
    // What was stored during a cycle lives to its end: the second finish finds them.
    gc_full_finish();
    gc_full_finish();
    EXPECT_TRUE(OnFreeList(r));
    EXPECT_TRUE(OnFreeList(socket));
    // Clearing g_kept leaves the listener to later collections like any other object.
    gc_reclaim(0);
    gc_assign(g_kept, nullptr);
}

TEST_F(Http, ARequestCanBeOpenedAgain) {
    PeerScript script;
    script.reply = {"HTTP/1.0 200 OK\r\n\r\nagain"};
    LocalPeer peer(script);
    c_HttpRequest* r = (new c_HttpRequest)->m_new2("GET", Url(peer.port()).c_str(), listener);
    r->p_Send();
    Finish(r);
    // Keeping the first socket shows that the second send opens a new one.
    c_Socket* first = r->m__sock;
    // Reopening empties the response text and sets the status back to -1 before anything is sent.
    r->p_Open("GET", Url(peer.port(), "/2").c_str(), listener);
    EXPECT_EQ(r->p_ResponseText().Length(), 0);
    EXPECT_EQ(r->m__status, -1);
    r->p_Send();
    // calls is not reset here, so the second completion brings it to 2.
    ASSERT_TRUE(PumpUntil([&] { return listener->calls == 2; }));
    EXPECT_NE(r->m__sock, first);
    EXPECT_EQ(listener->text, "again");
    // The peer serves its connections one after another, so the two requests come out in the order
    // they were sent.
    EXPECT_EQ(peer.Request(), "GET // HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(peer.Request(), "GET //2 HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST_F(Http, OpeningAgainInFlightEndsTheOldConnection) {
    PeerScript silent;
    // Holding the connection leaves the first socket with a receive pending when the request is
    // opened again.
    silent.end = PeerScript::kHold; // reads the request, never answers, never closes
    LocalPeer first(silent);
    PeerScript script;
    script.reply = {"HTTP/1.0 200 OK\r\n\r\nsecond"};
    LocalPeer second(script);
    c_HttpRequest* r = (new c_HttpRequest)->m_new2("GET", Url(first.port()).c_str(), listener);
    r->p_Send();
    // Waiting for the connection and for the peer's read makes sure the old socket is in the
    // middle of an exchange, not still connecting.
    ASSERT_TRUE(PumpUntil([&] { return r->m__sock->p_IsConnected(); }));
    ASSERT_FALSE(first.Request().empty());
    c_Socket* old = r->m__sock;
    r->p_Open("GET", Url(second.port()).c_str(), listener);
    r->p_Send();
    ASSERT_TRUE(PumpUntil([&] { return listener->calls > 0; }));
    EXPECT_EQ(listener->text, "second");
    // The superseded connection is closed, which also wakes its pending receive.
    EXPECT_FALSE(old->p_IsOpen());
    // Waiting for the old receive queue to drain, then finding calls still 1, shows that the woken
    // receive does not complete the request again.
    EXPECT_TRUE(PumpUntil([&] { return old->m__rqueue->p_Idle(); }));
    EXPECT_EQ(listener->calls, 1);
}

// A request whose connection is one end of a socket pair held by the test,
// so that the test decides exactly which bytes each receive returns.
class PairedHttp : public Http {
protected:
    // fds[0] becomes the request's socket and fds[1] is the test's end, set to -1 once the test
    // has closed it.
    int fds[2] = {-1, -1};
    c_HttpRequest* request = nullptr;
    c_Socket* pair = nullptr;
    RefusingPort refusing;

    void SetUp() override {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        // The first send goes to a refusing port only to bring the request into its sending state;
        // the pair replaces that socket just below.
        request = (new c_HttpRequest)->m_new2("GET", Url(refusing.port()).c_str(), listener);
        request->p_Send();
        // The request now uses the pair; its own connect's completion is stale.
        BBSocket* native = new BBSocket;
        native->_sock = fds[0];
        native->_proto = 1;
        pair = (new c_Socket)->m_new2(native, 1, 5);
        gc_assign(request->m__sock, pair);
        request->p_OnConnectComplete(true, pair);
    }
    // Closes only the test's end. PeerCloses sets fds[1] to -1, so the end is never closed twice.
    void TearDown() override {
        if (fds[1] >= 0) close(fds[1]);
    }

    // Writes bytes and pumps until the request has taken them in (a new
    // receive queued) or has finished.
    void Feed(const std::string& bytes) {
        // Reading the put counter before writing means that only a receive queued after these
        // bytes ends the wait.
        int put = pair->m__rqueue->m__put.load();
        ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ASSERT_TRUE(PumpUntil([&] { return pair->m__rqueue->m__put.load() != put || listener->calls > 0; }));
    }
    void PeerCloses() {
        // Closing the test's end gives the request end-of-stream, which is what ends a body sent
        // without a length.
        close(fds[1]);
        fds[1] = -1;
        ASSERT_TRUE(PumpUntil([&] { return listener->calls > 0; }));
    }
    std::vector<std::string> BodyPieces() {
        std::vector<std::string> pieces;
        // rbuf may still be null before any body chunk has arrived.
        for (int i = 0; request->m__rbuf && i < request->m__rbuf->p_Length2(); ++i)
            pieces.push_back(request->m__rbuf->p_Get(i).ToUtf8());
        return pieces;
    }
};

TEST_F(PairedHttp, AResponseCutAtAnyByteReadsTheSame) {
    const std::string response = "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nOnlineScores{body";
    // Each cut needs its own request: this test's own is the first.
    for (size_t cut = 1; cut < response.size(); ++cut) {
        // TearDown closes the previous pair's test end, and SetUp builds a new pair and request.
        // calls is reset so that each cut must complete exactly once.
        if (cut > 1) {
            TearDown();
            listener->calls = 0;
            SetUp();
        }
        // The first write can end the head anywhere; cut 17, for example, ends right after
        // "HTTP/1.0 200 OK\r\n".
        Feed(response.substr(0, cut));
        Feed(response.substr(cut));
        PeerCloses();
        EXPECT_EQ(listener->calls, 1) << cut;
        EXPECT_EQ(listener->status, 200) << cut;
        EXPECT_EQ(listener->text, "OnlineScores{body") << cut;
        EXPECT_EQ(HeadLines(request), (std::vector<std::string>{"HTTP/1.0 200 OK", "Server: x"})) << cut;
    }
}

TEST_F(PairedHttp, HeadEndingWithAChunkGivesNoEmptyFirstPiece) {
    Feed("HTTP/1.0 200 OK\r\n\r\n");
    // A head that ends exactly at the end of a chunk leaves no body bytes, so no empty piece is
    // stored. rbytes later sums to 3 + 3 = 6.
    EXPECT_EQ(BodyPieces(), std::vector<std::string>{});
    Feed("one");
    Feed("two");
    PeerCloses();
    EXPECT_EQ(BodyPieces(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(listener->text, "onetwo");
    EXPECT_EQ(request->m__rbytes, 6);
}

TEST_F(PairedHttp, EachBodyChunkIsDecodedOnItsOwn) {
    // Neither chunk is valid UTF-8 on its own, so each byte becomes the character of the same
    // value: C3 comes back as C3 83, A9 as C2 A9 and FF as C3 BF.
    Feed("HTTP/1.0 200 OK\r\n\r\n\xC3");
    Feed("\xA9\xFF");
    PeerCloses();
    // A sequence split across two chunks reads byte for byte in both.
    EXPECT_EQ(listener->text, "\xC3\x83\xC2\xA9\xC3\xBF");
}

TEST_F(PairedHttp, ManyHeadLinesEndTheRequest) {
    Feed("HTTP/1.0 200 OK\r\n");
    // Each line is 10 + 1000 + 2 = 1012 bytes, so a block of 16 lines is 16192 bytes. Up to ten
    // blocks are fed until the request gives up.
    const std::string line = "X-Filler: " + std::string(1000, 'f') + "\r\n";
    std::string block;
    for (int i = 0; i < 16; ++i)
        block += line;
    for (int i = 0; i < 10 && listener->calls == 0; ++i)
        Feed(block);
    ASSERT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->text, "");
    // Each stored line is longer than 1000 bytes, so at most kMaxHeadBytes / 1000 of them fit
    // within the head limit.
    EXPECT_LE(request->m__header->p_Length2(), c_HttpRequest::kMaxHeadBytes / 1000);
}

TEST_F(PairedHttp, AHeadLineLongerThanTheBufferEndsTheRequest) {
    // A line that never ends: up to 8 chunks of 4096 bytes, 32 KiB in all, without a single line
    // break.
    const std::string chunk(4096, 'h');
    for (int i = 0; i < 8 && listener->calls == 0; ++i)
        Feed(chunk);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->text, "");
}

TEST_F(PairedHttp, ABodyPastItsLimitEndsWithWhatFitted) {
    Feed("HTTP/1.0 200 OK\r\n\r\n");
    const std::string chunk(16384, 'b');
    int fed = 0;
    // 16 KiB chunks go in until completion or until twice the limit has been fed. The text must be
    // non-empty, within the limit and only 'b's, so no head bytes leak into it.
    while (listener->calls == 0 && fed < 2 * c_HttpRequest::kMaxBodyBytes) {
        Feed(chunk);
        fed += static_cast<int>(chunk.size());
    }
    ASSERT_EQ(listener->calls, 1);
    EXPECT_GT(listener->text.size(), 0u);
    EXPECT_LE(listener->text.size(), static_cast<size_t>(c_HttpRequest::kMaxBodyBytes));
    EXPECT_EQ(listener->text.find_first_not_of('b'), std::string::npos);
}

TEST_F(PairedHttp, AReceiveErrorEndsTheRequestWithTheBodySoFar) {
    Feed("HTTP/1.0 200 OK\r\n\r\nso far");
    // Calls the receive handler directly with count -1, using the request's own buffer and the
    // pair as the source.
    request->p_OnReceiveComplete(request->m__rbuffer, 0, -1, pair);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->text, "so far");
    // PeerCloses returns at once because calls is already 1; the pumps that follow give a late
    // end-of-stream time to arrive.
    PeerCloses();
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_EQ(listener->calls, 1) << "the socket's own end does not complete the request again";
}

TEST_F(PairedHttp, FinishingByHandCompletesOnce) {
    Feed("HTTP/1.0 200 OK\r\n\r\nab");
    // Finishing by hand delivers the body so far and closes the pair's socket, and the pumps
    // afterwards show no second completion.
    request->p_Finish();
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->text, "ab");
    EXPECT_FALSE(pair->p_IsOpen());
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_EQ(listener->calls, 1);
}

} // namespace
