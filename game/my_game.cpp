// c_MyGame: creation, the per-update dispatch, rendering, and the start and
// end of a game.
#include "game/my_game.h"

#include "audio/audio.h"
#include "framework/framework.h"
#include "game/loading.h"
#include "scores/scores.h"
#include "screens/screens.h"

namespace {

// Player record slots written here.
const int kPosX = 1, kPosY = 2, kScore = 50, kLives = 51, kDifficulty = 55, kLevelW = 61, kLevelH = 62,
          kLevelCount = 66, kSpawnTimer = 180;

// Settings slot counting finished games.
const int kGamesPlayed = 5;

void LockAllControls() {
    for (int i = 0; i < kZampLockSize; ++i) {
        bb_zamp_kdis[i] = 1;
        bb_zamp_mdis[i] = 1;
    }
}

// The overlay screens, each reading the overlay value afresh so that one
// screen can hand over to the next within the same update.
void RunOverlay() {
    if (bb_zamp_ZAMP_OptCred == 1) bb_zamp_Options();
    if (bb_zamp_ZAMP_OptCred == 2) bb_zamp_Credits();
    if (bb_zamp_ZAMP_OptCred == 3) bb_zamp_EnterName();
}

} // namespace

c_MyGame* c_MyGame::m_new() {
    c_App::m_new();
    return this;
}

int c_MyGame::p_OnCreate() {
    // The game number and keyword come from the header the score server builds from too.
    bb_zamp_ZAMP_GameNum = kZampGameNumber;
    bb_zamp_Rescramble();
    bb_zamp_ZAMP_Keyword = kZampKeyword;
    bb_zamp_Rescramble();

    bb_zamp_ZAMP_AllowName = 1;
    bb_zamp_isOuya = 0;
    bb_zamp_ZAMP_AllowMouseControl = 1;
    bb_zamp_ZAMP_MixControls = 1;
    bb_zamp_HasQuit = 1;

    bb_app_SetUpdateRate(60);

    // The screen clears to black, fully.
    bb_zamp_SetCLSCol(0, 0, 0, 1.0f);
    bb_zamp_ResetDraw();

    bb_zamp_ZAMP_Loader = 1;
    bb_zamp_ZAMP_GameMode = 0;
    // The loader's pictures start decoding now; its steps load them one by one as before.
    PrefetchLoaderPictures();

    bb_zamp_Load();

    LockAllControls();

    bb_zamp_ZAMP_OptCred = 0;
    bb_zamp_ZAMP_MenuPos[0] = 1;
    bb_zamp_ZAMP_MenuPos[2] = 1;
    bb_zamp_ZAMP_MenuPos[5] = bb_zamp_jscrw - 32;

    bb_zamp_FlushGame(1, 1, 1);

    // The blank last entry marks the end of the credits' cycle.
    bb_zamp_DefaultCredits();
    bb_zamp_AddCredit("", "", "", "", "");

    for (int j = 0; j < 10; ++j)
        bb_zamp_Joy_Disable[j] = 0;

    p_SendScores(0);
    bb_zamp_ZAMP_ForceSend = 0;
    return 0;
}

int c_MyGame::p_OnUpdate() {
    bb_zamp_Sprtup = 0;
    bb_zamp_ResetDraw();
    bb_zamp_UpdateWorld();

    if (bb_zamp_ZAMP_Loader > 0) p_LoadScreen();

    if (bb_zamp_ZAMP_Loader == 0) {
        if (bb_zamp_ZAMP_GameMode != 0) bb_zamp_ZAMP_MenuPos[10] = -64;
        if (bb_zamp_ZAMP_OptCred == 0) {
            switch (bb_zamp_ZAMP_GameMode) {
            case 0:
                p_MainMenu();
                break;
            case 1:
                p_GotoMenu();
                break;
            case 11:
                p_GotoGame();
                break;
            case 10:
                // A game that is ending keeps running under the game-over screen, unpaused.
                if (bb_zamp_ZAMP_EndofGame != 0) bb_zamp_ZAMP_Paused = 0;
                if (bb_zamp_ZAMP_Paused == 0) p_Game();
                bb_zamp_InGame();
                break;
            }
            if (bb_zamp_ZAMP_EndofGame > 0) bb_zamp_GameOver();
        }
        RunOverlay();
    }
    zamp_TraceScreen();

    bb_zamp_Buffer();

    if (bb_zamp_ZAMP_ForceSend == 1) {
        bb_zamp_ZAMP_CanSend = 1;
        p_SendScores(0);
        bb_zamp_ZAMP_ForceSend = 0;
    }
    // Network completions run here, unless this update was itself reached from inside the pump.
    if (!bb_asyncevent__current) bb_asyncevent_UpdateAsyncEvents();
    return 0;
}

int c_MyGame::p_OnRender() {
    bb_zamp_RenderWorld();
    return 0;
}

int c_MyGame::p_OnResume() {
    bb_zamp_ZAMP_CanSend = 1;
    return 0;
}

int c_MyGame::p_GotoGame() {
    bb_zamp_FlushGame(1, 1, 1);

    bb_zamp_plr[kLevelW] = 50;
    bb_zamp_plr[kLevelH] = 25;
    bb_zamp_plr[kPosX] = 1;
    bb_zamp_plr[kPosY] = 21;
    bb_zamp_plr[kSpawnTimer] = 180;

    // The second level replaces the first; only the random stream and the counters differ.
    p_GetLev();
    p_GetLev();

    bb_zamp_plr[kScore] = 0;
    bb_zamp_plr[kLives] = 3;
    bb_zamp_plr[kDifficulty] = 1;
    bb_zamp_plr[kLevelCount] = 0;

    bb_zamp_PlayTune("pages", 1);
    bb_zamp_ZAMP_GameMode = 10;
    return 0;
}

int c_MyGame::p_GotoMenu() {
    bb_zamp_ZAMP_GameMode = 0;
    bb_audio_StopMusic();
    bb_zamp_ZAMP_MusicPlaying = 0;
    LockAllControls();

    bb_zamp_ZAMP_LastPlay = bb_zamp_ZAMP_GameType;
    const int kAwards = 52; // player slot: point awards of the run, kept beside a best score
    bb_zamp_ZAMP_LastRank =
        RecordRunInTable(bb_zamp_ZAMP_Score + 20 * bb_zamp_ZAMP_GameType,
                         static_cast<int>(bb_zamp_plr[kScore]), static_cast<int>(bb_zamp_plr[kAwards]));

    bb_zamp_ZAMP_Set[kGamesPlayed] += 1;
    // Every fifth game from the first, and every new best, is sent to the score server.
    if (bb_zamp_ZAMP_Set[kGamesPlayed] % 5 == 1 || bb_zamp_ZAMP_LastRank == 0) p_SendScores(0);
    bb_zamp_Save();
    return 0;
}
