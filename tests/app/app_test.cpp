// The application, the delegate's update and event rules, and the app
// module's host services, on a host without a platform.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/app/fake_host.h"

namespace {

using app_test::FakeHost;

// Records each callback in log; during an update it also samples the hit count of key code 90 and
// the device width, so a test sees what that update saw, and -1 means no update has run yet.
class RecordingApp : public c_App {
public:
    std::vector<std::string> log;
    int hitsOfZ = -1;
    int widthSeen = -1;

    // Returns this, so making and constructing an app fits in one expression.
    RecordingApp* m_new() {
        c_App::m_new();
        return this;
    }
    int p_OnCreate() override {
        log.push_back("create");
        return 0;
    }
    int p_OnUpdate() override {
        log.push_back("update");
        hitsOfZ = bb_input_KeyHit(90);
        widthSeen = bb_app_DeviceWidth();
        return 0;
    }
    int p_OnRender() override {
        log.push_back("render");
        return 0;
    }
    int p_OnResume() override {
        log.push_back("resume");
        return 0;
    }
};

// exitCode stays -1000 when the child did not end through exit, or when the pipe could not be
// made.
struct ChildResult {
    int exitCode = -1000;
    std::string out;
};

// Runs fn in a child process with standard output captured and standard
// input empty; a child that returns from fn exits with 77.
template <class Fn> ChildResult InChild(Fn fn) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        FILE* in = freopen("/dev/null", "r", stdin);
        (void)in;
        fn();
        _exit(77);
    }
    // The parent closes its copy of the write end first; otherwise the pipe would keep a writer
    // after the child ends and read would never see end-of-file.
    close(fds[1]);
    ChildResult r;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof(buf))) > 0)
        r.out.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

class AppLayer : public ::testing::Test {
protected:
    void SetUp() override {
        bb_app_init();
        bb_input_init();
        // Both modules are initialised before the app is made, and making it installs
        // bb_app__delegate, which the next line reads.
        app = (new RecordingApp)->m_new();
        delegate = bb_app__delegate;
        // The devices the start would make; the input device is all an update needs.
        gc_assign(delegate->m__input, (new c_InputDevice)->m_new());
        bb_input_SetInputDevice(delegate->m__input);
    }

    FakeHost host;
    RecordingApp* app = nullptr;
    c_GameDelegate* delegate = nullptr;
};

TEST_F(AppLayer, ConstructingTheAppInstallsTheDelegate) {
    EXPECT_EQ(bb_app__app, app);
    ASSERT_NE(bb_app__delegate, nullptr);
    EXPECT_EQ(host.Delegate(), bb_app__delegate);
}

TEST_F(AppLayer, ASecondAppIsARuntimeError) {
    // The fixture already made one app, so the child's is the second: the error goes to standard
    // output and the child ends with 255 before reaching its own 77.
    ChildResult r = InChild([] { (new RecordingApp)->m_new(); });
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_NE(r.out.find("Tambro Runtime Error : App has already been created"), std::string::npos) << r.out;
}

TEST_F(AppLayer, KeysBeforeAnUpdateAreSeenByItAndClearedAfter) {
    // Event 1 is a key's down and 2 its up. The pair before the first update still gives that
    // update one hit; the second update sees 0, as hits are cleared after each update.
    delegate->KeyEvent(1, 90);
    delegate->KeyEvent(2, 90);
    delegate->UpdateGame();
    EXPECT_EQ(app->hitsOfZ, 1);
    delegate->UpdateGame();
    EXPECT_EQ(app->hitsOfZ, 0);
    EXPECT_EQ(app->log, (std::vector<std::string>{"update", "update"}));
}

TEST_F(AppLayer, EventsReachTheInputDevice) {
    // Mouse event 4 presses button 0, touch event 7 puts finger 2 down, and motion event 10 sets
    // the acceleration from its last three values.
    delegate->MouseEvent(4, 0, 3, 4);
    delegate->TouchEvent(7, 2, 5, 6);
    delegate->MotionEvent(10, 0, 1, 2, 3);
    EXPECT_TRUE(bb_input_MouseDown(0));
    EXPECT_TRUE(bb_input_TouchDown(2));
    EXPECT_FLOAT_EQ(bb_input_MouseX(), 3);
    EXPECT_FLOAT_EQ(delegate->m__input->m__accelZ, 3);
}

TEST_F(AppLayer, WindowSizeChangesShowAtTheNextUpdate) {
    // The width is taken from the host when an update starts: after host.width becomes 800,
    // DeviceWidth stays 640 until the next UpdateGame.
    delegate->UpdateGame();
    EXPECT_EQ(app->widthSeen, 640);
    host.width = 800;
    EXPECT_EQ(bb_app_DeviceWidth(), 640); // not before the update starts
    delegate->UpdateGame();
    EXPECT_EQ(app->widthSeen, 800);
    EXPECT_EQ(bb_app_DeviceWidth(), 800);
}

// The close key's down and the back key's down end the program with status
// 0 at once; their ups only reach the input device.
TEST_F(AppLayer, CloseAndBackKeysEndTheProgramOnKeyDown) {
    // Each case is an event, a key code and the expected status: 0 where the program ends, 77
    // where KeyEvent returned and the child fell through to its own exit.
    struct Case {
        int event, code, exitCode;
    } cases[] = {{1, 432, 0}, {1, 416, 0}, {2, 432, 77}, {2, 416, 77}, {1, 27, 77}};
    for (const Case& c : cases) {
        ChildResult r = InChild([&] { delegate->KeyEvent(c.event, c.code); });
        EXPECT_EQ(r.exitCode, c.exitCode) << c.event << " " << c.code;
        EXPECT_EQ(r.out, "") << "ending prints nothing";
    }
}

TEST_F(AppLayer, EndAppEndsWithStatusZero) {
    ChildResult r = InChild([] { bb_app_EndApp(); });
    EXPECT_EQ(r.exitCode, 0);
}

TEST_F(AppLayer, DisplayModesKeepEachSizeOnceInFirstSeenOrder) {
    // Five modes hold three sizes; duplicates are dropped and each size keeps the place of its
    // first occurrence, giving 800x600, 1024x768, 640x480.
    host.modes = {{800, 600}, {1024, 768}, {800, 600}, {640, 480}, {1024, 768}};
    bb_app_EnumDisplayModes();
    ASSERT_EQ(bb_app__displayModes.Length(), 3);
    EXPECT_EQ(bb_app__displayModes[0]->p_Width(), 800);
    EXPECT_EQ(bb_app__displayModes[0]->p_Height(), 600);
    EXPECT_EQ(bb_app__displayModes[1]->p_Width(), 1024);
    EXPECT_EQ(bb_app__displayModes[2]->p_Height(), 480);
    EXPECT_EQ(bb_app_DesktopMode()->p_Width(), 1920);
    EXPECT_EQ(bb_app_DesktopMode()->p_Height(), 1080);
}

TEST_F(AppLayer, NoDesktopModeFallsBackToTheDeviceSize) {
    // With no desktop mode from the host, DesktopMode gives the fake host's 640x480 device size,
    // and an empty mode list gives no display modes.
    host.hasDesktop = false;
    bb_app_ValidateDeviceWindow(false);
    bb_app_EnumDisplayModes();
    EXPECT_EQ(bb_app__displayModes.Length(), 0);
    EXPECT_EQ(bb_app_DesktopMode()->p_Width(), 640);
    EXPECT_EQ(bb_app_DesktopMode()->p_Height(), 480);
}

TEST_F(AppLayer, HostServices) {
    // SetUpdateRate keeps the rate in bb_app__updateRate and hands it to the host, 0 included;
    // SaveState answers 0 even though the host returned -2.
    bb_app_SetUpdateRate(60);
    EXPECT_EQ(bb_app__updateRate, 60);
    EXPECT_EQ(host.UpdateRate(), 60);
    bb_app_SetUpdateRate(0);
    EXPECT_EQ(host.UpdateRate(), 0);

    Array<int> date = bb_app_GetDate2();
    ASSERT_EQ(date.Length(), 7);
    EXPECT_GE(date[0], 2024);
    EXPECT_EQ(date[6], 0);

    host.saveResult = -2;
    EXPECT_EQ(bb_app_SaveState("x"), 0); // the host's failure is not passed on
}

} // namespace
