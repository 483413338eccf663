// The score store: each player's best per game type, kept in SQLite (one file,
// one machine) or PostgreSQL (several server processes sharing one database).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace scoreserver {

// Game types are numbered 1..kGameTypes, as in the game.
constexpr int kGameTypes = 3;

// One game type's best as the game reports it: the score and the award count stored with it.
struct TypeBest {
    int64_t score = 0;
    int64_t awards = 0;
};

// A checked submission, after the escape and the scrambler have been undone.
struct Submission {
    std::string identity; // 17 digits, the player's key
    std::string name;     // 13 characters, already checked against the name entry's characters
    int version = 0;
    int mode = 0;
    std::vector<TypeBest> bests; // kGameTypes entries in mode 0, none otherwise
};

// One line of a board.
struct BoardEntry {
    std::string name;
    int64_t score = 0;
    int64_t awards = 0;
};

// A store failure (cannot open, lost connection, a statement that failed).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Records a submission: the player's name becomes the submitted one; each type's best is
    // replaced only by a higher score (a zero score is no score). A best reached later ranks
    // after an equal one reached earlier. Safe to call from several threads at once.
    virtual void Record(const Submission& submission) = 0;

    // The best `limit` players of a game type (1..kGameTypes): highest score first, equal
    // scores in the order they were reached. Safe to call from several threads at once.
    virtual std::vector<BoardEntry> Top(int game_type, int limit) = 0;

    // True when recording the submission is known, without waiting, to change nothing: what the store
    // holds in memory shows the name sent is the stored one and no score sent is above its stored
    // best, and it could tell without I/O and without a lock that is held during I/O. Record would
    // then change nothing, and need not be called; false tells nothing. For threads that must not
    // wait (the connections' own). When true, `boards_revision` gets BoardsRevision as of the same
    // moment (0 when the store cannot tell).
    virtual bool KnownUnchanged(const Submission&, uint64_t& boards_revision) {
        boards_revision = 0;
        return false;
    }
    bool KnownUnchanged(const Submission& submission) {
        uint64_t revision = 0;
        return KnownUnchanged(submission, revision);
    }

    // A number that moves on whenever a board may have changed: answers built from the boards after
    // reading it hold until it moves. 0 means the store cannot tell, and answers are built afresh.
    virtual uint64_t BoardsRevision() { return 0; }
    // BoardsRevision when it can be told without waiting (no I/O, no lock held during I/O); 0 when
    // it cannot.
    virtual uint64_t BoardsRevisionAtHand() { return 0; }

    // Empty while the store answers; otherwise a one-line reason (for a health check).
    virtual std::string Health() { return ""; }
};

// How an SQLite store waits for the disk at each commit. Normal: a killed process loses nothing, a
// power cut or an operating system crash may lose the last commits (never the file). Full: every
// acknowledged commit survives a power cut too, for one more wait on the disk per transaction.
enum class SqliteSync { Normal, Full };

struct StoreOptions {
    SqliteSync sqlite_sync = SqliteSync::Normal;
};

// Opens the store a --db setting names: a "postgresql://" or "postgres://" URL opens
// PostgreSQL, anything else is an SQLite file path (created when missing, WAL mode).
// Throws StoreError when the store cannot be opened or its tables made.
std::unique_ptr<ScoreStore> OpenStore(const std::string& db, const StoreOptions& options = {});

} // namespace scoreserver
