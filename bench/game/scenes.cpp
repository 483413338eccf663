// Start-up of the game object on the bench host, and the scripted scenes.
#include "bench/game/scenes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app.h"
#include "audio/audio.h"
#include "framework/award.h"
#include "framework/framework.h"
#include "game/player_slots.h"
#include "runtime/std_main.h"
#include "scores/scores.h"
#include "util/util.h"

namespace td_bench {

namespace {

constexpr int kKeyRight = 39;
constexpr int kUpdateMs = 16;
// Player slot of the score as the in-game display shows it, easing toward the score.
constexpr int kShownScore = 53;
// Grid elements of the rows a level uses (rows 0..25, all 200 columns).
constexpr int kLevelRowsFloats = 26 * kGridRow * kCellFloats;

float& Plr(int slot) {
    return bb_zamp_plr[slot];
}

float& Cell(int x, int y, int f = kCellType) {
    return bb_zamp_grid[CellIndex(x, y) + f];
}

int SpinnersInNextLevel() {
    int n = 0;
    for (int x = kNextLevelColumn; x <= kNextLevelColumn + 50; ++x)
        for (int y = 0; y <= 25; ++y)
            n += Cell(x, y, kCellSpinner) == 1;
    return n;
}

// A late level of the Hard game that holds three spinners and lets the comet in.
void LateLevelWithThreeSpinners(c_MyGame* game) {
    for (int tries = 0; tries < 1000; ++tries) {
        game->p_GetLev();
        if (Plr(kPlrLevelCount) >= 20 && SpinnersInNextLevel() == 3 && Plr(kPlrCometX) != kNoValue) return;
    }
    std::fprintf(stderr, "no late level with three spinners came up\n");
    std::exit(1);
}

// An empty 3 x 3 block of cells around (x, y), away from the spinners' reach.
bool OpenAir(int x, int y) {
    for (int cx = x - 1; cx <= x + 1; ++cx)
        for (int cy = y - 1; cy <= y + 1; ++cy)
            if (Cell(cx, cy) != kEmpty) return false;
    for (int sx = 0; sx <= 50; ++sx)
        for (int sy = 0; sy <= 25; ++sy)
            if (Cell(sx, sy, kCellSpinner) == 1 && std::abs(sx - x) + std::abs(sy - y) < 14) return false;
    return true;
}

// Sparks, bits and shapes all over the screen, as bursts of lost lives and perch visits leave them,
// and one floating score: the whole ring of 250 alive.
void FillParticles() {
    float w = static_cast<float>(bb_zamp_jscrw), h = static_cast<float>(bb_zamp_jscrh);
    bb_zamp_Gimme(40, w * 0.5f, h * 0.5f, 1);
    for (int i = 1; i < kZampParticles; ++i) {
        float x = 64 + std::fmod(37.0f * i, w - 128), y = 64 + std::fmod(23.0f * i, h - 128);
        int kind = 2 + i % 3;
        bb_zamp_ThrowParticle(x, y, kind, 1 + i % 7, static_cast<float>(i * 29 % 360), 1 + (i % 4) * 0.5f);
    }
}

void BuildPlay(c_MyGame* game, BenchHost& host, bool render) {
    bb_zamp_Goto(11, 3);
    Step(host, render); // the run starts: two levels, the tune
    LateLevelWithThreeSpinners(game);
    // The new level slides in while the bird waits.
    for (int i = 0; i < 400 && (Plr(kPlrSlideLeft) > 0 || Plr(kPlrSpawnTimer) > 0); ++i) {
        Plr(kPlrLives) = 3;
        Step(host, render);
    }
    Plr(kPlrScore) = 1234;
    Plr(kShownScore) = 1180;
    Plr(kPlrLives) = 3;
    Plr(kPlrBonus) = 200;
    Plr(kPlrGrounded) = 0;
    Plr(kPlrFacing) = 1;
    // The bird in flight in open air near the middle of the level, rising.
    int bx = -1, by = -1;
    for (int d = 0; d < 25 && bx < 0; ++d) {
        for (int x : {25 - d, 25 + d}) {
            for (int y = 4; y <= 20 && bx < 0; ++y)
                if (x > 1 && x < 49 && OpenAir(x, y)) bx = x, by = y;
            if (bx >= 0) break;
        }
    }
    if (bx < 0) bx = 25, by = 12;
    Plr(kPlrPosX) = static_cast<float>(bx);
    Plr(kPlrPosY) = static_cast<float>(by);
    Plr(kPlrVelY) = -1.5f;
    float ox = static_cast<float>(bb_zamp_jscrw / 2) - 50 * 16 * 0.5f + 8;
    float oy = static_cast<float>(bb_zamp_jscrh) - 16 * 25 - 8;
    Plr(kPlrPixelX) = ox + 16.0f * bx;
    Plr(kPlrPixelY) = oy + 16.0f * by;
    // The comet in mid-flight, on the bird's far side.
    Plr(kPlrCometX) = static_cast<float>(bb_zamp_jscrw / 3);
    Plr(kPlrCometY) = oy + 16.0f * (by > 12 ? 6 : 19);
    FillParticles();
    // Steering right, held.
    host.KeyEvent(1, kKeyRight);
}

// Runs n updates of the current screen, holding nothing.
void Settle(BenchHost& host, int n, bool render) {
    for (int i = 0; i < n; ++i)
        Step(host, render);
}

} // namespace

BenchHost::BenchHost(bool windowless, int width, int height)
    : windowless_(windowless), width_(width), height_(height) {}

int BenchHost::GetDeviceWidth() {
    return windowless_ ? width_ : BBGlfwGame::GetDeviceWidth();
}

int BenchHost::GetDeviceHeight() {
    return windowless_ ? height_ : BBGlfwGame::GetDeviceHeight();
}

void BenchHost::StartWindowless() {
    _started = true;
    c_GameDelegate* d = bb_app__delegate;
    gc_assign(d->m__audio, new gxtkAudio);
    bb_audio_SetAudioDevice(d->m__audio);
    gc_assign(d->m__input, (new c_InputDevice)->m_new());
    bb_input_SetInputDevice(d->m__input);
    bb_app_ValidateDeviceWindow(false);
    bb_app_EnumDisplayModes();
    bb_app__app->p_OnCreate();
}

c_MyGame* Boot(BenchHost& host, int argc, const char** argv) {
    bb_std_set_program(bbInit, bbMain);
    bb_std_main(argc, argv);
    if (host.Windowless()) {
        host.StartWindowless();
    } else {
        host.RequestGlApi(BBGlfwGame::GlApiFromEnvironment()); // TUMBLEDRIFT_GL, as the game reads it
        host.SetDeviceWindow(640, 480, 6);
        host.StartGame();
    }
    return dynamic_cast<c_MyGame*>(bb_app__app);
}

void Step(BenchHost& host, bool render) {
    host.clock += kUpdateMs;
    host.UpdateGame();
    if (render) {
        host.RenderGame();
        host.Present();
    }
}

void FinishLoading(BenchHost& host, bool render) {
    for (int i = 0; i < 100 && bb_zamp_ZAMP_Loader > 0; ++i)
        Step(host, render);
}

void FillScoreTables(c_MyGame* game) {
    for (int t = 1; t <= 3; ++t) {
        int* row = bb_zamp_ZAMP_Score + 20 * t;
        for (int k = 0; k < 5; ++k) {
            row[k] = 4000 * t - 650 * k;     // best five
            row[5 + k] = 1500 * t + 310 * k; // last five
            row[10 + k] = 60 - 7 * k;        // awards
        }
    }
    bb_zamp_ZAMP_LastPlay = 3;
    bb_zamp_ZAMP_LastRank = 1;
    std::string text = "OnlineScores{";
    for (int t = 1; t <= 3; ++t) {
        text += "0{0{";
        for (int k = 0; k < 5; ++k)
            text +=
                "Flyer" + std::to_string(10 * t + k) + "{" + std::to_string(9000 * t - 1100 * k) + "{0{0{";
    }
    game->p_ManageOnline(String::FromUtf8(text.data(), static_cast<int>(text.size())));
}

const char* SceneName(Scene scene) {
    switch (scene) {
    case Scene::Play:
        return "play";
    case Scene::Menu:
        return "menu";
    case Scene::Options:
        return "options";
    }
    return "?";
}

void BuildScene(c_MyGame* game, BenchHost& host, Scene scene, bool render) {
    FillScoreTables(game);
    switch (scene) {
    case Scene::Play:
        BuildPlay(game, host, render);
        break;
    case Scene::Menu:
        // The difficulty page with "Hard" highlighted; the title, the doors and the boards settle.
        bb_zamp_ZAMP_MenuPos[0] = 2;
        bb_zamp_ZAMP_MenuPos[2] = 2;
        Settle(host, 90, render);
        break;
    case Scene::Options:
        // Opened from the front page, the "SFX" slider selected; the list settles.
        bb_zamp_ZAMP_OptCred = 1;
        bb_zamp_ZAMP_MenuPos[47] = 128;
        bb_zamp_ZAMP_MenuPos[49] = 2;
        Settle(host, 90, render);
        break;
    }
}

void Snapshot::Take(const BenchHost& host) {
    grid_.assign(&bb_zamp_grid[0], &bb_zamp_grid[0] + kLevelRowsFloats);
    plr_.assign(bb_zamp_plr.begin(), bb_zamp_plr.end());
    part_.assign(bb_zamp_part.begin(), bb_zamp_part.end());
    drawStyle_.assign(bb_zamp_ZAMP_DrawStyle, bb_zamp_ZAMP_DrawStyle + kZampDrawStyleSize);
    data_.assign(bb_zamp_ZAMP_Data, bb_zamp_ZAMP_Data + 50);
    menuPos_.assign(bb_zamp_ZAMP_MenuPos.begin(), bb_zamp_ZAMP_MenuPos.end());
    kdis_.assign(bb_zamp_kdis, bb_zamp_kdis + kZampLockSize);
    mdis_.assign(bb_zamp_mdis, bb_zamp_mdis + kZampLockSize);
    seed_ = bb_random_Seed;
    clock_ = host.clock;
    partto_ = bb_zamp_ZAMP_Partto;
    lchan_ = bb_zamp_ZAMP_LChan;
    scrx_ = bb_zamp_scrx, scry_ = bb_zamp_scry, aimx_ = bb_zamp_aimx, aimy_ = bb_zamp_aimy;
}

void Snapshot::Restore(BenchHost& host) const {
    std::memcpy(&bb_zamp_grid[0], grid_.data(), grid_.size() * sizeof(float));
    std::memcpy(&bb_zamp_plr[0], plr_.data(), plr_.size() * sizeof(float));
    std::memcpy(&bb_zamp_part[0], part_.data(), part_.size() * sizeof(float));
    std::memcpy(bb_zamp_ZAMP_DrawStyle, drawStyle_.data(), drawStyle_.size() * sizeof(float));
    std::memcpy(bb_zamp_ZAMP_Data, data_.data(), data_.size() * sizeof(float));
    std::memcpy(&bb_zamp_ZAMP_MenuPos[0], menuPos_.data(), menuPos_.size() * sizeof(int));
    std::memcpy(bb_zamp_kdis, kdis_.data(), kdis_.size() * sizeof(int));
    std::memcpy(bb_zamp_mdis, mdis_.data(), mdis_.size() * sizeof(int));
    bb_random_Seed = seed_;
    host.clock = clock_;
    bb_zamp_ZAMP_Partto = partto_;
    bb_zamp_ZAMP_LChan = lchan_;
    bb_zamp_scrx = scrx_, bb_zamp_scry = scry_, bb_zamp_aimx = aimx_, bb_zamp_aimy = aimy_;
}

long PeakRssKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

} // namespace td_bench
