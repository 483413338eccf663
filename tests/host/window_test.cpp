// The window, real input events and the close request, on a private Xvfb.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <tuple>
#include <vector>

#include <GLFW/glfw3.h>

#include "host/glfw_game.h"
#include "tests/support/x_session.h"
#include "tests/support/xvfb.h"

namespace {

// One record per delegate callback: kind 1 holds a key event, kind 2 a mouse event. Equality
// compares every field, the float coordinates exactly, so the tests can only expect whole-pixel
// positions that survive as floats unchanged.
struct Event {
    int kind; // 1 key, 2 mouse
    int event;
    int data;
    float x, y;
    bool operator==(const Event& o) const {
        return std::tie(kind, event, data, x, y) == std::tie(o.kind, o.event, o.data, o.x, o.y);
    }
};

// Lets a failed EXPECT_EQ on event vectors print each entry as key or mouse with its fields.
std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{" << (e.kind == 1 ? "key " : "mouse ") << e.event << ", " << e.data << ", " << e.x << ", "
              << e.y << "}";
}

// Key events carry no position; x and y are zero, so equality with a recorded key event depends
// only on event and data.
Event Key(int event, int data) {
    return {1, event, data, 0, 0};
}
Event Mouse(int event, int data, float x, float y) {
    return {2, event, data, x, y};
}

// Keeps every key and mouse callback in arrival order; tests compare the whole vector, so one
// extra or missing event fails them.
class RecordingDelegate : public BBGameDelegate {
public:
    std::vector<Event> events;
    void KeyEvent(int event, int data) override { events.push_back(Key(event, data)); }
    void MouseEvent(int event, int data, float x, float y) override {
        events.push_back(Mouse(event, data, x, y));
    }
};

// GLFW is initialised once for the whole program and terminated at its end, so every test shares
// one GLFW session.
class GlfwEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(glfwInit()); }
    void TearDown() override { glfwTerminate(); }
};

class HostWindow : public ::testing::Test {
protected:
    // Each test gets a fresh started game with a recording delegate; the fixture keeps the raw
    // pointer to read events and never deletes it.
    void SetUp() override {
        ASSERT_TRUE(x.ok());
        game = std::make_unique<BBGlfwGame>();
        delegate = new RecordingDelegate;
        game->SetDelegate(delegate);
        game->StartGame();
    }
    // The game's window is destroyed before the game itself is reset, so no GLFW window is left
    // behind for the next test.
    void TearDown() override {
        if (game->Window()) glfwDestroyWindow(game->Window());
        game.reset();
    }

    // Opens the program's first window and waits until it is on the screen.
    unsigned long OpenWindow() {
        game->SetDeviceWindow(640, 480, 6);
        unsigned long w = x.WaitForWindow("Tumbledrift", 5000);
        x.Focus(w);
        // A 100 ms pump whose condition never holds lets focus and other start-up events arrive;
        // clearing afterwards leaves only the events each test causes.
        Pump([] { return false; }, 100);
        delegate->events.clear();
        return w;
    }

    // Runs event passes until done() holds or timeoutMs pass.
    bool Pump(const std::function<bool()>& done, int timeoutMs = 3000) {
        // A steady clock keeps the deadline immune to wall-clock changes; the do-while polls at
        // least once even when timeoutMs is 0.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            glfwPollEvents();
            if (done()) return true;
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    // Waits for at least n events, not exactly n; later stray events can still arrive, so exact
    // comparisons pump a little longer first.
    bool PumpUntilCount(size_t n) {
        return Pump([&] { return delegate->events.size() >= n; });
    }

    td_test::XSession x;
    std::unique_ptr<BBGlfwGame> game;
    RecordingDelegate* delegate = nullptr;
};

// glfwGraphicsSeq counts window creations, so opening one window adds exactly 1. The position
// check centres 640x480 on the 1280x720 screen: x = (1280 - 640) / 2 = 320, y = (720 - 480) / 2 =
// 120.
TEST_F(HostWindow, FirstWindowIsCentredWithTitleAndSize) {
    int seq = glfwGraphicsSeq;
    unsigned long w = OpenWindow();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(glfwGraphicsSeq, seq + 1);
    EXPECT_EQ(x.WindowTitle(w), "Tumbledrift");
    td_test::WindowGeometry g = x.Geometry(w);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 480);
    EXPECT_EQ(g.x, (1280 - 640) / 2);
    EXPECT_EQ(g.y, (720 - 480) / 2);
    EXPECT_EQ(game->GetDeviceWidth(), 640);
    EXPECT_EQ(game->GetDeviceHeight(), 480);
}

// Each tap gives press (1), character (3) and release (2). For z the code is 90 and the character
// 'z'; Backspace gives 8 and 8; Left gives 37 and 37 | 65536, the offset KeyToChar adds to keys 33
// to 40.
TEST_F(HostWindow, KeysArriveTranslatedWithTheirCharacters) {
    OpenWindow();
    x.KeyTap("z");
    x.KeyTap("BackSpace");
    x.KeyTap("Left");
    ASSERT_TRUE(PumpUntilCount(8));
    std::vector<Event> want = {
        Key(1, 90), Key(3, 'z'),        Key(2, 90), // letters: character from the text input
        Key(1, 8),  Key(3, 8),          Key(2, 8),  // editing keys: from the key itself
        Key(1, 37), Key(3, 37 | 65536), Key(2, 37)};
    // The extra 100 ms lets any ninth event arrive so the exact comparison would see it.
    Pump([] { return false; }, 100);
    EXPECT_EQ(delegate->events, want);
}

// Left and right shift both translate to code 16, so the four events cannot tell the sides apart.
TEST_F(HostWindow, BothShiftKeysAreCodeSixteen) {
    OpenWindow();
    x.KeyDown("Shift_L");
    x.KeyDown("Shift_R");
    x.KeyUp("Shift_L");
    x.KeyUp("Shift_R");
    ASSERT_TRUE(PumpUntilCount(4));
    EXPECT_EQ(delegate->events, (std::vector<Event>{Key(1, 16), Key(1, 16), Key(2, 16), Key(2, 16)}));
}

// Positions are relative to the window's top-left corner: the pointer at the window origin plus
// (100, 50) reports (100, 50). Event 6 with data -1 is the move; 4 and 5 are press and release,
// with X buttons 1, 3 and 2 giving data 0, 1 and 2. The ignored button leaves seven events.
TEST_F(HostWindow, MouseButtonsAndMovesInWindowPixels) {
    unsigned long w = OpenWindow();
    td_test::WindowGeometry g = x.Geometry(w);
    x.MoveMouse(g.x + 100, g.y + 50);
    ASSERT_TRUE(PumpUntilCount(1));
    x.Click(1); // left
    x.Click(3); // right
    x.Click(2); // middle
    x.Click(8); // GLFW's fourth button: ignored
    ASSERT_TRUE(PumpUntilCount(7));
    Pump([] { return false; }, 100);
    std::vector<Event> want = {Mouse(6, -1, 100, 50), Mouse(4, 0, 100, 50), Mouse(5, 0, 100, 50),
                               Mouse(4, 1, 100, 50),  Mouse(5, 1, 100, 50), Mouse(4, 2, 100, 50),
                               Mouse(5, 2, 100, 50)};
    EXPECT_EQ(delegate->events, want);
}

// A close request from the window system reaches the delegate as key 432 pressed then released;
// GLFW's should-close flag stays false, so the window stays open.
TEST_F(HostWindow, CloseRequestBecomesTheCloseKeyAndTheWindowStays) {
    unsigned long w = OpenWindow();
    x.SendCloseRequest(w);
    ASSERT_TRUE(PumpUntilCount(2));
    EXPECT_EQ(delegate->events, (std::vector<Event>{Key(1, 432), Key(2, 432)}));
    EXPECT_FALSE(glfwWindowShouldClose(game->Window()));
}

// Recreating the window sends the game a release for the held shift during SetDeviceWindow itself,
// before any further pump; the final KeyUp only returns the X server's key to its normal state.
TEST_F(HostWindow, RecreatingTheWindowReleasesHeldKeys) {
    OpenWindow();
    x.KeyDown("Shift_L");
    ASSERT_TRUE(PumpUntilCount(1));
    ASSERT_EQ(delegate->events.back(), Key(1, 16));
    int seq = glfwGraphicsSeq;
    game->SetDeviceWindow(800, 600, 6);
    EXPECT_EQ(delegate->events.back(), Key(2, 16));
    EXPECT_EQ(glfwGraphicsSeq, seq + 1);
    EXPECT_EQ(game->GetDeviceWidth(), 800);
    x.KeyUp("Shift_L");
}

// Fullscreen on a monitor that does not exist lands on the primary one at the requested 1280x720;
// returning to a window makes a second creation and centres it again at (320, 120).
TEST_F(HostWindow, FullScreenAndBack) {
    OpenWindow();
    int seq = glfwGraphicsSeq;
    game->SetDeviceWindow(1280, 720, 1 | 64); // second monitor asked for, only one exists
    ASSERT_NE(game->Window(), nullptr);
    EXPECT_EQ(glfwGetWindowMonitor(game->Window()), glfwGetPrimaryMonitor());
    EXPECT_EQ(game->GetDeviceWidth(), 1280);
    EXPECT_EQ(game->GetDeviceHeight(), 720);
    game->SetDeviceWindow(640, 480, 6);
    EXPECT_EQ(glfwGetWindowMonitor(game->Window()), nullptr);
    EXPECT_EQ(glfwGraphicsSeq, seq + 2);
    unsigned long w = x.WaitForWindow("Tumbledrift", 5000);
    td_test::WindowGeometry g = x.Geometry(w);
    EXPECT_EQ(g.x, 320);
    EXPECT_EQ(g.y, 120);
}

// At least one listed mode must be the 1280x720 desktop size, and the desktop mode itself must be
// that size.
TEST_F(HostWindow, DisplayModesOfTheScreen) {
    Array<BBDisplayMode*> modes = game->GetDisplayModes();
    ASSERT_GE(modes.Length(), 1);
    bool desktopSize = false;
    for (BBDisplayMode* m : modes)
        desktopSize |= m->width == 1280 && m->height == 720;
    EXPECT_TRUE(desktopSize);
    BBDisplayMode* desktop = game->GetDesktopMode();
    EXPECT_EQ(desktop->width, 1280);
    EXPECT_EQ(desktop->height, 720);
}

// Visibility maps to GLFW's hidden and normal cursor modes.
TEST_F(HostWindow, CursorCanBeHidden) {
    OpenWindow();
    game->SetMouseVisible(false);
    EXPECT_EQ(glfwGetInputMode(game->Window(), GLFW_CURSOR), GLFW_CURSOR_HIDDEN);
    game->SetMouseVisible(true);
    EXPECT_EQ(glfwGetInputMode(game->Window(), GLFW_CURSOR), GLFW_CURSOR_NORMAL);
}

// This machine has no joystick: every port reports absent and the arrays stay as they were.
TEST_F(HostWindow, NoJoystickLeavesTheArraysAlone) {
    // Ports -1 through 3 are all tried, the negative one included; each returns false and writes
    // nothing, so the values 7.0 and true put in beforehand survive.
    EXPECT_EQ(game->CountJoysticks(true), 0);
    Array<float> jx(2), jy(2), jz(2);
    Array<bool> buttons(32);
    jx[0] = 7.0f;
    buttons[3] = true;
    for (int port = -1; port < 4; ++port)
        EXPECT_FALSE(game->PollJoystick(port, jx, jy, jz, buttons));
    EXPECT_EQ(jx[0], 7.0f);
    EXPECT_TRUE(buttons[3]);
}

} // namespace

// Global environments are set up in the order added, so the Xvfb display exists before glfwInit
// connects to it, and they are torn down in reverse.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new td_test::XvfbEnvironment);
    ::testing::AddGlobalTestEnvironment(new GlfwEnvironment);
    return RUN_ALL_TESTS();
}
