// The score server's HTTP side: the score exchange the game speaks, the public leaderboard page and
// its JSON, over cpp-httplib's thread pool. Every answer has a status line with a reason phrase, a
// plain body and "Connection: close", and the connection is closed after it, as the game's client
// reads until the server closes.
#pragma once

#include <memory>
#include <string>

#include "server/log.h"
#include "server/store.h"
#include "server/submission.h"

namespace scoreserver {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8520; // 0 picks a free port
    SubmissionLimits limits;
    double rate_limit = 10; // requests a second per client address (bursts of twice that); 0 = none
    int threads = 8;
};

class ScoreServer {
public:
    ScoreServer(ScoreStore& store, const ServerOptions& options, Log& log);
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    // Binds the listening socket; throws std::runtime_error when that fails.
    void Bind();
    // The bound port (after Bind).
    int Port() const;
    // Serves until Stop is called (from any thread); returns once every request in hand is answered.
    void Run();
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace scoreserver
