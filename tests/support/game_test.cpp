#include "tests/support/game_test.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace td_test {

void GameTest::SetUp() {
    display_ = std::make_unique<XvfbDisplay>();
    ASSERT_TRUE(display_->ok()) << "could not start Xvfb";
    x_ = std::make_unique<XSession>(display_->name());
    ASSERT_TRUE(x_->ok()) << "could not connect to " << display_->name();
}

void GameTest::TearDown() {
    // The game first (it is a client of the display), then the session and the server.
    // On failure, say how the game ended and what it printed.
    if (game_ && HasFailure()) {
        if (game_->Running()) {
            std::printf("--- the game is still running\n");
        } else {
            std::printf("--- the game ended: exit code %d, signal %d\n", game_->ExitCode(),
                        game_->TermSignal());
        }
        std::printf("--- game stdout ---\n%s\n--- game stderr ---\n%s\n", game_->Stdout().c_str(),
                    game_->Stderr().c_str());
    }
    game_.reset();
    x_.reset();
    display_.reset();
}

bool GameTest::StartGame(const GameProcess::Options& options, int timeoutMs) {
    game_ = std::make_unique<GameProcess>(options);
    if (!game_->started()) return false;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (!game_->Running()) return false;
        window_ = x_->WaitForWindow("Tumbledrift", 100);
        if (window_) return true;
    }
    return false;
}

bool GameTest::StartGameWithState(const std::string& state, int timeoutMs) {
    GameProcess::Options options;
    options.writeState = true;
    options.state = state;
    return StartGame(options, timeoutMs);
}

void GameTest::StartAtFrontPage(const GameProcess::Options& options) {
    ASSERT_TRUE(StartGame(options));
    x().Focus(window());
    ASSERT_TRUE(WaitForLoadingBackdrop(true)) << "no loading screen";
    ASSERT_TRUE(WaitForLoadingBackdrop(false)) << "loading did not finish";
    ASSERT_TRUE(WaitForStill()) << "the front page never settled";
    ASSERT_TRUE(game().Running());
}

bool GameTest::WaitForLoadingBackdrop(bool shown) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        Image::Rgb p = x().Screenshot(window()).Pixel(4, 4);
        const bool isBackdrop =
            std::abs(p.r - 180) <= 6 && std::abs(p.g - 160) <= 6 && std::abs(p.b - 120) <= 6;
        if (isBackdrop == shown) return true;
        WaitFrames(50);
    }
    return false;
}

void GameTest::WaitFrames(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool GameTest::WaitForStill(int stillMs, int giveUpMs) {
    return WaitForStillIn(0, 0, 1 << 16, 1 << 16, stillMs, giveUpMs);
}

bool GameTest::WaitForStillIn(int left, int top, int w, int h, int stillMs, int giveUpMs) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(giveUpMs);
    Image last = x().Screenshot(window()).Crop(left, top, w, h);
    auto same_since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < give_up) {
        WaitFrames(50);
        Image now = x().Screenshot(window()).Crop(left, top, w, h);
        const auto at = std::chrono::steady_clock::now();
        if (now.CountDifferent(last) != 0) {
            same_since = at;
            last = std::move(now);
        } else if (at - same_since >= std::chrono::milliseconds(stillMs)) {
            return true;
        }
    }
    return false;
}

bool GameTest::WaitForChange(const Image& before, int pixels) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < give_up) {
        if (x().Screenshot(window()).CountDifferent(before, 24) > pixels) return true;
        WaitFrames(50);
    }
    return false;
}

void GameTest::PressKey(const std::string& keysym, int holdMs) {
    x().KeyDown(keysym);
    WaitFrames(holdMs);
    x().KeyUp(keysym);
    WaitFrames(holdMs);
}

void KeepShot(const Image& shot, const std::string& folder, const std::string& name) {
    mkdir(folder.c_str(), 0755);
    shot.SavePng(folder + "/" + name + ".png");
}

} // namespace td_test
