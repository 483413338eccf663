// The desktop's joystick calls: GLFW's own, gamepad mappings included.
#include "host/joystick.h"

#include <GLFW/glfw3.h>

const JoystickCalls kGlfwJoystickCalls = {glfwJoystickPresent, glfwGetJoystickAxes, glfwGetJoystickButtons,
                                          glfwGetGamepadState, glfwUpdateGamepadMappings};
