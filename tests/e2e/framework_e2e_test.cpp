// The framework in the real program: the loading screen, the frame-rate line, full screen and the quit
// key, driven with real key presses under a private X display. Screenshots are kept in
// framework-shots/ under the build folder for a person to look at.
#include "tests/support/game_test.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using td_test::GameTest;
using td_test::Image;

namespace {

// The loading screen's backdrop colour.
constexpr int kBackR = 180, kBackG = 160, kBackB = 120;

bool IsBackdrop(const Image::Rgb& p, int tolerance = 3) {
    return std::abs(p.r - kBackR) <= tolerance && std::abs(p.g - kBackG) <= tolerance &&
           std::abs(p.b - kBackB) <= tolerance;
}

// Pixels of a region that are not the backdrop.
int NotBackdrop(const Image& shot, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x)
            n += !IsBackdrop(shot.Pixel(x, y), 6);
    }
    return n;
}

// Pixels of a region brighter than nearly black.
int Lit(const Image& shot, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            Image::Rgb p = shot.Pixel(x, y);
            n += p.r + p.g + p.b > 60;
        }
    }
    return n;
}

void Keep(const Image& shot, const std::string& name) {
    td_test::KeepShot(shot, "framework-shots", name);
}

// A process's state letter from /proc (T: stopped), or 0.
char ProcessState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && name_end + 2 < stat.size() ? stat[name_end + 2] : 0;
}

class FrameworkE2E : public GameTest {
protected:
    // Starts the game, lets the 61-update loading sequence finish and the main menu's title, doors and
    // background colour come to rest.
    void StartAndLoad() { StartAtFrontPage(); }
};

TEST_F(FrameworkE2E, LoadingScreenShowsTheBackdropAndTheLogoSettles) {
    ASSERT_TRUE(StartGame());
    // The game is held still (SIGSTOP) while each picture is taken and let go on for two updates
    // between them, so the pictures come every two updates however busy the machine is; a long stop
    // makes the game drop its backlog, so each of those updates is drawn.
    const pid_t pid = game().pid();
    auto stop = [&] {
        kill(pid, SIGSTOP);
        return td_test::WaitUntil([&] { return ProcessState(pid) == 'T'; });
    };
    ASSERT_TRUE(stop()) << "the game could not be held";
    x().Focus(window());
    // Every distinct picture of the loading screen, until the menu takes over. The 32 x 32
    // logo tiles land in a 512-unit square centred on the 800 x 600 virtual screen: window pixels
    // 128..537 by 48..457 at this size.
    struct Shot {
        Image image;
        int logo; // pixels of the logo square that are not the backdrop
    };
    std::vector<Shot> shots;
    bool loaded = false;
    for (int step = 0; step < 200 && !loaded; ++step) {
        kill(pid, SIGCONT);
        ASSERT_TRUE(WaitUpdates(2)) << "the game stopped updating";
        ASSERT_TRUE(stop()) << "the game could not be held";
        Image image = x().Screenshot(window());
        if (!IsBackdrop(image.Pixel(4, 4))) {
            loaded = !shots.empty(); // the main menu has taken over (or nothing is drawn yet)
            continue;
        }
        if (shots.empty() || image.CountDifferent(shots.back().image, 2) > 0)
            shots.push_back({image, NotBackdrop(image, 128, 48, 410, 410)});
    }
    kill(pid, SIGCONT);
    ASSERT_TRUE(loaded) << "loading never gave way to the menu; " << shots.size() << " pictures of it";
    ASSERT_GE(shots.size(), 3u) << "the loading screen did not move";
    const Shot& early = shots.front();
    // The fullest logo: the update that ends loading draws the picture again without it, under the menu.
    const Shot* fullest = &shots.front();
    for (const Shot& shot : shots)
        if (shot.logo > fullest->logo) fullest = &shot;
    const Shot& settled = *fullest;
    Keep(early.image, "loading-early");
    Keep(settled.image, "loading-settled");
    EXPECT_EQ(early.image.width, 640);
    EXPECT_TRUE(IsBackdrop(early.image.Pixel(635, 475)));
    EXPECT_TRUE(IsBackdrop(settled.image.Pixel(4, 4)));
    EXPECT_GT(settled.logo, 410 * 410 / 10) << "no logo in the middle";
    EXPECT_LT(early.logo, settled.logo / 2) << "the logo was already there at the start";
    // "Loading" stays at the bottom middle: the kept picture is the last full one.
    EXPECT_GT(NotBackdrop(settled.image, 260, 415, 120, 40), 20);

    // The tiles fall in from above: when the logo is first partly there, most of it is in the upper half.
    const Shot* falling = nullptr;
    for (const Shot& shot : shots) {
        if (shot.logo > settled.logo / 10 && shot.logo < settled.logo * 9 / 10) {
            falling = &shot;
            break;
        }
    }
    ASSERT_NE(falling, nullptr) << "no picture of the tiles falling among " << shots.size();
    Keep(falling->image, "loading-falling");
    EXPECT_GT(NotBackdrop(falling->image, 128, 48, 410, 205),
              NotBackdrop(falling->image, 128, 253, 410, 205));
}

TEST_F(FrameworkE2E, F1ShowsTheFrameRateLine) {
    ASSERT_NO_FATAL_FAILURE(StartAndLoad());
    Image before = x().Screenshot(window());
    PressKey("F1");
    ASSERT_TRUE(WaitUpdates(90)); // more than a second of counting
    Image shot = x().Screenshot(window());
    Keep(shot, "frame-rate-line");
    // The line is added bottom left over the resting main menu; the rest of the picture stays.
    EXPECT_GT(shot.Crop(8, 440, 330, 30).CountDifferent(before.Crop(8, 440, 330, 30), 8), 100);
    EXPECT_EQ(shot.Crop(0, 0, 640, 400).CountDifferent(before.Crop(0, 0, 640, 400), 8), 0);
    EXPECT_TRUE(game().Running());
    EXPECT_TRUE(game().WorkFiles().empty()) << "F1 alone saves nothing";
}

TEST_F(FrameworkE2E, F11GoesFullScreenAndBack) {
    ASSERT_NO_FATAL_FAILURE(StartAndLoad());
    ASSERT_TRUE(PressAndWaitFor("F11", "fullscreen on"));
    unsigned long full = WindowOfSize(x().ScreenWidth(), x().ScreenHeight());
    ASSERT_NE(full, 0u) << "no full-screen window";
    UseWindow(full);
    ASSERT_TRUE(WaitForStill()) << "the full-screen picture never settled";
    Image shot = x().Screenshot(full);
    Keep(shot, "full-screen");
    // The main menu is drawn at the new size: its closed doors fill the screen to the corners.
    EXPECT_GT(Lit(shot, 0, 0, 8, 8), 32);
    EXPECT_GT(Lit(shot, shot.width - 8, shot.height - 8, 8, 8), 32);

    x().Focus(full);
    ASSERT_TRUE(PressAndWaitFor("F11", "fullscreen off"));
    unsigned long windowed = WindowOfSize(640, 480);
    ASSERT_NE(windowed, 0u) << "did not come back to 640 x 480";
    UseWindow(windowed);
    ASSERT_TRUE(WaitForStill()) << "the windowed picture never settled";
    Image back = x().Screenshot(windowed);
    Keep(back, "windowed-again");
    EXPECT_GT(Lit(back, 0, 0, 8, 8), 32);
    EXPECT_TRUE(game().Running());
}

TEST_F(FrameworkE2E, F4EndsWithStatusZeroAndSavesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartAndLoad());
    PressKey("F1"); // a setting changed in memory is not written either
    x().KeyTap("F4");
    ASSERT_TRUE(game().WaitForExit(td_test::kGiveUpMs));
    EXPECT_EQ(game().ExitCode(), 0);
    EXPECT_TRUE(game().WorkFiles().empty());
}

} // namespace
