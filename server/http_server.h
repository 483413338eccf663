// The score server's HTTP side: the score exchange the game speaks, the public leaderboard page and
// its JSON, and the operator's health check and metrics, on the event-driven transport (HttpService).
// Every answer has a status line with a reason phrase, a plain body and "Connection: close", and the
// connection is closed after it, as the game's client reads until the server closes. Answers that
// wait on the store are made on a pool of request threads, so a slow store never holds up the
// connections; what the store can tell from memory without waiting (an unchanged resubmission, the
// kept boards) is answered on the connection's own thread.
#pragma once

#include <memory>
#include <string>

#include "server/http_service.h"
#include "server/log.h"
#include "server/store.h"
#include "server/submission.h"

namespace scoreserver {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8520; // 0 picks a free port
    SubmissionLimits limits;
    double rate_limit = 10; // requests a second per client address (bursts of twice that); 0 = none
    int threads = 8;        // request threads, for answers that wait on the store
    int io_threads = 2;     // threads that serve the connections
    ConnectionLimits connections;
    // Where /metrics (and /healthz) are served; an empty host serves them nowhere. Never the public
    // address: the public port does not answer /metrics.
    std::string metrics_host;
    int metrics_port = 0; // 0 picks a free port
    // When the metrics address cannot be bound: false fails Bind, true only warns (for a default
    // address another server on the machine may hold already).
    bool metrics_optional = false;
    std::string web_root; // the web build's folder, served at /play/; empty: no game served
};

class ScoreServer {
public:
    ScoreServer(ScoreStore& store, const ServerOptions& options, Log& log);
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    // Binds the listening sockets; throws std::runtime_error when that fails.
    void Bind();
    // The bound ports (after Bind); MetricsPort is 0 without a metrics address.
    int Port() const;
    int MetricsPort() const;
    // Serves until Stop is called (from any thread); returns once every request in hand is answered.
    void Run();
    void Stop();

    // Answers one request of the public address on the calling thread, as the server would (the
    // rate limit, the method, the routes), without a connection; for the fuzzer and tools.
    HttpResponse Answer(const HttpRequest& request);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace scoreserver
