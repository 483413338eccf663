// Routing, answers and the per-request log line.
#include "server/http_server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>

#include "server/answer_cache.h"
#include "server/answers.h"
#include "server/rate_limiter.h"

namespace scoreserver {

struct ScoreServer::Impl {
    Impl(ScoreStore& store, const ServerOptions& options, Log& log)
        : store(store), options(options), log(log), limiter(options.rate_limit, 2 * options.rate_limit),
          answers(store) {}

    ScoreStore& store;
    ServerOptions options;
    Log& log;
    RateLimiter limiter;
    AnswerCache answers;
    httplib::Server http;
    int port = 0;
    int listening = -1; // the listening socket, once made
    std::atomic<bool> stop_requested{false};
    std::atomic<bool> run_entered{false};
    std::atomic<bool> run_done{false};

    static void SetBody(httplib::Response& res, const std::string& text, const char* type) {
        res.set_content(text.data(), text.size(), type);
    }

    // Fills the response; returns the reason for the log.
    std::string Answer(const httplib::Request& req, httplib::Response& res) {
        if (!limiter.Allow(req.remote_addr)) {
            res.status = 429;
            res.set_content("too many requests\n", "text/plain; charset=utf-8");
            return "rate limit";
        }
        if (req.method != "GET" && req.method != "HEAD") {
            res.status = 405;
            res.set_header("Allow", "GET, HEAD");
            res.set_content("only GET\n", "text/plain; charset=utf-8");
            return "method " + req.method.substr(0, 16);
        }
        const std::string& target = req.target;
        std::string path = target.substr(0, target.find('?'));
        if (IsScoresPath(target)) {
            ParseOutcome parsed = ParseSubmissionTarget(target, options.limits);
            if (!parsed.ok) {
                res.status = 400;
                res.set_content(parsed.reason + "\n", "text/plain; charset=utf-8");
                return parsed.reason;
            }
            store.Record(parsed.submission);
            SetBody(res, *answers.OnlineTable(), "text/plain; charset=utf-8");
            return "recorded";
        }
        if (path == "/") {
            SetBody(res, *answers.Page(), "text/html; charset=utf-8");
            return "page";
        }
        if (path == "/scores.json") {
            SetBody(res, *answers.Json(), "application/json");
            return "json";
        }
        res.status = 404;
        res.set_content("not found\n", "text/plain; charset=utf-8");
        return "not found";
    }

    // Set by Handle, which logs its own answers; the HTTP layer's logger then logs only the requests
    // it refused itself (a malformed request line, an overlong target).
    static thread_local bool handled;

    void LogRefused(const httplib::Request& req, const httplib::Response& res) {
        if (handled) {
            handled = false;
            return;
        }
        if (!log.Enabled(LogLevel::Info)) return;
        log.Write(LogLevel::Info, std::to_string(res.status) + " " + ShownMethod(req) + " " +
                                      ShownPath(req.target) + " malformed request");
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        handled = true;
        auto start = std::chrono::steady_clock::now();
        std::string reason;
        res.status = 200;
        try {
            reason = Answer(req, res);
        } catch (const std::exception& e) {
            res.status = 503;
            res.set_content("scores unavailable, try again later\n", "text/plain; charset=utf-8");
            log.Write(LogLevel::Error, std::string("store: ") + e.what());
            reason = "store failed";
        }
        if (!log.Enabled(LogLevel::Info)) return;
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        char line[256];
        // The path only: a submission's text never reaches the log.
        std::snprintf(line, sizeof line, "%d %s %s %.2fms %s", res.status, ShownMethod(req).c_str(),
                      ShownPath(req.target).c_str(), ms, reason.c_str());
        log.Write(LogLevel::Info, line);
    }

    static std::string ShownMethod(const httplib::Request& req) { return Printable(req.method, 16); }

    static std::string ShownPath(const std::string& target) {
        return Printable(target.substr(0, target.find('?')), 64);
    }

    static std::string Printable(const std::string& text, std::size_t most) {
        std::string out;
        for (char c : text.substr(0, most))
            out += c > 32 && c < 127 ? c : '?';
        return out.empty() ? "-" : out;
    }
};

thread_local bool ScoreServer::Impl::handled = false;

ScoreServer::ScoreServer(ScoreStore& store, const ServerOptions& options, Log& log)
    : impl_(std::make_unique<Impl>(store, options, log)) {
    Impl* impl = impl_.get();
    int threads = options.threads > 0 ? options.threads : 1;
    impl->http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // One request per connection: the game reads until the server closes.
    impl->http.set_keep_alive_max_count(1);
    // The head and the body go out as two writes. Accepted sockets inherit TCP_CORK from the
    // listening one, so both wait in the kernel and leave with the closing FIN when the answer is
    // closed: one segment where there were three, and never a body waiting for the client's delayed
    // acknowledgement of the head (the closing shutdown pushes whatever is corked at once).
    impl->http.set_tcp_nodelay(false);
    // The listening socket as the library makes it, remembered to widen its backlog after the bind.
    impl->http.set_socket_options([impl](int sock) {
        httplib::default_socket_options(sock);
        int on = 1;
        setsockopt(sock, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
        impl->listening = sock;
    });
    impl->http.set_read_timeout(5, 0);
    impl->http.set_write_timeout(5, 0);
    impl->http.set_logger(
        [impl](const httplib::Request& req, const httplib::Response& res) { impl->LogRefused(req, res); });
    impl->http.set_pre_routing_handler([impl](const httplib::Request& req, httplib::Response& res) {
        impl->Handle(req, res);
        return httplib::Server::HandlerResponse::Handled;
    });
}

ScoreServer::~ScoreServer() {
    Stop();
}

void ScoreServer::Bind() {
    const ServerOptions& o = impl_->options;
    if (o.port == 0) {
        impl_->port = impl_->http.bind_to_any_port(o.host);
        if (impl_->port <= 0) throw std::runtime_error("cannot listen on " + o.host);
    } else {
        if (!impl_->http.bind_to_port(o.host, o.port))
            throw std::runtime_error("cannot listen on " + o.host + ":" + std::to_string(o.port));
        impl_->port = o.port;
    }
    // The library listens with a backlog of 5: every client that connects while five wait to be
    // accepted is dropped and tries again a second later. Listening again only sets a longer queue.
    if (impl_->listening >= 0) ::listen(impl_->listening, SOMAXCONN);
}

int ScoreServer::Port() const {
    return impl_->port;
}

void ScoreServer::Run() {
    impl_->run_entered = true;
    if (!impl_->stop_requested) impl_->http.listen_after_bind();
    impl_->run_done = true;
}

void ScoreServer::Stop() {
    impl_->stop_requested = true;
    // A stop that comes before the server runs waits for it to start, or it would run on.
    while (impl_->run_entered && !impl_->run_done && !impl_->http.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    impl_->http.stop();
}

} // namespace scoreserver
