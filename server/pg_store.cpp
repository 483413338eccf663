// The PostgreSQL score store.
//
// Every statement is prepared once per connection and run with bound parameters. A submission is
// one statement, so it is atomic however many server processes write at once: the player's row
// takes the latest name, and each type's best is replaced only by a higher score. Equal scores rank
// by a database sequence, the one clock all the processes share.
//
// Connections come from a small pool, one per thread at a time. A statement that fails because its
// connection was lost is run once more on a fresh connection; if none can be opened the caller gets
// a StoreError.
#include "server/pg_store.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <libpq-fe.h>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace scoreserver {
namespace {

// Made under an advisory lock: two processes starting at once would otherwise race on the catalog.
const char* const kSchema = R"sql(
SET LOCAL client_min_messages TO warning;
SELECT pg_advisory_xact_lock(520520520);
CREATE TABLE IF NOT EXISTS td_players (
    identity text PRIMARY KEY,
    name text NOT NULL
);
CREATE TABLE IF NOT EXISTS td_bests (
    identity text NOT NULL,
    game_type integer NOT NULL,
    score bigint NOT NULL,
    awards bigint NOT NULL,
    reached bigint NOT NULL,
    PRIMARY KEY (identity, game_type)
);
CREATE SEQUENCE IF NOT EXISTS td_reached;
CREATE INDEX IF NOT EXISTS td_bests_rank ON td_bests (game_type, score DESC, reached);
)sql";

// $1 identity, $2 name, $3 game types, $4 scores, $5 award counts (arrays of equal length).
// The game sends its bests again after most runs: what would change nothing is left alone before
// it costs a row version, a sequence number or a log write. Skipping a best that is not higher is
// safe however writers interleave, as a stored best only ever grows; the upsert checks again.
const char* const kRecord = R"sql(
WITH player AS (
    INSERT INTO td_players (identity, name) VALUES ($1, $2)
    ON CONFLICT (identity) DO UPDATE SET name = EXCLUDED.name
    WHERE td_players.name IS DISTINCT FROM EXCLUDED.name
)
INSERT INTO td_bests (identity, game_type, score, awards, reached)
SELECT $1, t.game_type, t.score, t.awards, nextval('td_reached')
FROM unnest($3::integer[], $4::bigint[], $5::bigint[]) AS t(game_type, score, awards)
WHERE t.score > 0 AND NOT EXISTS (
    SELECT 1 FROM td_bests b WHERE b.identity = $1 AND b.game_type = t.game_type AND b.score >= t.score)
ON CONFLICT (identity, game_type) DO UPDATE
SET score = EXCLUDED.score, awards = EXCLUDED.awards, reached = EXCLUDED.reached
WHERE td_bests.score < EXCLUDED.score
)sql";

// $1 game type, $2 limit.
const char* const kTop = R"sql(
SELECT p.name, b.score, b.awards
FROM td_bests b JOIN td_players p ON p.identity = b.identity
WHERE b.game_type = $1
ORDER BY b.score DESC, b.reached
LIMIT $2
)sql";

constexpr int kMaxConnections = 16;

// Where the passwords sit in a URL: the user part's password and every password= setting.
std::vector<std::pair<size_t, size_t>> PasswordSpans(const std::string& url) {
    std::vector<std::pair<size_t, size_t>> spans;
    const size_t scheme = url.find("://");
    if (scheme != std::string::npos) {
        // libpq's user part ends at the first '@' before the host's '/'.
        const size_t start = scheme + 3;
        const size_t slash = url.find_first_of("/?", start);
        const size_t at = url.find('@', start);
        if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
            const size_t colon = url.find(':', start);
            if (colon != std::string::npos && colon < at) spans.emplace_back(colon + 1, at);
        }
    }
    for (size_t p = url.find('?'); p != std::string::npos; p = url.find('&', p + 1)) {
        if (url.compare(p + 1, 9, "password=") != 0) continue;
        const size_t value = p + 10;
        const size_t end = url.find('&', value);
        spans.emplace_back(value, end == std::string::npos ? url.size() : end);
    }
    return spans;
}

std::string PercentDecoded(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool escape = text[i] == '%' && i + 2 < text.size() &&
                            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                            std::isxdigit(static_cast<unsigned char>(text[i + 2]));
        if (escape) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// libpq's messages end in a newline and may quote a piece of the URL, password included.
std::string CleanMessage(const char* message, const std::string& url) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    for (const auto& span : PasswordSpans(url)) {
        const std::string raw = url.substr(span.first, span.second - span.first);
        for (const std::string& secret : {raw, PercentDecoded(raw)}) {
            if (secret.empty()) continue;
            for (size_t p = text.find(secret); p != std::string::npos; p = text.find(secret, p + 3))
                text.replace(p, secret.size(), "***");
        }
    }
    return text;
}

// Owns one query result.
class Result {
public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return result_; }
    bool ok() const {
        ExecStatusType status = PQresultStatus(result_);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }

private:
    PGresult* result_;
};

class PostgresStore : public ScoreStore {
public:
    explicit PostgresStore(std::string url) : url_(std::move(url)) {
        PGconn* conn = Connect();
        Result made(PQexec(conn, (std::string("BEGIN;") + kSchema + "COMMIT;").c_str()));
        if (!made.ok()) {
            std::string message = CleanMessage(PQerrorMessage(conn), url_);
            PQfinish(conn);
            throw StoreError("PostgreSQL: cannot create the score tables at " + RedactedPostgresUrl(url_) +
                             ": " + message);
        }
        if (!Prepare(conn)) {
            std::string message = CleanMessage(PQerrorMessage(conn), url_);
            PQfinish(conn);
            throw StoreError("PostgreSQL: cannot prepare the score statements: " + message);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.push_back(conn);
        open_ = 1;
    }

    ~PostgresStore() override {
        for (PGconn* conn : idle_)
            PQfinish(conn);
    }

    void Record(const Submission& submission) override {
        std::string types = "{", scores = "{", awards = "{";
        const size_t n = std::min<size_t>(submission.bests.size(), kGameTypes);
        for (size_t i = 0; i < n; ++i) {
            const char* sep = i == 0 ? "" : ",";
            types += sep + std::to_string(i + 1);
            scores += sep + std::to_string(submission.bests[i].score);
            awards += sep + std::to_string(submission.bests[i].awards);
        }
        types += "}";
        scores += "}";
        awards += "}";
        const char* values[] = {submission.identity.c_str(), submission.name.c_str(), types.c_str(),
                                scores.c_str(), awards.c_str()};
        Run("record", 5, values, [](PGresult*) {});
    }

    std::vector<BoardEntry> Top(int game_type, int limit) override {
        std::vector<BoardEntry> board;
        if (game_type < 1 || game_type > kGameTypes || limit <= 0) return board;
        const std::string type = std::to_string(game_type), count = std::to_string(limit);
        const char* values[] = {type.c_str(), count.c_str()};
        Run("top", 2, values, [&board](PGresult* rows) {
            for (int r = 0; r < PQntuples(rows); ++r) {
                BoardEntry entry;
                entry.name = PQgetvalue(rows, r, 0);
                entry.score = std::stoll(PQgetvalue(rows, r, 1));
                entry.awards = std::stoll(PQgetvalue(rows, r, 2));
                board.push_back(std::move(entry));
            }
        });
        return board;
    }

private:
    // A new connection, or StoreError.
    PGconn* Connect() {
        // Settings before the URL are defaults the URL may override. The keepalive and send limits
        // make a database that went away silently show up as a lost connection within seconds,
        // instead of a request thread waiting for hours.
        const char* keywords[] = {
            "connect_timeout",  "application_name", "keepalives_idle", "keepalives_interval",
            "keepalives_count", "tcp_user_timeout", "dbname",          nullptr};
        const char* values[] = {"5", "tumbledrift-scores", "10", "5", "3", "15000", url_.c_str(), nullptr};
        PGconn* conn = PQconnectdbParams(keywords, values, 1);
        if (!conn) throw StoreError("PostgreSQL: out of memory opening a connection");
        if (PQstatus(conn) != CONNECTION_OK) {
            std::string message = CleanMessage(PQerrorMessage(conn), url_);
            PQfinish(conn);
            throw StoreError("PostgreSQL: cannot connect to " + RedactedPostgresUrl(url_) + ": " + message);
        }
        return conn;
    }

    static bool Prepare(PGconn* conn) {
        Result record(PQprepare(conn, "record", kRecord, 5, nullptr));
        if (!record.ok()) return false;
        Result top(PQprepare(conn, "top", kTop, 2, nullptr));
        return top.ok();
    }

    // An idle connection, or a new one while fewer than kMaxConnections are open. `fresh` skips the
    // idle ones (after a lost connection they are likely lost too) and closes them.
    PGconn* Acquire(bool fresh) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (fresh) {
            for (PGconn* conn : idle_)
                PQfinish(conn);
            open_ -= static_cast<int>(idle_.size());
            idle_.clear();
        }
        available_.wait(lock, [this] { return !idle_.empty() || open_ < kMaxConnections; });
        if (!idle_.empty()) {
            PGconn* conn = idle_.back();
            idle_.pop_back();
            return conn;
        }
        ++open_;
        lock.unlock();
        try {
            PGconn* conn = Connect();
            if (!Prepare(conn)) {
                std::string message = CleanMessage(PQerrorMessage(conn), url_);
                PQfinish(conn);
                throw StoreError("PostgreSQL: cannot prepare the score statements: " + message);
            }
            return conn;
        } catch (...) {
            Release(nullptr);
            throw;
        }
    }

    // Returns a connection to the pool; nullptr gives up a slot whose connection was closed.
    void Release(PGconn* conn) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (conn)
            idle_.push_back(conn);
        else
            --open_;
        available_.notify_one();
    }

    // Runs a prepared statement and hands its rows to `read`; once more on a fresh connection when
    // the connection was lost.
    template <typename Read>
    void Run(const char* statement, int count, const char* const* values, Read read) {
        std::string lost;
        for (int attempt = 0; attempt < 2; ++attempt) {
            PGconn* conn = Acquire(attempt > 0);
            Result result(PQexecPrepared(conn, statement, count, values, nullptr, nullptr, 0));
            if (result.ok()) {
                try {
                    read(result.get());
                } catch (const std::exception& e) {
                    Release(conn);
                    throw StoreError(std::string("PostgreSQL: unreadable result: ") + e.what());
                }
                Release(conn);
                return;
            }
            std::string message = CleanMessage(PQerrorMessage(conn), url_);
            if (PQstatus(conn) == CONNECTION_OK) {
                Release(conn);
                throw StoreError(std::string("PostgreSQL: ") + statement + " failed: " + message);
            }
            PQfinish(conn);
            Release(nullptr);
            lost = message;
        }
        throw StoreError("PostgreSQL: connection to " + RedactedPostgresUrl(url_) + " lost: " + lost);
    }

    const std::string url_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<PGconn*> idle_;
    int open_ = 0; // connections in use or idle
};

} // namespace

std::string RedactedPostgresUrl(const std::string& url) {
    std::string text = url;
    const auto spans = PasswordSpans(url);
    for (auto span = spans.rbegin(); span != spans.rend(); ++span)
        text.replace(span->first, span->second - span->first, "***");
    return text;
}

std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& url) {
    return std::make_unique<PostgresStore>(url);
}

} // namespace scoreserver
