// The sprite benchmark scene: N tinted, rotated 20 x 20 sprites bouncing in a
// 640 x 480 window, drawn one call per sprite through the drawing API
// (bb_graphics_SetColor, bb_graphics_DrawImage2) as the game would.
//
// Usage: graphics_sprite_bench N [picture.png]
// Prints one line: N, measured frames, median and 95th percentile of the
// frame time in milliseconds. Vsync is off; run it under xvfb-run with
// vblank_mode=0 (bench/graphics/run_sprite_bench.sh does all of that).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <stb_image_write.h>
#include <unistd.h>

#include "graphics/graphics.h"
#include "host/host.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kWarmUpFrames = 120, kMeasuredFrames = 600;
constexpr double kTimeBudget = 54.0; // seconds for the measured frames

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

// The scene's generator: s = s * 1664525 + 1013904223 mod 2^32, u = s / 2^32.
struct Lcg {
    uint32_t s = 1234;
    double Next() {
        s = s * 1664525u + 1013904223u;
        return s / 4294967296.0;
    }
};

struct Sprite {
    float x, y, vx, vy, angle;
    float r, g, b;
};

// A white disc with a one-pixel dark outline and transparent corners.
std::string WriteSpriteImage() {
    std::vector<uint8_t> px(20 * 20 * 4, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            float dx = x + 0.5f - 10, dy = y + 0.5f - 10;
            float d = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &px[(y * 20 + x) * 4];
            if (d <= 9) {
                p[0] = p[1] = p[2] = 255;
                p[3] = 255;
            } else if (d <= 10) {
                p[0] = p[1] = p[2] = 40;
                p[3] = 255;
            }
        }
    }
    std::string path = "/tmp/td_sprite_bench_" + std::to_string(getpid()) + ".png";
    stbi_write_png(path.c_str(), 20, 20, 4, px.data(), 20 * 4);
    return path;
}

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    double pos = q * (v.size() - 1);
    size_t i = static_cast<size_t>(pos);
    double f = pos - i;
    return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
}

} // namespace

int main(int argc, char** argv) {
    int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: %s N\n", argv[0]);
        return 2;
    }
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

    // Eight draws per sprite, in this order.
    Lcg rng;
    std::vector<Sprite> sprites(n);
    for (Sprite& s : sprites) {
        s.x = static_cast<float>(rng.Next() * kWidth);
        s.y = static_cast<float>(rng.Next() * kHeight);
        s.vx = static_cast<float>(rng.Next() * 4 - 2);
        s.vy = static_cast<float>(rng.Next() * 4 - 2);
        s.angle = static_cast<float>(rng.Next() * 360);
        s.r = static_cast<float>(64 + static_cast<int>(rng.Next() * 192));
        s.g = static_cast<float>(64 + static_cast<int>(rng.Next() * 192));
        s.b = static_cast<float>(64 + static_cast<int>(rng.Next() * 192));
    }

    GLFWwindow* window = host->Window();
    std::vector<double> frameTimes;
    frameTimes.reserve(kMeasuredFrames);
    double last = 0, measureStart = 0;
    for (int frame = 0;; ++frame) {
        // Fixed step: move, bounce off the edges (centre within 10 pixels), spin.
        for (Sprite& s : sprites) {
            s.x += s.vx;
            s.y += s.vy;
            if ((s.x < 10 && s.vx < 0) || (s.x > kWidth - 10 && s.vx > 0)) s.vx = -s.vx;
            if ((s.y < 10 && s.vy < 0) || (s.y > kHeight - 10 && s.vy > 0)) s.vy = -s.vy;
            s.angle += 2;
        }

        // One render as the delegate does it.
        device->BeginRender();
        bb_graphics_BeginRender();
        device->Cls(25, 25, 38);
        for (const Sprite& s : sprites) {
            bb_graphics_SetColor(s.r, s.g, s.b);
            bb_graphics_DrawImage2(image, s.x, s.y, s.angle, 1, 1, 0);
        }
        bb_graphics_EndRender();
        device->EndRender();
        glfwSwapBuffers(window);
        glFinish();
        double now = glfwGetTime();
        glfwPollEvents();

        if (frame + 1 == kWarmUpFrames) {
            measureStart = now;
        } else if (frame + 1 > kWarmUpFrames) {
            frameTimes.push_back((now - last) * 1000.0);
            if (static_cast<int>(frameTimes.size()) == kMeasuredFrames || now - measureStart > kTimeBudget)
                break;
        }
        last = now;
    }

    // Optionally keep a picture of one more frame, read back before presenting.
    if (argc > 2) {
        device->BeginRender();
        bb_graphics_BeginRender();
        device->Cls(25, 25, 38);
        for (const Sprite& s : sprites) {
            bb_graphics_SetColor(s.r, s.g, s.b);
            bb_graphics_DrawImage2(image, s.x, s.y, s.angle, 1, 1, 0);
        }
        Array<int> argb(kWidth * kHeight);
        device->ReadPixels(argb, 0, 0, kWidth, kHeight, 0, kWidth);
        bb_graphics_EndRender();
        device->EndRender();
        std::vector<uint8_t> rgb(kWidth * kHeight * 3);
        for (int i = 0; i < kWidth * kHeight; ++i) {
            rgb[i * 3] = (argb[i] >> 16) & 0xff;
            rgb[i * 3 + 1] = (argb[i] >> 8) & 0xff;
            rgb[i * 3 + 2] = argb[i] & 0xff;
        }
        stbi_write_png(argv[2], kWidth, kHeight, 3, rgb.data(), kWidth * 3);
    }

    std::printf("N=%d frames=%zu median_ms=%.3f p95_ms=%.3f draw_calls=%d\n", n, frameTimes.size(),
                Percentile(frameTimes, 0.5), Percentile(frameTimes, 0.95), device->drawCalls);
    return 0;
}
