// Submissions made by the game's own code (identity, name, bests into the record's globals, then the
// exchange's text, scrambler and escape table), for the server's tests.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "framework/game_state.h"
#include "game/online.h"
#include "scores/score_exchange.h"
#include "scores/scores.h"

namespace server_test {

// What one player sends: the parts the game puts into its submission.
struct Player {
    int id_a = 20261213;
    int id_b = 123456789;
    std::string name = "Feather Flap "; // 13 characters
    int best[kZampGameTypes] = {0, 0, 0};
    int awards[kZampGameTypes] = {0, 0, 0};

    std::string Identity() const {
        std::string a = std::to_string(id_a), b = std::to_string(id_b);
        return std::string(8 - a.size(), '0') + a + std::string(9 - b.size(), '0') + b;
    }
};

// The game's scrambler set up as the game sets it at start.
inline void StartScrambler() {
    bb_scores_init();
    bb_zamp_ZAMP_GameNum = kZampGameNumber;
    bb_zamp_SetKeyword(kZampKeyword);
}

// Puts a player into the record's globals, as the name entry and finished runs leave them.
inline void Enter(const Player& p) {
    bb_zamp_ZAMP_UserIDA = p.id_a;
    bb_zamp_ZAMP_UserIDB = p.id_b;
    for (int i = 0; i < kZampNameSize; ++i)
        bb_zamp_ZAMP_Username[i] = i < static_cast<int>(p.name.size()) ? p.name[i] - 32 : 0;
    for (int t = 1; t <= kZampGameTypes; ++t) {
        bb_zamp_ZAMP_Score[20 * t] = p.best[t - 1];
        bb_zamp_ZAMP_Score[20 * t + 10] = p.awards[t - 1];
    }
}

// The submission's plain text, as the game builds it before scrambling.
inline std::string PlainText(const Player& p) {
    Enter(p);
    return zamp_SubmissionText(0).ToUtf8();
}

// Any plain text scrambled and escaped by the game's own functions.
inline std::string ScrambleAndEscape(const std::string& plain) {
    String text = String::FromUtf8(plain.data(), static_cast<int>(plain.size()));
    return zamp_EscapeScore(bb_zamp_Scramble(text)).ToUtf8();
}

// The escaped text of a player's submission.
inline std::string EscapedSubmission(const Player& p) {
    return ScrambleAndEscape(PlainText(p));
}

// The request target as the game's client writes it (two slashes) or as a hand-made client would.
inline std::string Target(const std::string& escaped, bool game_form = true) {
    return std::string(game_form ? "//" : "/") + "Scores.php?Game=0520&Score=" + escaped;
}

// Every character the name entry can put in a name box.
inline std::string NameCharacters() {
    std::string chars;
    for (int c = 32; c <= 126; ++c)
        if (c != '?') chars += static_cast<char>(c);
    return chars;
}

inline Player RandomPlayer(std::mt19937& rng) {
    static const std::string chars = NameCharacters();
    Player p;
    p.id_a = std::uniform_int_distribution<int>(19700101, 99991231)(rng);
    p.id_b = std::uniform_int_distribution<int>(0, 999999999)(rng);
    p.name.clear();
    for (int i = 0; i < kZampNameLength; ++i)
        p.name += chars[std::uniform_int_distribution<std::size_t>(0, chars.size() - 1)(rng)];
    std::uniform_int_distribution<int> any(0, INT32_MAX);
    std::uniform_int_distribution<int> small(0, 9);
    for (int t = 0; t < kZampGameTypes; ++t) {
        // Small, zero and full-range values all occur.
        int pick = small(rng);
        p.best[t] = pick == 0 ? 0 : pick < 4 ? small(rng) : any(rng);
        p.awards[t] = small(rng) < 5 ? small(rng) : any(rng);
    }
    return p;
}

} // namespace server_test
