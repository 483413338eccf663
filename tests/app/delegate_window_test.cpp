// The delegate's start and frames with the real devices: a GLFW window on a
// private Xvfb and OpenAL's null device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <GLFW/glfw3.h>

#include "app/app.h"
#include "audio/audio.h"
#include "graphics/graphics.h"
#include "tests/support/xvfb.h"

namespace {

// Checks from inside its callbacks that all three devices exist during OnCreate and that the
// render device is the graphics device while a frame is rendered.
class FrameApp : public c_App {
public:
    std::vector<std::string> log;
    bool deviceDuringCreate = false;
    bool renderDeviceDuringRender = false;

    FrameApp* m_new() {
        c_App::m_new();
        return this;
    }
    int p_OnCreate() override {
        log.push_back("create");
        deviceDuringCreate = bb_graphics_device && bb_audio_device && bb_input_device;
        return 0;
    }
    int p_OnRender() override {
        log.push_back("render");
        renderDeviceDuringRender = bb_graphics_renderDevice == bb_graphics_device;
        return 0;
    }
    int p_OnResume() override {
        log.push_back("resume");
        return 0;
    }
};

// Selects OpenAL's null driver before anything opens audio and starts GLFW once for the program;
// it is registered after the Xvfb environment, and GoogleTest sets environments up in registration
// order, so the display exists before glfwInit.
class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        ASSERT_TRUE(glfwInit());
    }
    void TearDown() override { glfwTerminate(); }
};

TEST(DelegateWithDevices, StartCreatesTheDevicesBeforeOnCreate) {
    // Every module is initialised before the app is made, and StartGame is what creates the
    // devices and then calls OnCreate.
    BBGlfwGame host;
    bb_graphics_init();
    bb_audio_init();
    bb_input_init();
    bb_app_init();
    FrameApp* app = (new FrameApp)->m_new();
    host.SetDeviceWindow(640, 480, 6);
    host.StartGame();

    c_GameDelegate* d = bb_app__delegate;
    ASSERT_NE(d->m__graphics, nullptr);
    ASSERT_NE(d->m__audio, nullptr);
    ASSERT_NE(d->m__input, nullptr);
    EXPECT_EQ(bb_graphics_device, d->m__graphics);
    EXPECT_EQ(bb_audio_device, d->m__audio);
    EXPECT_EQ(bb_input_device, d->m__input);
    EXPECT_TRUE(app->deviceDuringCreate);
    EXPECT_EQ(bb_app_DeviceWidth(), 640);
    EXPECT_EQ(bb_app_DeviceHeight(), 480);
    EXPECT_EQ(bb_app_DesktopMode()->p_Width(), 1280);
    EXPECT_GE(bb_app__displayModes.Length(), 1);

    host.RenderGame();
    EXPECT_TRUE(app->renderDeviceDuringRender);
    EXPECT_EQ(bb_graphics_renderDevice, nullptr); // the frame is closed again

    // Suspending adds nothing to the log, as FrameApp has no suspend callback; resuming adds
    // resume.
    host.SuspendGame();
    host.ResumeGame();
    EXPECT_EQ(app->log, (std::vector<std::string>{"create", "render", "resume"}));
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new td_test::XvfbEnvironment);
    ::testing::AddGlobalTestEnvironment(new Environment);
    return RUN_ALL_TESTS();
}
