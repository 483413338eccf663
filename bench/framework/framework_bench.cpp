// What one update and one render of the zamp module cost on this machine, without a window:
// a full display list written, handed over and replayed into a target that draws nothing; one line of
// text laid out; the control refresh; 250 live particles moved and drawn.
#include <benchmark/benchmark.h>

#include <cstring>

#include "framework/framework.h"
#include "runtime/runtime.h"
#include "util/util.h"

namespace {

class NullTarget : public ZampReplayTarget {
public:
    int calls = 0;
    void SetColor(float, float, float) override {}
    void SetAlpha(float) override {}
    void SetBlend(int) override {}
    void PushMatrix() override {}
    void PopMatrix() override {}
    void SetMatrix(float, float, float, float, float, float) override {}
    void Translate(float, float) override {}
    void DrawRect(float, float, float, float) override { ++calls; }
    void DrawOval(float, float, float, float) override { ++calls; }
    void DrawLine(float, float, float, float) override { ++calls; }
    void DrawTriangle(float, float, float, float, float, float) override { ++calls; }
    void DrawImage(c_Image*, float, float, float, float, float, int) override { ++calls; }
};

NullTarget g_target;

void Setup() {
    static bool ready = (gc_init_lists(), true);
    (void)ready;
    zamp_platform.millisecs = [] { return 0; };
    zamp_platform.deviceWidth = [] { return 1280; };
    zamp_platform.deviceHeight = [] { return 720; };
    zamp_platform.keyDown = [](int code) { return code == 39 || code == 90; };
    zamp_platform.keyHit = [](int) { return 0; };
    zamp_platform.mouseX = zamp_platform.mouseY = [] { return 0.0f; };
    zamp_platform.touchX = zamp_platform.touchY = [](int) { return 0.0f; };
    zamp_platform.joyX = zamp_platform.joyY = [](int, int) { return 0.5f; };
    zamp_platform.setMusicVolume = [](float) {};
    zamp_ResetModule();
    zamp_replay_target = &g_target;
    bb_zamp_ZAMP_Font = 99;
    bb_zamp_ZAMP_ImgD[99] = 128;
}

// The most a frame can hold: 5001 rectangles written, handed over, replayed (4999 of them).
void BM_FullDisplayList(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        bb_zamp_Sprtup = 0;
        for (int i = 0; i < 5001; ++i)
            bb_zamp_Rect(static_cast<float>(i % 800), 100, 16, 16, 1, 1);
        bb_zamp_Buffer();
        bb_zamp_RenderWorld();
    }
    state.SetItemsProcessed(state.iterations() * 5001);
}
BENCHMARK(BM_FullDisplayList);

// One 40-character line, centred.
void BM_TextLine(benchmark::State& state) {
    Setup();
    String line("Update 60.0 - Render 60.0 (1234.0 sprites)");
    for (auto _ : state) {
        bb_zamp_Sprtup = 0;
        benchmark::DoNotOptimize(bb_zamp_Text(400, 300, line, 1, 1, 0, 0));
    }
}
BENCHMARK(BM_TextLine);

void BM_Controls(benchmark::State& state) {
    Setup();
    bb_zamp_ZAMP_MixControls = 1;
    for (auto _ : state) {
        zamp_UpdatePointer();
        bb_zamp_DoControls();
    }
}
BENCHMARK(BM_Controls);

// A full ring of smoke (the kind with the most random draws), kept alive.
void BM_Particles(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kZampParticles; ++i)
            bb_zamp_ThrowParticle(400, 300, 1, 3, 90, 1);
        bb_zamp_Sprtup = 0;
        state.ResumeTiming();
        bb_zamp_DoParticles();
    }
    state.SetItemsProcessed(state.iterations() * kZampParticles);
}
BENCHMARK(BM_Particles);

} // namespace

BENCHMARK_MAIN();
