// The desktop's window: (re)creation for windowed and full-screen play, the
// display mode queries and the cursor.
#include "host/glfw_game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GLFW/glfw3.h>

// Counts the windows, and so the GL contexts, that SetDeviceWindow has made. It grows by one after
// each successful creation, so a value saved earlier no longer matches once a new context has
// replaced the old one.
int glfwGraphicsSeq = 0;

// The fixed-function path stays the default on the desktop.
const GlApi BBGlfwGame::kDefaultGlApi = GlApi::kDesktop;

// The match is exact and case-sensitive: "ES2" or "es2 " is not recognised, and such a value
// prints the warning and falls back to the default renderer, as an unset or empty variable does
// silently.
GlApi BBGlfwGame::GlApiFromEnvironment() {
    const char* value = std::getenv("TUMBLEDRIFT_GL");
    if (!value || !*value) return kDefaultGlApi;
    if (std::strcmp(value, "es2") == 0) return GlApi::kEs2;
    if (std::strcmp(value, "gl1") == 0) return GlApi::kDesktop;
    std::fprintf(stderr, "TUMBLEDRIFT_GL=%s is not known (es2 or gl1); using the default renderer\n", value);
    return kDefaultGlApi;
}

namespace {

// Bit flags ORed into the flags argument of SetDeviceWindow. For example, 1|4|16 = 21 asks for a
// full-screen, decorated window with a depth buffer; kSecondMonitor only has an effect together
// with kFullscreen.
const int kFullscreen = 1;
const int kResizable = 2;
const int kDecorated = 4;
const int kFloating = 8;
const int kDepthBuffer = 16;
const int kSingleBuffered = 32;
const int kSecondMonitor = 64;

} // namespace

void BBGlfwGame::SetDeviceWindow(int width, int height, int flags) {
    // Until the new window has been focused, UpdateEvents will not treat a missing focus as a loss
    // that suspends the game.
    _focus = false;

    if (_window) {
        // No key may stay held across the change of window.
        for (int key = 0; key <= GLFW_KEY_LAST; ++key) {
            // Only keys that TransKey maps to a nonzero code get a synthetic release (event 2, as
            // OnKey sends on GLFW_RELEASE).
            int code = TransKey(key);
            if (code && glfwGetKey(_window, key) == GLFW_PRESS) KeyEvent(2, code);
        }
        // The old context goes with the old window, so every GL object made in it is gone after
        // this point.
        glfwDestroyWindow(_window);
        _window = nullptr;
    }

    // Resets every hint, so an ES client API or version left over from an earlier call does not
    // carry into this window.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, (flags & kDepthBuffer) ? 32 : 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_RESIZABLE, (flags & kResizable) ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DECORATED, (flags & kDecorated) ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_FLOATING, (flags & kFloating) ? GLFW_TRUE : GLFW_FALSE);
    // A windowed window is shown only once it has been centred.
    glfwWindowHint(GLFW_VISIBLE, (flags & kFullscreen) ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DOUBLEBUFFER, (flags & kSingleBuffered) ? GLFW_FALSE : GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 0);
    // GLFW uses the refresh rate hint only for full-screen windows.
    glfwWindowHint(GLFW_REFRESH_RATE, 60);

    if (_requestedApi == GlApi::kEs2) {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    }
    _window = OpenWindow(width, height, flags);
    // Records what was asked for; the fallback below overwrites it when ES 2.0 could not be had.
    _contextApi = _requestedApi;
    if (!_window && _requestedApi == GlApi::kEs2) {
        std::fprintf(stderr,
                     "No OpenGL ES 2.0 context could be made; drawing with fixed-function OpenGL instead\n");
        std::fflush(stderr);
        // _requestedApi changes too, so every later window goes straight to desktop OpenGL 1.0
        // without trying ES again.
        _requestedApi = _contextApi = GlApi::kDesktop;
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 1);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        _window = OpenWindow(width, height, flags);
    }
    if (!_window) {
        std::fprintf(stderr, "tumbledrift: cannot open a window with OpenGL on this display\n");
        // Without any window there is nothing to draw into, so the process ends with status 1.
        std::exit(1);
    }

    ++glfwGraphicsSeq;
    // Set to the requested size; OnWindowSize overwrites them when the window is later resized.
    _width = width;
    _height = height;

    // The context must be current first, because glfwSwapInterval acts on the current context.
    glfwMakeContextCurrent(_window);
    // A negative interval leaves the driver's default swap behaviour in place.
    if (_swapInterval >= 0) glfwSwapInterval(_swapInterval);

    // The callbacks are attached per window, so each new window needs them set again.
    glfwSetKeyCallback(_window, OnKey);
    glfwSetCharCallback(_window, OnChar);
    glfwSetMouseButtonCallback(_window, OnMouseButton);
    glfwSetCursorPosCallback(_window, OnCursorPos);
    glfwSetWindowCloseCallback(_window, OnWindowClose);
    glfwSetWindowSizeCallback(_window, OnWindowSize);
}

// The window itself under the hints set: full screen on the chosen monitor,
// or centred on the desktop and shown. Null when GLFW cannot make it.
GLFWwindow* BBGlfwGame::OpenWindow(int width, int height, int flags) {
    GLFWwindow* window = nullptr;
    if (flags & kFullscreen) {
        int count = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&count);
        GLFWmonitor* monitor = nullptr;
        if (monitors && count > 0) {
            // Index 1 for the second monitor, clamped to the last one. With a single monitor,
            // count is 1 and index 1 becomes 0. With no monitors at all, monitor stays null and
            // glfwCreateWindow makes an ordinary window.
            int index = (flags & kSecondMonitor) ? 1 : 0;
            if (index >= count) index = count - 1;
            monitor = monitors[index];
        }
        window = glfwCreateWindow(width, height, "Tumbledrift", monitor, nullptr);
    } else {
        window = glfwCreateWindow(width, height, "Tumbledrift", nullptr, nullptr);
        if (window) {
            // Centres on the desktop size read at construction. A 640x480 window on 1920x1080 goes
            // to (640, 300); a window larger than the desktop gets a negative position.
            glfwSetWindowPos(window, (_desktopMode[0] - width) / 2, (_desktopMode[1] - height) / 2);
            glfwShowWindow(window);
        }
    }
    return window;
}

// GLFW's full-screen window ends only when the program asks.
bool BBGlfwGame::FullscreenEndedOutside() {
    return false;
}

Array<BBDisplayMode*> BBGlfwGame::GetDisplayModes() {
    int count = 0;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    // With no primary monitor or no mode list, count is 0 and an empty array comes back.
    const GLFWvidmode* modes = monitor ? glfwGetVideoModes(monitor, &count) : nullptr;
    if (!modes) count = 0;
    int kept = 0;
    // The first pass only counts, so the array can be sized exactly. Only modes at 60 Hz or with
    // an unknown rate (0) are kept: for rates 60, 75 and 60, kept is 2.
    for (int i = 0; i < count; ++i)
        if (modes[i].refreshRate == 0 || modes[i].refreshRate == 60) ++kept;
    Array<BBDisplayMode*> result(kept);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (modes[i].refreshRate != 0 && modes[i].refreshRate != 60) continue;
        BBDisplayMode* mode = new BBDisplayMode;
        mode->width = modes[i].width;
        mode->height = modes[i].height;
        // Only width and height are copied, so two 60 Hz modes that differ in bit depth appear as
        // duplicate entries.
        gc_assign(result[n++], mode);
    }
    return result;
}

BBDisplayMode* BBGlfwGame::GetDesktopMode() {
    // A new object on each call, holding the primary monitor's size as it was when the host was
    // constructed.
    BBDisplayMode* mode = new BBDisplayMode;
    mode->width = _desktopMode[0];
    mode->height = _desktopMode[1];
    return mode;
}

// The cursor stays free to leave the window either way.
void BBGlfwGame::SetMouseVisible(bool visible) {
    // Does nothing without a window. A window made later starts with GLFW's normal cursor, so the
    // setting does not carry over.
    if (_window) glfwSetInputMode(_window, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}
