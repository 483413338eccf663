// A host without a platform for application-layer tests: scripted window
// size, display modes and joysticks.
#pragma once

#include <vector>

#include "app/app.h"

namespace app_test {

// One scripted joystick: present by default, two values per axis and 32 buttons, all zero or
// released until a test sets them.
struct FakeJoystick {
    bool present = true;
    float x[2] = {}, y[2] = {}, z[2] = {};
    bool buttons[32] = {};
};

class FakeHost : public BBGame {
public:
    int width = 640;
    int height = 480;
    // Joysticks by port; a port beyond the list is absent.
    std::vector<FakeJoystick> joysticks;
    // Every port PollJoystick is asked about, in order and absent ones included, so a test can see
    // where polling stopped.
    std::vector<int> polledPorts;
    std::vector<std::pair<int, int>> modes; // reported display modes
    bool hasDesktop = true;
    // What SaveState returns, whatever the state.
    int saveResult = -1;

    int GetDeviceWidth() override { return width; }
    int GetDeviceHeight() override { return height; }
    bool PollJoystick(int port, Array<float> jx, Array<float> jy, Array<float> jz,
                      Array<bool> buttons) override {
        polledPorts.push_back(port);
        // A negative port, one past the list or a joystick marked absent returns false and leaves
        // the arrays untouched.
        if (port < 0 || port >= static_cast<int>(joysticks.size()) || !joysticks[port].present) return false;
        const FakeJoystick& j = joysticks[port];
        for (int i = 0; i < 2; ++i) {
            jx[i] = j.x[i];
            jy[i] = j.y[i];
            jz[i] = j.z[i];
        }
        for (int i = 0; i < 32; ++i)
            buttons[i] = j.buttons[i];
        return true;
    }
    // A fresh mode object per pair, duplicates included, so removing them is left to the code
    // under test.
    Array<BBDisplayMode*> GetDisplayModes() override {
        Array<BBDisplayMode*> out(static_cast<int>(modes.size()));
        for (size_t i = 0; i < modes.size(); ++i) {
            BBDisplayMode* m = new BBDisplayMode;
            m->width = modes[i].first;
            m->height = modes[i].second;
            gc_assign(out[static_cast<int>(i)], m);
        }
        return out;
    }
    BBDisplayMode* GetDesktopMode() override {
        if (!hasDesktop) return nullptr;
        BBDisplayMode* m = new BBDisplayMode;
        m->width = 1920;
        m->height = 1080;
        return m;
    }
    int SaveState(String state) override { return saveResult; }
};

} // namespace app_test
