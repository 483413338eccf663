// GameTest: the GoogleTest fixture for end-to-end tests of the real game
// (see game_process.h for an example). Each test gets a private Xvfb
// display (1280 x 720, keys do not auto-repeat) and an X session on it;
// StartGame() runs the binary and waits for its window.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "tests/support/game_process.h"
#include "tests/support/x_session.h"
#include "tests/support/xvfb.h"

namespace td_test {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the game and waits up to timeoutMs for its window "Tumbledrift";
    // false if the process or the window did not come.
    bool StartGame(const GameProcess::Options& options = GameProcess::Options(), int timeoutMs = 15000);
    // Starts the game with the given state file content already in place.
    bool StartGameWithState(const std::string& state, int timeoutMs = 15000);

    // Starts the game (as StartGame) and waits for the front page: the loading backdrop shows and
    // then gives way to the menu, however long a busy machine takes for it, and the menu settles.
    void StartAtFrontPage(const GameProcess::Options& options = GameProcess::Options());
    // Waits up to 60 seconds until the window's top-left pixel is (or is no longer) the loading
    // backdrop.
    bool WaitForLoadingBackdrop(bool shown);

    // Lets the game run for ms milliseconds (about 60 updates a second).
    static void WaitFrames(int ms);

    // Waits until the window's picture stops changing: the same in every screenshot over stillMs
    // (the game draws about 60 frames a second meanwhile). False when it still changes after
    // giveUpMs.
    bool WaitForStill(int stillMs = 400, int giveUpMs = 60000);
    // The same for one part of the window (pages that keep something moving elsewhere).
    bool WaitForStillIn(int x, int y, int w, int h, int stillMs = 400, int giveUpMs = 60000);
    // Waits until the picture differs from `before` in more than `pixels` pixels; false after 60 s.
    bool WaitForChange(const Image& before, int pixels = 1000);

    // One key press held for holdMs, then released for as long: the game reads keys once per
    // update, so an instant tap could fall between two updates.
    void PressKey(const std::string& keysym, int holdMs = 150);

    XvfbDisplay& display() { return *display_; }
    XSession& x() { return *x_; }
    GameProcess& game() { return *game_; }
    unsigned long window() const { return window_; }

private:
    std::unique_ptr<XvfbDisplay> display_;
    std::unique_ptr<XSession> x_;
    std::unique_ptr<GameProcess> game_;
    unsigned long window_ = 0;
};

// Saves a screenshot as <folder>/<name>.png in the working folder (the build folder), for a person
// to look at.
void KeepShot(const Image& shot, const std::string& folder, const std::string& name);

} // namespace td_test
