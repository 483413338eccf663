// GameTest: the GoogleTest fixture for end-to-end tests of the real game
// (see game_process.h for an example). Each test gets a private Xvfb
// display (1280 x 720, keys do not auto-repeat) and an X session on it;
// StartGame() runs the binary and waits for its window.
//
// Tests wait on what the game shows or reports, never on time: the game's
// own report (GameTrace: updates, keys, screens, saves, exchanges) says how
// far it has got, and the screenshots say what it shows. Every wait gives up
// after a generous bound (kGiveUpMs), which only ever ends a failing test.
#pragma once

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/game_process.h"
#include "tests/support/game_trace.h"
#include "tests/support/x_session.h"
#include "tests/support/xvfb.h"

namespace td_test {

// How long a wait holds on before it calls the test failed.
constexpr int kGiveUpMs = 60000;

// Polls done() every pollMs until it is true (true) or giveUpMs has passed (false). The poll's
// pause says how often to look, never how long to wait.
bool WaitUntil(const std::function<bool()>& done, int giveUpMs = kGiveUpMs, int pollMs = 10);

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the game and waits for its window "Tumbledrift"; false if the process or the
    // window did not come.
    bool StartGame(const GameProcess::Options& options = GameProcess::Options(), int giveUpMs = kGiveUpMs);
    // Starts the game with the given state file content already in place.
    bool StartGameWithState(const std::string& state, int giveUpMs = kGiveUpMs);

    // Starts the game (as StartGame), focuses it, waits until it reports the front page and
    // the front page's picture has settled.
    void StartAtFrontPage(const GameProcess::Options& options = GameProcess::Options());

    // [SECTION] The game's report
    // A place in the report: events after it are new. Take it before the action that causes them.
    size_t TraceMark();
    // Waits until a line that starts with `event` comes after `since`; false if the game ended
    // or it did not come.
    bool WaitForEvent(const std::string& event, size_t since);
    // Waits until the game has finished n more updates than it had reported so far.
    bool WaitUpdates(int n);
    // The updates the game has reported so far.
    long long Updates();
    // The last events of the report, for failure messages.
    std::string TraceTail();

    // [SECTION] Keys
    // One key press: held until the game has done two updates with it down, then released until
    // it has done two with it up (the screens read keys once per update, and several of them want
    // an update without the key before they take the next press). A press the game never reported
    // fails the test; the result says whether it went through.
    bool PressKey(const std::string& keysym);
    // A press, then a wait for `event` after it; false (and a failure message) if it did not come.
    bool PressAndWaitFor(const std::string& keysym, const std::string& event);

    // [SECTION] Pictures
    // Waits until the window's picture stops changing: the same in every screenshot while the
    // game does `stillUpdates` updates. False when it still changes after giveUpMs.
    bool WaitForStill(int stillUpdates = 24, int giveUpMs = kGiveUpMs);
    // The game's window once it has this size and is shown (full screen and back make new windows);
    // 0 if none came.
    unsigned long WindowOfSize(int width, int height);
    // The same for one part of the window (pages that keep something moving elsewhere).
    bool WaitForStillIn(int x, int y, int w, int h, int stillUpdates = 24, int giveUpMs = kGiveUpMs);
    // Waits until the picture differs from `before` in more than `pixels` pixels.
    bool WaitForChange(const Image& before, int pixels = 1000);

    XvfbDisplay& display() { return *display_; }
    XSession& x() { return *x_; }
    GameProcess& game() { return *game_; }
    unsigned long window() const { return window_; }
    // Makes `w` the game's window for the picture helpers (full screen and back make a new one).
    void UseWindow(unsigned long w) { window_ = w; }

private:
    // Reads the report until done() holds for it (true), the game has ended without it, or the
    // give-up bound has passed (false).
    bool WaitOnReport(const std::function<bool(const GameTrace&)>& done);

    std::unique_ptr<XvfbDisplay> display_;
    std::unique_ptr<XSession> x_;
    std::unique_ptr<GameProcess> game_;
    std::unique_ptr<GameTrace> trace_;
    unsigned long window_ = 0;
};

// Saves a screenshot as <folder>/<name>.png in the working folder (the build folder), for a person
// to look at.
void KeepShot(const Image& shot, const std::string& folder, const std::string& name);

} // namespace td_test
