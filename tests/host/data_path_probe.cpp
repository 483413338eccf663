// Prints what the host reads from "tambro://data/probe.txt", so a test can
// run copies of this program from different folders and see which data
// folder each one found.
#include <cstdio>

#include "host/glfw_game.h"

int main() {
    BBGlfwGame game;
    std::printf("%s", game.LoadString("tambro://data/probe.txt").ToUtf8().c_str());
    return 0;
}
