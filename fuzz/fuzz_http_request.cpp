// The score server's reading of a request head and its routing, on any bytes a client may send, in
// pieces of any size as they may arrive.
//
// Properties: the reader takes at most the head limit and ends in a refusal or a request; a refusal
// is a 400, 414 or 431 with a one-line plain-text reason; a request is answered with a status line, the
// headers "Connection: close" and a Content-Length that matches the body, and every non-200 answer
// has a one-line reason too. Splitting the same bytes differently never changes a finished outcome
// (a request line refused as soon as it is whole in one reading may, cut finer, wait for the head's
// end first: the parser looks for that end once it has had to wait), except which refusal a head
// gets that is both malformed and past a limit: read in one piece the parser may reach the
// malformed line (400) before the reader counts past a limit, cut finer the limit (414 for the
// request line, 431 for the head) may come first. Either way nothing is accepted.
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <memory>
#include <string>

#include "server/http_server.h"
#include "server/request_reader.h"

using namespace td_fuzz;
using namespace scoreserver;

namespace {

bool OneLine(const HttpResponse& r) {
    return r.body && !r.body->empty() && r.body->back() == '\n' &&
           std::count(r.body->begin(), r.body->end(), '\n') == 1;
}

// The refusals for a request line or a head longer than the reader takes.
bool PastALimit(int status) {
    return status == 414 || status == 431;
}

struct Outcome {
    RequestReader::State state;
    std::string method, target;
    int status = 0;
};

Outcome Read(const uint8_t* data, size_t size, size_t piece, const HeadLimits& limits) {
    RequestReader reader(limits);
    for (size_t at = 0; at < size && reader.state() == RequestReader::State::NeedMore; at += piece)
        reader.Feed(reinterpret_cast<const char*>(data) + at, std::min(piece, size - at));
    TD_FUZZ_CHECK(reader.Received() <= limits.max_head_bytes);
    Outcome o{reader.state()};
    if (o.state == RequestReader::State::Refused) {
        o.status = reader.Refusal().status;
        TD_FUZZ_CHECK(o.status == 400 || o.status == 414 || o.status == 431);
        TD_FUZZ_CHECK(OneLine(reader.Refusal()));
    } else if (o.state == RequestReader::State::Complete) {
        o.method = reader.Request().method;
        o.target = reader.Request().target;
        TD_FUZZ_CHECK(!o.method.empty() && !o.target.empty());
    }
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A small head limit, so the fuzzer reaches it.
    static const HeadLimits limits{2048, 16};
    static Log log(LogLevel::Error);
    static std::unique_ptr<ScoreStore> store = OpenStore(":memory:");
    static ServerOptions options = [] {
        ServerOptions o;
        o.rate_limit = 0;
        return o;
    }();
    static ScoreServer server(*store, options, log);

    Outcome whole = Read(data, size, size ? size : 1, limits);
    // The first byte picks a second way to cut the same bytes.
    Outcome cut = Read(data, size, size ? 1 + data[0] % 64 : 1, limits);
    if (whole.state != RequestReader::State::NeedMore && cut.state != RequestReader::State::NeedMore)
        TD_FUZZ_CHECK(whole.state == cut.state &&
                      (whole.status == cut.status || PastALimit(whole.status) || PastALimit(cut.status)) &&
                      whole.method == cut.method && whole.target == cut.target);
    else
        TD_FUZZ_CHECK(whole.state != RequestReader::State::Complete && cut.state != RequestReader::State::Complete);
    if (whole.state != RequestReader::State::Complete) return 0;

    HttpRequest request;
    request.method = whole.method;
    request.target = whole.target;
    request.client = "127.0.0.1";
    HttpResponse response = server.Answer(request);
    std::string head = ResponseHead(response);
    TD_FUZZ_CHECK(head.rfind("HTTP/1.1 " + std::to_string(response.status) + " ", 0) == 0);
    TD_FUZZ_CHECK(head.find("\r\nConnection: close\r\n") != std::string::npos);
    TD_FUZZ_CHECK(head.find("\r\nContent-Length: " + std::to_string(response.body ? response.body->size() : 0) +
                            "\r\n") != std::string::npos);
    TD_FUZZ_CHECK(head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0);
    if (response.status != 200) TD_FUZZ_CHECK(OneLine(response));
    return 0;
}
