/*
 * A random player that drives the game through an X session, choosing each action from the latest
 * GameStatus in the feed. Step is called again and again and dispatches on the screen state to a
 * handler for the front page, difficulty page, play, pause menu, options, credits or name entry.
 * Each handler draws a random action, presses keys through Press, then uses WaitUntil until the
 * status shows the effect. Navigate moves a menu selection one press at a time, checking the feed
 * after each press. inRun_ and runUntil_ bound each run's length, and notable actions are counted
 * on the recorder.
 */
#include "bench/soak/soak_player.h"

#include <cstdio>

namespace td_soak {

namespace {

// Loading must be done, with no overlay and no run ending, before front page keys are sent;
// Navigate gives up as soon as this turns false.
bool AtFrontPage(const GameStatus& s) {
    return s.mode == 0 && s.over == 0 && s.page == 1 && s.end == 0 && s.loader == 0;
}
bool AtDifficultyPage(const GameStatus& s) {
    return s.mode == 0 && s.over == 0 && s.page == 2 && s.end == 0 && s.loader == 0;
}
// Requiring over == 0 keeps the options overlay opened from the pause menu out of this state.
bool InPauseMenu(const GameStatus& s) {
    return s.mode == 10 && s.paused == 1 && s.over == 0 && s.end == 0;
}

// Front page items the player chooses; it never goes below "Credits".
constexpr int kStart = 0, kName = 1, kOptions = 2, kCredits = 3;
// Pause buttons.
constexpr int kQuit = 0, kResume = 1, kPauseOptions = 2;
// Options rows.
constexpr int kBackRow = 0, kFullscreenRow = 1, kFirstValueRow = 2, kLastRow = 7;

} // namespace

// The session, feed and recorder are held by reference and must outlive the player. Every pause
// goes through wait, and the longer loops stop once goOn returns false.
Player::Player(td_test::XSession& x, GameFeed& feed, Recorder& recorder, uint32_t seed,
               std::function<void(int)> wait, std::function<bool()> goOn)
    : x_(x), feed_(feed), recorder_(recorder), rng_(seed), wait_(std::move(wait)), goOn_(std::move(goOn)) {}

// Both ends are included. Draws come from rng_, so one seed repeats the same choices for the same
// sequence of statuses.
int Player::Uniform(int a, int b) {
    return std::uniform_int_distribution<int>(a, b)(rng_);
}

// For example, Chance(0.3) is true on about 30% of calls. Because the draw lies in [0, 1), p = 1
// is always true and p = 0 never is.
bool Player::Chance(double p) {
    return std::uniform_real_distribution<double>(0, 1)(rng_) < p;
}

// A press held across several updates and released across several more: the screens read keys
// as held, once per update.
void Player::Press(const char* key, int holdMs, int gapMs) {
    // Each key change is followed by Sync, so the hold and gap times start once the event has been
    // sent.
    Log("press", key);
    x_.KeyDown(key);
    x_.Sync();
    wait_(holdMs);
    x_.KeyUp(key);
    x_.Sync();
    wait_(gapMs);
}

void Player::Log(const char* what, const char* detail) {
    if (!verbose_) return;
    // Prints only when verbose_ is set; the first column is seconds since started_.
    const GameStatus& s = S();
    std::fprintf(stderr,
                 "%8.2f %s %s  [mode %d over %d page %d fsel %d dsel %d paused %d psel %d osel %d end %d]\n",
                 std::chrono::duration<double>(Clock::now() - started_).count(), what, detail, s.mode, s.over,
                 s.page, s.fsel, s.dsel, s.paused, s.psel, s.osel, s.end);
}

// Checks every 50 ms, so a 1500 ms timeout checks 30 times, then once more at the end; with a
// timeout of 0 it checks just once.
bool Player::WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (pred()) return true;
        wait_(50);
    }
    return pred();
}

bool Player::Refocus() {
    // Set before the search, so a failed search also waits about five seconds before Step tries
    // again.
    lastFocus_ = Clock::now();
    unsigned long w = x_.WaitForWindow("Tumbledrift", 5000);
    if (!w) return false;
    // A different window id, e.g. after a switch to full screen, is counted and then used for
    // later focus and clicks.
    if (w != window_) recorder_.Count("window found");
    window_ = w;
    x_.Focus(window_);
    x_.Sync();
    return true;
}

void Player::ClickWindow(int x, int y) {
    // x and y are offsets from the window's top-left corner; the button is held for 120 ms.
    const td_test::WindowGeometry g = x_.Geometry(window_);
    x_.MoveMouse(g.x + x, g.y + y);
    x_.ButtonDown(1);
    x_.Sync();
    wait_(120);
    x_.ButtonUp(1);
    x_.Sync();
    wait_(150);
}

// Returns false when the screen is left, and also when 12 presses or goOn end the loop before the
// target is reached.
bool Player::Navigate(const std::function<int()>& selection, int target,
                      const std::function<bool()>& stillHere, int highest) {
    for (int tries = 0; tries < 12 && goOn_(); ++tries) {
        if (!stillHere()) return false;
        const int now = selection();
        if (now == target) return true;
        // Never below `highest`: on the front page that would be "Quit".
        const char* key = now > target || now >= highest ? "Up" : "Down";
        Press(key);
        if (!WaitUntil([&] { return selection() != now || !stillHere(); }, 1500)) {
            wait_(1000); // a busy machine: let a late press land before deciding again
        }
    }
    // Checked again because the last press may have landed after the loop stopped.
    return stillHere() && selection() == target;
}

void Player::Step() {
    // No figures line yet, so nothing can be steered.
    if (!feed_.valid()) {
        wait_(200);
        return;
    }
    // Focus is renewed at most about every five seconds.
    if (Clock::now() - lastFocus_ > std::chrono::seconds(5)) Refocus();
    const GameStatus& s = S();
    // The order matters: loading and transitions wait first, and any overlay comes before the run
    // checks. An options overlay opened from the pause menu therefore goes to Options, not Paused.
    if (s.loader > 0 || s.mode == 1 || s.mode == 11) {
        wait_(200);
    } else if (s.over == 1) {
        Options();
    } else if (s.over == 2) {
        Credits();
    } else if (s.over == 3) {
        NameEntry();
    } else if (s.end > 0) {
        inRun_ = false;
        wait_(250);
    } else if (s.mode == 10) {
        // The first playing step of a run plans its length, 15 to 150 s. Resetting inRun_ on the
        // run's end or on a menu makes the next run plan again.
        if (!inRun_) {
            inRun_ = true;
            const int seconds = Uniform(15, 150);
            runUntil_ = Clock::now() + std::chrono::seconds(seconds);
            Log("run planned for", std::to_string(seconds).c_str());
        }
        if (s.paused) {
            Paused();
        } else {
            Play();
        }
    } else if (s.mode == 0 && s.page == 2) {
        inRun_ = false;
        DifficultyPage();
    } else if (s.mode == 0) {
        inRun_ = false;
        FrontPage();
    } else {
        wait_(200);
    }
}

void Player::FrontPage() {
    // The draw r picks the action: 97–99 full screen by F11, 94–96 F1 or F2, 82–93 credits, 72–81
    // name, 55–71 options, and 0–54 start.
    const int r = Uniform(0, 99);
    int target = kStart;
    if (r >= 97) {
        FlipFullscreen();
        return;
    } else if (r >= 94) {
        Press(Chance(0.5) ? "F1" : "F2"); // frame-rate line, screenshot mode
        recorder_.Count("F1/F2 toggled");
        return;
    } else if (r >= 82) {
        target = kCredits;
    } else if (r >= 72) {
        target = kName;
    } else if (r >= 55) {
        target = kOptions;
    }
    auto here = [this] { return AtFrontPage(S()); };
    if (!Navigate([this] { return S().fsel; }, target, here, kCredits)) return;
    wait_(150);
    // Checked again after the pause, so z is pressed only on the chosen item, and never on "Quit"
    // below Credits.
    if (!here() || S().fsel != target || S().fsel > kCredits) return;
    Press("z");
    WaitUntil([&] { return !here(); }, 2000);
}

void Player::DifficultyPage() {
    auto here = [this] { return AtDifficultyPage(S()); };
    // The menu comes back to this page after every run: go back often enough that the front page's
    // options, credits and name entry get their turns.
    if (Chance(0.35)) {
        Press(Chance(0.5) ? "x" : "Escape"); // back to the front page
        WaitUntil([&] { return !here(); }, 1500);
        return;
    }
    // Easy, Normal or Hard, equally likely; z starts the run, and the wait ends once mode leaves
    // the menu.
    const int target = Uniform(0, 2);
    if (!Navigate([this] { return S().dsel; }, target, here, 2)) return;
    Press("z");
    WaitUntil([this] { return S().mode != 0; }, 3000);
}

void Player::Play() {
    // The next Step finds the game paused, and Paused picks quit because runUntil_ has passed.
    if (Clock::now() > runUntil_) {
        Log("run long enough");
        // Long enough: pause, and the pause menu quits the run.
        Press("Escape");
        WaitUntil([this] { return S().paused || S().end > 0 || S().mode != 10; }, 1500);
        return;
    }
    // The draw r picks the action: 0–34 steer, 35–64 one to six taps, 65–84 idle, 85–91 long
    // climb, 92–96 Escape, and 97–99 a click.
    const int r = Uniform(0, 99);
    Log("play", std::to_string(r).c_str());
    if (r < 35) {
        // Steer, flapping now and then.
        const char* dir = Chance(0.5) ? "Left" : "Right";
        Log("hold", dir);
        x_.KeyDown(dir);
        // until is 100–900 ms, so the loop runs one to nine slices of 100 ms. In each slice there
        // is a 30% chance of a flap, with z held 80 ms and 20 ms of rest.
        for (int held = 0, until = Uniform(100, 900); held < until; held += 100) {
            if (Chance(0.3)) {
                x_.KeyDown("z");
                wait_(80);
                x_.KeyUp("z");
                wait_(20);
            } else {
                wait_(100);
            }
        }
        x_.KeyUp(dir);
        x_.Sync();
    } else if (r < 65) {
        for (int n = Uniform(1, 6); n > 0; --n)
            Press("z", Uniform(60, 200), Uniform(50, 400));
    } else if (r < 85) {
        wait_(Uniform(200, 1500));
    } else if (r < 92) {
        Press("z", Uniform(300, 1200), 100); // a long climb
    } else if (r < 97) {
        Press("Escape");
        WaitUntil([this] { return S().paused || S().mode != 10; }, 1500);
    } else {
        // The pointer pauses too: a press in the top-left corner.
        Log("click", "top-left");
        ClickWindow(6, 6);
        recorder_.Count("pause by pointer");
        // Moves the pointer 600 right and 400 down from the window corner after the click.
        x_.MoveMouse(x_.Geometry(window_).x + 600, x_.Geometry(window_).y + 400);
        WaitUntil([this] { return S().paused || S().mode != 10; }, 1500);
    }
}

void Player::Paused() {
    auto here = [this] { return InPauseMenu(S()); };
    const int r = Uniform(0, 99);
    int target;
    Log("paused", std::to_string(r).c_str());
    // Once the run's time is up, quit is chosen whatever the draw; otherwise 0–9 quit, 10–54
    // resume, 55–66 options, 67–79 Escape, 80–89 keyboard paddle, and 90–99 pointer paddle.
    if (Clock::now() > runUntil_ || r < 10) {
        target = kQuit;
    } else if (r < 55) {
        target = kResume;
    } else if (r < 67) {
        target = kPauseOptions;
    } else if (r < 80) {
        Press("Escape"); // the back control resumes
        WaitUntil([&] { return !here(); }, 1500);
        return;
    } else if (r < 90) {
        // The paddle toy, by keyboard.
        Press(Chance(0.5) ? "Left" : "Right", Uniform(500, 2500), 200);
        recorder_.Count("paddle toy");
        return;
    } else {
        // The paddle toy by pointer: a press held and dragged away from the buttons at the left.
        const td_test::WindowGeometry g = x_.Geometry(window_);
        x_.MoveMouse(g.x + g.width / 2, g.y + g.height / 2);
        Log("drag", "paddle");
        x_.ButtonDown(1);
        for (int i = 0; i < 10; ++i) {
            x_.MoveMouse(g.x + g.width / 2 + Uniform(-100, 200), g.y + g.height / 2 + Uniform(-100, 100));
            x_.Sync();
            wait_(100);
        }
        x_.ButtonUp(1);
        x_.Sync();
        wait_(200);
        recorder_.Count("paddle toy");
        return;
    }
    // Indexed by target, in the order kQuit, kResume, kPauseOptions.
    static const char* const kButtons[] = {"to quit", "to resume", "to the options"};
    Log("pause menu:", kButtons[target]);
    if (!Navigate([this] { return S().psel; }, target, here, kPauseOptions)) return;
    Press("z");
    WaitUntil([&] { return !here(); }, 2000);
}

void Player::Options() {
    auto here = [this] { return S().over == 1; };
    auto row = [this] { return S().osel; };
    // Refocus follows each flip, since the full screen switch can change which window is found.
    if (Chance(0.05)) {
        // Full screen through its row, and back.
        if (Navigate(row, kFullscreenRow, here, kLastRow)) {
            Press("z");
            wait_(1500);
            Refocus();
            wait_(Uniform(1000, 4000));
            if (here() && row() == kFullscreenRow) Press("z");
            wait_(1500);
            Refocus();
            recorder_.Count("full screen from the options");
        }
    }
    // Two to ten random steps. z is pressed only on value rows, so it never triggers Back or Full
    // screen here.
    for (int steps = Uniform(2, 10); steps > 0 && here() && goOn_(); --steps) {
        const int r = Uniform(0, 99);
        if (r < 45) {
            Press(Chance(0.5) ? "Up" : "Down");
        } else if (r < 85) {
            Press(Chance(0.5) ? "Left" : "Right");
            recorder_.Count("setting stepped");
        } else if (row() >= kFirstValueRow) {
            Press("z"); // a slider jumps to its end, a switch flips
            recorder_.Count("setting flipped");
        }
    }
    if (!here()) return;
    // Leaves by Escape (50%), "c" (20%), or the Back row and z (30%). If the overlay is still up
    // after 2 s, Escape is pressed as a last try.
    const int r = Uniform(0, 99);
    if (r < 50) {
        Press("Escape");
    } else if (r < 70) {
        Press("c"); // the third action button
    } else if (Navigate(row, kBackRow, here, kLastRow)) {
        Press("z");
    }
    if (!WaitUntil([&] { return !here(); }, 2000)) Press("Escape");
}

void Player::Credits() {
    // Stays 1 to 6 s. It leaves with x (70%) or Escape, and presses "c" if the credits are still
    // shown after 2.5 s.
    wait_(Uniform(1000, 6000));
    if (S().over != 2) return;
    Press(Chance(0.7) ? "x" : "Escape");
    if (!WaitUntil([this] { return S().over != 2; }, 2500)) Press("c");
}

void Player::NameEntry() {
    static const char* const kKeys[] = {"Up", "Down", "Left", "Right"};
    // Two to twelve random arrow presses, each held 100–600 ms, stopping early if the overlay
    // closes. Return then confirms.
    for (int steps = Uniform(2, 12); steps > 0 && S().over == 3 && goOn_(); --steps)
        Press(kKeys[Uniform(0, 3)], Uniform(100, 600), 150);
    if (S().over != 3) return;
    Press("Return");
    WaitUntil([this] { return S().over != 3; }, 2000);
}

void Player::FlipFullscreen() {
    // Full screen for 2 to 8 s between the two F11 presses, with a refocus after each switch.
    Press("F11");
    wait_(1500);
    Refocus();
    wait_(Uniform(2000, 8000));
    Press("F11");
    wait_(1500);
    Refocus();
    recorder_.Count("full screen by F11");
}

} // namespace td_soak
