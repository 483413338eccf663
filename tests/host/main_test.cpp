// The program's start and end around the loop, each run in a child process
// that makes its own connection to a private display.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "host/glfw_game.h"
#include "tests/support/child_process.h"
#include "tests/support/xvfb.h"

namespace {

// Runs fn in a child process with standard output captured; returns the
// exit code and the output.
template <class Fn> std::pair<int, std::string> InChild(Fn fn) {
    ChildResult r = RunInChild([&] { _exit(fn()); });
    return {r.status, r.out};
}

int NoInit() {
    return 0;
}
int NoGame() {
    return 0;
}

// A program that installs no application opens no window and ends normally.
TEST(TambroMain, WithoutADelegateThereIsNoWindowAndStatusZero) {
    td_test::XvfbDisplay display;
    ASSERT_TRUE(display.ok());
    auto [code, out] = InChild([] {
        bb_std_set_program(NoInit, NoGame);
        int result = BBTambroGame::Main(0, nullptr);
        return result == 0 && glfwGraphicsSeq == 0 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "");
}

TEST(TambroMain, WithoutADisplayOneLineSaysAGraphicalSessionIsNeeded) {
    ChildResult r = RunInChild([] {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        bb_std_set_program(NoInit, NoGame);
        BBTambroGame::Main(0, nullptr);
        _exit(77);
    });
    EXPECT_EQ(r.status, 1);
    // GLFW's own complaint is kept for the reason at the end of the one line.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tumbledrift: needs a graphical session, and none could be opened "
                     "(X11: The DISPLAY environment variable is missing)\n");
}

// The player's gamepad mappings reach the real GLFW at start-up: a good
// file is taken without a word, a missing one costs one line and nothing
// else.
TEST(TambroMain, GamepadMappingsFileAtStartUp) {
    td_test::XvfbDisplay display;
    ASSERT_TRUE(display.ok());
    char folder[] = "/tmp/td_main_mappings_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string good = std::string(folder) + "/good.txt";
    const std::string missing = std::string(folder) + "/missing.txt";
    {
        std::ofstream(good) << "# one pad\n"
                               "03000000ffff00001234000001000000,Tumbledrift Test Pad,a:b0,b:b1,x:b2,y:b3,"
                               "back:b6,start:b7,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,"
                               "leftx:a0,lefty:a1,rightx:a3,righty:a4,platform:Linux,\n";
    }
    const struct {
        std::string path;
        std::string out;
    } cases[] = {
        {good, ""},
        {missing, "Gamepad mappings from \"" + missing +
                      "\" not loaded: cannot open it (No such file or directory)\n"},
    };
    for (const auto& c : cases) {
        auto [code, out] = InChild([&] {
            setenv("TUMBLEDRIFT_GAMEPAD_MAPPINGS", c.path.c_str(), 1);
            bb_std_set_program(NoInit, NoGame);
            return BBTambroGame::Main(0, nullptr);
        });
        EXPECT_EQ(code, 0) << c.path;
        EXPECT_EQ(out, c.out) << c.path;
    }
    unlink(good.c_str());
    rmdir(folder);
}

} // namespace
