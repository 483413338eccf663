// BBGlfwGame: construction, the clock, the frame loop with its update
// schedule and focus rule, and the window callbacks.
#include "host/glfw_game.h"

#include <chrono>
#include <thread>

#include <GLFW/glfw3.h>

BBGlfwGame* BBGlfwGame::_glfwGame = nullptr;

BBGlfwGame::BBGlfwGame() {
    _glfwGame = this;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (mode) {
        _desktopMode[0] = mode->width;
        _desktopMode[1] = mode->height;
        _desktopMode[2] = mode->redBits;
        _desktopMode[3] = mode->greenBits;
        _desktopMode[4] = mode->blueBits;
        _desktopMode[5] = mode->refreshRate;
    }
}

BBGlfwGame::~BBGlfwGame() {
    if (_glfwGame == this) _glfwGame = nullptr;
}

// The schedule restarts at the next loop pass whenever the rate changes.
void BBGlfwGame::SetUpdateRate(int hertz) {
    BBGame::SetUpdateRate(hertz);
    if (_updateRate) _updatePeriod = 1.0 / _updateRate;
    _nextUpdate = 0;
}

int BBGlfwGame::Millisecs() {
    return static_cast<int>(GetTime() * 1000.0);
}

double BBGlfwGame::GetTime() {
    return glfwGetTime();
}

void BBGlfwGame::Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000.0)));
}

int BBGlfwGame::GetDeviceWidth() {
    return _width;
}
int BBGlfwGame::GetDeviceHeight() {
    return _height;
}

void BBGlfwGame::SetSwapInterval(int interval) {
    _swapInterval = interval;
    if (interval >= 0 && _window) glfwSwapInterval(interval);
}

// [SECTION] The loop

void BBGlfwGame::RunPass() {
    RenderGame();
    SwapWindowBuffers();

    if (_nextUpdate != 0) {
        double delay = _nextUpdate - GetTime();
        if (delay > 0) Sleep(delay);
    }

    UpdatePass();
}

void BBGlfwGame::UpdatePass() {
    UpdateEvents();
    if (_suspended) return;

    if (_updateRate == 0) {
        UpdateGame();
        return;
    }

    // Updates keep an absolute schedule: each is due one period after the
    // previous one was due. A backlog of more than four periods is dropped
    // and the schedule starts afresh from the current time.
    if (_nextUpdate == 0) _nextUpdate = GetTime();
    for (int i = 0; i < 4; ++i) {
        UpdateGame();
        if (_nextUpdate == 0) return; // the update changed the rate, or suspended
        _nextUpdate += _updatePeriod;
        if (GetTime() < _nextUpdate) return;
    }
    _nextUpdate = 0;
}

bool BBGlfwGame::UpdateDue(double lead) {
    return _updateRate == 0 || _nextUpdate == 0 || GetTime() >= _nextUpdate - lead;
}

// A frame whose update falls due within this part of an update period runs
// it: display frames come with some jitter, and one arriving a hair early
// would otherwise leave its update to the next frame, two at once. The
// schedule stays absolute, so the rate stays the game's.
constexpr double kEarlyPart = 0.25;

bool BBGlfwGame::FramePass() {
    double lead = _updateRate > 0 ? kEarlyPart / _updateRate : 0.0;
    if (!_suspended && !UpdateDue(lead)) return false;
    UpdatePass();
    // A suspended game is drawn once more, as the desktop draws it before it
    // waits for events.
    if (_suspended && _renderedSuspended) return false;
    RenderGame();
    _renderedSuspended = _suspended;
    return true;
}

// Losing focus suspends only once the current window has been focused;
// window creation clears the flag, nothing here does.
void BBGlfwGame::UpdateEvents() {
    ProcessWindowEvents(_suspended);
    if (WindowFocused()) {
        _focus = true;
        if (_suspended) {
            ResumeGame();
            _nextUpdate = 0;
        }
    } else if (_focus && !_suspended) {
        SuspendGame();
        _nextUpdate = 0;
    }
}

// [SECTION] Window callbacks

void BBGlfwGame::OnKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    int code = TransKey(key);
    if (!code) return;
    if (action == GLFW_RELEASE) {
        _glfwGame->KeyEvent(2, code);
    } else if (action == GLFW_PRESS || action == GLFW_REPEAT) {
        _glfwGame->KeyEvent(1, code);
        if (int chr = KeyToChar(code)) _glfwGame->KeyEvent(3, chr);
    }
}

void BBGlfwGame::OnChar(GLFWwindow* window, unsigned int codepoint) {
    _glfwGame->KeyEvent(3, static_cast<int>(codepoint));
}

void BBGlfwGame::OnMouseButton(GLFWwindow* window, int button, int action, int mods) {
    if (button < 0 || button > 2) return;
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    if (action == GLFW_PRESS) {
        _glfwGame->MouseEvent(4, button, static_cast<float>(x), static_cast<float>(y));
    } else if (action == GLFW_RELEASE) {
        _glfwGame->MouseEvent(5, button, static_cast<float>(x), static_cast<float>(y));
    }
}

void BBGlfwGame::OnCursorPos(GLFWwindow* window, double x, double y) {
    _glfwGame->MouseEvent(6, -1, static_cast<float>(x), static_cast<float>(y));
}

// The close button becomes the close key; the application ends the program
// on its key-down, so the window's close flag is put back.
void BBGlfwGame::OnWindowClose(GLFWwindow* window) {
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    _glfwGame->KeyEvent(1, 432);
    _glfwGame->KeyEvent(2, 432);
}

void BBGlfwGame::OnWindowSize(GLFWwindow* window, int width, int height) {
    _glfwGame->_width = width;
    _glfwGame->_height = height;
}
