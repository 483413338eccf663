// The event-driven HTTP transport: a few I/O threads serve every connection through Asio, so a client
// that sends slowly, or nothing at all, holds no thread. Each connection carries one request and is
// closed after its answer. What a client may take is bounded: a deadline for the whole request head
// from its first byte, an idle deadline for a connection that sends nothing, the head's size and
// header lines (RequestReader), and open connections per client address and in all. Every refusal
// is answered with a status and a one-line reason before the connection closes.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/http_message.h"
#include "server/request_reader.h"

namespace scoreserver {

struct ConnectionLimits {
    HeadLimits head;
    std::chrono::milliseconds head_deadline{10000}; // from the head's first byte to its end
    std::chrono::milliseconds idle_deadline{5000};  // for a connection that sends nothing, and for
                                                    // the answer to leave
    int max_connections = 4096;              // on each listening address
    int max_connections_per_address = 64;
};

// What the transport counts on one listening address, for the metrics.
struct ConnectionCounts {
    std::atomic<int64_t> open{0};
    std::atomic<uint64_t> accepted{0};
    std::atomic<uint64_t> refused_total_cap{0};   // over max_connections
    std::atomic<uint64_t> refused_address_cap{0}; // over max_connections_per_address
    std::atomic<uint64_t> idle_timeouts{0};
    std::atomic<uint64_t> head_timeouts{0};
    std::atomic<uint64_t> bad_heads{0}; // heads the reader refused (malformed, too large)
};

class HttpService {
public:
    // Gives the answer to a request; callable once, from any thread.
    using Respond = std::function<void(HttpResponse)>;
    // Called on an I/O thread for each complete request head: must not block (hand blocking work
    // to other threads and call respond from there).
    using Handler = std::function<void(const HttpRequest&, Respond)>;
    // Called for every refusal the transport makes itself, for the log: the method and target as far
    // as they arrived ("-" and "" when none), and the answer.
    using RefusalLog = std::function<void(const std::string& method, const std::string& target,
                                          const HttpResponse&)>;

    HttpService(const ConnectionLimits& limits, RefusalLog refusal_log);
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Listens on host:port (0 picks a free port) and serves what arrives there with `handler`;
    // returns the bound port. Throws std::runtime_error when it cannot. Each address has its own
    // connection caps and counts, numbered from 0 in the order of these calls.
    int Listen(const std::string& host, int port, Handler handler);
    // Serves on this thread and io_threads - 1 more until Stop; returns once every request in hand
    // is answered and every connection closed.
    void Run(int io_threads);
    // Stops listening and closes connections that wait for a request; any thread, any time (also
    // before Run, which then returns at once).
    void Stop();

    const ConnectionCounts& Counts(int site) const;

private:
    friend class Connection;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace scoreserver
