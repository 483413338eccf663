// The browser program's start-up and loop, and the loop's hooks over the page.
//
// The browser owns the loop: it calls one frame function per display
// refresh (whatever the display's rate), and the game's fixed update rate
// keeps its own schedule inside it, with the desktop's catch-up rule. The
// page presents whatever was drawn when the function returns; a frame with
// no update due draws nothing and the canvas keeps its picture. Focus: the
// page hidden or the canvas no longer focused is the desktop's lost window
// focus. No threads: the main thread does everything between frames.
//
// Keys reach the game through GLFW's listeners. While the canvas has focus,
// the keys the browser would act on itself (scrolling, going back, help,
// full screen) are kept from it. The page's saved-files folder is read from
// IndexedDB before the program starts (start.js).
#include "host/glfw_game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/heap.h>
#include <emscripten/html5.h>
#include <unistd.h>

namespace {

// clang-format off
EM_JS(int, WebGameHasFocus, (), {
    return !document.hidden && document.hasFocus() && document.activeElement === Module['canvas'];
});

EM_JS(void, WebGameStarted, (), {
    console.log('Tumbledrift: the game is running');
    if (Module['onGameStarted']) Module['onGameStarted']();
});
// clang-format on

// The heap's first touch is costly in the browser: every new page of
// WebAssembly memory faults in on its first write or read, 3 to 5 ms a
// megabyte on a busy machine. The loading screen's steps take the heap to
// about 80 MB (the 2048 x 2048 menu picture alone needs 32 MB at once to
// decode), while most of its frames leave the main thread idle. So the memory
// above the heap's end, which the allocator hands out next, is touched ahead
// in that idle time, a slice a frame, up to kWarmHeapEnd. It is only written
// with zeros, which it holds already: nothing lives there yet. At 8 ms a
// frame most of it is warm by the menu picture's step (at 3 ms, the step
// still met untouched memory and took 50 to 100 ms longer).
constexpr size_t kWarmHeapEnd = size_t(96) << 20;
constexpr size_t kWarmSlice = size_t(256) << 10;
constexpr double kBusyFrameMs = 6.0;  // a frame that took this long already is left alone
constexpr double kWarmBudgetMs = 8.0; // the most a frame spends touching
char* warmedTo = nullptr;             // memory from the break up to here is touched

void WarmHeap(double frameStart) {
    char* const end = reinterpret_cast<char*>(kWarmHeapEnd);
    if (warmedTo == end) return;
    double now = emscripten_get_now();
    if (now - frameStart > kBusyFrameMs) return;
    if (emscripten_get_heap_size() < kWarmHeapEnd && !emscripten_resize_heap(kWarmHeapEnd)) {
        warmedTo = end; // no more memory to be had: nothing to touch
        return;
    }
    double until = now + kWarmBudgetMs;
    while (emscripten_get_now() < until) {
        char* from = static_cast<char*>(sbrk(0));
        if (warmedTo > from) from = warmedTo;
        if (from >= end) {
            warmedTo = end;
            return;
        }
        size_t n = static_cast<size_t>(end - from) < kWarmSlice ? static_cast<size_t>(end - from) : kWarmSlice;
        std::memset(from, 0, n);
        warmedTo = from + n;
    }
}

void Frame() {
    double start = emscripten_get_now();
    BBGlfwGame::_glfwGame->FramePass();
    WarmHeap(start);
}

// The browser's own actions on keys the game uses: arrows and Space scroll
// the page, Backspace may go back, F1 opens help, F11 full screen.
bool BrowserActsOn(unsigned long keyCode) {
    switch (keyCode) {
    case 8:
    case 32:
    case 37:
    case 38:
    case 39:
    case 40:
    case 112:
    case 113:
    case 122:
        return true;
    }
    return false;
}

EM_BOOL OnBrowserKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
    if (!WebGameHasFocus() || !BrowserActsOn(event->keyCode)) return EM_FALSE;
    // Space types a character, which the browser sends only when the key
    // press is left to it: it is handed to the game here instead.
    if (eventType == EMSCRIPTEN_EVENT_KEYDOWN && event->keyCode == 32 && !event->ctrlKey && !event->altKey &&
        !event->metaKey)
        BBGlfwGame::OnChar(BBGlfwGame::_glfwGame->Window(), 32);
    return EM_TRUE;
}

// A hidden page gets no frames, so the focus rule is run at once: the game
// is suspended (its music paused) while the page cannot be seen.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent*, void*) {
    BBGlfwGame::_glfwGame->UpdateEvents();
    return EM_FALSE;
}

void OnGlfwError(int error, const char* description) {
    std::printf("GLFW Error: err=%i, msg=%s\n", error, description);
    std::fflush(stdout);
}

} // namespace

// Called by the host's script (start.js) while the page's thread waits for
// the browser to read the saved files, before the program's constructors
// run. The game's creation begins by reading its 22 MB world grid, which the
// allocator places just above the heap's present end, to clear it; the
// loading screen's first steps then write their first pictures above the
// grid. One byte of each 4 KiB page of the grid's place is read, which makes
// the pages present as zeros (the grid is only read, and stays so), and the
// memory above it is warmed as WarmHeap warms it.
extern "C" EMSCRIPTEN_KEEPALIVE void tumbledrift_touch_ahead() {
    constexpr size_t kGridPlace = size_t(24) << 20;
    constexpr size_t kFirstPictures = size_t(12) << 20;
    char* const start = static_cast<char*>(sbrk(0));
    char* const limit = reinterpret_cast<char*>(emscripten_get_heap_size());
    char* const gridEnd = std::min(start + kGridPlace, limit);
    // Volatile, so that the reads are made although nothing uses what they read.
    for (const char* at = start; at < gridEnd; at += 4096)
        (void)*reinterpret_cast<const volatile unsigned char*>(at);
    char* const warmEnd = std::min(gridEnd + kFirstPictures, limit);
    std::memset(gridEnd, 0, static_cast<size_t>(warmEnd - gridEnd));
    warmedTo = warmEnd;
}

// The page's way to the update count (Module._tumbledrift_update_count()),
// which the browser suite reads to check the update rate at any display rate.
extern "C" EMSCRIPTEN_KEEPALIVE double tumbledrift_update_count() {
    return BBGlfwGame::_glfwGame ? static_cast<double>(BBGlfwGame::_glfwGame->UpdateCount()) : 0.0;
}

void BBGlfwGame::Run() {
    SetDeviceWindow(640, 480, 6);
    StartGame();
    WebGameStarted();
    // Registered after GLFW's own listeners, on the same target, so GLFW has
    // seen the key when the browser's action is cancelled.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnBrowserKey);
    emscripten_set_keypress_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnBrowserKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    // Never returns: the browser's frames go on, and the program is not seen
    // to end when its main function would.
    emscripten_set_main_loop(Frame, 0, 1);
}

// The browser presents the canvas when the frame function returns.
void BBGlfwGame::SwapWindowBuffers() {}

// Events arrive through GLFW's listeners between frames.
void BBGlfwGame::ProcessWindowEvents(bool wait) {}

bool BBGlfwGame::WindowFocused() {
    return WebGameHasFocus() != 0;
}

// The page closes the program by closing itself.
bool BBGlfwGame::WindowShouldClose() {
    return false;
}

int BBTambroGame::Main(int argc, const char** argv) {
    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit()) {
        std::puts("glfwInit failed");
        std::fflush(stdout);
        std::exit(-1);
    }
    glfwSetJoystickCallback(BBGlfwGame::OnJoystickEvent);

    // The host lives for the whole page and is never collected.
    BBTambroGame* game = new BBTambroGame();

    try {
        bb_std_main(argc, argv);
    } catch (ThrowableObject* ex) {
        game->Die(ex);
    }

    if (game->Delegate()) game->Run();
    return 0;
}
