// c_GameDelegate: the host's calls turned into device work and application calls.
#include "app/app.h"

#include "app/trace.h"

#include "audio/audio.h"
#include "graphics/graphics.h"

// The three device fields stay null until StartGame; every other method here uses them without a
// null check.
c_GameDelegate* c_GameDelegate::m_new() {
    Object::m_new();
    return this;
}

void c_GameDelegate::mark() {
    gc_mark_q(m__graphics);
    gc_mark_q(m__audio);
    gc_mark_q(m__input);
}

void c_GameDelegate::StartGame() {
    gc_assign(m__graphics, new gxtkGraphics);
    bb_graphics_SetGraphicsDevice(m__graphics);
    bb_graphics_SetFont(nullptr, 32);
    gc_assign(m__audio, new gxtkAudio);
    bb_audio_SetAudioDevice(m__audio);
    gc_assign(m__input, (new c_InputDevice)->m_new());
    bb_input_SetInputDevice(m__input);
    // The window size is stored before the display modes are listed, since their desktop fallback
    // reads it, and both are ready before p_OnCreate, which also finds every device installed.
    bb_app_ValidateDeviceWindow(false);
    bb_app_EnumDisplayModes();
    bb_app__app->p_OnCreate();
}

void c_GameDelegate::SuspendGame() {
    // Audio is paused before the application hears of the suspension, and resumed before it hears
    // of the resume.
    m__audio->Suspend();
    bb_app__app->p_OnSuspend();
}

void c_GameDelegate::ResumeGame() {
    m__audio->Resume();
    bb_app__app->p_OnResume();
}

void c_GameDelegate::UpdateGame() {
    // A size change reaches p_OnResize before p_OnUpdate; p_BeginUpdate polls joysticks first and
    // p_EndUpdate clears the hit counts afterwards, so p_KeyHit reports a press during one update
    // only.
    bb_app_ValidateDeviceWindow(true);
    m__input->p_BeginUpdate();
    bb_app__app->p_OnUpdate();
    m__input->p_EndUpdate();
    TraceUpdate();
}

void c_GameDelegate::RenderGame() {
    bb_app_ValidateDeviceWindow(true);
    int mode = m__graphics->BeginRender();
    // A zero mode calls p_OnRender without the bb_graphics begin and end; the device's EndRender
    // runs in both cases.
    if (mode) {
        bb_graphics_BeginRender();
        // A loading frame (mode 2) only tells the application it is loading.
        if (mode == 2) {
            bb_app__app->p_OnLoading();
        } else {
            bb_app__app->p_OnRender();
        }
        bb_graphics_EndRender();
    } else {
        bb_app__app->p_OnRender();
    }
    m__graphics->EndRender();
}

// The back key and the window-close key end the program on their key-down.
void c_GameDelegate::KeyEvent(int event, int data) {
    m__input->p_KeyEvent(event, data);
    if (event == 1 || event == 2) TraceEvent("key %d %s", data, event == 1 ? "down" : "up");
    // Only key-down (event 1) goes on to the checks; the press is already recorded in the input
    // device when p_OnBack or p_OnClose is called.
    if (event != 1) return;
    if (data == 416) {
        bb_app__app->p_OnBack();
    } else if (data == 432) {
        bb_app__app->p_OnClose();
    }
}

void c_GameDelegate::MouseEvent(int event, int data, float x, float y) {
    m__input->p_MouseEvent(event, data, x, y);
}

void c_GameDelegate::TouchEvent(int event, int data, float x, float y) {
    m__input->p_TouchEvent(event, data, x, y);
}

void c_GameDelegate::MotionEvent(int event, int data, float x, float y, float z) {
    m__input->p_MotionEvent(event, data, x, y, z);
}

void c_GameDelegate::DiscardGraphics() {
    m__graphics->DiscardGraphics();
}
