// The program's start and end around the loop, each run in a child process
// that makes its own connection to a private display.
#include <gtest/gtest.h>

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

TEST(TambroMain, WithoutADisplayGlfwCannotStart) {
    auto [code, out] = InChild([] {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        bb_std_set_program(NoInit, NoGame);
        BBTambroGame::Main(0, nullptr);
        return 77;
    });
    EXPECT_EQ(code, 255);
    // GLFW's own complaint through the error callback, then the host's line.
    EXPECT_EQ(out.rfind("GLFW Error: err=", 0), 0u) << out;
    EXPECT_NE(out.find("\nglfwInit failed\n"), std::string::npos) << out;
}

} // namespace
