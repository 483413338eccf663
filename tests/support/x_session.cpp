/*
 * Implements the tests' X client. Image holds an RGB picture, three bytes per pixel row by row,
 * and can crop, compare and write itself as a PNG. XSession wraps one Xlib connection: it finds
 * windows by title, reads their geometry, fakes keys and mouse through XTest, and grabs
 * screenshots. Every input method ends with XSync, so the server has processed the event before
 * the call returns. A window's screenshot is a crop of a grab of the whole root window, placed at
 * the root coordinates that Geometry reports.
 */
#include "tests/support/x_session.h"

#include <chrono>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stb_image_write.h>

namespace td_test {

// [SECTION] Image

Image::Rgb Image::Pixel(int x, int y) const {
    // Outside the picture it returns -1 in each channel, a value no stored byte can hold.
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
}

bool Image::SavePng(const std::string& path) const {
    if (width <= 0 || height <= 0) return false;
    // The row stride is width * 3 because rows are packed without padding.
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

Image Image::Crop(int x, int y, int w, int h) const {
    Image out;
    // A negative origin shrinks the size by the overhang: x = -5, w = 20 becomes x = 0, w = 15.
    // The right and bottom edges cut the size likewise, and a rectangle wholly outside gives an
    // empty image.
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    if (x + w > width) w = width - x;
    if (y + h > height) h = height - y;
    if (w <= 0 || h <= 0) return out;
    out.width = w;
    out.height = h;
    out.rgb.resize(static_cast<size_t>(w) * h * 3);
    for (int row = 0; row < h; ++row) {
        const uint8_t* src = &rgb[(static_cast<size_t>(y + row) * width + x) * 3];
        std::copy(src, src + w * 3, &out.rgb[static_cast<size_t>(row) * w * 3]);
    }
    return out;
}

int Image::CountDifferent(const Image& other, int tolerance) const {
    // Pictures of different sizes count as every pixel of this one differing.
    if (width != other.width || height != other.height) return width * height;
    int count = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        for (int c = 0; c < 3; ++c) {
            int d = static_cast<int>(rgb[i + c]) - static_cast<int>(other.rgb[i + c]);
            // A pixel counts once, however many of its channels exceed the tolerance.
            if (d > tolerance || -d > tolerance) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// [SECTION] Session

namespace {

Display* D(_XDisplay* d) {
    return reinterpret_cast<Display*>(d);
}

KeyCode CodeOf(Display* d, const std::string& keysym) {
    KeySym sym = XStringToKeysym(keysym.c_str());
    // An unknown keysym name gives keycode 0.
    return sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
}

// A window that vanished between two requests (the game re-creating or
// closing its window) must fail that request, not end the test program,
// which is what Xlib's own handler does.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

XSession::XSession(const std::string& display) {
    // Xlib keeps one error handler for the whole process. Setting it before the connection opens
    // means every later request error is ignored instead of ending the program.
    XSetErrorHandler(IgnoreXError);
    // An empty name passes null, which makes Xlib use the DISPLAY environment variable.
    display_ = reinterpret_cast<_XDisplay*>(XOpenDisplay(display.empty() ? nullptr : display.c_str()));
}

XSession::~XSession() {
    if (display_) XCloseDisplay(D(display_));
}

std::string XSession::WindowTitle(unsigned long window) {
    char* name = nullptr;
    std::string title;
    if (window && XFetchName(D(display_), window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

std::vector<unsigned long> XSession::FindWindows(const std::string& title) {
    std::vector<unsigned long> found;
    Display* d = D(display_);
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int count = 0;
    // Only the root's direct children are searched, so a window nested deeper is never matched by
    // title.
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return found;
    for (unsigned int i = 0; i < count; ++i)
        if (WindowTitle(children[i]) == title) found.push_back(children[i]);
    if (children) XFree(children);
    return found;
}

unsigned long XSession::WaitForWindow(const std::string& title, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The loop body runs at least once, so a timeout of 0 still checks once. Only windows that are
    // mapped and viewable count.
    do {
        for (unsigned long w : FindWindows(title))
            if (Geometry(w).viewable) return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

WindowGeometry XSession::Geometry(unsigned long window) {
    WindowGeometry g;
    XWindowAttributes a;
    Display* d = D(display_);
    if (!window || !XGetWindowAttributes(d, window, &a)) return g;
    Window child;
    // Translating the window's (0, 0) to the root gives its position on screen, which
    // Screenshot(window) uses to crop.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &g.x, &g.y, &child);
    g.width = a.width;
    g.height = a.height;
    g.viewable = a.map_state == IsViewable;
    return g;
}

int XSession::ScreenWidth() const {
    return DisplayWidth(D(display_), DefaultScreen(D(display_)));
}
int XSession::ScreenHeight() const {
    return DisplayHeight(D(display_), DefaultScreen(D(display_)));
}

void XSession::KeyDown(const std::string& keysym) {
    // CurrentTime makes the server deliver the fake event at once rather than after a delay.
    XTestFakeKeyEvent(D(display_), CodeOf(D(display_), keysym), True, CurrentTime);
    Sync();
}

void XSession::KeyUp(const std::string& keysym) {
    XTestFakeKeyEvent(D(display_), CodeOf(D(display_), keysym), False, CurrentTime);
    Sync();
}

void XSession::KeyTap(const std::string& keysym) {
    KeyDown(keysym);
    KeyUp(keysym);
}

void XSession::MoveMouse(int x, int y) {
    XTestFakeMotionEvent(D(display_), DefaultScreen(D(display_)), x, y, CurrentTime);
    Sync();
}

void XSession::ButtonDown(int button) {
    XTestFakeButtonEvent(D(display_), button, True, CurrentTime);
    Sync();
}

void XSession::ButtonUp(int button) {
    XTestFakeButtonEvent(D(display_), button, False, CurrentTime);
    Sync();
}

void XSession::Click(int button) {
    ButtonDown(button);
    ButtonUp(button);
}

void XSession::Focus(unsigned long window) {
    // RevertToParent hands focus to the parent if this window stops being viewable.
    XSetInputFocus(D(display_), window, RevertToParent, CurrentTime);
    Sync();
}

// Sends the WM_PROTOCOLS / WM_DELETE_WINDOW client message straight to the window, which is how a
// close request reaches a client that takes part in that protocol.
void XSession::SendCloseRequest(unsigned long window) {
    Display* d = D(display_);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &ev);
    Sync();
}

namespace {

Image Grab(Display* d, Window w, int width, int height) {
    Image img;
    // ZPixmap with AllPlanes reads whole pixel values. The masks and shifts below then take red,
    // green and blue as 8-bit fields at bits 16, 8 and 0.
    XImage* x = XGetImage(d, w, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!x) return img;
    img.width = width;
    img.height = height;
    img.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int col = 0; col < width; ++col) {
            unsigned long p = XGetPixel(x, col, y);
            uint8_t* out = &img.rgb[(static_cast<size_t>(y) * width + col) * 3];
            out[0] = static_cast<uint8_t>((p & x->red_mask) >> 16);
            out[1] = static_cast<uint8_t>((p & x->green_mask) >> 8);
            out[2] = static_cast<uint8_t>(p & x->blue_mask);
        }
    }
    XDestroyImage(x);
    return img;
}

} // namespace

Image XSession::Screenshot() {
    return Grab(D(display_), DefaultRootWindow(D(display_)), ScreenWidth(), ScreenHeight());
}

Image XSession::Screenshot(unsigned long window) {
    // The whole screen is grabbed and then cropped, so a window that lies partly off screen yields
    // only its visible part.
    WindowGeometry g = Geometry(window);
    return Screenshot().Crop(g.x, g.y, g.width, g.height);
}

void XSession::Sync() {
    XSync(D(display_), False);
}

} // namespace td_test
