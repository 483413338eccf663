// One update and one replay of a scripted scene of the real game, windowless.
//
//   game_update_bench play|menu|options [--callgrind]
//
// Prints one line: the scene, its display-list records (all, images, rectangles, others) and the
// median and 95th percentile time of one update (as the host runs it: the delegate's update with the
// game's, then the collector's step) and of one replay of the list into a target that draws nothing
// (the display list's own cost, without the renderer). With --callgrind it runs ten of each inside
// td_bench_update and td_bench_replay only, for valgrind --tool=callgrind --toggle-collect.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "bench/game/scenes.h"
#include "framework/framework.h"
#include "graphics/graphics.h"

using namespace td_bench;

namespace {

class NullTarget : public ZampReplayTarget {
public:
    void SetColor(float, float, float) override {}
    void SetAlpha(float) override {}
    void SetBlend(int) override {}
    void PushMatrix() override {}
    void PopMatrix() override {}
    void SetMatrix(float, float, float, float, float, float) override {}
    void Translate(float, float) override {}
    void DrawRect(float, float, float, float) override {}
    void DrawOval(float, float, float, float) override {}
    void DrawLine(float, float, float, float) override {}
    void DrawTriangle(float, float, float, float, float, float) override {}
    void DrawImage(c_Image*, float, float, float, float, float, int) override {}
};

long long NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// A stand-in image for every slot the loader recorded frames for: without a window no pixels load, and
// the replay skips empty slots, so the list would replay cheaper than it does in the game.
void StandInImages() {
    for (int slot = 1; slot < 100; ++slot)
        if (bb_zamp_ZAMP_ImgD[slot] > 0 && !bb_zamp_ZAMP_Img[slot])
            gc_assign(bb_zamp_ZAMP_Img[slot], new c_Image);
}

double Percentile(std::vector<long long> v, double p) {
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return static_cast<double>(v[i]);
}

} // namespace

extern "C" __attribute__((noipa)) void td_bench_update(BenchHost* host) {
    host->UpdateGame();
    asm volatile("" ::: "memory"); // keeps the call a call: callgrind toggles on this frame
}

extern "C" __attribute__((noipa)) void td_bench_replay() {
    bb_zamp_RenderWorld();
    asm volatile("" ::: "memory");
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s play|menu|options [--callgrind]\n", argv[0]);
        return 2;
    }
    Scene scene = Scene::Play;
    if (!std::strcmp(argv[1], "menu")) scene = Scene::Menu;
    if (!std::strcmp(argv[1], "options")) scene = Scene::Options;
    bool callgrind = argc > 2 && !std::strcmp(argv[2], "--callgrind");

    setenv("ALSOFT_DRIVERS", "null", 1);
    static NullTarget target;
    BenchHost host(true, 640, 480);
    c_MyGame* game = Boot(host, argc, const_cast<const char**>(argv));
    zamp_replay_target = &target;
    FinishLoading(host, false);
    StandInImages();
    BuildScene(game, host, scene, false);

    Snapshot snapshot;
    snapshot.Take(host);
    // One update to count what it records.
    td_bench_update(&host);
    int records = bb_zamp_Bufferup, images = 0, rects = 0;
    for (int i = 0; i < records; ++i) {
        int command = static_cast<int>(bb_zamp_ZAMP_Buffer[i * kZampRecordFloats + 9]);
        images += command == kZampCmdImage;
        rects += command == kZampCmdRect;
    }

    if (scene == Scene::Play) {
        int live = 0, spinners = 0;
        for (int i = 0; i < kZampParticles; ++i)
            live += bb_zamp_part[i * kZampParticleFloats] > 0;
        for (int x = 0; x <= 50; ++x)
            for (int y = 0; y <= 25; ++y)
                spinners += bb_zamp_grid[(x + 200 * y) * 10 + 6] == 1;
        std::fprintf(stderr,
                     "play scene: level %g, %d spinners, comet x %g, %d live particles, lives %g, spawn %g, "
                     "grounded %g, slide %g, font %d\n",
                     bb_zamp_plr[66], spinners, bb_zamp_plr[83], live, bb_zamp_plr[51], bb_zamp_plr[180],
                     bb_zamp_plr[7], bb_zamp_plr[64], bb_zamp_ZAMP_Font);
    }

    int updates = callgrind ? 10 : 3000, replays = callgrind ? 10 : 3000;
    std::vector<long long> updateNs, replayNs;
    for (int i = 0; i < updates; ++i) {
        snapshot.Restore(host);
        long long t0 = NowNs();
        td_bench_update(&host);
        updateNs.push_back(NowNs() - t0);
    }
    for (int i = 0; i < replays; ++i) {
        long long t0 = NowNs();
        td_bench_replay();
        replayNs.push_back(NowNs() - t0);
    }
    std::printf("scene=%s records=%d images=%d rects=%d other=%d updates=%d update_us_median=%.2f "
                "update_us_p95=%.2f replay_us_median=%.2f replay_us_p95=%.2f\n",
                SceneName(scene), records, images, rects, records - images - rects, updates,
                Percentile(updateNs, 0.5) / 1000.0, Percentile(updateNs, 0.95) / 1000.0,
                Percentile(replayNs, 0.5) / 1000.0, Percentile(replayNs, 0.95) / 1000.0);
    std::fflush(stdout);
    std::_Exit(0);
}
