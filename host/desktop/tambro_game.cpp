// The desktop program's start-up, loop and shutdown, and the loop's hooks
// over the GLFW window.
#include "host/gamepad.h"
#include "host/glfw_game.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <GLFW/glfw3.h>

namespace {

// Until GLFW has started, its complaints are kept for the one line that says
// why the game cannot start; after that each is printed as it comes.
bool glfwStarted = false;
std::string startFailure;

void OnGlfwError(int error, const char* description) {
    if (!glfwStarted) {
        startFailure = description ? description : "";
        return;
    }
    std::printf("GLFW Error: err=%i, msg=%s\n", error, description);
    std::fflush(stdout);
}

} // namespace

int BBTambroGame::Main(int argc, const char** argv) {
    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit()) {
        std::fprintf(stderr, "tumbledrift: needs a graphical session, and none could be opened (%s)\n",
                     startFailure.empty() ? "GLFW could not start" : startFailure.c_str());
        std::exit(1);
    }
    glfwStarted = true;
    glfwSetJoystickCallback(BBGlfwGame::OnJoystickEvent);
    LoadGamepadMappingsFromEnvironment(kGlfwJoystickCalls);

    // The host lives for the whole process and is never collected.
    BBTambroGame* game = new BBTambroGame();
    game->RequestGlApi(BBGlfwGame::GlApiFromEnvironment());

    try {
        bb_std_main(argc, argv);
    } catch (ThrowableObject* ex) {
        glfwTerminate();
        game->Die(ex);
    }

    // The application installs its delegate while it is constructed; without
    // one there is nothing to run.
    if (game->Delegate()) game->Run();

    glfwTerminate();
    return 0;
}

void BBGlfwGame::Run() {
    SetDeviceWindow(640, 480, 6);
    StartGame();
    while (!WindowShouldClose())
        RunPass();
}

void BBGlfwGame::SwapWindowBuffers() {
    glfwSwapBuffers(_window);
}

void BBGlfwGame::ProcessWindowEvents(bool wait) {
    if (wait) {
        glfwWaitEvents();
    } else {
        glfwPollEvents();
    }
}

bool BBGlfwGame::WindowFocused() {
    return glfwGetWindowAttrib(_window, GLFW_FOCUSED) != 0;
}

bool BBGlfwGame::WindowShouldClose() {
    return glfwWindowShouldClose(_window) != 0;
}
