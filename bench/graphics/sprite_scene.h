// The sprite benchmark scene shared by the three programs that draw it (the
// engine, SDL2's renderer and bare OpenGL): the start values, the fixed step,
// the sprite picture, the command line, the frame clock and the result line.
// Only the drawing differs between the programs.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <time.h>

namespace sprite_scene {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kSpriteSize = 20;
constexpr float kClearR = 25, kClearG = 25, kClearB = 38;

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

// Eight draws per sprite, in this order.
inline std::vector<Sprite> MakeSprites(int n) {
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
    return sprites;
}

// Fixed step: move, bounce off the edges (centre within 10 pixels), spin.
inline void Step(std::vector<Sprite>& sprites) {
    for (Sprite& s : sprites) {
        s.x += s.vx;
        s.y += s.vy;
        if ((s.x < 10 && s.vx < 0) || (s.x > kWidth - 10 && s.vx > 0)) s.vx = -s.vx;
        if ((s.y < 10 && s.vy < 0) || (s.y > kHeight - 10 && s.vy > 0)) s.vy = -s.vy;
        s.angle += 2;
    }
}

// A white disc with a one-pixel dark outline and transparent corners, RGBA,
// not premultiplied (its alpha is 0 or 255, so premultiplying changes nothing).
inline std::vector<uint8_t> SpritePixels() {
    std::vector<uint8_t> px(kSpriteSize * kSpriteSize * 4, 0);
    for (int y = 0; y < kSpriteSize; ++y) {
        for (int x = 0; x < kSpriteSize; ++x) {
            float dx = x + 0.5f - 10, dy = y + 0.5f - 10;
            float d = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &px[(y * kSpriteSize + x) * 4];
            if (d <= 9) {
                p[0] = p[1] = p[2] = 255;
                p[3] = 255;
            } else if (d <= 10) {
                p[0] = p[1] = p[2] = 40;
                p[3] = 255;
            }
        }
    }
    return px;
}

// Command line: N [picture.png] [--frames=WARMUP,MEASURED].
// The scene's own counts are 120 warm-up and 600 measured frames; the
// instruction counts run a few frames only.
struct Options {
    int n = 1000;
    int warmUp = 120, measured = 600;
    const char* picture = nullptr;
};

inline Options ParseOptions(int argc, char** argv) {
    Options o;
    bool ok = argc > 1;
    for (int i = 1; i < argc && ok; ++i) {
        if (std::strncmp(argv[i], "--frames=", 9) == 0)
            ok = std::sscanf(argv[i] + 9, "%d,%d", &o.warmUp, &o.measured) == 2 && o.warmUp >= 1 &&
                 o.measured > 0;
        else if (i == 1)
            ok = (o.n = std::atoi(argv[i])) > 0;
        else
            o.picture = argv[i];
    }
    if (!ok) {
        std::fprintf(stderr, "usage: %s N [picture.png] [--frames=WARMUP,MEASURED]\n", argv[0]);
        std::exit(2);
    }
    return o;
}

// Frame times between consecutive end-of-frame timestamps, after the warm-up,
// until the measured count or the time budget is reached.
class FrameClock {
public:
    explicit FrameClock(const Options& o) : _warmUp(o.warmUp), _measured(o.measured) {
        _times.reserve(o.measured);
    }
    // Called once a frame with the end-of-frame time in seconds; false when done.
    bool EndFrame(double now) {
        ++_frame;
        if (_frame == _warmUp) {
            _start = now;
            _threadCpu = CpuMs(CLOCK_THREAD_CPUTIME_ID);
            _processCpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        } else if (_frame > _warmUp) {
            _times.push_back((now - _last) * 1000.0);
            if (static_cast<int>(_times.size()) == _measured || now - _start > kTimeBudget) {
                _threadCpu = CpuMs(CLOCK_THREAD_CPUTIME_ID) - _threadCpu;
                _processCpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - _processCpu;
                return false;
            }
        }
        _last = now;
        return true;
    }
    // The result line every program prints, read by the scripts. Beside the
    // frame times: the CPU time per measured frame of the main thread and of
    // the whole process (the rasterizer's threads included), which the
    // machine's other load disturbs far less than wall time.
    void Print(int n, const char* extra) const {
        double frames = _times.empty() ? 1.0 : static_cast<double>(_times.size());
        std::printf("N=%d frames=%zu median_ms=%.3f p95_ms=%.3f main_cpu_ms=%.3f process_cpu_ms=%.3f%s\n", n,
                    _times.size(), Percentile(0.5), Percentile(0.95), _threadCpu / frames,
                    _processCpu / frames, extra);
    }

private:
    static constexpr double kTimeBudget = 54.0; // seconds for the measured frames
    double Percentile(double q) const {
        if (_times.empty()) return 0;
        std::vector<double> v = _times;
        std::sort(v.begin(), v.end());
        double pos = q * (v.size() - 1);
        size_t i = static_cast<size_t>(pos);
        double f = pos - i;
        return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
    }
    static double CpuMs(clockid_t clock) {
        timespec t;
        clock_gettime(clock, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }
    int _warmUp, _measured;
    double _threadCpu = 0, _processCpu = 0;
    int _frame = 0;
    double _start = 0, _last = 0;
    std::vector<double> _times;
};

} // namespace sprite_scene
