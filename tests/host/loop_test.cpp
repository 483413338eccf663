// The frame loop's schedule, run against a fake clock: no window, no real time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/glfw_game.h"
#include "tests/support/child_process.h"

namespace {

class CountingDelegate : public BBGameDelegate {
public:
    int updates = 0;
    int renders = 0;
    int suspends = 0;
    int resumes = 0;
    std::function<void()> onUpdate;

    void UpdateGame() override {
        ++updates;
        if (onUpdate) onUpdate();
    }
    void RenderGame() override { ++renders; }
    void SuspendGame() override { ++suspends; }
    void ResumeGame() override { ++resumes; }
};

// The host with its clock, sleep, swap and event queue replaced. Time only
// moves when the test says so: a frame costs frameCost seconds (spent in the
// swap), a sleep advances by its truncated milliseconds.
class FakeClockGame : public BBGlfwGame {
public:
    double now = 1.0;
    double frameCost = 0.0;
    bool focused = true;
    std::vector<int> sleepsMs;
    std::vector<bool> waits;

    double GetTime() override { return now; }
    void Sleep(double seconds) override {
        int ms = static_cast<int>(seconds * 1000.0);
        sleepsMs.push_back(ms);
        now += ms / 1000.0;
    }
    void ForgetFocus() { _focus = false; } // as a new window does
    double NextUpdate() const { return _nextUpdate; }

protected:
    void SwapWindowBuffers() override { now += frameCost; }
    void ProcessWindowEvents(bool wait) override { waits.push_back(wait); }
    bool WindowFocused() override { return focused; }
    bool WindowShouldClose() override { return false; }
};

class LoopSchedule : public ::testing::Test {
protected:
    void SetUp() override {
        delegate = new CountingDelegate;
        game.SetDelegate(delegate);
        game.StartGame();
    }

    // Runs one pass and returns how many updates it made.
    int Pass() {
        int before = delegate->updates;
        game.RunPass();
        return delegate->updates - before;
    }

    FakeClockGame game;
    CountingDelegate* delegate = nullptr;
};

TEST_F(LoopSchedule, RateZeroUpdatesOncePerFrameWithoutSleeping) {
    game.SetUpdateRate(0);
    game.frameCost = 0.5; // however slow the frame
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Pass(), 1);
    EXPECT_TRUE(game.sleepsMs.empty());
    EXPECT_EQ(delegate->renders, 5);
}

TEST_F(LoopSchedule, FastFramesSleepUntilTheNextUpdateIsDue) {
    game.SetUpdateRate(64); // a period of exactly 15.625 ms
    EXPECT_EQ(Pass(), 1);   // the first pass starts the schedule at once
    EXPECT_TRUE(game.sleepsMs.empty());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pass(), 1);
    // The delay is truncated to whole milliseconds; the schedule stays
    // absolute, so the lost fractions are made up by shorter later sleeps.
    EXPECT_EQ(game.sleepsMs, (std::vector<int>{15, 16, 15, 16}));
    EXPECT_DOUBLE_EQ(game.NextUpdate(), 1.0 + 5 * 0.015625);
}

TEST_F(LoopSchedule, SlowFramesCatchUpOnAnAbsoluteSchedule) {
    game.SetUpdateRate(64);
    game.frameCost = 2.5 * 0.015625;
    std::vector<int> counts;
    for (int i = 0; i < 5; ++i)
        counts.push_back(Pass());
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 2, 3}));
    EXPECT_TRUE(game.sleepsMs.empty());
}

TEST_F(LoopSchedule, AtMostFourUpdatesThenAFreshSchedule) {
    game.SetUpdateRate(64);
    EXPECT_EQ(Pass(), 1);
    game.frameCost = 10 * 0.015625; // ten periods behind after this frame
    EXPECT_EQ(Pass(), 4);
    // The backlog is dropped: the next pass starts again from the clock.
    EXPECT_EQ(game.NextUpdate(), 0.0);
    game.frameCost = 0.0;
    double start = game.now;
    EXPECT_EQ(Pass(), 1);
    EXPECT_DOUBLE_EQ(game.NextUpdate(), start + 0.015625);
}

TEST_F(LoopSchedule, ARateChangeInsideAnUpdateEndsThePass) {
    game.SetUpdateRate(64);
    EXPECT_EQ(Pass(), 1);
    game.frameCost = 10 * 0.015625;
    delegate->onUpdate = [this] {
        game.SetUpdateRate(32);
        delegate->onUpdate = nullptr;
    };
    EXPECT_EQ(Pass(), 1); // the remaining catch-up updates are skipped
    game.frameCost = 0.0;
    double start = game.now;
    size_t sleeps = game.sleepsMs.size();
    EXPECT_EQ(Pass(), 1);
    EXPECT_EQ(game.sleepsMs.size(), sleeps); // fresh schedule: nothing to wait for
    EXPECT_DOUBLE_EQ(game.NextUpdate(), start + 1.0 / 32);
}

TEST_F(LoopSchedule, LosingFocusSuspendsAndRegainingItResumesWithAFreshSchedule) {
    game.SetUpdateRate(64);
    EXPECT_EQ(Pass(), 1);
    game.focused = false;
    EXPECT_EQ(Pass(), 0);
    EXPECT_EQ(delegate->suspends, 1);
    EXPECT_TRUE(game.Suspended());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Pass(), 0); // rendered, never updated
    EXPECT_EQ(delegate->suspends, 1);
    EXPECT_EQ(delegate->renders, 5);
    // While suspended the event pass waits for an event instead of polling.
    EXPECT_EQ(game.waits, (std::vector<bool>{false, false, true, true, true}));

    game.now += 5.0; // long away: no backlog may be owed
    game.focused = true;
    size_t sleeps = game.sleepsMs.size();
    EXPECT_EQ(Pass(), 1);
    EXPECT_EQ(delegate->resumes, 1);
    EXPECT_FALSE(game.Suspended());
    EXPECT_EQ(game.sleepsMs.size(), sleeps);
    EXPECT_DOUBLE_EQ(game.NextUpdate(), game.now + 0.015625);
}

TEST_F(LoopSchedule, FocusLostBeforeTheWindowWasEverFocusedDoesNotSuspend) {
    game.SetUpdateRate(64);
    game.ForgetFocus();
    game.focused = false;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Pass(), 1);
    EXPECT_EQ(delegate->suspends, 0);
    // Once focused, a later loss suspends.
    game.focused = true;
    Pass();
    game.focused = false;
    EXPECT_EQ(Pass(), 0);
    EXPECT_EQ(delegate->suspends, 1);
}

TEST_F(LoopSchedule, MillisecsTruncatesTheClock) {
    game.now = 12.3459;
    EXPECT_EQ(game.Millisecs(), 12345);
}

// Nothing reaches a delegate before the game has started.
TEST(HostDispatch, GuardsBeforeStartAndDuringSuspension) {
    FakeClockGame game;
    CountingDelegate* delegate = new CountingDelegate;
    game.SetDelegate(delegate);
    game.UpdateGame();
    game.RenderGame();
    game.SuspendGame();
    EXPECT_EQ(delegate->updates + delegate->renders + delegate->suspends, 0);
    EXPECT_FALSE(game.Suspended());

    game.StartGame();
    game.StartGame(); // only once
    game.SuspendGame();
    game.SuspendGame();
    EXPECT_EQ(delegate->suspends, 1);
    game.UpdateGame(); // skipped while suspended
    game.RenderGame(); // rendered all the same
    EXPECT_EQ(delegate->updates, 0);
    EXPECT_EQ(delegate->renders, 1);
    game.ResumeGame();
    game.ResumeGame();
    EXPECT_EQ(delegate->resumes, 1);
    game.UpdateGame();
    EXPECT_EQ(delegate->updates, 1);
}

// An exception escaping the game ends the process with -1 and a fixed message.
TEST(HostDispatch, AnEscapingExceptionEndsTheProgram) {
    class Throwing : public BBGameDelegate {
    public:
        void UpdateGame() override { throw(new ThrowableObject)->m_new(); }
    };
    ChildResult child = RunInChild([] {
        FakeClockGame game;
        game.SetDelegate(new Throwing);
        game.StartGame();
        game.UpdateGame();
        _exit(77);
    });
    EXPECT_EQ(child.status, 255);
    EXPECT_EQ(child.out, "Tambro Runtime Error : Uncaught Tambro Exception\n");
}

} // namespace
