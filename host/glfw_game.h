// BBGlfwGame: the host over GLFW. It owns the window and its OpenGL context,
// the clock and the render-then-update loop, turns GLFW's callbacks into the
// delegate's key and mouse events, polls the joysticks, and maps the virtual
// "tambro://" paths onto folders beside the executable.
//
// The loop reaches the clock, the sleep, the buffer swap and the window's
// event queue only through the protected virtual hooks below, so a test can
// replace them and run the schedule without real time or a window.
#pragma once

#include "host/game.h"
#include "host/joystick.h"

struct GLFWwindow;

// Grows by one every time a window, and with it a new OpenGL context, is made.
extern int glfwGraphicsSeq;

// The kind of OpenGL context a window has: desktop OpenGL (the renderer's
// fixed-function back end) or OpenGL ES 2.0 (its shader back end).
enum class GlApi { kDesktop, kEs2 };

class BBGlfwGame : public BBGame {
public:
    BBGlfwGame();
    ~BBGlfwGame() override;

    void SetUpdateRate(int hertz) override;
    int Millisecs() override;
    int CountJoysticks(bool update) override;
    bool PollJoystick(int port, Array<float> joyx, Array<float> joyy, Array<float> joyz,
                      Array<bool> buttons) override;
    void OpenUrl(String url) override;
    void SetMouseVisible(bool visible) override;
    int GetDeviceWidth() override;
    int GetDeviceHeight() override;
    void SetDeviceWindow(int width, int height, int flags) override;
    bool FullscreenEndedOutside() override;
    Array<BBDisplayMode*> GetDisplayModes() override;
    BBDisplayMode* GetDesktopMode() override;
    void SetSwapInterval(int interval) override;
    String PathToFilePath(String path) override;
    unsigned char* LoadImageData(String path, int* width, int* height, int* channels) override;
    unsigned char* LoadAudioData(String path, int* length, int* channels, int* format, int* hertz) override;

    // Seconds on the clock (GLFW's, since it was initialised).
    virtual double GetTime();
    // Blocks for seconds x 1000 milliseconds, truncated.
    virtual void Sleep(double seconds);

    // The frame loop: opens the 640 x 480 window and starts the game. On the
    // desktop it returns only when the window's close flag is set and left
    // set; in the browser it hands the frames to the page and returns at once.
    void Run();
    // One pass of the desktop loop: render and present, wait for the next
    // due update, then the update pass.
    void RunPass();
    // One event pass, then the updates that are due (at least one, at most
    // four), unless the game is suspended.
    void UpdatePass();
    // Whether the next update is due within lead seconds (or none is
    // scheduled): a loop that cannot wait asks this before its update pass.
    bool UpdateDue(double lead);
    // One pass of a loop that cannot wait and is called once per display
    // refresh, whatever the display's rate (the browser's): the update pass
    // when an update falls due within a quarter of a period, then the
    // render. A frame with no update due draws nothing; a suspended game is
    // drawn once. Returns whether it drew.
    bool FramePass();
    // One event pass with the focus rule.
    void UpdateEvents();

    GLFWwindow* Window() { return _window; }

    // The kind of context the next window asks for. When an ES 2.0 context
    // cannot be made, one line on stderr says so, the window gets a desktop
    // context instead and later windows stop asking.
    void RequestGlApi(GlApi api) { _requestedApi = api; }
    GlApi RequestedGlApi() const { return _requestedApi; }
    // The kind of the current window's context.
    GlApi ContextGlApi() const { return _contextApi; }
    // The kind TUMBLEDRIFT_GL asks for: "es2" or "gl1"; unset, the default
    // (kDefaultGlApi); anything else gets a line on stderr and the default.
    static GlApi GlApiFromEnvironment();
    static const GlApi kDefaultGlApi;

    // GLFW key number into the program's key code; 0 for keys it ignores.
    static int TransKey(int key);
    // The character an editing key produces on its own; 0 for none.
    static int KeyToChar(int key);

    static BBGlfwGame* _glfwGame;

    // Window callbacks, installed on every new window.
    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void OnChar(GLFWwindow* window, unsigned int codepoint);
    static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void OnCursorPos(GLFWwindow* window, double x, double y);
    static void OnWindowClose(GLFWwindow* window);
    static void OnWindowSize(GLFWwindow* window, int width, int height);
    // GLFW's joystick connection callback, installed once at start-up.
    static void OnJoystickEvent(int jid, int event);

protected:
    // The window under the hints set (full screen, or centred and shown); null on failure.
    GLFWwindow* OpenWindow(int width, int height, int flags);

    // Loop hooks over the window.
    virtual void SwapWindowBuffers();
    // Runs the window callbacks: waits for one event first when wait is set.
    virtual void ProcessWindowEvents(bool wait);
    virtual bool WindowFocused();
    virtual bool WindowShouldClose();

    int _desktopMode[6] = {}; // width, height, red, green, blue bits, refresh rate
    GLFWwindow* _window = nullptr;
    GlApi _requestedApi = kDefaultGlApi;
    GlApi _contextApi = GlApi::kDesktop;
    int _width = 0;
    int _height = 0;
    int _swapInterval = 1;
    bool _focus = true;
    bool _renderedSuspended = false;
    double _updatePeriod = 0;
    double _nextUpdate = 0; // 0: no update scheduled
    String _baseDir;
    String _internalDir;
    int _joysticks[4] = {};
    int _joystickCount = 0;
    bool _joysticksCounted = false;
    const JoystickCalls* _joystickCalls = &kGlfwJoystickCalls; // replaced by tests
};

// The program's host: GLFW as it is.
class BBTambroGame final : public BBGlfwGame {
public:
    // Start-up, the loop and shutdown of the whole program.
    static int Main(int argc, const char** argv);
};
