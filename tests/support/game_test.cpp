/*
 * Implements the GameTest fixture. SetUp brings up a private Xvfb display and an X session on it;
 * StartGame launches the game together with a GameTrace over its report file; TearDown takes them
 * down again, the game first. Every wait goes through WaitUntil, which polls a condition. Report
 * waits go through WaitOnReport, which refreshes the trace on each poll and stops early once the
 * game has ended. Key presses pair synthetic X key events with the report's key and update lines,
 * and the picture waits compare successive screenshots of the current window.
 */
#include "tests/support/game_test.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace td_test {

namespace {

using Clock = std::chrono::steady_clock;

// Screenshots cost the busy machine more than reading the report: pictures are looked at less often.
constexpr int kPicturePollMs = 40;

} // namespace

// done() is checked before the deadline, so a condition that is already true returns true even
// when giveUpMs is 0. The deadline is taken from the steady clock, so changes to the wall clock do
// not move it.
bool WaitUntil(const std::function<bool()>& done, int giveUpMs, int pollMs) {
    const auto give_up = Clock::now() + std::chrono::milliseconds(giveUpMs);
    while (!done()) {
        if (Clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}

void GameTest::SetUp() {
    display_ = std::make_unique<XvfbDisplay>();
    // ASSERT_TRUE in SetUp stops the test before its body runs. x_ is created only once the
    // display is up, because it connects to the display's name.
    ASSERT_TRUE(display_->ok()) << "could not start Xvfb";
    x_ = std::make_unique<XSession>(display_->name());
    ASSERT_TRUE(x_->ok()) << "could not connect to " << display_->name();
}

void GameTest::TearDown() {
    // The game first (it is a client of the display), then the session and the server.
    // On failure, say how the game ended, what it printed and what it reported last.
    if (game_ && HasFailure()) {
        if (game_->Running()) {
            std::printf("--- the game is still running\n");
        } else {
            std::printf("--- the game ended: exit code %d, signal %d\n", game_->ExitCode(),
                        game_->TermSignal());
        }
        std::printf(
            "--- game stdout ---\n%s\n--- game stderr ---\n%s\n--- the game's report, last events ---\n%s",
            game_->Stdout().c_str(), game_->Stderr().c_str(), TraceTail().c_str());
    }
    // The game is reset first because it is a client of the display that display_.reset() then
    // takes away.
    game_.reset();
    trace_.reset();
    x_.reset();
    display_.reset();
}

// Replaces any earlier game and trace. The trace is created even when the start failed, so
// TraceTail still works in TearDown. Each poll waits up to 100 ms for a viewable window titled
// Tumbledrift. A game that has already ended stops the polling early instead of waiting out
// giveUpMs.
bool GameTest::StartGame(const GameProcess::Options& options, int giveUpMs) {
    game_ = std::make_unique<GameProcess>(options);
    trace_ = std::make_unique<GameTrace>(game_->TracePath());
    if (!game_->started()) return false;
    const bool settled = WaitUntil(
        [&] {
            if (!game_->Running()) return true;
            window_ = x_->WaitForWindow("Tumbledrift", 100);
            return window_ != 0;
        },
        giveUpMs);
    return settled && window_ != 0;
}

bool GameTest::StartGameWithState(const std::string& state, int giveUpMs) {
    GameProcess::Options options;
    options.writeState = true;
    options.state = state;
    return StartGame(options, giveUpMs);
}

// ASSERT_TRUE in a void helper returns only from this helper, not from the test. The window is
// focused before anything else so that the synthetic keys reach the game. Passing 0 as the mark
// lets a front page event reported before this call still count.
void GameTest::StartAtFrontPage(const GameProcess::Options& options) {
    ASSERT_TRUE(StartGame(options));
    x().Focus(window());
    ASSERT_TRUE(WaitForEvent("screen front", 0)) << "the front page never came";
    ASSERT_TRUE(WaitForStill()) << "the front page never settled";
    ASSERT_TRUE(game().Running());
}

// Refreshes first, so the mark comes after every line written so far and only later lines count as
// new. Without a trace it returns 0, which stands for the whole report.
size_t GameTest::TraceMark() {
    if (!trace_) return 0;
    trace_->Refresh();
    return trace_->Mark();
}

bool GameTest::WaitOnReport(const std::function<bool(const GameTrace&)>& done) {
    if (!trace_) return false;
    bool ended = false;
    const bool seen = WaitUntil([&] {
        trace_->Refresh();
        if (done(*trace_)) return true;
        // A game that has ended writes nothing more: its last lines are all there is.
        ended = !game_->Running();
        return ended;
    });
    if (!ended) return seen;
    trace_->Refresh();
    return done(*trace_);
}

bool GameTest::WaitForEvent(const std::string& event, size_t since) {
    return WaitOnReport([&](const GameTrace& t) { return t.Find(event, since) >= 0; });
}

bool GameTest::WaitUpdates(int n) {
    // The target is fixed from the count read now. For example, with 40 updates reported and n =
    // 3, the wait ends at a line reporting 43 or more.
    const long long target = Updates() + n;
    return WaitOnReport([&](const GameTrace& t) { return t.Updates() >= target; });
}

long long GameTest::Updates() {
    if (!trace_) return 0;
    trace_->Refresh();
    return trace_->Updates();
}

std::string GameTest::TraceTail() {
    if (!trace_) return "";
    trace_->Refresh();
    return trace_->Tail();
}

bool GameTest::PressKey(const std::string& keysym) {
    if (!trace_) return false;
    // Each half waits for the game to report the key event after `from`, then for two updates after it.
    // The release is looked for from the press on: a window that goes away (full screen and back) lets
    // go of its keys by itself.
    auto half = [&](bool down, size_t from) -> long {
        long at = -1;
        auto seen = [&](const GameTrace& t) {
            at = t.Find("key ", from, down ? " down" : " up");
            return at >= 0;
        };
        if (!WaitOnReport(seen)) return -1;
        // UpdatesAt gives the last update count reported at or before the key line. So after
        // "update 17" followed by "key 90 down", the key stays down until "update 19" appears.
        const long long target = trace_->UpdatesAt(static_cast<size_t>(at)) + 2;
        if (!WaitOnReport([&](const GameTrace& t) { return t.Updates() >= target; })) return -1;
        return at;
    };
    const size_t mark = TraceMark();
    x().KeyDown(keysym);
    const long pressed = half(true, mark);
    x().KeyUp(keysym);
    // The release search starts one line after the press line, so the press itself cannot match.
    // If the press was never seen, the key is still let go above, but no release wait is made.
    const long released = pressed >= 0 ? half(false, static_cast<size_t>(pressed) + 1) : -1;
    if (released < 0) {
        ADD_FAILURE() << "the game did not take the key " << keysym << (pressed >= 0 ? " up" : " down")
                      << "; its report ends:\n"
                      << TraceTail();
    }
    return released >= 0;
}

bool GameTest::PressAndWaitFor(const std::string& keysym, const std::string& event) {
    // The mark is taken before the press, so the event counts even when it comes during the press
    // or the release.
    const size_t mark = TraceMark();
    if (!PressKey(keysym)) return false;
    if (WaitForEvent(event, mark)) return true;
    ADD_FAILURE() << keysym << " did not lead to \"" << event << "\"; the game's report ends:\n"
                  << TraceTail();
    return false;
}

unsigned long GameTest::WindowOfSize(int width, int height) {
    unsigned long found = 0;
    // Checks every window titled Tumbledrift and keeps the last viewable one of exactly this size.
    // WaitUntil's result is not needed, since `found` stays 0 on give-up.
    WaitUntil([&] {
        for (unsigned long w : x().FindWindows("Tumbledrift")) {
            WindowGeometry g = x().Geometry(w);
            if (g.viewable && g.width == width && g.height == height) found = w;
        }
        return found != 0;
    });
    return found;
}

bool GameTest::WaitForStill(int stillUpdates, int giveUpMs) {
    // A 65536 by 65536 rectangle at (0, 0) crops to the whole window, because Crop clamps the
    // rectangle to the picture.
    return WaitForStillIn(0, 0, 1 << 16, 1 << 16, stillUpdates, giveUpMs);
}

bool GameTest::WaitForStillIn(int left, int top, int w, int h, int stillUpdates, int giveUpMs) {
    Image last = x().Screenshot(window()).Crop(left, top, w, h);
    // same_since holds the update count at the last change, so stillness is measured in reported
    // updates. For example, a last change at update 100 with stillUpdates 24 succeeds once the
    // count reaches 124 with no pixel changed.
    long long same_since = Updates();
    return WaitUntil(
        [&] {
            Image now = x().Screenshot(window()).Crop(left, top, w, h);
            const long long at = Updates();
            // A window that is gone (or not yet there) shows nothing, which is not a still picture.
            if (now.width == 0 || now.CountDifferent(last) != 0) {
                same_since = at;
                last = std::move(now);
                return false;
            }
            return at - same_since >= stillUpdates;
        },
        giveUpMs, kPicturePollMs);
}

bool GameTest::WaitForChange(const Image& before, int pixels) {
    // A tolerance of 24 per channel keeps small colour shifts from counting as a change.
    return WaitUntil([&] { return x().Screenshot(window()).CountDifferent(before, 24) > pixels; }, kGiveUpMs,
                     kPicturePollMs);
}

void KeepShot(const Image& shot, const std::string& folder, const std::string& name) {
    // The result of mkdir is ignored, so a folder that already exists is fine. A failure then
    // shows up only as SavePng returning false.
    mkdir(folder.c_str(), 0755);
    shot.SavePng(folder + "/" + name + ".png");
}

} // namespace td_test
