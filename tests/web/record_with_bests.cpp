// Prints a saved record, made by the game's own writer, with local bests from earlier runs, no runs
// counted yet and the fresh name "Name" (no name entered): what the browser tests put in the page's
// storage, as the desktop's online board test puts it in the game's folder.
#include <cstdio>
#include <string>

#include "framework/game_state.h"
#include "framework/settings.h"
#include "scores/record.h"
#include "scores/scores.h"

int main() {
    bb_scores_init();
    bb_zamp_SetDefaults();
    bb_zamp_ZAMP_GameNum = 520;
    const char fresh[] = "Name";
    for (int i = 0; i < 4; ++i)
        bb_zamp_ZAMP_Username[i] = fresh[i] - 32;
    bb_zamp_ZAMP_UserIDA = 20261214;
    bb_zamp_ZAMP_UserIDB = 5205205;
    const int bests[3] = {4321, 5210, 777}, awards[3] = {2, 3, 1};
    for (int t = 1; t <= 3; ++t) {
        bb_zamp_ZAMP_Score[20 * t] = bests[t - 1];
        bb_zamp_ZAMP_Score[20 * t + 5] = bests[t - 1];
        bb_zamp_ZAMP_Score[20 * t + 10] = awards[t - 1];
    }
    bb_zamp_ZAMP_Set[5] = 0; // games played: the next finished run is the first, which is sent
    bb_zamp_ZAMP_Set[6] = 520;
    const std::string text = zamp_RecordText().ToUtf8();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
