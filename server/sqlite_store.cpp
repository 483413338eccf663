// The SQLite score store. One connection, guarded by a mutex: SQLite writes one transaction at a time
// anyway, and the statements here take microseconds. WAL mode lets other processes read the file while
// the server writes. Every value reaches SQL as a bound parameter.
//
// What the store knows of each player's name and bests comes from its own commits, and is dropped
// whenever another process has committed to the file: so a submission sent again unchanged, the
// game's usual one, is answered from memory with the result writing it would have had.
#include "server/sqlite_store.h"

#include "server/board_cache.h"
#include "server/group_commit.h"
#include "server/player_cache.h"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace scoreserver {
namespace {

// About 90 bytes each: 1,000,000 players hold about 90 MB.
constexpr std::size_t kMostPlayers = 1000000;

const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
    identity TEXT PRIMARY KEY,
    name     TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS bests (
    identity  TEXT    NOT NULL REFERENCES players(identity),
    game_type INTEGER NOT NULL,
    score     INTEGER NOT NULL,
    awards    INTEGER NOT NULL,
    reached   INTEGER NOT NULL,
    PRIMARY KEY (identity, game_type)
);
CREATE INDEX IF NOT EXISTS bests_board ON bests (game_type, score DESC, reached);
CREATE INDEX IF NOT EXISTS bests_reached ON bests (reached);
)sql";

// The latest name wins; the same name again writes nothing.
const char* const kUpsertPlayer = "INSERT INTO players (identity, name) VALUES (?1, ?2) "
                                  "ON CONFLICT (identity) DO UPDATE SET name = excluded.name "
                                  "WHERE players.name IS NOT excluded.name";
// A best is replaced only by a higher score; `reached` numbers bests in arrival order, so an equal
// score reached later ranks below.
const char* const kUpsertBest =
    "INSERT INTO bests (identity, game_type, score, awards, reached) "
    "VALUES (?1, ?2, ?3, ?4, (SELECT coalesce(max(reached), 0) + 1 FROM bests)) "
    "ON CONFLICT (identity, game_type) DO UPDATE SET score = excluded.score, awards = excluded.awards, "
    "reached = excluded.reached WHERE excluded.score > bests.score";
const char* const kTop =
    "SELECT p.name, b.score, b.awards, b.identity FROM bests b JOIN players p USING (identity) "
    "WHERE b.game_type = ?1 ORDER BY b.score DESC, b.reached LIMIT ?2";

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(int i, const std::string& text) {
        Check(sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    }
    void Bind(int i, int64_t value) { Check(sqlite3_bind_int64(stmt_, i, value)); }
    // True while a row is there.
    bool Step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Fail();
        return false;
    }
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::string Text(int col) {
        const unsigned char* t = sqlite3_column_text(stmt_, col);
        return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt_, col)) : "";
    }
    int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
    // Runs a statement that returns no rows.
    void Run() {
        Step();
        Reset();
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail();
    }
    [[noreturn]] void Fail() {
        std::string message = std::string("SQLite: ") + sqlite3_errmsg(db_);
        sqlite3_reset(stmt_);
        throw StoreError(message);
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = std::string("SQLite: ") + (error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw StoreError(message);
    }
}

class SqliteStore : public ScoreStore {
public:
    SqliteStore(const std::string& path, SqliteSync sync) {
        int rc = sqlite3_open_v2(path.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::string message =
                "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
            sqlite3_close(db_);
            throw StoreError(message);
        }
        try {
            sqlite3_busy_timeout(db_, 5000);
            Exec(db_, "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON;");
            // In WAL mode NORMAL syncs only at checkpoints; FULL syncs the log at every commit.
            Exec(db_, sync == SqliteSync::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
            Exec(db_, kSchema);
            // Checkpoints (which wait for the disk) run beside the requests, not inside one.
            Exec(db_, "PRAGMA wal_autocheckpoint = 0");
            StartCheckpoints(path);
            upsert_player_ = std::make_unique<Statement>(db_, kUpsertPlayer);
            upsert_best_ = std::make_unique<Statement>(db_, kUpsertBest);
            top_ = std::make_unique<Statement>(db_, kTop);
            data_version_ = std::make_unique<Statement>(db_, "PRAGMA data_version");
            begin_ = std::make_unique<Statement>(db_, "BEGIN IMMEDIATE");
            commit_ = std::make_unique<Statement>(db_, "COMMIT");
        } catch (...) {
            Close();
            throw;
        }
    }
    ~SqliteStore() override { Close(); }

    void Record(const Submission& submission) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            SeeOtherWriters();
            if (players_.Unchanged(submission)) return;
        }
        group_.Record(submission);
    }

    // The lock is held while a batch is written: a caller that would wait is told no.
    bool KnownUnchanged(const Submission& submission, uint64_t& boards_revision) override {
        boards_revision = 0;
        std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
        if (!lock) return false;
        SeeOtherWriters();
        boards_revision = cache_.Revision();
        return players_.Unchanged(submission);
    }

    uint64_t BoardsRevision() override {
        std::lock_guard<std::mutex> lock(mutex_);
        SeeOtherWriters();
        return cache_.Revision();
    }

    uint64_t BoardsRevisionAtHand() override {
        std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
        if (!lock) return 0;
        SeeOtherWriters();
        return cache_.Revision();
    }

    std::vector<BoardEntry> Top(int game_type, int limit) override {
        std::lock_guard<std::mutex> lock(mutex_);
        SeeOtherWriters();
        std::vector<BoardEntry> board;
        if (cache_.Get(game_type, limit, board)) return board;
        const int rows = std::max(limit, BoardCache::kRows);
        std::vector<std::string> identities;
        top_->Bind(1, static_cast<int64_t>(game_type));
        top_->Bind(2, static_cast<int64_t>(rows));
        try {
            while (top_->Step()) {
                board.push_back(BoardEntry{top_->Text(0), top_->Int(1), top_->Int(2)});
                identities.push_back(top_->Text(3));
            }
        } catch (...) {
            top_->Reset();
            throw;
        }
        top_->Reset();
        cache_.Put(game_type, rows, board, std::move(identities));
        if (static_cast<int>(board.size()) > limit)
            board.resize(static_cast<std::size_t>(std::max(limit, 0)));
        return board;
    }

private:
    // Another process may share the file: its commits change the data version (this connection's own
    // do not). Reads the shared-memory index of the log, no disk. Called under mutex_.
    void SeeOtherWriters() {
        int64_t version = 0;
        if (data_version_->Step()) version = data_version_->Int(0);
        data_version_->Reset();
        if (version != seen_version_) {
            cache_.Clear();
            players_.Clear();
            seen_version_ = version;
        }
    }

    // One transaction for a batch of submissions, in their order.
    void WriteBatch(const std::vector<const Submission*>& batch) {
        std::lock_guard<std::mutex> lock(mutex_);
        changed_.assign(batch.size(), false);
        begin_->Run();
        try {
            for (std::size_t i = 0; i < batch.size(); ++i)
                changed_[i] = Write(*batch[i]);
            commit_->Run();
            // A submission that changed no row (the usual resending of the same bests) leaves every
            // board as it was. After the commit each player's stored name is the one sent last, and
            // each stored best at least the score sent.
            for (std::size_t i = 0; i < batch.size(); ++i) {
                if (changed_[i]) cache_.Recorded(*batch[i]);
                Learn(*batch[i]);
            }
        } catch (...) {
            cache_.Clear();
            players_.Clear();
            upsert_player_->Reset();
            upsert_best_->Reset();
            begin_->Reset();
            commit_->Reset();
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    void Learn(const Submission& submission) {
        PlayerCache::Scores scores{};
        for (std::size_t t = 0; t < submission.bests.size() && t < scores.size(); ++t)
            scores[t] = submission.bests[t].score;
        players_.Learn(submission.identity, submission.name, scores, 0);
    }

    // True when the submission changed a row.
    bool Write(const Submission& submission) {
        upsert_player_->Bind(1, submission.identity);
        upsert_player_->Bind(2, submission.name);
        upsert_player_->Step();
        upsert_player_->Reset();
        bool changed = sqlite3_changes(db_) > 0;
        for (std::size_t t = 0; t < submission.bests.size(); ++t) {
            const TypeBest& best = submission.bests[t];
            if (best.score <= 0) continue; // a zero score is no score
            upsert_best_->Bind(1, submission.identity);
            upsert_best_->Bind(2, static_cast<int64_t>(t + 1));
            upsert_best_->Bind(3, best.score);
            upsert_best_->Bind(4, best.awards);
            upsert_best_->Step();
            upsert_best_->Reset();
            changed = changed || sqlite3_changes(db_) > 0;
        }
        return changed;
    }

    // A second connection copies the write-ahead log into the database file twice a second, without
    // blocking readers or the writer (a passive checkpoint).
    void StartCheckpoints(const std::string& path) {
        sqlite3* checkpoints = nullptr;
        if (sqlite3_open_v2(path.c_str(), &checkpoints, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string message = "cannot open " + path + ": " + sqlite3_errmsg(checkpoints);
            sqlite3_close(checkpoints);
            throw StoreError(message);
        }
        sqlite3_busy_timeout(checkpoints, 1000);
        checkpointer_ = std::thread([this, checkpoints] {
            std::unique_lock<std::mutex> lock(stop_mutex_);
            while (!stopping_) {
                stop_.wait_for(lock, std::chrono::milliseconds(500));
                sqlite3_wal_checkpoint_v2(checkpoints, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            }
            sqlite3_close(checkpoints);
        });
    }

    void Close() {
        if (checkpointer_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(stop_mutex_);
                stopping_ = true;
            }
            stop_.notify_all();
            checkpointer_.join();
        }
        upsert_player_.reset();
        upsert_best_.reset();
        top_.reset();
        data_version_.reset();
        begin_.reset();
        commit_.reset();
        sqlite3_close(db_);
        db_ = nullptr;
    }

    std::mutex mutex_; // the connection's statements
    sqlite3* db_ = nullptr;
    GroupCommit group_{[this](const std::vector<const Submission*>& batch) { WriteBatch(batch); }};
    std::unique_ptr<Statement> upsert_player_, upsert_best_, top_, data_version_, begin_, commit_;
    std::vector<bool> changed_; // per submission of the batch being written
    BoardCache cache_;
    PlayerCache players_{kMostPlayers};
    int64_t seen_version_ = -1;
    std::thread checkpointer_;
    std::mutex stop_mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
};

} // namespace

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path, SqliteSync sync) {
    return std::make_unique<SqliteStore>(path, sync);
}

} // namespace scoreserver
