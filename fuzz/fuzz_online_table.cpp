// The score server's answer as the game stores it: p_ManageOnline on the
// body text (decoded from UTF-8 as the HTTP client decodes it).
//
// Properties: a new exchange is allowed afterwards; the table is taken (the
// board marked valid) exactly when the first "{" piece is "OnlineScores",
// and an answer that is not taken leaves the online scores as they were.
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstring>

#include "app/app.h"
#include "framework/framework.h"
#include "game/my_game.h"
#include "scores/scores.h"

using namespace td_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartCollector();
    static c_MyGame* game = [] {
        new BBGame;
        bbInit();
        bbMain();
        return dynamic_cast<c_MyGame*>(bb_app__app);
    }();
    TD_FUZZ_CHECK(game != nullptr);

    String text = String::FromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    int before[kZampScoreSize];
    std::copy(bb_zamp_ZAMP_OnScore, bb_zamp_ZAMP_OnScore + kZampScoreSize, before);
    bb_zamp_ZAMP_CanSend = 0;
    game->p_ManageOnline(text);

    const String tag("OnlineScores");
    const bool taken = text.StartsWith(tag) && (text.Length() == tag.Length() || text[tag.Length()] == '{');
    TD_FUZZ_CHECK(bb_zamp_ZAMP_CanSend == 1);
    TD_FUZZ_CHECK(bb_zamp_ZAMP_OnlineBoard == (taken ? 1 : 0));
    if (!taken) TD_FUZZ_CHECK(std::equal(before, before + kZampScoreSize, bb_zamp_ZAMP_OnScore));
    CollectAll();
    return 0;
}
