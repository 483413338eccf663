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

// The loop a platform calls once per display refresh (the browser's): whatever the display's rate,
// the game gets its 60 updates a second on the same absolute schedule, at most one per frame while
// frames come on time, and a late frame catches up by the desktop's rule.
class FramePassSchedule : public LoopSchedule, public ::testing::WithParamInterface<int> {
protected:
    // Frame k of a display at `hertz` from `start`, up to a millisecond early or late.
    static double FrameTime(double start, int hertz, int k) {
        double jitter = ((k * 7919) % 201 - 100) / 100000.0;
        return start + static_cast<double>(k) / hertz + jitter;
    }
    // Runs one frame at `when` and returns how many updates it made.
    int FrameAt(double when) {
        game.now = when;
        int before = delegate->updates;
        int renders = delegate->renders;
        bool drew = game.FramePass();
        int made = delegate->updates - before;
        EXPECT_EQ(drew, made > 0);
        EXPECT_EQ(delegate->renders - renders, made > 0 ? 1 : 0);
        return made;
    }
};

TEST_P(FramePassSchedule, SixtyUpdatesASecondAtMostOnePerFrame) {
    const int hertz = GetParam();
    game.SetUpdateRate(60);
    const double start = game.now;
    std::vector<double> updatedAt;
    for (int k = 0; k < 10 * hertz; ++k) {
        double when = FrameTime(start, hertz, k);
        int made = FrameAt(when);
        ASSERT_LE(made, 1) << "frame " << k;
        if (made) updatedAt.push_back(when);
    }
    // Ten seconds: 600 updates, give or take the one at either end.
    EXPECT_NEAR(static_cast<double>(updatedAt.size()), 600.0, 1.0);
    // Evenly spaced: one period apart, give or take one display frame and the jitter.
    for (size_t i = 1; i < updatedAt.size(); ++i) {
        ASSERT_NEAR(updatedAt[i] - updatedAt[i - 1], 1.0 / 60, 1.0 / hertz + 0.002) << "update " << i;
    }
    if (hertz == 60) {
        EXPECT_EQ(delegate->renders, 600); // every frame updates, none twice
    }
}

TEST_P(FramePassSchedule, ALateFrameCatchesUpAndALongStallStartsAfresh) {
    const int hertz = GetParam();
    const double period = 1.0 / 60;
    game.SetUpdateRate(60);
    double start = game.now;
    int k = 0;
    auto run = [&](double seconds) {
        int made = 0;
        for (int end = k + static_cast<int>(seconds * hertz); k < end; ++k)
            made += FrameAt(FrameTime(start, hertz, k));
        return made;
    };
    int updates = run(1.0);
    // A frame three periods late runs the three updates it owes, and the second keeps its 60.
    start += 3 * period;
    int late = FrameAt(FrameTime(start, hertz, k++));
    EXPECT_GE(late, 3);
    EXPECT_LE(late, 4);
    updates += late + run(1.0);
    EXPECT_NEAR(static_cast<double>(updates), 120.0 + 3.0, 1.0);
    // Ten periods late: four updates, the rest of the backlog dropped, then 60 a second again.
    start += 10 * period;
    EXPECT_EQ(FrameAt(FrameTime(start, hertz, k++)), 4);
    EXPECT_NEAR(static_cast<double>(run(1.0)), 60.0, 1.0);
}

TEST_P(FramePassSchedule, ASuspendedGameIsDrawnOnceAndNotUpdated) {
    const int hertz = GetParam();
    game.SetUpdateRate(60);
    const double start = game.now;
    int k = 0;
    for (; k < hertz; ++k)
        FrameAt(FrameTime(start, hertz, k));
    game.focused = false;
    int renders = delegate->renders, updates = delegate->updates;
    for (int end = k + hertz; k < end; ++k) {
        game.now = FrameTime(start, hertz, k);
        game.FramePass();
    }
    EXPECT_EQ(delegate->updates, updates);
    EXPECT_EQ(delegate->renders, renders + 1);
    EXPECT_EQ(delegate->suspends, 1);
    game.focused = true;
    game.now = FrameTime(start, hertz, k);
    EXPECT_TRUE(game.FramePass());
    EXPECT_EQ(delegate->resumes, 1);
    EXPECT_EQ(delegate->updates, updates + 1);
}

INSTANTIATE_TEST_SUITE_P(Display, FramePassSchedule, ::testing::Values(60, 75, 120, 144),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Hz";
                         });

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
