// Test doubles for the zamp module: a scripted machine (clock, window size, raw input, music volume)
// and a replay target that records what bb_zamp_RenderWorld draws, composing the matrix as the
// drawing API does so the tests can check where things land in window pixels.
#pragma once

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "framework/platform.h"
#include "framework/replay_target.h"

namespace zamp_test {

struct FakeMachine {
    int clock = 0;
    int width = 640;
    int height = 480;
    bool down[512] = {};
    int hits[512] = {};
    float mouseX = 0, mouseY = 0;
    float touchX[32] = {}, touchY[32] = {};
    float joyX[4][2] = {}, joyY[4][2] = {};
    float musicVolume = -1;
    bool fullscreenEnded = false; // read once, as the machine reports it
};

inline FakeMachine machine;

inline void InstallFakeMachine() {
    machine = FakeMachine();
    zamp_platform.millisecs = [] { return machine.clock; };
    zamp_platform.deviceWidth = [] { return machine.width; };
    zamp_platform.deviceHeight = [] { return machine.height; };
    zamp_platform.keyDown = [](int code) { return code > 0 && code < 512 && machine.down[code]; };
    zamp_platform.keyHit = [](int code) { return code > 0 && code < 512 ? machine.hits[code] : 0; };
    zamp_platform.mouseX = [] { return machine.mouseX; };
    zamp_platform.mouseY = [] { return machine.mouseY; };
    zamp_platform.touchX = [](int f) { return machine.touchX[f]; };
    zamp_platform.touchY = [](int f) { return machine.touchY[f]; };
    zamp_platform.joyX = [](int axis, int j) { return machine.joyX[j][axis]; };
    zamp_platform.joyY = [](int axis, int j) { return machine.joyY[j][axis]; };
    zamp_platform.setMusicVolume = [](float v) { machine.musicVolume = v; };
    zamp_platform.fullscreenEndedOutside = [] { return std::exchange(machine.fullscreenEnded, false); };
}

// One drawing call as it reached the target, with its corners mapped through the current matrix.
struct DrawCall {
    enum Kind { Rect, Oval, Line, Triangle, Image } kind;
    float args[7];
    c_Image* image;
    int frame;
    float x0, y0; // first point in window pixels
    float x1, y1; // second point (rectangle: bottom-right corner) in window pixels
    float alpha, r, g, b;
    int blend;
};

class RecordingTarget : public ZampReplayTarget {
public:
    std::vector<DrawCall> calls;
    std::vector<float> matrixSets; // every SetMatrix, six floats each
    int pushes = 0, pops = 0;
    float m[6] = {1, 0, 0, 1, 0, 0};
    std::vector<float> stack;
    float alpha = 1, r = 255, g = 255, b = 255;
    int blend = 0;

    void SetColor(float cr, float cg, float cb) override { r = cr, g = cg, b = cb; }
    void SetAlpha(float a) override { alpha = a; }
    void SetBlend(int bl) override { blend = bl; }
    void PushMatrix() override {
        ++pushes;
        stack.insert(stack.end(), m, m + 6);
    }
    void PopMatrix() override {
        ++pops;
        std::memcpy(m, &stack[stack.size() - 6], sizeof m);
        stack.resize(stack.size() - 6);
    }
    void SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) override {
        float n[6] = {ix, iy, jx, jy, tx, ty};
        std::memcpy(m, n, sizeof m);
        matrixSets.insert(matrixSets.end(), n, n + 6);
    }
    void Translate(float x, float y) override {
        m[4] = x * m[0] + y * m[2] + m[4];
        m[5] = x * m[1] + y * m[3] + m[5];
    }
    void DrawRect(float x, float y, float w, float h) override {
        Add(DrawCall::Rect, {x, y, w, h}, x + w, y + h);
    }
    void DrawOval(float x, float y, float w, float h) override {
        Add(DrawCall::Oval, {x, y, w, h}, x + w, y + h);
    }
    void DrawLine(float x1, float y1, float x2, float y2) override {
        Add(DrawCall::Line, {x1, y1, x2, y2}, x2, y2);
    }
    void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3) override {
        Add(DrawCall::Triangle, {x1, y1, x2, y2, x3, y3}, x2, y2);
    }
    void DrawImage(c_Image* image, float x, float y, float rot, float sx, float sy, int frame) override {
        Add(DrawCall::Image, {x, y, rot, sx, sy}, x, y);
        calls.back().image = image;
        calls.back().frame = frame;
    }

    int Count(DrawCall::Kind kind) const {
        int n = 0;
        for (const DrawCall& c : calls)
            n += c.kind == kind;
        return n;
    }

private:
    void Add(DrawCall::Kind kind, std::initializer_list<float> args, float ex, float ey) {
        DrawCall c{};
        c.kind = kind;
        int i = 0;
        for (float a : args)
            c.args[i++] = a;
        c.x0 = c.args[0] * m[0] + c.args[1] * m[2] + m[4];
        c.y0 = c.args[0] * m[1] + c.args[1] * m[3] + m[5];
        c.x1 = ex * m[0] + ey * m[2] + m[4];
        c.y1 = ex * m[1] + ey * m[3] + m[5];
        c.alpha = alpha, c.r = r, c.g = g, c.b = b, c.blend = blend;
        calls.push_back(c);
    }
};

} // namespace zamp_test

#include <gtest/gtest.h>

#include "framework/framework.h"
#include "graphics/graphics.h"
#include "runtime/runtime.h"

namespace zamp_test {

// Every test starts from the module's start values, on the fake machine, replaying into a recorder.
class ZampTest : public ::testing::Test {
protected:
    RecordingTarget target;

    void SetUp() override {
        static bool collectorReady = (gc_init_lists(), true);
        (void)collectorReady;
        // The settings as the program starts with them.
        static int startSettings[kZampSettings];
        static bool saved = (std::memcpy(startSettings, bb_zamp_ZAMP_Set, sizeof startSettings), true);
        (void)saved;
        std::memcpy(bb_zamp_ZAMP_Set, startSettings, sizeof startSettings);
        InstallFakeMachine();
        zamp_ResetModule();
        zamp_replay_target = &target;
    }
    void TearDown() override {
        zamp_replay_target = nullptr;
        zamp_UseAppPlatform();
    }

    // One record of the list being written.
    static const float* Record(int i) { return &bb_zamp_ZAMP_Draw[i * kZampRecordFloats]; }
    // A collected image object standing in for a loaded picture (the recorder never draws it).
    static c_Image* FakeImage(int slot, int frames) {
        c_Image* image = new c_Image;
        gc_assign(bb_zamp_ZAMP_Img[slot], image);
        bb_zamp_ZAMP_ImgD[slot] = frames;
        return image;
    }
};

} // namespace zamp_test
