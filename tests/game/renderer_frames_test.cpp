// The game's own frames on both back ends. The real game object runs on the
// real host (a real window on a private Xvfb display) with a scripted clock
// and keys, to the loading screen, the menu and a level in play. Each frame's
// display list is then drawn under a fixed-function context and again under
// an OpenGL ES 2.0 context (the window is re-made between the two; every
// texture comes back from its kept pixels), and the two pictures are
// compared under the renderer's tolerance (tests/support/picture_compare.h).
// The pictures are kept in renderer-frames/ under the build folder. (Full
// screen and back on the ES 2.0 path is the end-to-end test's: the real
// program, with its own F11.)
#include <gtest/gtest.h>

#include "app/app.h"
#include "framework/framework.h"
#include "game/my_game.h"
#include "graphics/graphics.h"
#include "host/host.h"
#include "runtime/std_main.h"
#include "tests/support/game_test.h"
#include "tests/support/picture_compare.h"
#include "tests/support/xvfb.h"

#include <GLFW/glfw3.h>

namespace {

using td_test::Image;

constexpr int kUpdateMs = 16;
constexpr int kKeyUp = 38, kKeyZ = 90;

// The GLFW host with the clock in the test's hands and the saved record in memory.
class ScriptedHost : public BBGlfwGame {
public:
    int clock = 1000;
    int Millisecs() override { return clock; }
    String LoadState() override { return String(); }
    int SaveState(String) override { return 0; }
};

ScriptedHost* host;
int updates = 0; // updates run since start-up

void Update(int n = 1) {
    for (int i = 0; i < n; ++i) {
        glfwPollEvents(); // the window's own events (its size after a change), as the loop takes them
        host->clock += kUpdateMs;
        host->UpdateGame();
        ++updates;
    }
}

// A key held for a few updates and released, as a player taps it.
void Tap(int key) {
    host->KeyEvent(1, key);
    Update(4);
    host->KeyEvent(2, key);
    Update(4);
}

// The last complete update's picture, drawn under the given kind of context.
Image Render(GlApi api) {
    if (host->ContextGlApi() != api) {
        host->RequestGlApi(api);
        host->SetDeviceWindow(bb_app_DeviceWidth(), bb_app_DeviceHeight(), bb_zamp_ZAMP_Fullscreen ? 1 : 6);
    }
    EXPECT_EQ(host->ContextGlApi(), api);
    host->RenderGame();
    int w = bb_graphics_device->Width(), h = bb_graphics_device->Height();
    Array<int> pixels(w * h);
    bb_graphics_device->ReadPixels(pixels, 0, 0, w, h, 0, w);
    return td_test::ImageFromArgb(&pixels[0], w, h);
}

class RendererFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (host) return;
        ASSERT_TRUE(glfwInit());
        setenv("ALSOFT_DRIVERS", "null", 1);
        host = new ScriptedHost;
        host->SetSwapInterval(0);
        const char* argv[] = {"tumbledrift"};
        bb_std_set_program(bbInit, bbMain);
        bb_std_main(1, argv);
        host->SetDeviceWindow(640, 480, 6);
        host->StartGame();
    }

    // The frame drawn by both back ends: the same picture, within the tolerance.
    void ExpectSamePicture(const char* name) {
        Image gl1 = Render(GlApi::kDesktop);
        Image again = Render(GlApi::kDesktop);
        ASSERT_EQ(gl1.CountDifferent(again), 0) << "drawing one display list twice gave two pictures";
        Image es2 = Render(GlApi::kEs2);
        td_test::KeepShot(gl1, "renderer-frames", std::string(name) + "-gl1");
        td_test::KeepShot(es2, "renderer-frames", std::string(name) + "-es2");
        td_test::RenderingDifference d = td_test::CompareRenderings(gl1, es2);
        EXPECT_EQ(d.faults, 0) << name << ": " << d.Describe();
        RecordProperty("difference", d.Describe());
    }
};

TEST_F(RendererFrames, LoadingScreen) {
    Update(20 - updates);
    ASSERT_GT(bb_zamp_ZAMP_Loader, 0) << "loading is already over";
    ExpectSamePicture("loading");
}

TEST_F(RendererFrames, Menu) {
    for (int i = 0; i < 100 && bb_zamp_ZAMP_Loader > 0; ++i)
        Update();
    ASSERT_EQ(bb_zamp_ZAMP_Loader, 0) << "loading did not finish";
    Update(90);
    ASSERT_EQ(bb_zamp_ZAMP_GameMode, 0);
    ExpectSamePicture("menu");
}

TEST_F(RendererFrames, LevelInPlay) {
    for (int i = 0; i < 100 && bb_zamp_ZAMP_Loader > 0; ++i)
        Update();
    Update(60);
    Tap(kKeyZ); // "Start Game": the difficulty page
    Update(60);
    Tap(kKeyUp); // "Easy"
    Tap(kKeyZ);
    Update(150); // the level slides in, the bird waits on its block
    ASSERT_EQ(bb_zamp_ZAMP_GameMode, 10) << "no run started";
    host->KeyEvent(1, kKeyZ); // a flap, held
    Update(8);
    ExpectSamePicture("level");
    host->KeyEvent(2, kKeyZ);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new td_test::XvfbEnvironment);
    return RUN_ALL_TESTS();
}
