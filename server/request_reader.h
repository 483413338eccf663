// Reads one request head from the bytes a client sends, within fixed limits: the whole head (request
// line and header lines) at most `max_head_bytes`, at most `max_header_lines` header lines. The bytes
// are kept in one buffer that never grows past the head limit, so a connection's memory is bounded
// whatever the client sends. No I/O: the connection hands it what it read, so it can be fuzzed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "server/http_message.h"

namespace scoreserver {

struct HeadLimits {
    std::size_t max_head_bytes = 16384;
    int max_header_lines = 64;
};

class RequestReader {
public:
    enum class State { NeedMore, Complete, Refused };

    explicit RequestReader(const HeadLimits& limits);
    ~RequestReader();
    RequestReader(const RequestReader&) = delete;
    RequestReader& operator=(const RequestReader&) = delete;

    // Room for the next read (never past the head limit); `size` gets its length, at least 1 while
    // the state is NeedMore.
    char* Space(std::size_t& size);
    // Takes `size` bytes just read into Space and reads on; returns the new state.
    State Commit(std::size_t size);
    // Space and Commit in one, for bytes that are elsewhere; reads what fits and stops at the end of
    // the head or a refusal.
    State Feed(const char* data, std::size_t size);

    State state() const { return state_; }
    // Bytes received so far (0: the client has sent nothing yet).
    std::size_t Received() const { return received_; }
    // Once Complete: the request (method, raw target).
    const HttpRequest& Request() const { return request_; }
    // Once Refused: the answer to send (a status and a one-line reason).
    const HttpResponse& Refusal() const { return refusal_; }
    // For the log of a refused head: the method and the target as far as they arrived (the target
    // is raw; the log shows its path only).
    std::string ShownMethod() const;
    std::string ShownTarget() const;

private:
    State Parse();
    State Refuse(int status, const std::string& reason, const std::string& log_reason);
    // The parser refuses a NUL byte like any stray byte; the reason names it.
    bool NulInHead() const;
    // Gives the buffer back once the head is read or refused.
    void Release();

    class Parser;
    HeadLimits limits_;
    std::unique_ptr<Parser> parser_;
    std::string buffer_; // its size is what is allocated; used_ bytes hold the head so far
    std::size_t used_ = 0;
    std::size_t parsed_ = 0; // of those, what the parser has taken
    std::size_t received_ = 0;
    std::string shown_method_, shown_target_;
    State state_ = State::NeedMore;
    HttpRequest request_;
    HttpResponse refusal_;
};

} // namespace scoreserver
