// The busiest play scene end to end in a real window: one update, one render (the display list's
// replay into the renderer and its flushes) and the buffer swap, frame after frame.
//
//   game_frame_bench [frames] [--fullscreen]
//
// The game opens its 640 x 480 window as it always does; --fullscreen then switches it to full screen at
// the desktop's size, as F11 does. After loading (61 updates) and building the scene, every frame
// restores the scene and runs update, render and swap back to back, with no wait for a due update.
// Prints the frame time's median and 95th percentile, the medians of its parts (update; render: the
// replay and the batches handed to OpenGL; raster: waiting for the rasterizer to finish the frame;
// swap: presenting it), the display
// list's records and the process's peak resident set size (VmHWM) at the end.
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/game/scenes.h"
#include "framework/framework.h"

using namespace td_bench;

namespace {

double NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

} // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    if (frames < 10) frames = 10;
    bool fullscreen = argc > 2 && !std::strcmp(argv[2], "--fullscreen");

    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!glfwInit()) {
        std::fprintf(stderr, "glfwInit failed (no display?)\n");
        return 1;
    }
    BenchHost host(false, 0, 0);
    c_MyGame* game = Boot(host, argc, const_cast<const char**>(argv));
    if (fullscreen) bb_zamp_FullscreenFlip();
    FinishLoading(host, true);
    BuildScene(game, host, Scene::Play, true);

    Snapshot snapshot;
    snapshot.Take(host);
    std::vector<double> total, update, render, raster, swap;
    int records = 0;
    for (int i = -30; i < frames; ++i) {
        snapshot.Restore(host);
        double t0 = NowMs();
        host.UpdateGame();
        double t1 = NowMs();
        records = bb_zamp_Bufferup;
        host.RenderGame();
        double t2 = NowMs();
        // The swap would wait for the rasterizer anyway; finishing first tells the two waits apart.
        glFinish();
        double t3 = NowMs();
        host.Present();
        double t4 = NowMs();
        if (i < 0) continue; // warm-up
        total.push_back(t4 - t0);
        update.push_back(t1 - t0);
        render.push_back(t2 - t1);
        raster.push_back(t3 - t2);
        swap.push_back(t4 - t3);
    }
    std::printf(
        "window=%dx%d frames=%d records=%d frame_ms_median=%.3f frame_ms_p95=%.3f update_ms_median=%.3f "
        "render_ms_median=%.3f raster_ms_median=%.3f swap_ms_median=%.3f peak_rss_kb=%ld\n",
        host.GetDeviceWidth(), host.GetDeviceHeight(), frames, records, Percentile(total, 0.5),
        Percentile(total, 0.95), Percentile(update, 0.5), Percentile(render, 0.5), Percentile(raster, 0.5),
        Percentile(swap, 0.5), PeakRssKb());
    std::fflush(stdout);
    // TD_BENCH_SMAPS=1: where the resident memory lies, mapping by mapping, for a person to read.
    if (const char* awk = std::getenv("TD_BENCH_SMAPS")) {
        std::string cmd =
            std::string("awk -f ") + awk + " /proc/" + std::to_string(getpid()) + "/smaps | sort -rn >&2";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "smaps not readable\n");
    }
    std::_Exit(0);
}
