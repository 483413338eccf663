// The real game object brought to scripted scenes for the game's benchmarks.
//
// BenchHost is the GLFW host with a scripted clock and the saved record kept in memory, so every run
// starts from the same record and never touches the player's own state file. It runs windowless (no
// GLFW, no pictures: the loader still records every slot's frames and the font, and the sounds load)
// or with a real window. The scenes are reached the way the player reaches them (the loader's 61
// updates, the menu, the start of a run) and then arranged; a Snapshot taken there is restored before
// every measured update, so each measurement repeats the same update of the same world.
#pragma once

#include <vector>

#include "game/my_game.h"
#include "host/glfw_game.h"

namespace td_bench {

class BenchHost : public BBGlfwGame {
public:
    // Windowless: the device size is fixed to width x height and no GLFW call is made for it.
    BenchHost(bool windowless, int width, int height);

    int clock = 1000; // milliseconds; advanced by the scripted updates
    String state;     // the saved record

    int Millisecs() override { return clock; }
    int GetDeviceWidth() override;
    int GetDeviceHeight() override;
    String LoadState() override { return state; }
    int SaveState(String s) override {
        state = s;
        return 0;
    }

    // The delegate's start without the graphics device (windowless runs).
    void StartWindowless();
    bool Windowless() const { return windowless_; }
    // Presents the window's back buffer (the loop's buffer swap).
    void Present() { SwapWindowBuffers(); }

private:
    bool windowless_;
    int width_, height_;
};

// Runs the program's start-up (globals, game object, delegate) on the host; windowed hosts then open
// the 640 x 480 window and start, windowless ones start without graphics. Returns the game.
c_MyGame* Boot(BenchHost& host, int argc, const char** argv);

// One update as the loop runs it, 16 ms after the last; windowed hosts also render and present.
void Step(BenchHost& host, bool render);
// Runs updates until loading has finished.
void FinishLoading(BenchHost& host, bool render);

// The local tables of all three difficulties and an online table, as a seasoned player has them.
void FillScoreTables(c_MyGame* game);

enum class Scene { Play, Menu, Options };
const char* SceneName(Scene scene);
// Brings the loaded game to the scene: the busiest play scene (Hard, a late level with three spinners
// and the comet on screen, 250 live particles, the bird in flight, the in-game score display), the main
// menu's difficulty page with both score boards, or the options screen.
void BuildScene(c_MyGame* game, BenchHost& host, Scene scene, bool render);

// What one update changes, saved and put back.
class Snapshot {
public:
    void Take(const BenchHost& host);
    void Restore(BenchHost& host) const;

private:
    std::vector<float> grid_, plr_, part_;
    std::vector<float> drawStyle_, data_;
    std::vector<int> menuPos_, kdis_, mdis_;
    int seed_ = 0, clock_ = 0, partto_ = 0, lchan_ = 0;
    float scrx_ = 0, scry_ = 0, aimx_ = 0, aimy_ = 0;
};

// Peak resident set size of this process in kilobytes (VmHWM), 0 if unknown.
long PeakRssKb();

} // namespace td_bench
