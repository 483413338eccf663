// The program's start-up, loop and shutdown.
#include "host/gamepad.h"
#include "host/glfw_game.h"

#include <cstdio>
#include <cstdlib>

#include <GLFW/glfw3.h>

namespace {

void OnGlfwError(int error, const char* description) {
    std::printf("GLFW Error: err=%i, msg=%s\n", error, description);
    std::fflush(stdout);
}

} // namespace

int BBTambroGame::Main(int argc, const char** argv) {
    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit()) {
        std::puts("glfwInit failed");
        std::fflush(stdout);
        std::exit(-1);
    }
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
