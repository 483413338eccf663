// The browser's window: the one canvas of the page, made once, its size and
// the browser's full-screen mode, the screen as the only display mode, and
// the cursor over the canvas.
//
// The canvas keeps one WebGL context for the whole run: a change between
// windowed and full-screen play resizes it instead of making a new window,
// so textures are never lost. Full screen is the browser's own.
// The browser grants it only shortly after a key press or click, which the
// F11 key and the options' line are. Left with the browser's own key
// (Escape), the game is told and puts the canvas back to the window's size.
#include "host/glfw_game.h"

#include <cstdlib>

#include <GLFW/glfw3.h>
#include <emscripten.h>

int glfwGraphicsSeq = 0;

// WebGL 1 is OpenGL ES 2.0.
const GlApi BBGlfwGame::kDefaultGlApi = GlApi::kEs2;

namespace {

const int kFullscreen = 1;
const int kDepthBuffer = 16;

// clang-format off
// The canvas's pixels, and the browser's full screen on or off. GLFW's own
// resizing is not used: it asks for full screen itself (with the pointer
// locked) whenever the size is the screen's. The browser's full-screen
// changes are followed: left by the browser (its Escape) or refused, the
// game is told once (WebFullscreenEnded); entered after the game had asked
// to leave again meanwhile, it is left.
EM_JS(void, WebSetCanvas, (int width, int height, int fullscreen), {
    var canvas = Module['canvas'];
    canvas.width = width;
    canvas.height = height;
    // GLFW's record of the window's size, which its framebuffer size reports.
    if (typeof GLFW !== 'undefined' && GLFW.active) {
        GLFW.active.width = width;
        GLFW.active.height = height;
    }
    var state = Module['tdFullscreen'];
    var inside = function() { return !!(document.fullscreenElement || document.webkitFullscreenElement); };
    var leave = function() {
        var exit = document.exitFullscreen || document.webkitExitFullscreen;
        if (!exit) return;
        var left = exit.call(document);
        if (left && left.catch) left.catch(function() {});
    };
    if (!state) {
        state = Module['tdFullscreen'] = {wanted: false, ended: false};
        var changed = function() {
            if (inside() && !state.wanted) {
                leave();
            } else if (!inside() && state.wanted) {
                state.wanted = false;
                state.ended = true;
                console.log('Tumbledrift: full screen left');
            }
        };
        document.addEventListener('fullscreenchange', changed);
        document.addEventListener('webkitfullscreenchange', changed);
    }
    state.wanted = !!fullscreen;
    if (fullscreen && !inside()) {
        var ask = canvas.requestFullscreen || canvas.webkitRequestFullscreen;
        var asked = ask ? ask.call(canvas) : null;
        var refused = function(e) {
            console.log('Tumbledrift: full screen refused (' + (e && e.message || 'not supported') + ')');
            state.wanted = false;
            state.ended = true;
        };
        if (!ask) refused();
        else if (asked && asked.catch) asked.catch(refused);
    } else if (!fullscreen && inside()) {
        leave();
    }
});

EM_JS(int, WebFullscreenEnded, (), {
    var state = Module['tdFullscreen'];
    if (!state || !state.ended) return 0;
    state.ended = false;
    return 1;
});

EM_JS(int, WebScreenSize, (int height), {
    return height ? screen.height : screen.width;
});

EM_JS(void, WebShowCursor, (int visible), {
    Module['canvas'].style.cursor = visible ? "auto" : "none";
});
// clang-format on

} // namespace

void BBGlfwGame::SetDeviceWindow(int width, int height, int flags) {
    _focus = false;

    if (!_window) {
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_RED_BITS, 8);
        glfwWindowHint(GLFW_GREEN_BITS, 8);
        glfwWindowHint(GLFW_BLUE_BITS, 8);
        glfwWindowHint(GLFW_ALPHA_BITS, 0);
        glfwWindowHint(GLFW_DEPTH_BITS, (flags & kDepthBuffer) ? 32 : 0);
        glfwWindowHint(GLFW_STENCIL_BITS, 0);
        glfwWindowHint(GLFW_SAMPLES, 0);
        _window = glfwCreateWindow(width, height, "Tumbledrift", nullptr, nullptr);
        if (!_window) {
            bbPrint("glfwCreateWindow FAILED!");
            std::abort();
        }
        ++glfwGraphicsSeq;
        _contextApi = GlApi::kEs2;
        glfwMakeContextCurrent(_window);
        if (_swapInterval >= 0) glfwSwapInterval(_swapInterval);

        glfwSetKeyCallback(_window, OnKey);
        glfwSetCharCallback(_window, OnChar);
        glfwSetMouseButtonCallback(_window, OnMouseButton);
        glfwSetCursorPosCallback(_window, OnCursorPos);
    }
    WebSetCanvas(width, height, flags & kFullscreen);
    _width = width;
    _height = height;
}

bool BBGlfwGame::FullscreenEndedOutside() {
    return WebFullscreenEnded() != 0;
}

// The screen is the one mode there is.
Array<BBDisplayMode*> BBGlfwGame::GetDisplayModes() {
    Array<BBDisplayMode*> result(1);
    gc_assign(result[0], GetDesktopMode());
    return result;
}

BBDisplayMode* BBGlfwGame::GetDesktopMode() {
    BBDisplayMode* mode = new BBDisplayMode;
    mode->width = WebScreenSize(0);
    mode->height = WebScreenSize(1);
    return mode;
}

void BBGlfwGame::SetMouseVisible(bool visible) {
    WebShowCursor(visible);
}
