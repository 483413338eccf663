// The HTTP client in the browser: the same request, sent with the browser's
// fetch to the origin that served the page, and the same answer handling.
//
// A browser rewrites a raw request target (a "#" starts a fragment, spaces
// and quotes are encoded, a leading "//" names another host), so the target
// the desktop would write goes in its browser form, which the score server
// reads back exactly. The host and port of the request's URL are not used:
// a page may only reach its own origin.
//
// The answer arrives between frames. It is kept as plain bytes until the
// game's event pump runs, which finishes the request there as the desktop's
// socket completions do. No sockets: the socket completions never arrive.
#include <cstring>
#include <string>
#include <vector>

#include <emscripten/fetch.h>

#include "net/browser_form.h"
#include "net/http_request.h"

namespace {

// One fetch in flight or answered. Plain data only: the browser's callback
// runs outside the game and touches no collected object.
struct Fetch {
    c_HttpRequest* request = nullptr; // null once the request was sent again
    bool answered = false;
    int status = -1;
    std::string body;
};

// Fetches in the order sent; each leaves once its answer was handed on.
std::vector<Fetch*> fetches;

class c_FetchEvents : public Object, public virtual c_IAsyncEventSource {
public:
    int p_UpdateAsyncEvents() override;
};

c_FetchEvents* events = nullptr;

void MarkFetches() {
    gc_mark_q(events);
    for (Fetch* f : fetches)
        gc_mark_q(f->request);
}

void OnFetched(emscripten_fetch_t* fetch) {
    Fetch* f = static_cast<Fetch*>(fetch->userData);
    f->answered = true;
    // A status of 0: no answer at all (refused, timed out, not allowed).
    if (fetch->status != 0) {
        f->status = fetch->status;
        uint64_t n = fetch->numBytes;
        if (n > static_cast<uint64_t>(c_HttpRequest::kMaxBodyBytes)) n = c_HttpRequest::kMaxBodyBytes;
        if (fetch->data) f->body.assign(fetch->data, static_cast<size_t>(n));
    }
    emscripten_fetch_close(fetch);
}

// The request line's target as the desktop writes it: "/" and the full path,
// one byte per character as the request head is encoded.
std::string RawTarget(c_Url* url) {
    String target = String("/") + url->p_FullPath();
    c_DataBuffer* bytes = (new c_DataBuffer)->m_new(target.Length() * 3);
    int n = bytes->p_PokeString(0, target, "ascii");
    return std::string(reinterpret_cast<const char*>(bytes->_data), static_cast<size_t>(n));
}

// The value of a "Name: value" line of the request's head, or "".
std::string HeadValue(c_StringStack* head, const String& name) {
    String prefix = name + ": ";
    for (int i = 0; i < head->p_Length2(); ++i) {
        String line = head->p_Get(i);
        if (line.StartsWith(prefix)) return line.Slice(prefix.Length()).ToUtf8();
    }
    return std::string();
}

int c_FetchEvents::p_UpdateAsyncEvents() {
    // Answers are handed on in the order they were sent; a handler may send
    // again, which queues behind.
    for (size_t i = 0; i < fetches.size();) {
        Fetch* f = fetches[i];
        if (!f->answered) {
            ++i;
            continue;
        }
        fetches.erase(fetches.begin() + static_cast<long>(i));
        c_HttpRequest* request = f->request;
        if (request && f->status != -1) {
            request->m__status = f->status;
            const int n = static_cast<int>(f->body.size());
            c_DataBuffer* bytes = (new c_DataBuffer)->m_new(n);
            std::memcpy(bytes->_data, f->body.data(), f->body.size());
            gc_assign(request->m__rbuf, (new c_StringStack)->m_new2());
            request->m__rbuf->p_Push4(bytes->p_PeekString(0, n, "utf8"));
            request->m__rbytes = n;
        }
        delete f;
        if (request) request->p_Finish();
    }
    return 0;
}

} // namespace

int c_HttpRequest::p_Send() {
    // An earlier send still waiting is abandoned: its answer is dropped.
    for (Fetch* f : fetches)
        if (f->request == this) f->request = nullptr;
    if (!events) {
        gc_register_roots(MarkFetches);
        c_FetchEvents* source = new c_FetchEvents;
        source->m_new();
        gc_assign(events, source);
        bb_asyncevent_AddAsyncEventSource(events);
    }
    _finished = false;

    Fetch* f = new Fetch;
    f->request = this;
    fetches.push_back(f);

    std::string method = m__req.ToUtf8();
    std::string target = BrowserFormTarget(RawTarget(m__url));
    std::string contentType = HeadValue(m__header, "Content-Type");
    const char* headers[] = {"Content-Type", contentType.c_str(), nullptr};

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = OnFetched;
    attr.onerror = OnFetched;
    attr.timeoutMSecs = timeoutMs > 0 ? static_cast<unsigned>(timeoutMs) : 0;
    attr.userData = f;
    if (!contentType.empty()) attr.requestHeaders = headers;
    if (m__wbuf && m__wlength > 0) {
        attr.requestData = reinterpret_cast<const char*>(m__wbuf->_data);
        attr.requestDataSize = static_cast<size_t>(m__wlength);
    }
    emscripten_fetch(&attr, target.c_str());
    return 0;
}

int c_HttpRequest::p_Finish() {
    if (m__rbuf) m__response = m__rbuf->p_Join("");
    if (_finished) return 0;
    _finished = true;
    if (m__onComplete) m__onComplete->p_OnHttpRequestComplete(this);
    return 0;
}

int c_HttpRequest::p_OnConnectComplete(bool connected, c_Socket* source) {
    return 0;
}
int c_HttpRequest::p_OnSendComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) {
    return 0;
}
int c_HttpRequest::p_OnReceiveComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) {
    return 0;
}
