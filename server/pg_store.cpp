// The PostgreSQL score store.
//
// Every statement is prepared once per connection and run with bound parameters. The request
// threads share their writes (GroupCommit): the submissions queued while one batch is written go
// together as the next, one statement and so one transaction (pg_batch.h), atomic however many
// server processes write at once: the player's row takes the latest name, and each type's best is
// replaced only by a higher score. Equal scores rank by a database sequence, the one clock all the
// processes share. A request is answered only once its batch has committed.
//
// Each server keeps the boards and what it knows of each player in memory, and every server's
// caches follow every change through LISTEN/NOTIFY: a submission that changes a row announces the
// player's name and bests on a channel of its schema, in the same transaction, so the news arrives
// in the order the changes were made. The caches are used only while this server listens; a
// listening connection that was lost drops them, and they refill once it listens again.
//
// Connections come from a small pool, one per thread at a time. A statement that fails because its
// connection was lost is run once more on a fresh connection; if none can be opened the caller gets
// a StoreError.
#include "server/pg_store.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "server/board_cache.h"
#include "server/group_commit.h"
#include "server/pg_batch.h"
#include "server/pg_connection.h"
#include "server/player_cache.h"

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

// The channel of the schema the connection works in: servers on other schemas of the same database
// never see each other's news. An md5 prefix keeps it within an identifier's 63 bytes.
const char* const kChannel = "SELECT 'td_scores_' || substr(md5(current_schema()), 1, 16)";

// $1 game type, $2 limit.
const char* const kTop = R"sql(
SELECT p.name, b.score, b.awards
FROM td_bests b JOIN td_players p ON p.identity = b.identity
WHERE b.game_type = $1
ORDER BY b.score DESC, b.reached
LIMIT $2
)sql";

// The three boards in one round trip; $1 lines each.
const char* const kBoards = R"sql(
SELECT g, x.name, x.score, x.awards, x.identity
FROM generate_series(1, 3) AS g,
LATERAL (SELECT p.name, b.score, b.awards, b.identity, b.reached
         FROM td_bests b JOIN td_players p ON p.identity = b.identity
         WHERE b.game_type = g
         ORDER BY b.score DESC, b.reached
         LIMIT $1) AS x
ORDER BY g, x.score DESC, x.reached
)sql";

constexpr int kMaxConnections = 16;
// A board read that saw more changes come in than this is not kept.
constexpr std::size_t kMostChangesWhileReading = 256;
// About 90 bytes each: 1,000,000 players hold about 90 MB.
constexpr std::size_t kMostPlayers = 1000000;
// Waits between attempts to listen again, doubling from the first to the last.
constexpr int kFirstRetryMs = 50, kLastRetryMs = 1000;

bool Prepare(PGconn* conn) {
    const std::pair<const char*, const char*> statements[] = {
        {"record", kRecordBatch}, {"top", kTop}, {"boards", kBoards}, {"health", "SELECT 1"}};
    for (const auto& [name, sql] : statements) {
        PgResult prepared(PQprepare(conn, name, sql, 0, nullptr));
        if (!prepared.ok()) return false;
    }
    return true;
}

// "a b c" as three scores.
bool ParseScores(const std::string& text, PlayerCache::Scores& scores) {
    std::istringstream in(text);
    for (int64_t& score : scores)
        if (!(in >> score)) return false;
    return true;
}

Submission AsSubmission(const std::string& identity, const PlayerCache::Scores& scores) {
    Submission submission;
    submission.identity = identity;
    for (int64_t score : scores)
        submission.bests.push_back(TypeBest{score, 0});
    return submission;
}

class PostgresStore : public ScoreStore {
public:
    explicit PostgresStore(std::string url) : url_(std::move(url)) {
        PGconn* conn = ConnectPostgres(url_);
        PgResult made(PQexec(conn, (std::string("BEGIN;") + kSchema + "COMMIT;").c_str()));
        if (!made.ok()) {
            std::string message = PostgresMessage(conn, url_);
            PQfinish(conn);
            throw StoreError("PostgreSQL: cannot create the score tables at " + RedactedPostgresUrl(url_) +
                             ": " + message);
        }
        PgResult channel(PQexec(conn, kChannel));
        if (!channel.ok() || PQntuples(channel.get()) != 1 || !Prepare(conn)) {
            std::string message = PostgresMessage(conn, url_);
            PQfinish(conn);
            throw StoreError("PostgreSQL: cannot prepare the score statements: " + message);
        }
        channel_ = PQgetvalue(channel.get(), 0, 0);
        std::random_device random;
        char token[17];
        std::snprintf(token, sizeof token, "%08x%08x", random(), random());
        token_ = token;
        // Listening before the constructor returns: the caches work from the first request.
        PGconn* listener = nullptr;
        try {
            if (pipe(wake_) != 0) throw StoreError("PostgreSQL: cannot make the listener's pipe");
            listener = Listen();
        } catch (...) {
            for (int fd : wake_)
                if (fd >= 0) close(fd);
            PQfinish(conn);
            throw;
        }
        idle_.push_back(conn);
        open_ = 1;
        Listening(true, "");
        listener_ = std::thread([this, listener] { ListenLoop(listener); });
    }

    ~PostgresStore() override {
        stopping_ = true;
        Wake();
        listener_.join();
        close(wake_[0]);
        close(wake_[1]);
        for (PGconn* conn : idle_)
            PQfinish(conn);
    }

    void Record(const Submission& submission) override {
        {
            std::lock_guard<std::mutex> lock(cache_mutex_);
            if (listening_ && players_.Unchanged(submission)) return;
        }
        group_.Record(submission);
    }

    bool KnownUnchanged(const Submission& submission, uint64_t& boards_revision) override {
        std::lock_guard<std::mutex> lock(cache_mutex_);
        boards_revision = listening_ ? boards_.Revision() : 0;
        return listening_ && players_.Unchanged(submission);
    }

    uint64_t BoardsRevision() override {
        std::lock_guard<std::mutex> lock(cache_mutex_);
        return listening_ ? boards_.Revision() : 0;
    }

    // The cache lock is never held during I/O.
    uint64_t BoardsRevisionAtHand() override { return BoardsRevision(); }

    std::vector<BoardEntry> Top(int game_type, int limit) override {
        std::vector<BoardEntry> board;
        if (game_type < 1 || game_type > kGameTypes || limit <= 0) return board;
        uint64_t start = 0, news = 0;
        bool listening = false;
        {
            std::lock_guard<std::mutex> lock(cache_mutex_);
            listening = listening_;
            if (listening && boards_.Get(game_type, limit, board)) return board;
            start = changes_base_ + changes_.size();
            news = news_;
            if (listening) ++reading_;
        }
        if (!listening) return TopUncached(game_type, limit);
        const int rows = std::max(limit, BoardCache::kRows);
        std::vector<BoardEntry> read[kGameTypes + 1];
        std::vector<std::string> identities[kGameTypes + 1];
        const std::string count = std::to_string(rows);
        const char* values[] = {count.c_str()};
        struct Reading { // ends the read however it ends
            PostgresStore* store;
            ~Reading() {
                std::lock_guard<std::mutex> lock(store->cache_mutex_);
                if (--store->reading_ == 0) {
                    store->changes_base_ += store->changes_.size();
                    store->changes_.clear();
                }
            }
        } reading{this};
        Run("boards", 1, values, [&](PGresult* result) {
            for (int r = 0; r < PQntuples(result); ++r) {
                const int type = std::stoi(PQgetvalue(result, r, 0));
                if (type < 1 || type > kGameTypes) continue;
                read[type].push_back(BoardEntry{PQgetvalue(result, r, 1),
                                                std::stoll(PQgetvalue(result, r, 2)),
                                                std::stoll(PQgetvalue(result, r, 3))});
                identities[type].push_back(PQgetvalue(result, r, 4));
            }
        });
        board = read[game_type];
        {
            // A change that came in while the boards were read may or may not be in them: kept only
            // when none of those changes could touch what was read.
            std::lock_guard<std::mutex> lock(cache_mutex_);
            bool keep = listening_ && cleared_at_ <= news && start >= changes_base_ &&
                        changes_.size() < kMostChangesWhileReading;
            for (std::size_t c = keep ? start - changes_base_ : changes_.size(); c < changes_.size() && keep;
                 ++c)
                for (int t = 1; t <= kGameTypes && keep; ++t)
                    keep = !BoardCache::Affects(rows, read[t], identities[t], t, changes_[c]);
            if (keep)
                for (int t = 1; t <= kGameTypes; ++t)
                    boards_.Put(t, rows, std::move(read[t]), std::move(identities[t]));
        }
        if (static_cast<int>(board.size()) > limit) board.resize(static_cast<std::size_t>(limit));
        return board;
    }

    std::string Health() override {
        {
            std::lock_guard<std::mutex> lock(cache_mutex_);
            if (!listening_) return down_;
        }
        try {
            Run("health", 0, nullptr, [](PGresult*) {});
        } catch (const StoreError& e) {
            return e.what();
        }
        return "";
    }

private:
    std::vector<BoardEntry> TopUncached(int game_type, int limit) {
        std::vector<BoardEntry> board;
        const std::string type = std::to_string(game_type), count = std::to_string(limit);
        const char* values[] = {type.c_str(), count.c_str()};
        Run("top", 2, values, [&board](PGresult* rows) {
            for (int r = 0; r < PQntuples(rows); ++r)
                board.push_back(BoardEntry{PQgetvalue(rows, r, 0), std::stoll(PQgetvalue(rows, r, 1)),
                                           std::stoll(PQgetvalue(rows, r, 2))});
        });
        return board;
    }

    // Writes a batch of submissions in one statement (see pg_batch.h), then tells the caches what
    // it changed.
    void WriteBatch(const std::vector<const Submission*>& batch) {
        uint64_t start = 0;
        {
            std::lock_guard<std::mutex> lock(cache_mutex_);
            start = news_;
        }
        const std::vector<Submission> players = MergedByPlayer(batch);
        const PgBatchParameters p = BatchParameters(players);
        const char* values[] = {p.identities.c_str(), p.names.c_str(),  p.owners.c_str(),
                                p.game_types.c_str(), p.scores.c_str(), p.awards.c_str(),
                                channel_.c_str(),     token_.c_str()};
        // A row missing from the result counts as a change of unknown scores, which only forgets.
        std::vector<char> changed(players.size(), 1), read(players.size(), 0);
        std::vector<PlayerCache::Scores> stored(players.size());
        Run("record", 8, values, [&](PGresult* rows) {
            const std::size_t n = std::min(players.size(), static_cast<std::size_t>(PQntuples(rows)));
            for (std::size_t r = 0; r < n; ++r) {
                const int row = static_cast<int>(r);
                changed[r] = std::strcmp(PQgetvalue(rows, row, 0), "t") == 0;
                read[r] = ParseScores(PQgetvalue(rows, row, 1), stored[r]);
            }
        });
        std::lock_guard<std::mutex> lock(cache_mutex_);
        for (std::size_t i = 0; i < players.size(); ++i) {
            const Submission& player = players[i];
            if (changed[i]) {
                // The answer to this request shows the change at once; the other servers hear of it.
                boards_.Recorded(player);
                Changed(player);
                if (listening_ && read[i]) players_.Raise(player.identity, stored[i]);
                // The name this server knew may be the one just replaced. The change's own news
                // tells the stored name, in order with every other server's; news of the player that
                // came in since the statement began is newer than what was known, and stays.
                if (players_.Stamp(player.identity) <= start) players_.ForgetName(player.identity);
            } else if (listening_ && read[i] && cleared_at_ <= start &&
                       players_.Stamp(player.identity) <= start) {
                // Nothing changed, so the stored name is the one sent; no news of the player came in
                // while the statement ran that this could overwrite.
                players_.Learn(player.identity, player.name, stored[i], start);
            }
        }
    }

    // Caches are trusted only while listening; a change of state drops them either way (going down
    // they may miss news, coming back they may have missed some). Called without cache_mutex_.
    void Listening(bool on, const std::string& reason) {
        std::lock_guard<std::mutex> lock(cache_mutex_);
        listening_ = on;
        down_ = reason;
        ++news_;
        cleared_at_ = news_;
        players_.Clear();
        boards_.Clear();
    }

    // A connection that listens on the channel, or StoreError.
    PGconn* Listen() {
        PGconn* conn = ConnectPostgres(url_);
        char* quoted = PQescapeIdentifier(conn, channel_.c_str(), channel_.size());
        const std::string sql = std::string("LISTEN ") + (quoted ? quoted : "\"\"");
        PQfreemem(quoted);
        PgResult listening(PQexec(conn, sql.c_str()));
        if (!listening.ok()) {
            std::string message = PostgresMessage(conn, url_);
            PQfinish(conn);
            throw StoreError("PostgreSQL: cannot listen for other servers' changes: " + message);
        }
        return conn;
    }

    void Wake() {
        const char byte = 1;
        ssize_t written = write(wake_[1], &byte, 1);
        (void)written; // a full pipe already wakes the listener
    }

    // Waits up to `ms` (forever when negative) for the wake pipe and, when given, the connection.
    // Returns the poll result: the wake pipe's byte is consumed.
    bool WaitWake(PGconn* conn, int ms, bool& readable) {
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {conn ? PQsocket(conn) : -1, POLLIN, 0}};
        readable = false;
        if (poll(fds, conn ? 2 : 1, ms) < 0) return false;
        if (conn) readable = fds[1].revents != 0;
        if (fds[0].revents & POLLIN) {
            char bytes[64];
            ssize_t got = read(wake_[0], bytes, sizeof bytes);
            (void)got;
            return true;
        }
        return false;
    }

    // The listening thread: takes in the news while the connection lasts, then listens again.
    void ListenLoop(PGconn* conn) {
        int retry_ms = kFirstRetryMs;
        while (!stopping_) {
            if (conn) {
                std::string lost = Serve(conn);
                PQfinish(conn);
                conn = nullptr;
                if (stopping_) break;
                Listening(false, lost);
                retry_ms = kFirstRetryMs;
                continue; // at once: a server restart or a dropped connection is usually over by now
            }
            try {
                conn = Listen();
                Listening(true, "");
                retry_ms = kFirstRetryMs;
            } catch (const StoreError& e) {
                Listening(false, e.what());
                bool readable = false;
                WaitWake(nullptr, retry_ms, readable);
                retry_ms = std::min(retry_ms * 2, kLastRetryMs);
            }
        }
        if (conn) PQfinish(conn);
    }

    // Applies the news until the connection is lost (returns why) or the store stops or a request
    // saw the database go away.
    std::string Serve(PGconn* conn) {
        while (!stopping_) {
            bool readable = false;
            if (WaitWake(conn, -1, readable)) {
                if (stopping_) return "";
                if (reconnect_.exchange(false)) return "PostgreSQL: connection to the database lost";
            }
            if (!readable) continue;
            if (!PQconsumeInput(conn))
                return "PostgreSQL: connection to " + RedactedPostgresUrl(url_) +
                       " lost: " + PostgresMessage(conn, url_);
            while (PGnotify* news = PQnotifies(conn)) {
                Apply(news->extra ? news->extra : "");
                PQfreemem(news);
            }
        }
        return "";
    }

    // "token identity score score score name" from a server that changed a player's row; anything
    // else (an operator's NOTIFY after changing the tables by hand) drops the caches.
    void Apply(const std::string& payload) {
        std::istringstream in(payload);
        std::string token, identity;
        PlayerCache::Scores scores{};
        in >> token >> identity;
        bool parsed = static_cast<bool>(in);
        for (int64_t& score : scores)
            parsed = parsed && static_cast<bool>(in >> score);
        std::string name;
        if (parsed && in.get() == ' ') std::getline(in, name, '\0');
        std::lock_guard<std::mutex> lock(cache_mutex_);
        ++news_;
        if (!parsed || name.empty()) {
            cleared_at_ = news_;
            players_.Clear();
            boards_.Clear();
            return;
        }
        players_.Learn(identity, name, scores, news_);
        // This server's own changes reached its boards when they were made.
        if (token != token_) {
            const Submission change = AsSubmission(identity, scores);
            boards_.Recorded(change);
            Changed(change);
        }
    }

    // Kept while boards are being read, for them to tell whether they may be kept. Called under
    // cache_mutex_.
    void Changed(const Submission& change) {
        if (reading_ > 0 && changes_.size() < kMostChangesWhileReading) changes_.push_back(change);
    }

    // A request found the database gone: the caches stop at once (the listening connection may
    // take a while to notice a silent network) and the listener opens a fresh connection.
    void Lost(const std::string& reason) {
        {
            std::lock_guard<std::mutex> lock(cache_mutex_);
            if (!listening_) return;
        }
        Listening(false, reason);
        reconnect_ = true;
        Wake();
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
            PGconn* conn = ConnectPostgres(url_);
            if (!Prepare(conn)) {
                std::string message = PostgresMessage(conn, url_);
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
            PGconn* conn = nullptr;
            try {
                conn = Acquire(attempt > 0);
            } catch (const StoreError& e) {
                Lost(e.what());
                throw;
            }
            PgResult result(PQexecPrepared(conn, statement, count, values, nullptr, nullptr, 0));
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
            std::string message = PostgresMessage(conn, url_);
            if (PQstatus(conn) == CONNECTION_OK) {
                Release(conn);
                throw StoreError(std::string("PostgreSQL: ") + statement + " failed: " + message);
            }
            PQfinish(conn);
            Release(nullptr);
            lost = message;
        }
        const std::string reason =
            "PostgreSQL: connection to " + RedactedPostgresUrl(url_) + " lost: " + lost;
        Lost(reason);
        throw StoreError(reason);
    }

    const std::string url_;
    std::string channel_; // where the servers on this schema announce their changes
    std::string token_;   // marks this store's own announcements

    std::mutex mutex_; // the pool
    std::condition_variable available_;
    std::vector<PGconn*> idle_;
    int open_ = 0; // connections in use or idle

    std::mutex cache_mutex_; // everything below up to the listener
    bool listening_ = false;
    std::string down_;        // why the caches are off, for Health
    uint64_t news_ = 0;       // counts the news taken in and every drop of the caches
    uint64_t cleared_at_ = 0; // news_ at the last drop
    PlayerCache players_{kMostPlayers};
    BoardCache boards_;
    int reading_ = 0;                 // board reads under way
    std::vector<Submission> changes_; // the changes heard of since the oldest of them began
    std::size_t changes_base_ = 0;    // how many changes were heard of before changes_[0]

    GroupCommit group_{[this](const std::vector<const Submission*>& batch) { WriteBatch(batch); }};

    std::thread listener_;
    int wake_[2] = {-1, -1}; // wakes the listener to stop or to connect afresh
    std::atomic<bool> stopping_{false};
    std::atomic<bool> reconnect_{false};
};

} // namespace

std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& url) {
    return std::make_unique<PostgresStore>(url);
}

} // namespace scoreserver
