// The game's start-up, timed from the process's start: the first picture, the end of loading, the main
// menu taking input, and every loader step.
//
//   game_startup_bench [runs]
//
// The program starts itself again (--child) for each run and takes the time just before it does, so a
// run covers the whole process: loading the executable and its libraries, GLFW, the window, the game's
// creation and the 61 loader updates on the host's own schedule. The child is the program as it ships
// (the same start-up, host loop and game), with timing hooks around the buffer swap and the game's update
// that only read the clock; it reports on a pipe and ends once the menu has been on screen.
//
// Prints one line per run and the medians:
//   first picture: the first swap after an update, showing the loading picture;
//   end of loading: the end of the update that ran the last loader step;
//   menu taking input: the end of the first update in which the main menu ran with its input latch free
//   (a key pressed from then on acts), and the swap that shows it;
//   slowest step: the longest update that ran a loader step, and its step number.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/app.h"
#include "framework/framework.h"
#include "game/my_game.h"
#include "host/decoded_images.h"
#include "host/glfw_game.h"
#include "runtime/std_main.h"

namespace {

long long NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// What the child measured, in nanoseconds on the monotonic clock.
struct Marks {
    long long mainEntered = 0, glfwReady = 0, windowMade = 0, started = 0; // the way to the first update
    long long firstPicture = 0, loaded = 0, menuInput = 0, menuShown = 0;
    long long stepNs[64] = {};
    long long waitNs[64] = {}; // of which waiting for a picture decoded ahead
};

Marks g_marks;
int g_updates = 0;
int g_step = 0;

// The loader's hand-over of pictures decoded ahead, timed: how long a step waits for the worker.
unsigned char* (*g_take)(const std::string&, int*, int*, int*) = nullptr;
unsigned char* TimedTake(const std::string& file, int* w, int* h, int* c) {
    long long t0 = NowNs();
    unsigned char* pixels = g_take(file, w, h, c);
    if (g_step > 0 && g_step < 64) g_marks.waitNs[g_step] += NowNs() - t0;
    return pixels;
}
int g_reportFd = -1;

void Report() {
    if (write(g_reportFd, &g_marks, sizeof g_marks) != static_cast<ssize_t>(sizeof g_marks)) _exit(3);
    _exit(0);
}

// The game, timing its updates.
class TimedGame : public c_MyGame {
public:
    int p_OnUpdate() override {
        int step = bb_zamp_ZAMP_Loader;
        g_step = step;
        long long t0 = NowNs();
        c_MyGame::p_OnUpdate();
        long long t1 = NowNs();
        if (host_TakeDecodedImage && host_TakeDecodedImage != TimedTake) {
            g_take = host_TakeDecodedImage;
            host_TakeDecodedImage = TimedTake;
        }
        ++g_updates;
        if (step > 0 && step < 64) g_marks.stepNs[step] = t1 - t0;
        if (step == 61 && bb_zamp_ZAMP_Loader == 0) g_marks.loaded = t1;
        if (!g_marks.menuInput && bb_zamp_ZAMP_Loader == 0 && bb_zamp_ZAMP_GameMode == 0 &&
            bb_zamp_ZAMP_OptCred == 0 && bb_zamp_kdis[0] == 0)
            g_marks.menuInput = t1;
        return 0;
    }
};

int TimedMain() {
    (new TimedGame)->m_new();
    return 0;
}

// The host, timing the window, the game's start and its buffer swaps.
class TimedHost : public BBGlfwGame {
public:
    void SetDeviceWindow(int width, int height, int flags) override {
        BBGlfwGame::SetDeviceWindow(width, height, flags);
        if (!g_marks.windowMade) g_marks.windowMade = NowNs();
    }
    void StartGame() override {
        BBGlfwGame::StartGame();
        if (!g_marks.started) g_marks.started = NowNs();
    }

protected:
    void SwapWindowBuffers() override {
        BBGlfwGame::SwapWindowBuffers();
        long long t = NowNs();
        if (!g_marks.firstPicture && g_updates > 0) g_marks.firstPicture = t;
        if (g_marks.menuInput && !g_marks.menuShown) {
            g_marks.menuShown = t;
            Report();
        }
    }
};

void OnGlfwError(int error, const char* description) {
    std::printf("GLFW Error: err=%i, msg=%s\n", error, description);
}

// The program's start-up as it ships, with the timed host and game.
int Child(int argc, const char** argv, int fd) {
    g_reportFd = fd;
    g_marks.mainEntered = NowNs();
    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit()) return 1;
    g_marks.glfwReady = NowNs();
    TimedHost* host = new TimedHost();
    bb_std_set_program(bbInit, TimedMain);
    bb_std_main(argc, argv);
    if (host->Delegate()) host->Run();
    return 1; // the loop only ends through Report
}

double Ms(long long ns) {
    return static_cast<double>(ns) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && !std::strcmp(argv[1], "--child"))
        return Child(argc, const_cast<const char**>(argv), std::atoi(argv[2]));

    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs < 1) runs = 1;
    // The saved record and the working folder stay out of the player's way.
    char folder[] = "/tmp/td-startup-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) return 1;

    std::vector<double> first, loaded, input, shown, slowest, mainAt, glfwAt, windowAt, startedAt;
    int slowestStep = 0;
    for (int r = 0; r < runs; ++r) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        std::string fd = std::to_string(fds[1]);
        long long start = NowNs();
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            execl("/proc/self/exe", argv[0], "--child", fd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        Marks m;
        ssize_t got = read(fds[0], &m, sizeof m);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (got != static_cast<ssize_t>(sizeof m)) {
            std::fprintf(stderr, "run %d: the game did not report (status %d)\n", r + 1, status);
            return 1;
        }
        int worst = 1;
        for (int s = 1; s <= 61; ++s)
            if (m.stepNs[s] > m.stepNs[worst]) worst = s;
        mainAt.push_back(Ms(m.mainEntered - start));
        glfwAt.push_back(Ms(m.glfwReady - start));
        windowAt.push_back(Ms(m.windowMade - start));
        startedAt.push_back(Ms(m.started - start));
        first.push_back(Ms(m.firstPicture - start));
        loaded.push_back(Ms(m.loaded - start));
        input.push_back(Ms(m.menuInput - start));
        shown.push_back(Ms(m.menuShown - start));
        slowest.push_back(Ms(m.stepNs[worst]));
        if (Ms(m.stepNs[worst]) >= Median(slowest)) slowestStep = worst;
        std::printf("run %d: first_picture_ms=%.1f loaded_ms=%.1f menu_input_ms=%.1f menu_shown_ms=%.1f "
                    "slowest_step=%d slowest_step_ms=%.2f (waiting for its picture %.2f ms)\n",
                    r + 1, first.back(), loaded.back(), input.back(), shown.back(), worst, slowest.back(),
                    Ms(m.waitNs[worst]));
        std::printf("   steps over 20 ms:");
        for (int s = 1; s <= 61; ++s)
            if (m.stepNs[s] > 20000000)
                std::printf(" %d: %.1f ms (wait %.1f)", s, Ms(m.stepNs[s]), Ms(m.waitNs[s]));
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("before the first update (medians): main entered %.1f ms, GLFW ready %.1f ms, window and "
                "context made %.1f ms, game created (devices, saved record, OnCreate) %.1f ms\n",
                Median(mainAt), Median(glfwAt), Median(windowAt), Median(startedAt));
    std::printf("startup runs=%d first_picture_ms=%.1f loaded_ms=%.1f menu_input_ms=%.1f menu_shown_ms=%.1f "
                "slowest_step=%d slowest_step_ms=%.2f\n",
                runs, Median(first), Median(loaded), Median(input), Median(shown), slowestStep,
                Median(slowest));
    std::remove((std::string(folder) + "/.tambrostate").c_str());
    rmdir(folder);
    return 0;
}
