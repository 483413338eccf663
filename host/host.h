// The native host: start-up, the window and frame loop over GLFW, input
// events, joysticks, files and the persisted state.
#pragma once

#include "host/data_path.h"
#include "host/game.h"
#include "host/gamepad.h"
#include "host/glfw_game.h"
#include "host/joystick.h"
