// The routes, the checks every public request passes first (the rate limit, the method), the request
// threads, and the per-request log line and metrics.
#include "server/http_server.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "net/browser_form.h"
#include "server/answer_cache.h"
#include "server/browser_form.h"
#include "server/metrics.h"
#include "server/rate_limiter.h"
#include "server/router.h"
#include "server/web_root.h"
#include "server/work_queue.h"

namespace scoreserver {
namespace {

using Clock = std::chrono::steady_clock;

// Keeps at most `most` bytes and turns every byte outside 33..126 (space, control and non-ASCII
// bytes) into '?', so a log field is one token. An empty result gives "-" so the field is never
// blank. For example, "GE T\n" with most 16 becomes "GE?T?".
std::string Printable(std::string_view text, std::size_t most) {
    std::string out;
    for (char c : text.substr(0, most))
        out += c > 32 && c < 127 ? c : '?';
    return out.empty() ? "-" : out;
}

// The path only: a submission's text never reaches the log.
std::string ShownPath(std::string_view target) {
    // Cuts at the first '?': "/Scores.php?name=x" logs as "/Scores.php". With no '?', find gives
    // npos and substr keeps the whole target, which is still capped at 64 bytes.
    return Printable(target.substr(0, target.find('?')), 64);
}

// Shares the body through the pointer rather than copying the text, so a kept table or page can go
// to many answers at once. The status is not set here.
HttpResponse Kept(std::shared_ptr<const std::string> text, const char* type, std::string log_reason) {
    HttpResponse r;
    r.body = std::move(text);
    r.content_type = type;
    r.log_reason = std::move(log_reason);
    return r;
}

} // namespace

// Members are built in their declaration order, not the initializer order. `service`'s refusal
// callback reaches `metrics` and `log`, and both are declared before it. Routes are only added in
// this constructor, so the Route pointers that Serve hands to request threads stay valid.
struct ScoreServer::Impl {
    // The limiter allows bursts of twice the rate. The answer cache is told whether a web build is
    // served. The request pool gets at least one thread even when `threads` is zero or negative.
    Impl(ScoreStore& store, const ServerOptions& options, Log& log)
        : store(store), options(options), log(log), limiter(options.rate_limit, 2 * options.rate_limit),
          answers(store, !options.web_root.empty()),
          requests(static_cast<std::size_t>(std::max(options.threads, 1))),
          service(options.connections,
                  [this](const std::string& method, const std::string& target, const HttpResponse& response) {
                      Refused(method, target, response);
                  }) {
        // The web root is set up before AddRoutes, which registers the play routes only when `web`
        // exists.
        if (!options.web_root.empty()) {
            web = std::make_unique<WebRoot>(options.web_root);
            web->Warm();
        }
        AddRoutes();
        AddMetrics();
    }

    // The score exchange: reads the submission out of the raw target and answers with the online
    // table. Only GET records; HEAD gets the same answer with nothing stored.
    HttpResponse Exchange(const HttpRequest& req) { return Exchange(req, req.target); }

    // A target that fails to parse gets a 400 with the parser's reason, and nothing is recorded.
    // For GET, the submission is recorded before the online table is read, so the answer is read
    // after the store has taken it.
    HttpResponse Exchange(const HttpRequest& req, const std::string& target) {
        ParseOutcome parsed = ParseSubmissionTarget(target, options.limits);
        if (!parsed.ok) return HttpResponse::Text(400, parsed.reason);
        if (req.IsHead())
            return Kept(answers.OnlineTable(), "text/plain; charset=utf-8", "read (HEAD records nothing)");
        store.Record(parsed.submission);
        return Kept(answers.OnlineTable(), "text/plain; charset=utf-8", "recorded");
    }

    // The exchange on the connection's own thread, when it needs no wait: a refused submission, or
    // one the store knows changes nothing, answered with the online table kept at the boards revision
    // the store read in the same check. What is recorded and answered is what Exchange would record
    // and answer.
    std::optional<HttpResponse> QuickExchange(const HttpRequest& req, const std::string& target) {
        // A nullopt result sends the request on to a request thread for the full Exchange. Parse
        // failures are answered here, since they need no store. HEAD takes the revision at hand.
        // GET is answered here only when KnownUnchanged reports the submission changes nothing and
        // fills `revision`; that is why nothing is recorded on this path.
        ParseOutcome parsed = ParseSubmissionTarget(target, options.limits);
        if (!parsed.ok) return HttpResponse::Text(400, parsed.reason);
        uint64_t revision = 0;
        if (req.IsHead())
            revision = store.BoardsRevisionAtHand();
        else if (!store.KnownUnchanged(parsed.submission, revision))
            return std::nullopt;
        std::shared_ptr<const std::string> table = answers.OnlineTableAt(revision);
        // No table means the kept table is not at that revision, so the full answer must build it.
        if (!table) return std::nullopt;
        return Kept(std::move(table), "text/plain; charset=utf-8",
                    req.IsHead() ? "read (HEAD records nothing)" : "recorded");
    }

    // The same strict decoding as BrowserExchange, so a malformed form gets its 400 here without a
    // request thread.
    std::optional<HttpResponse> QuickBrowserExchange(const HttpRequest& req) {
        BrowserFormOutcome form = DecodeBrowserForm(req.target, options.limits.max_target_length);
        if (!form.ok) return HttpResponse::Text(400, form.reason);
        return QuickExchange(req, form.target);
    }

    // A null text means the cache has nothing current, and the request falls through to the full
    // answer. Every kept page also carries the page security headers.
    static std::optional<HttpResponse> KeptPage(std::shared_ptr<const std::string> text, const char* type,
                                                const char* log_reason) {
        if (!text) return std::nullopt;
        HttpResponse r = Kept(std::move(text), type, log_reason);
        AddPageSecurityHeaders(r);
        return r;
    }

    // The browser form of a submission: decoded strictly, then the same exchange as the raw target.
    HttpResponse BrowserExchange(const HttpRequest& req) {
        // The decoded target is bounded by the same max_target_length that the raw exchange's
        // limits carry.
        BrowserFormOutcome form = DecodeBrowserForm(req.target, options.limits.max_target_length);
        if (!form.ok) return HttpResponse::Text(400, form.reason);
        return Exchange(req, form.target);
    }

    // A file of the web build.
    HttpResponse GameFile(const HttpRequest& req) {
        // Only reached through the play routes, which exist only when `web` is set.
        WebAnswer w = web->Answer(req.Path(), req.accept_encoding, req.if_none_match);
        HttpResponse r;
        r.status = w.status;
        r.content_type = std::move(w.content_type);
        r.body = std::move(w.body);
        r.headers = std::move(w.headers);
        r.log_reason = std::move(w.log_reason);
        return r;
    }

    bool IsGameFile(const HttpRequest& req) const {
        std::string_view path = req.Path();
        // Compares the path's start with kPlayPrefix, using the prefix's length minus its
        // terminating null.
        return web && (path == kPlayPath || path.substr(0, sizeof kPlayPrefix - 1) == kPlayPrefix);
    }

    // A non-empty reason from the store means unhealthy: the answer is a 503 with Retry-After 5.
    // An empty reason gives 200 "ok".
    HttpResponse Health() {
        std::string why = store.Health();
        if (!why.empty()) {
            HttpResponse r = HttpResponse::Text(503, "store unavailable: " + why, "store unavailable");
            r.Header("Retry-After", "5");
            return r;
        }
        return HttpResponse::Text(200, "ok");
    }

    // A page the answer cache keeps (the leaderboard, its JSON): built afresh on a request thread
    // when the boards have moved on, given on the connection's own thread while the kept one is current.
    using KeptText = std::shared_ptr<const std::string> (AnswerCache::*)();
    // The full answer unwraps KeptPage's optional directly, so `built` is expected to return a
    // text every time. Only `at_hand` may come back empty and send the request to a request
    // thread. The route name also serves as the log reason.
    Route KeptPageRoute(const char* name, KeptText built, KeptText at_hand, const char* type) {
        return {name,
                [this, name, built, type](const HttpRequest&) {
                    return *KeptPage((answers.*built)(), type, name);
                },
                true,
                [this, name, at_hand, type](const HttpRequest&) {
                    return KeptPage((answers.*at_hand)(), type, name);
                }};
    }

    void AddRoutes() {
        // Both exchange paths share one Route, so they are counted and logged under "scores"
        // alike. The quick answer parses the raw target.
        Route exchange{"scores", [this](const HttpRequest& r) { return Exchange(r); }, true,
                       [this](const HttpRequest& r) { return QuickExchange(r, r.target); }};
        // The game itself writes "//Scores.php".
        site.Exact("/Scores.php", exchange);
        site.Exact("//Scores.php", exchange);
        // The browser form is logged as "submit" but ends in the same QuickExchange and Exchange
        // as the raw target.
        site.Exact(kBrowserFormPath,
                   {"submit", [this](const HttpRequest& r) { return BrowserExchange(r); }, true,
                    [this](const HttpRequest& r) { return QuickBrowserExchange(r); }});
        // The play routes have no quick answer and keep the default blocking setting.
        if (web) {
            Route game{"play", [this](const HttpRequest& r) { return GameFile(r); }};
            site.Exact(kPlayPath, game);
            site.Prefix(kPlayPrefix, game);
        }
        site.Exact("/", KeptPageRoute("page", &AnswerCache::Page, &AnswerCache::PageAtHand,
                                      "text/html; charset=utf-8"));
        site.Exact("/scores.json",
                   KeptPageRoute("json", &AnswerCache::Json, &AnswerCache::JsonAtHand, "application/json"));
        // Health is served on both routers, so the operator can still check it on the metrics
        // address while the public one is crowded.
        Route health{"healthz", [this](const HttpRequest&) { return Health(); }};
        site.Exact("/healthz", health);
        operations.Exact("/healthz", health);
        // Metrics are marked not blocking, so a scrape is answered on the connection's thread. The
        // text is rendered fresh at each scrape.
        operations.Exact("/metrics", {"metrics",
                                      [this](const HttpRequest&) {
                                          return Kept(std::make_shared<const std::string>(metrics.Text()),
                                                      "text/plain; version=0.0.4; charset=utf-8", "metrics");
                                      },
                                      false});
    }

    // Read at each scrape; the connection figures once per listening address ("public", "metrics").
    void AddMetrics() {
        // Site 0 is the public address and site 1 the metrics address, following the Listen order
        // in Bind. Site 1 is read only when metrics_port is above zero, since Counts uses `at` and
        // would throw for an address never bound.
        auto per_site = [this](auto read) {
            return [this, read] {
                ServerMetrics::Series out;
                out.emplace_back("public", static_cast<double>(read(service.Counts(0))));
                if (metrics_port > 0)
                    out.emplace_back("metrics", static_cast<double>(read(service.Counts(1))));
                return out;
            };
        };
        metrics.AddLabelledGauge("tumbledrift_connections_open", "Connections open now", "address",
                                 per_site([](const ConnectionCounts& c) { return c.open.load(); }));
        metrics.AddLabelledCounter("tumbledrift_connections_accepted_total", "Connections accepted",
                                   "address",
                                   per_site([](const ConnectionCounts& c) { return c.accepted.load(); }));
        // Refusals are reported for the public address only.
        metrics.AddLabelledCounter("tumbledrift_connections_refused_total",
                                   "Public connections refused or cut short by the server, by reason",
                                   "reason", [this] {
                                       const ConnectionCounts& c = service.Counts(0);
                                       return ServerMetrics::Series{
                                           {"total_cap", static_cast<double>(c.refused_total_cap.load())},
                                           {"address_cap", static_cast<double>(c.refused_address_cap.load())},
                                           {"idle_timeout", static_cast<double>(c.idle_timeouts.load())},
                                           {"head_timeout", static_cast<double>(c.head_timeouts.load())},
                                           {"bad_head", static_cast<double>(c.bad_heads.load())}};
                                   });
        metrics.AddCounter("tumbledrift_answer_cache_hits_total", "Answers given from the kept boards",
                           [this] { return static_cast<double>(answers.Hits()); });
        metrics.AddCounter("tumbledrift_answer_cache_misses_total", "Answers built afresh from the store",
                           [this] { return static_cast<double>(answers.Misses()); });
    }

    // Every request on the public address or the operations one. A route that may wait goes to the
    // request threads, unless `here` asks for every answer on the calling thread.
    void Serve(const Router& router, bool limited, const HttpRequest& req, HttpService::Respond respond,
               bool here = false) {
        // One start time serves both the limiter's clock and the request's measured duration.
        Clock::time_point start = Clock::now();
        double wait = 0;
        // The game's files touch no store: a page load's several requests do not count against the limit.
        if (limited && !IsGameFile(req) && !limiter.Allow(req.client, start, &wait)) {
            HttpResponse r = HttpResponse::Text(429, "too many requests", "rate limit");
            // The wait is rounded up to whole seconds, with at least 1. A wait of 0.3 gives 1, 2.1
            // gives 3, and 0 gives 1.
            r.Header("Retry-After", std::to_string(std::max(1, static_cast<int>(std::ceil(wait)))));
            return Done(req, "none", start, std::move(r), respond);
        }
        // Any method other than GET or HEAD gets a 405, and the log shows the method made
        // printable.
        if (req.method != "GET" && req.method != "HEAD") {
            HttpResponse r = HttpResponse::Text(405, "only GET", "method " + Printable(req.method, 16));
            r.Header("Allow", "GET, HEAD");
            return Done(req, "none", start, std::move(r), respond);
        }
        const Route* route = router.Find(req.Path());
        if (!route) return Done(req, "none", start, HttpResponse::Text(404, "not found"), respond);
        // Routes that never wait, and every route when `here` is set, are answered inline. `here`
        // also skips the quick path.
        if (!route->may_block || here) return Done(req, route->name, start, Answer(*route, req), respond);
        if (route->quick) {
            // The quick answer is tried on the connection's thread, and only a nullopt falls
            // through to the request threads.
            std::optional<HttpResponse> quick = QuickAnswer(*route, req);
            if (quick) return Done(req, route->name, start, std::move(*quick), respond);
        }
        // The request is copied into the task and `respond` is moved in, so the task owns all it
        // needs after Serve returns.
        requests.Post([this, route, req, start, respond = std::move(respond)]() mutable {
            Done(req, route->name, start, Answer(*route, req), respond);
        });
    }

    // A failure here is left to the full answer, which reports it.
    std::optional<HttpResponse> QuickAnswer(const Route& route, const HttpRequest& req) {
        // An exception here is not counted or logged: the full answer retries the work and reports
        // any failure itself.
        try {
            return route.quick(req);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // Every std::exception from a route is treated as a store failure. It is counted, logged at
    // Error, and answered with a 503.
    HttpResponse Answer(const Route& route, const HttpRequest& req) {
        try {
            return route.answer(req);
        } catch (const std::exception& e) {
            metrics.StoreError();
            log.Write(LogLevel::Error, std::string("store: ") + e.what());
            return HttpResponse::Text(503, "scores unavailable, try again later", "store failed");
        }
    }

    void Done(const HttpRequest& req, const std::string& route, Clock::time_point start, HttpResponse r,
              HttpService::Respond& respond) {
        // The duration runs from Serve's start, so time spent queued for a request thread is
        // included.
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        metrics.Request(route, r.status, seconds);
        if (log.Enabled(LogLevel::Info)) {
            char line[256];
            // The line is cut at 255 bytes by snprintf. The path and method are made printable
            // first.
            std::snprintf(line, sizeof line, "%d %s %s %.2fms %s", r.status,
                          Printable(req.method, 16).c_str(), ShownPath(req.target).c_str(), seconds * 1000,
                          r.log_reason.c_str());
            log.Write(LogLevel::Info, line);
        }
        // `respond` is called last, after the metrics and the log line are written.
        respond(std::move(r));
    }

    // The transport's own refusals: a malformed or oversized head, a deadline, a connection cap.
    void Refused(const std::string& method, const std::string& target, const HttpResponse& r) {
        // Transport refusals are counted under route "none" with a zero duration, and logged in
        // the same form as Done but without one.
        metrics.Request("none", r.status, 0);
        if (!log.Enabled(LogLevel::Info)) return;
        log.Write(LogLevel::Info, std::to_string(r.status) + " " + Printable(method, 16) + " " +
                                      ShownPath(target) + " " + r.log_reason);
    }

    ScoreStore& store;
    // The options are held by value. The store and the log are references and must outlive the
    // server.
    ServerOptions options;
    Log& log;
    RateLimiter limiter;
    AnswerCache answers;
    std::unique_ptr<WebRoot> web; // the web build, when one is served
    ServerMetrics metrics;
    Router site;       // the public address
    Router operations; // the metrics address
    WorkQueue requests;
    HttpService service;
    // Both ports stay 0 until Bind. metrics_port also stays 0 with no metrics host, or after an
    // optional bind fails, and AddMetrics relies on that.
    int port = 0;
    int metrics_port = 0;
};

ScoreServer::ScoreServer(ScoreStore& store, const ServerOptions& options, Log& log)
    : impl_(std::make_unique<Impl>(store, options, log)) {}

ScoreServer::~ScoreServer() {
    // Stop comes first, then the request threads are joined, all before Impl is destroyed.
    Stop();
    impl_->requests.Join();
}

void ScoreServer::Bind() {
    Impl* impl = impl_.get();
    const ServerOptions& o = impl->options;
    impl->port =
        impl->service.Listen(o.host, o.port, [impl](const HttpRequest& req, HttpService::Respond respond) {
            // The public address is bound first so it becomes site 0. A failure here propagates
            // out of Bind.
            impl->Serve(impl->site, true, req, std::move(respond));
        });
    // An empty metrics host serves no metrics address, and MetricsPort stays 0.
    if (o.metrics_host.empty()) return;
    try {
        impl->metrics_port = impl->service.Listen(
            o.metrics_host, o.metrics_port, [impl](const HttpRequest& req, HttpService::Respond respond) {
                impl->Serve(impl->operations, false, req, std::move(respond));
            });
    } catch (const std::runtime_error& e) {
        // When the metrics address is optional, its failure only warns, and the public address
        // stays bound.
        if (!o.metrics_optional) throw;
        impl->log.Write(LogLevel::Warn, std::string("metrics not served: ") + e.what());
    }
}

HttpResponse ScoreServer::Answer(const HttpRequest& request) {
    HttpResponse out;
    impl_->Serve(
        impl_->site, true, request, [&out](HttpResponse r) { out = std::move(r); }, true);
    return out;
}

int ScoreServer::Port() const {
    return impl_->port;
}

int ScoreServer::MetricsPort() const {
    return impl_->metrics_port;
}

void ScoreServer::Run() {
    // Runs at least one I/O thread even when io_threads is zero or negative.
    impl_->service.Run(std::max(impl_->options.io_threads, 1));
}

void ScoreServer::Stop() {
    impl_->service.Stop();
}

} // namespace scoreserver
