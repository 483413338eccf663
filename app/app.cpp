// The application base class, display modes, and the app module's host
// services.
#include "app/app.h"

#include "app/trace.h"

// [SECTION] Globals

BBGame* bb_app__game;
c_App* bb_app__app;
c_GameDelegate* bb_app__delegate;
int bb_app__devWidth;
int bb_app__devHeight;
Array<c_DisplayMode*> bb_app__displayModes;
c_DisplayMode* bb_app__desktopMode;
int bb_app__updateRate;

namespace {

// Marks the four globals that hold collected objects; the int globals and the host object
// bb_app__game are left out.
void MarkAppRoots() {
    gc_mark_q(bb_app__app);
    gc_mark_q(bb_app__delegate);
    gc_mark_q(bb_app__displayModes);
    gc_mark_q(bb_app__desktopMode);
}

} // namespace

// The host object must exist before this runs.
void bb_app_init() {
    bb_app__game = BBGame::Game();
    bb_app__app = nullptr;
    bb_app__delegate = nullptr;
    bb_app__devWidth = 0;
    bb_app__devHeight = 0;
    bb_app__displayModes = Array<c_DisplayMode*>();
    bb_app__desktopMode = nullptr;
    bb_app__updateRate = 0;
    gc_register_roots(MarkAppRoots);
    TraceOpenFromEnvironment();
}

// [SECTION] c_DisplayMode

c_DisplayMode* c_DisplayMode::m_new(int width, int height) {
    // Returns this so a mode can be made and sized in one expression, as in (new
    // c_DisplayMode)->m_new(w, h).
    Object::m_new();
    m__width = width;
    m__height = height;
    return this;
}

c_DisplayMode* c_DisplayMode::m_new2() {
    Object::m_new();
    return this;
}

int c_DisplayMode::p_Width() {
    return m__width;
}
int c_DisplayMode::p_Height() {
    return m__height;
}

// [SECTION] c_App

c_App* c_App::m_new() {
    Object::m_new();
    // A second construction is reported through bbError before any global is changed.
    if (bb_app__app) bbError("App has already been created");
    // bb_app__app is set before the delegate reaches the host, because the delegate's StartGame
    // calls p_OnCreate on it.
    gc_assign(bb_app__app, this);
    gc_assign(bb_app__delegate, (new c_GameDelegate)->m_new());
    bb_app__game->SetDelegate(bb_app__delegate);
    return this;
}

int c_App::p_OnCreate() {
    return 0;
}
int c_App::p_OnResume() {
    return 0;
}
int c_App::p_OnUpdate() {
    return 0;
}
int c_App::p_OnRender() {
    return 0;
}
int c_App::p_OnSuspend() {
    return 0;
}
int c_App::p_OnResize() {
    return 0;
}
int c_App::p_OnLoading() {
    return 0;
}
int c_App::p_OnBack() {
    bb_app_EndApp();
}
int c_App::p_OnClose() {
    bb_app_EndApp();
}

// [SECTION] Host services

int bb_app_SetUpdateRate(int hertz) {
    bb_app__updateRate = hertz;
    bb_app__game->SetUpdateRate(hertz);
    return 0;
}

int bb_app_Millisecs() {
    return bb_app__game->Millisecs();
}

int bb_app_GetDate(Array<int> date) {
    bb_app__game->GetDate(date);
    return 0;
}

Array<int> bb_app_GetDate2() {
    // Sized 7 here for the host to fill; bb_app_GetDate instead fills the caller's array as it is.
    Array<int> date(7);
    bb_app__game->GetDate(date);
    return date;
}

String bb_app_LoadState() {
    return bb_app__game->LoadState();
}

// The host's result is not passed on; only the game-state report tells it.
int bb_app_SaveState(String state) {
    const int result = bb_app__game->SaveState(state);
    // A host result of 0 is reported as a finished save, any other as a failure.
    TraceEvent(result == 0 ? "save done" : "save failed");
    return 0;
}

// Ends the process at once with status 0; nothing is saved on the way out.
int bb_app_EndApp() {
    bbError("");
}

int bb_app_DeviceWidth() {
    return bb_app__devWidth;
}
int bb_app_DeviceHeight() {
    return bb_app__devHeight;
}

int bb_app_SetDeviceWindow(int width, int height, int flags) {
    bb_app__game->SetDeviceWindow(width, height, flags);
    // Storing the new size without notifying means the next update's check finds no change, so the
    // game gets no p_OnResize for a size it set itself.
    bb_app_ValidateDeviceWindow(false);
    return 0;
}

bool bb_app_FullscreenEndedOutside() {
    return bb_app__game && bb_app__game->FullscreenEndedOutside();
}

int bb_app_ValidateDeviceWindow(bool notifyApp) {
    int w = bb_app__game->GetDeviceWidth();
    int h = bb_app__game->GetDeviceHeight();
    // Only a change is acted on: with 800 by 600 stored and the host reporting 1024 by 768, both
    // are stored and p_OnResize runs once; the next call finds them equal and returns.
    if (w == bb_app__devWidth && h == bb_app__devHeight) return 0;
    bb_app__devWidth = w;
    bb_app__devHeight = h;
    if (notifyApp) bb_app__app->p_OnResize();
    return 0;
}

// Keeps each size once, at the place of its first report.
int bb_app_EnumDisplayModes() {
    Array<BBDisplayMode*> modes = bb_app__game->GetDisplayModes();
    c_IntMap* seen = (new c_IntMap)->m_new();
    c_Stack* kept = (new c_Stack)->m_new();
    for (int i = 0; i < modes.Length(); ++i) {
        int w = modes[i]->width;
        int h = modes[i]->height;
        // Width in the upper bits and height in the lower 16 make one key per size, e.g. 1920 by
        // 1080 gives (1920 << 16) | 1080 = 125830200; a later report of that size is skipped.
        int key = (w << 16) | h;
        if (seen->p_Contains(key)) continue;
        c_DisplayMode* mode = (new c_DisplayMode)->m_new(w, h);
        seen->p_Insert(key, mode);
        kept->p_Push(mode);
    }
    gc_assign(bb_app__displayModes, kept->p_ToArray());
    BBDisplayMode* desktop = bb_app__game->GetDesktopMode();
    if (desktop) {
        gc_assign(bb_app__desktopMode, (new c_DisplayMode)->m_new(desktop->width, desktop->height));
    } else {
        // Without a host desktop mode the size last stored by bb_app_ValidateDeviceWindow is used,
        // so that should run first, as the delegate's StartGame does.
        gc_assign(bb_app__desktopMode, (new c_DisplayMode)->m_new(bb_app__devWidth, bb_app__devHeight));
    }
    return 0;
}

// Null until bb_app_EnumDisplayModes has run.
c_DisplayMode* bb_app_DesktopMode() {
    return bb_app__desktopMode;
}
