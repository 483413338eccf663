// The application layer: the application base class the game derives from,
// the delegate that turns host calls into application calls and keeps the
// three devices, the display modes, and the bb_app_* host services.
#pragma once

#include "app/input.h"
#include "host/host.h"
#include "runtime/runtime.h"
#include "util/util.h"

class gxtkGraphics;
class gxtkAudio;

class c_DisplayMode : public Object {
public:
    int m__width = 0;
    int m__height = 0;

    c_DisplayMode* m_new(int width, int height);
    c_DisplayMode* m_new2();
    int p_Width();
    int p_Height();
};

typedef c_IntMapT<c_DisplayMode> c_IntMap;
typedef c_StackT<c_DisplayMode> c_Stack;

// Base of the game's application. Constructing it registers the one
// application and installs the delegate in the host.
class c_App : public Object {
public:
    c_App* m_new();

    virtual int p_OnCreate();
    virtual int p_OnResume();
    virtual int p_OnUpdate();
    virtual int p_OnRender();
    int p_OnSuspend();
    int p_OnResize();
    int p_OnLoading();
    // Both end the program at once.
    int p_OnBack();
    int p_OnClose();
};

class c_GameDelegate : public BBGameDelegate {
public:
    gxtkGraphics* m__graphics = nullptr;
    gxtkAudio* m__audio = nullptr;
    c_InputDevice* m__input = nullptr;

    c_GameDelegate* m_new();
    void mark() override;

    void StartGame() override;
    void SuspendGame() override;
    void ResumeGame() override;
    void UpdateGame() override;
    void RenderGame() override;
    void KeyEvent(int event, int data) override;
    void MouseEvent(int event, int data, float x, float y) override;
    void TouchEvent(int event, int data, float x, float y) override;
    void MotionEvent(int event, int data, float x, float y, float z) override;
    void DiscardGraphics() override;
};

// Event codes carried as plain ints (key down 1 ... motion 10).
class c_BBGameEvent : public Object {};

// [SECTION] The app module's globals
extern BBGame* bb_app__game;             // every host service goes here
extern c_App* bb_app__app;               // the one application
extern c_GameDelegate* bb_app__delegate; // installed in the host
extern int bb_app__devWidth;             // window size as last validated
extern int bb_app__devHeight;
extern Array<c_DisplayMode*> bb_app__displayModes; // distinct full-screen sizes, host order
extern c_DisplayMode* bb_app__desktopMode;
extern int bb_app__updateRate;

void bb_app_init();
int bb_app_SetUpdateRate(int hertz);
int bb_app_Millisecs();
int bb_app_GetDate(Array<int> date);
Array<int> bb_app_GetDate2();
String bb_app_LoadState();
int bb_app_SaveState(String state);
[[noreturn]] int bb_app_EndApp();
int bb_app_DeviceWidth();
int bb_app_DeviceHeight();
int bb_app_SetDeviceWindow(int width, int height, int flags);
// True once after the platform ended full screen on its own.
bool bb_app_FullscreenEndedOutside();
int bb_app_ValidateDeviceWindow(bool notifyApp);
int bb_app_EnumDisplayModes();
c_DisplayMode* bb_app_DesktopMode();
