// BBGame: the platform-neutral host. It holds the delegate and the run
// state, wraps every call into the game (guard, exception catch, one
// collector step afterwards), and owns the file services: virtual paths,
// whole-file loaders, the persisted state string and the date.
#pragma once

#include <cstdio>

#include "runtime/runtime.h"

// One video mode as the host reports it; only width and height are read.
class BBDisplayMode : public Object {
public:
    int width = 0;
    int height = 0;
    int depth = 0;
    int hertz = 0;
    int flags = 0;
};

// What the host calls into; every operation does nothing here.
class BBGameDelegate : public Object {
public:
    virtual void StartGame() {}
    virtual void SuspendGame() {}
    virtual void ResumeGame() {}
    virtual void UpdateGame() {}
    virtual void RenderGame() {}
    virtual void KeyEvent(int event, int data) {}
    virtual void MouseEvent(int event, int data, float x, float y) {}
    virtual void TouchEvent(int event, int data, float x, float y) {}
    virtual void MotionEvent(int event, int data, float x, float y, float z) {}
    virtual void DiscardGraphics() {}
};

class BBGame {
public:
    BBGame();
    virtual ~BBGame();
    BBGame(const BBGame&) = delete;
    BBGame& operator=(const BBGame&) = delete;

    // The one host object of the process.
    static BBGame* Game() { return _game; }

    virtual void SetDelegate(BBGameDelegate* delegate);
    virtual BBGameDelegate* Delegate();
    virtual void SetKeyboardEnabled(bool enabled);
    virtual bool KeyboardEnabled();
    virtual void SetUpdateRate(int hertz);
    virtual int UpdateRate();
    virtual bool Started();
    virtual bool Suspended();
    virtual int Millisecs();
    virtual void GetDate(Array<int> date);
    virtual int SaveState(String state);
    virtual String LoadState();
    virtual String LoadString(String path);
    virtual int CountJoysticks(bool update);
    virtual bool PollJoystick(int port, Array<float> joyx, Array<float> joyy, Array<float> joyz,
                              Array<bool> buttons);
    virtual void OpenUrl(String url);
    virtual void SetMouseVisible(bool visible);
    virtual int GetDeviceWidth();
    virtual int GetDeviceHeight();
    virtual void SetDeviceWindow(int width, int height, int flags);
    // True once after the platform ended full screen without being asked (a
    // browser's own Escape, or a request it refused); false on a platform
    // where only the program switches the window.
    virtual bool FullscreenEndedOutside();
    virtual Array<BBDisplayMode*> GetDisplayModes();
    virtual BBDisplayMode* GetDesktopMode();
    virtual void SetSwapInterval(int interval);
    virtual String PathToFilePath(String path);
    virtual FILE* OpenFile(String path, String mode);
    virtual unsigned char* LoadData(String path, int* length);
    virtual unsigned char* LoadImageData(String path, int* width, int* height, int* channels);
    virtual unsigned char* LoadAudioData(String path, int* length, int* channels, int* format, int* hertz);
    [[noreturn]] virtual void Die(ThrowableObject* ex);
    virtual void gc_collect();
    virtual void StartGame();
    virtual void SuspendGame();
    virtual void ResumeGame();
    virtual void UpdateGame();
    virtual void RenderGame();
    virtual void KeyEvent(int event, int data);
    virtual void MouseEvent(int event, int data, float x, float y);
    virtual void TouchEvent(int event, int data, float x, float y);
    virtual void MotionEvent(int event, int data, float x, float y, float z);
    virtual void DiscardGraphics();

    // How many updates reached the game since it started: what a test
    // outside the program reads to see the update rate.
    long UpdateCount() const { return _updateCount; }

    static BBGame* _game;

protected:
    BBGameDelegate* _delegate = nullptr;
    bool _keyboardEnabled = false;
    int _updateRate = 0;
    bool _started = false;
    bool _suspended = false;
    long _updateCount = 0;
};
