// Scripted random play: one decision at a time from the game's latest screen state (the figures
// lines of the soak build), with real key presses and pointer input through XTest. Every choice is
// drawn from a seeded generator, so a seed replays the same intentions (the game's own timing still
// varies from run to run).
//
// The player steers by what the game reports, never by a count of its own presses, so a press lost
// on a busy machine only costs a retry. On the front page it never moves below "Credits", so it
// cannot choose "Quit".
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "bench/soak/game_feed.h"
#include "bench/soak/soak_report.h"
#include "tests/support/x_session.h"

namespace td_soak {

class Player {
public:
    // wait(ms) lets time pass while the session reads the game's lines and samples its memory;
    // goOn() is false once the session's time is up or the game has gone.
    Player(td_test::XSession& x, GameFeed& feed, Recorder& recorder, uint32_t seed,
           std::function<void(int)> wait, std::function<bool()> goOn);

    // Writes every key and pointer action to stderr.
    void SetVerbose(bool on) { verbose_ = on; }
    // Finds the game's window (again: full screen makes a new one) and gives it the focus.
    bool Refocus();
    // One decision and its presses (a fraction of a second to a few seconds).
    void Step();

private:
    using Clock = std::chrono::steady_clock;
    const GameStatus& S() const { return feed_.status(); }

    int Uniform(int a, int b);
    bool Chance(double p);
    void Press(const char* key, int holdMs = 180, int gapMs = 180);
    void Log(const char* what, const char* detail = "");
    // Waits until pred holds (true) or timeoutMs has passed (false).
    bool WaitUntil(const std::function<bool()>& pred, int timeoutMs);
    // Moves a selection with Up/Down until the game reports `target`; false if it will not get there.
    bool Navigate(const std::function<int()>& selection, int target, const std::function<bool()>& stillHere,
                  int highest);
    void ClickWindow(int x, int y);

    void FrontPage();
    void DifficultyPage();
    void Play();
    void Paused();
    void Options();
    void Credits();
    void NameEntry();
    void FlipFullscreen();

    td_test::XSession& x_;
    GameFeed& feed_;
    Recorder& recorder_;
    std::mt19937 rng_;
    std::function<void(int)> wait_;
    std::function<bool()> goOn_;
    unsigned long window_ = 0;
    Clock::time_point lastFocus_;
    bool verbose_ = false;
    Clock::time_point started_ = Clock::now();
    bool inRun_ = false;
    Clock::time_point runUntil_; // when the current run is to be quit, if it has not ended by then
};

} // namespace td_soak
