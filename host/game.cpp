// BBGame: run state, the guarded dispatch into the delegate, and the base
// behaviour of the platform operations that the GLFW host overrides.
#include "host/game.h"

#include <cstdlib>

// Points at the most recently constructed host.
BBGame* BBGame::_game = nullptr;

BBGame::BBGame() {
    // A host constructed later replaces this one as the registered host.
    _game = this;
}

BBGame::~BBGame() {
    // Clears only if this host is still registered, so destroying an older host leaves a newer one
    // in place.
    if (_game == this) _game = nullptr;
}

void BBGame::SetDelegate(BBGameDelegate* delegate) {
    // The dispatch methods call through _delegate without checking it, so it must be set before
    // StartGame.
    _delegate = delegate;
}
BBGameDelegate* BBGame::Delegate() {
    return _delegate;
}
void BBGame::SetKeyboardEnabled(bool enabled) {
    _keyboardEnabled = enabled;
}
bool BBGame::KeyboardEnabled() {
    return _keyboardEnabled;
}
void BBGame::SetUpdateRate(int hertz) {
    _updateRate = hertz;
}
int BBGame::UpdateRate() {
    return _updateRate;
}
bool BBGame::Started() {
    return _started;
}
bool BBGame::Suspended() {
    return _suspended;
}

// Platform operations: a host without a platform has none of these.
int BBGame::Millisecs() {
    // Everything from here to LoadAudioData returns zero, false, empty or null, or does nothing.
    return 0;
}
int BBGame::CountJoysticks(bool update) {
    return 0;
}
bool BBGame::PollJoystick(int port, Array<float> joyx, Array<float> joyy, Array<float> joyz,
                          Array<bool> buttons) {
    return false;
}
void BBGame::OpenUrl(String url) {}
void BBGame::SetMouseVisible(bool visible) {}
int BBGame::GetDeviceWidth() {
    return 0;
}
int BBGame::GetDeviceHeight() {
    return 0;
}
void BBGame::SetDeviceWindow(int width, int height, int flags) {}
bool BBGame::FullscreenEndedOutside() {
    return false;
}
Array<BBDisplayMode*> BBGame::GetDisplayModes() {
    return Array<BBDisplayMode*>();
}
BBDisplayMode* BBGame::GetDesktopMode() {
    return nullptr;
}
void BBGame::SetSwapInterval(int interval) {}
String BBGame::PathToFilePath(String path) {
    // Paths pass through unchanged here; the GLFW host maps the "tambro:" paths.
    return path;
}
unsigned char* BBGame::LoadImageData(String path, int* width, int* height, int* channels) {
    return nullptr;
}
unsigned char* BBGame::LoadAudioData(String path, int* length, int* channels, int* format, int* hertz) {
    return nullptr;
}

// The exception itself is not inspected. On POSIX systems, exit(-1) gives an exit status of 255.
void BBGame::Die(ThrowableObject* ex) {
    bbPrint("Tambro Runtime Error : Uncaught Tambro Exception");
    std::exit(-1);
}

void BBGame::gc_collect() {
    // The delegate is marked as a root before each step, so whatever the game reaches from it
    // survives the collection.
    gc_mark(_delegate);
    gc_collect_step();
}

// [SECTION] Dispatch. Each call is skipped unless its guard holds; an
// exception escaping the game ends the process; a collector step follows.

void BBGame::StartGame() {
    if (_started) return;
    // The flag is set before the call, so StartGame runs the delegate only once, and a nested call
    // from inside the delegate returns at the guard.
    _started = true;
    try {
        _delegate->StartGame();
    } catch (ThrowableObject* ex) {
        Die(ex);
    }
    gc_collect();
}

void BBGame::SuspendGame() {
    if (!_started || _suspended) return;
    // Setting the flag before the call makes a nested SuspendGame return at the guard; with
    // ResumeGame, the calls alternate strictly.
    _suspended = true;
    try {
        _delegate->SuspendGame();
    } catch (ThrowableObject* ex) {
        Die(ex);
    }
    gc_collect();
}

void BBGame::ResumeGame() {
    if (!_started || !_suspended) return;
    _suspended = false;
    try {
        _delegate->ResumeGame();
    } catch (ThrowableObject* ex) {
        Die(ex);
    }
    gc_collect();
}

void BBGame::UpdateGame() {
    if (!_started || _suspended) return;
    // Counted before the call, so the count includes an update that ends the process with an
    // exception.
    ++_updateCount;
    try {
        _delegate->UpdateGame();
    } catch (ThrowableObject* ex) {
        Die(ex);
    }
    gc_collect();
}

// A suspended game is still rendered.
void BBGame::RenderGame() {
    if (!_started) return;
    try {
        _delegate->RenderGame();
    } catch (ThrowableObject* ex) {
        Die(ex);
    }
    gc_collect();
}

void BBGame::KeyEvent(int event, int data) {
    // Input arriving before the game has started is dropped rather than queued.
    if (!_started) return;
    try {
        _delegate->KeyEvent(event, data);
    } catch (ThrowableObject* ex) {
        Die(ex);
    }
    gc_collect();
}

void BBGame::MouseEvent(int event, int data, float x, float y) {
    if (!_started) return;
    try {
        _delegate->MouseEvent(event, data, x, y);
    } catch (ThrowableObject* ex) {
        Die(ex);
    }
    gc_collect();
}

void BBGame::TouchEvent(int event, int data, float x, float y) {
    if (!_started) return;
    try {
        _delegate->TouchEvent(event, data, x, y);
    } catch (ThrowableObject* ex) {
        Die(ex);
    }
    gc_collect();
}

void BBGame::MotionEvent(int event, int data, float x, float y, float z) {
    if (!_started) return;
    try {
        _delegate->MotionEvent(event, data, x, y, z);
    } catch (ThrowableObject* ex) {
        Die(ex);
    }
    gc_collect();
}

void BBGame::DiscardGraphics() {
    // Like the input events, this is skipped before start but still delivered while the game is
    // suspended.
    if (!_started) return;
    try {
        _delegate->DiscardGraphics();
    } catch (ThrowableObject* ex) {
        Die(ex);
    }
    gc_collect();
}
