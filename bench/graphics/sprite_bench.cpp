// The sprite benchmark scene drawn by the engine: N tinted, rotated 20 x 20
// sprites bouncing in a 640 x 480 window, one call per sprite through the
// drawing API (bb_graphics_SetColor, bb_graphics_DrawImage2) as the game would.
//
// Usage: graphics_sprite_bench N [picture.png] [--frames=WARMUP,MEASURED]
// Prints one line: N, measured frames, median and 95th percentile of the
// frame time in milliseconds, CPU time per frame, the median time of the
// frame's drawing, swap and glFinish, and the draw calls. Vsync is off; run it under
// xvfb-run with vblank_mode=0 (run_sprite_bench.sh and run_compare.sh do).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <stb_image_write.h>
#include <unistd.h>

#include "bench/graphics/sprite_scene.h"
#include "graphics/graphics.h"
#include "host/host.h"

using namespace sprite_scene;

namespace {

// The host, with the scene's own framebuffer: RGBA8, no depth, no stencil,
// double-buffered, swap interval 0.
class BenchHost : public BBGlfwGame {
public:
    void SetDeviceWindow(int width, int height, int flags) override {
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_RED_BITS, 8);
        glfwWindowHint(GLFW_GREEN_BITS, 8);
        glfwWindowHint(GLFW_BLUE_BITS, 8);
        glfwWindowHint(GLFW_ALPHA_BITS, 8);
        glfwWindowHint(GLFW_DEPTH_BITS, 0);
        glfwWindowHint(GLFW_STENCIL_BITS, 0);
        glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
        glfwWindowHint(GLFW_SAMPLES, 0);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        // TUMBLEDRIFT_GL=es2 measures the OpenGL ES 2.0 back end, as the game would take it.
        if (GlApiFromEnvironment() == GlApi::kEs2) {
            glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
            _contextApi = GlApi::kEs2;
        }
        _window = glfwCreateWindow(width, height, "Tumbledrift", nullptr, nullptr);
        if (!_window) {
            std::fprintf(stderr, "could not open the benchmark window\n");
            std::exit(1);
        }
        ++glfwGraphicsSeq;
        _width = width;
        _height = height;
        glfwMakeContextCurrent(_window);
        glfwSwapInterval(0);
    }
};

// The sprite picture goes through the engine's own image loading.
std::string WriteSpriteImage() {
    std::vector<uint8_t> px = SpritePixels();
    std::string path = "/tmp/td_sprite_bench_" + std::to_string(getpid()) + ".png";
    stbi_write_png(path.c_str(), kSpriteSize, kSpriteSize, 4, px.data(), kSpriteSize * 4);
    return path;
}

// One frame's drawing, as the delegate's render does it (without presenting).
// Kept out of line so that instruction counts can collect exactly this.
__attribute__((noinline)) void DrawSprites(gxtkGraphics* device, c_Image* image,
                                           const std::vector<Sprite>& sprites) {
    device->BeginRender();
    bb_graphics_BeginRender();
    device->Cls(kClearR, kClearG, kClearB);
    for (const Sprite& s : sprites) {
        bb_graphics_SetColor(s.r, s.g, s.b);
        bb_graphics_DrawImage2(image, s.x, s.y, s.angle, 1, 1, 0);
    }
    bb_graphics_EndRender();
    device->EndRender();
}

void SavePicture(gxtkGraphics* device, const char* path) {
    Array<int> argb(kWidth * kHeight);
    device->ReadPixels(argb, 0, 0, kWidth, kHeight, 0, kWidth);
    std::vector<uint8_t> rgb(kWidth * kHeight * 3);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        rgb[i * 3] = (argb[i] >> 16) & 0xff;
        rgb[i * 3 + 1] = (argb[i] >> 8) & 0xff;
        rgb[i * 3 + 2] = argb[i] & 0xff;
    }
    stbi_write_png(path, kWidth, kHeight, 3, rgb.data(), kWidth * 3);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    if (!glfwInit()) {
        std::fprintf(stderr, "GLFW could not start (is DISPLAY set?)\n");
        return 1;
    }
    BenchHost* host = new BenchHost;
    host->SetDeviceWindow(kWidth, kHeight, 0);

    bb_graphics_init();
    gxtkGraphics* device = new gxtkGraphics;
    bb_graphics_SetGraphicsDevice(device);
    std::string imagePath = WriteSpriteImage();
    c_Image* image = bb_graphics_LoadImage(String(imagePath.c_str()), 1, c_Image::kMidHandle);
    std::remove(imagePath.c_str());
    if (!image) {
        std::fprintf(stderr, "could not load the sprite image\n");
        return 1;
    }

    std::vector<Sprite> sprites = MakeSprites(options.n);
    GLFWwindow* window = host->Window();
    // Where each frame's time goes: queueing and drawing (the engine's work
    // and the driver's vertex work and binning), the swap, the wait for the
    // rasterizer in glFinish.
    FrameClock clock(options);
    std::vector<double> drawMs, swapMs, finishMs;
    for (bool more = true; more;) {
        Step(sprites);
        double t0 = glfwGetTime();
        DrawSprites(device, image, sprites);
        double t1 = glfwGetTime();
        glfwSwapBuffers(window);
        double t2 = glfwGetTime();
        glFinish();
        double now = glfwGetTime();
        drawMs.push_back((t1 - t0) * 1000);
        swapMs.push_back((t2 - t1) * 1000);
        finishMs.push_back((now - t2) * 1000);
        more = clock.EndFrame(now);
        glfwPollEvents();
    }

    // Optionally keep a picture of one more frame, read back before presenting.
    if (options.picture) {
        Step(sprites);
        DrawSprites(device, image, sprites);
        SavePicture(device, options.picture);
    }

    char split[160];
    std::snprintf(split, sizeof split, " draw_ms=%.3f swap_ms=%.3f finish_ms=%.3f", Median(drawMs),
                  Median(swapMs), Median(finishMs));
    std::string extra = split + std::string(" draw_calls=") + std::to_string(device->drawCalls);
    clock.Print(options.n, extra.c_str());
    return 0;
}
