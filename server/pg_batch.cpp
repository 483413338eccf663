// Merging a batch per player, its parameters, and the one statement that writes it.
#include "server/pg_batch.h"

#include <algorithm>
#include <map>

namespace scoreserver {

static_assert(kGameTypes == 3, "the statement below names the three game types");

// What would change nothing is left alone before it costs a row version, a sequence number or a log
// write: the game sends its bests again after most runs. Skipping a best that is not higher than
// the one read is safe however writers interleave, as a stored best only ever grows; the upsert
// checks again. Each player's row is locked by its upsert even when the name stays, so the writes
// of one player commit one after the other and their news arrives in that order.
//
// The rows are locked in one order by every batch of every server: all the batch's players in the
// order of their identities, then their bests in the same order. The aggregate in `changed` is what
// enforces it: it runs the player upserts to the end before the first best is written.
const char* const kRecordBatch = R"sql(
WITH sent_player AS (
    SELECT t.ord, t.identity, t.name
    FROM unnest($1::text[], $2::text[]) WITH ORDINALITY AS t(identity, name, ord)
), sent AS (
    SELECT p.ord, p.identity, b.game_type, b.score, b.awards
    FROM unnest($3::integer[], $4::integer[], $5::bigint[], $6::bigint[]) AS b(owner, game_type, score, awards)
    JOIN sent_player p ON p.ord = b.owner
), old AS (
    SELECT identity, game_type, score FROM td_bests WHERE identity = ANY ($1::text[])
), player AS (
    INSERT INTO td_players (identity, name)
    SELECT identity, name FROM sent_player ORDER BY ord
    ON CONFLICT (identity) DO UPDATE SET name = EXCLUDED.name
    WHERE td_players.name IS DISTINCT FROM EXCLUDED.name
    RETURNING identity
), best AS (
    INSERT INTO td_bests (identity, game_type, score, awards, reached)
    SELECT s.identity, s.game_type, s.score, s.awards, nextval('td_reached')
    FROM sent s
    WHERE s.score > 0 AND NOT EXISTS (
        SELECT 1 FROM old o WHERE o.identity = s.identity AND o.game_type = s.game_type AND o.score >= s.score)
    ORDER BY s.ord, s.game_type
    ON CONFLICT (identity, game_type) DO UPDATE
    SET score = EXCLUDED.score, awards = EXCLUDED.awards, reached = EXCLUDED.reached
    WHERE td_bests.score < EXCLUDED.score
    RETURNING identity
), changed AS (
    SELECT coalesce(array_agg(x.identity), '{}') AS identities
    FROM (SELECT identity FROM player UNION ALL SELECT identity FROM best) AS x
), state AS (
    SELECT p.ord, p.identity, p.name, p.identity = ANY ((SELECT identities FROM changed)::text[]) AS changed,
           (SELECT string_agg(greatest(0, s.score, o.score)::text, ' ' ORDER BY g)
            FROM generate_series(1, 3) AS g
            LEFT JOIN sent s ON s.ord = p.ord AND s.game_type = g
            LEFT JOIN old o ON o.identity = p.identity AND o.game_type = g) AS scores
    FROM sent_player p
)
SELECT changed, scores,
       CASE WHEN changed THEN pg_notify($7, concat_ws(' ', $8::text, identity, scores, name)) END
FROM state
ORDER BY ord
)sql";

std::vector<Submission> MergedByPlayer(const std::vector<const Submission*>& batch) {
    std::map<std::string, Submission> players;
    for (const Submission* sent : batch) {
        auto [it, fresh] = players.try_emplace(sent->identity, *sent);
        if (fresh) continue;
        Submission& merged = it->second;
        merged.name = sent->name;
        if (merged.bests.size() < sent->bests.size()) merged.bests.resize(sent->bests.size());
        for (std::size_t t = 0; t < sent->bests.size(); ++t)
            if (sent->bests[t].score > merged.bests[t].score) merged.bests[t] = sent->bests[t];
    }
    std::vector<Submission> merged;
    merged.reserve(players.size());
    for (auto& entry : players)
        merged.push_back(std::move(entry.second));
    return merged;
}

std::string TextArrayLiteral(const std::vector<std::string>& items) {
    std::string literal = "{";
    for (const std::string& item : items) {
        if (literal.size() > 1) literal += ',';
        literal += '"';
        for (char c : item) {
            if (c == '"' || c == '\\') literal += '\\';
            literal += c;
        }
        literal += '"';
    }
    return literal + "}";
}

PgBatchParameters BatchParameters(const std::vector<Submission>& players) {
    PgBatchParameters p;
    std::vector<std::string> identities, names;
    std::string owners, types, scores, awards;
    for (std::size_t i = 0; i < players.size(); ++i) {
        identities.push_back(players[i].identity);
        names.push_back(players[i].name);
        const std::size_t n = std::min<std::size_t>(players[i].bests.size(), kGameTypes);
        for (std::size_t t = 0; t < n; ++t) {
            const char* sep = owners.empty() ? "" : ",";
            owners += sep + std::to_string(i + 1);
            types += sep + std::to_string(t + 1);
            scores += sep + std::to_string(players[i].bests[t].score);
            awards += sep + std::to_string(players[i].bests[t].awards);
        }
    }
    p.identities = TextArrayLiteral(identities);
    p.names = TextArrayLiteral(names);
    p.owners = "{" + owners + "}";
    p.game_types = "{" + types + "}";
    p.scores = "{" + scores + "}";
    p.awards = "{" + awards + "}";
    return p;
}

} // namespace scoreserver
