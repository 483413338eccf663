// A test's own connection to an X display (normally the private Xvfb of
// xvfb.h): find windows, read their title and geometry, send real input
// through the XTest extension, ask a window to close the way a window
// manager does, and take screenshots.
//
//   td_test::XSession x;                        // connects to $DISPLAY
//   unsigned long w = x.WaitForWindow("Tumbledrift");
//   x.KeyTap("z");                              // keysym names: "Left", "F11", "Escape", "space"
//   x.MoveMouse(100, 80); x.Click(1);           // root-window pixels, X button numbers
//   x.SendCloseRequest(w);                      // WM_DELETE_WINDOW client message
//   td_test::Image shot = x.Screenshot();       // the whole screen
//   shot.SavePng("/tmp/shot.png");
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace td_test {

// An RGB picture, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // 3 bytes per pixel

    struct Rgb {
        int r, g, b;
    };
    Rgb Pixel(int x, int y) const;
    // Writes the picture as a PNG file; false on failure.
    bool SavePng(const std::string& path) const;
    // A part of the picture (clamped to it).
    Image Crop(int x, int y, int w, int h) const;
    // How many pixels differ from other by more than tolerance in any channel;
    // every pixel counts as different when the sizes differ.
    int CountDifferent(const Image& other, int tolerance = 0) const;
};

struct WindowGeometry {
    int x = 0, y = 0;          // top-left of the client area on the root window
    int width = 0, height = 0; // client area
    bool viewable = false;
};

class XSession {
public:
    // Connects to the named display, or to $DISPLAY when the name is empty.
    explicit XSession(const std::string& display = "");
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ok() const { return display_ != nullptr; }
    _XDisplay* display() const { return display_; }

    // The first viewable top-level window whose title is exactly title,
    // polling until it appears; 0 after timeoutMs.
    unsigned long WaitForWindow(const std::string& title, int timeoutMs = 10000);
    // Every top-level window whose title is exactly title (viewable or not).
    std::vector<unsigned long> FindWindows(const std::string& title);
    std::string WindowTitle(unsigned long window);
    WindowGeometry Geometry(unsigned long window);
    // The screen (root window) size.
    int ScreenWidth() const;
    int ScreenHeight() const;

    // Real input through XTest, delivered to the focused window.
    void KeyDown(const std::string& keysym);
    void KeyUp(const std::string& keysym);
    void KeyTap(const std::string& keysym);
    void MoveMouse(int x, int y);
    void ButtonDown(int button);
    void ButtonUp(int button);
    void Click(int button);
    // Gives the window the input focus (there is no window manager to do it).
    void Focus(unsigned long window);

    // The window manager's close request: a WM_PROTOCOLS client message
    // carrying WM_DELETE_WINDOW.
    void SendCloseRequest(unsigned long window);

    // The whole screen, or one window's client area.
    Image Screenshot();
    Image Screenshot(unsigned long window);

    // Waits until the server has handled everything sent so far.
    void Sync();

private:
    _XDisplay* display_ = nullptr;
};

} // namespace td_test
