// The submissions a PostgreSQL store writes together: every submission its request threads queued
// while the previous batch was being written goes to the database as one statement, so one round
// trip, one transaction and one commit (one wait for the log, one hold of PostgreSQL's
// notification lock) serve them all.
#pragma once

#include <string>
#include <vector>

#include "server/store.h"

namespace scoreserver {

// The batch as one submission per player, in the order of their identities. A player sent twice in
// a batch is merged as writing the submissions one after the other would leave the row: the last
// name, and per type the highest score with the award count of the first submission that reached
// it. One row per player keeps the upserts legal (a statement may change a row only once), and the
// common order means two servers' batches lock the rows they share in the same order, so they never
// deadlock.
std::vector<Submission> MergedByPlayer(const std::vector<const Submission*>& batch);

// The statement's array parameters, as PostgreSQL array literals ($1..$6 of kRecordBatch).
struct PgBatchParameters {
    std::string identities, names; // one per player
    std::string owners;            // per best: the player's position in the batch (1-based)
    std::string game_types, scores, awards;
};
PgBatchParameters BatchParameters(const std::vector<Submission>& players);

// A text array literal that reads back as exactly `items` (each quoted, quotes and backslashes
// escaped).
std::string TextArrayLiteral(const std::vector<std::string>& items);

// Records a merged batch: $1..$6 as above, $7 the channel, $8 this server's token. Returns one row
// per player in the batch's order: whether a row changed and, per type, a score the stored best is
// now at least.
extern const char* const kRecordBatch;

} // namespace scoreserver
