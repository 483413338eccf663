// The HTTP client's handling of a response, fed in pieces as the socket's
// receive completions deliver them. The request runs on a socket whose
// operation queues never start a worker: this target plays the worker,
// completing the connect, accepting every send and filling each receive with
// the next piece, then lets the socket deliver the completions as the event
// pump does. No bytes cross a real connection.
//
// Input: byte 0 chooses the end (even: the server closes; odd: a socket
// error), bytes 1..4 are the piece sizes used in turn (0: as much as the
// receive asks for), the rest is what the server sends.
//
// Properties: the request asks only for ranges inside its receive buffer,
// always asks for more until it has finished, and reports exactly one
// completion, whose text is never longer than the body bytes it counted.
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstring>
#include <sched.h>

#include "net/async_ops.h"
#include "net/http_request.h"

using namespace td_fuzz;

namespace {

// A queue whose operations wait for this target instead of a worker thread.
class HeldQueue : public c_AsyncQueue {
public:
    void Start() override {}
    void Reset() {
        m__put.store(0);
        m__run.store(0);
        m__done = 0;
    }
    c_AsyncOp* Next() { return p_Idle() ? nullptr : m__queue[m__run.load()]; }
    void Ran() { m__run.store((m__run.load() + 1) % kSlots); }
};

class Listener : public Object, public virtual c_IOnHttpRequestComplete {
public:
    int calls = 0;
    int p_OnHttpRequestComplete(c_HttpRequest* request) override {
        ++calls;
        return 0;
    }
};

c_Socket* peer = nullptr;
HeldQueue* reads = nullptr;
HeldQueue* writes = nullptr;
void MarkRoots() {
    gc_mark_q(peer);
}

void MakeSocket() {
    gc_register_roots(MarkRoots);
    BBSocket* native = new BBSocket;
    native->_proto = 1;
    gc_assign(peer, (new c_Socket)->m_new2(native, 1, 1));
    reads = static_cast<HeldQueue*>((new HeldQueue)->m_new(peer));
    writes = static_cast<HeldQueue*>((new HeldQueue)->m_new(peer));
    gc_assign(peer->m__rqueue, static_cast<c_AsyncQueue*>(reads));
    gc_assign(peer->m__wqueue, static_cast<c_AsyncQueue*>(writes));
}

// The request's own socket (to a host that cannot be reached) is replaced at
// once; it is closed and its connect completion delivered before the next input.
void Retire(c_Socket* own) {
    own->p_Close();
    for (int i = 0; i < 100000 && !(own->m__rqueue->p_Finished() && own->m__wqueue->p_Finished()); ++i) {
        bb_asyncevent_UpdateAsyncEvents();
        sched_yield();
    }
    bb_asyncevent_UpdateAsyncEvents();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartCollector();
    static bool ready = (bb_asyncevent_init(), MakeSocket(), true);
    (void)ready;
    const bool endWithError = size > 0 && (data[0] & 1);
    int pieceSizes[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        if (static_cast<size_t>(i + 1) < size) pieceSizes[i] = data[i + 1];
    const uint8_t* reply = data + std::min<size_t>(size, 5);
    size_t left = size - std::min<size_t>(size, 5);

    peer->m__state = 1;
    reads->Reset();
    writes->Reset();
    Listener* listener = new Listener;
    c_HttpRequest* request = (new c_HttpRequest)->m_new2("GET", "http://:1/Scores.php?Game=0520", listener);
    request->p_Send();
    c_Socket* own = request->m__sock;
    gc_assign(request->m__sock, peer);
    peer->p_ConnectAsync("peer", 80, request);

    bool ended = false;
    int piece = 0;
    for (int step = 0; step < 1000000; ++step) {
        while (c_AsyncOp* op = writes->Next()) {
            (void)op; // every byte is accepted: the count stays as queued
            writes->Ran();
        }
        c_AsyncOp* op = reads->Next();
        if (!op) break;
        if (auto* connect = dynamic_cast<c_AsyncConnectOp*>(op)) {
            connect->m__connected = true;
        } else if (auto* receive = dynamic_cast<c_AsyncReceiveOp*>(op)) {
            TD_FUZZ_CHECK(!ended);
            const int offset = receive->m__offset, count = receive->m__count;
            TD_FUZZ_CHECK(offset >= 0 && count > 0 && offset + count <= receive->m__data->Length());
            if (left > 0) {
                size_t n = std::min<size_t>(left, count);
                if (pieceSizes[piece % 4] > 0) n = std::min<size_t>(n, pieceSizes[piece % 4]);
                ++piece;
                std::memcpy(receive->m__data->_data + offset, reply, n);
                reply += n;
                left -= n;
                receive->m__count = static_cast<int>(n);
            } else {
                receive->m__count = endWithError ? -1 : 0;
                ended = true;
            }
        }
        reads->Ran();
        peer->p_UpdateAsyncEvents();
    }
    TD_FUZZ_CHECK(listener->calls == 1);
    TD_FUZZ_CHECK(request->p_ResponseText().Length() <= request->m__rbytes);
    TD_FUZZ_CHECK(request->m__rbytes <= c_HttpRequest::kMaxBodyBytes);

    Retire(own);
    CollectAll();
    return 0;
}
