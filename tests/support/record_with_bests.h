// A saved record with local bests from earlier runs, no runs counted yet and the fresh name "Name"
// (no name entered), made by the game's own writer: the state the online board tests start from, on
// the desktop (the game's folder) and in the browser (the page's storage). The player's identity is
// the caller's, so the two kinds of test never share a row on one server. Header only: whoever uses
// it links the scores and framework libraries, which the shared test helpers do not.
#pragma once

#include <string>

#include "framework/game_state.h"
#include "framework/settings.h"
#include "scores/record.h"
#include "scores/scores.h"

namespace td_test {

inline std::string RecordWithBests(int user_id_a) {
    bb_scores_init();
    bb_zamp_SetDefaults();
    bb_zamp_ZAMP_GameNum = 520;
    const char fresh[] = "Name";
    for (int i = 0; i < 4; ++i)
        bb_zamp_ZAMP_Username[i] = fresh[i] - 32;
    bb_zamp_ZAMP_UserIDA = user_id_a;
    bb_zamp_ZAMP_UserIDB = 5205205;
    const int bests[3] = {4321, 5210, 777}, awards[3] = {2, 3, 1};
    for (int t = 1; t <= 3; ++t) {
        bb_zamp_ZAMP_Score[20 * t] = bests[t - 1];
        bb_zamp_ZAMP_Score[20 * t + 5] = bests[t - 1];
        bb_zamp_ZAMP_Score[20 * t + 10] = awards[t - 1];
    }
    bb_zamp_ZAMP_Set[5] = 0; // games played: the next finished run is the first, which is sent
    bb_zamp_ZAMP_Set[6] = 520;
    return zamp_RecordText().ToUtf8();
}

} // namespace td_test
