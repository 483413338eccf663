/*
 * Implements the window-test helpers: one static host and graphics device made once per process,
 * framebuffer readback through Gl() in a top-left coordinate system, and the frame wrappers tests
 * call around their drawing. SetUpTestSuite must run before any other helper, since UseApi, SetUp
 * and the readback functions all use its static host and device. UseApi re-creates the window only
 * when the context kind must change. Readback goes after EndFrame, which does not present, so the
 * drawn pixels are still in the buffer being read.
 */
#include "tests/graphics/graphics_window.h"

#include <algorithm>
#include <ostream>

#include <GLFW/glfw3.h>

void PrintTo(GlApi api, std::ostream* os) {
    *os << td_graphics_test::ApiName(api);
}

namespace td_graphics_test {

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    if (b.empty()) return os << "(nothing)";
    return os << "(" << b.left << ", " << b.top << ") to (" << b.right << ", " << b.bottom << ")";
}

const char* ApiName(GlApi api) {
    return api == GlApi::kEs2 ? "es2" : "gl1";
}

::testing::internal::ParamGenerator<GlApi> BothApis() {
    return ::testing::Values(GlApi::kDesktop, GlApi::kEs2);
}

std::string ApiCaseName(const ::testing::TestParamInfo<GlApi>& info) {
    return ApiName(info.param);
}

Rgb PixelAt(int x, int y) {
    unsigned char p[4] = {};
    int height = GraphicsWindowTest::device->Height();
    Gl().PixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL rows count from the bottom, so window row y is GL row height - 1 - y; in the 480-high
    // window, y = 0 reads GL row 479.
    Gl().ReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Rgb{p[0], p[1], p[2]};
}

Bounds BoundsOf(Rgb colour) {
    int w = GraphicsWindowTest::device->Width();
    int h = GraphicsWindowTest::device->Height();
    std::vector<unsigned char> frame(static_cast<size_t>(w) * h * 4);
    // With a pack alignment of 1, each row in frame is exactly w * 4 bytes, which the index
    // arithmetic below relies on.
    Gl().PixelStorei(GL_PACK_ALIGNMENT, 1);
    Gl().ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    Bounds b;
    bool any = false;
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &frame[(static_cast<size_t>(row) * w + x) * 4];
            if (p[0] != colour.r || p[1] != colour.g || p[2] != colour.b) continue;
            // Turns the GL row back into a top-left y so the bounds compare with PixelAt
            // coordinates.
            int y = h - 1 - row;
            // The first match seeds all four edges; with no match b keeps its default right = -1 <
            // left = 0 and so reports empty.
            if (!any) {
                b = Bounds{x, y, x, y};
                any = true;
            }
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
        }
    }
    return b;
}

BBGlfwGame* GraphicsWindowTest::host = nullptr;
gxtkGraphics* GraphicsWindowTest::device = nullptr;

void GraphicsWindowTest::SetUpTestSuite() {
    // The statics outlive each suite, so later suites reuse the first window instead of starting
    // GLFW again.
    if (host) return; // one host and window for the whole program
    ASSERT_TRUE(glfwInit()) << "GLFW could not start on the test display";
    host = new BBGlfwGame;
    host->SetSwapInterval(0);
    host->SetDeviceWindow(640, 480, 6);
    bb_graphics_init();
    device = new gxtkGraphics;
    bb_graphics_SetGraphicsDevice(device);
}

void GraphicsWindowTest::UseApi(GlApi api) {
    ASSERT_NE(host, nullptr);
    // Only a context of the other kind re-creates the window; the request is applied by the
    // following SetDeviceWindow.
    if (host->ContextGlApi() != api) {
        host->RequestGlApi(api);
        host->SetDeviceWindow(640, 480, 6);
    }
    // Checked afterwards because the display may not provide the requested kind of context.
    ASSERT_EQ(host->ContextGlApi(), api) << "no " << ApiName(api) << " context on this display";
}

void GraphicsWindowTest::SetUp() {
    ASSERT_NE(device, nullptr);
    // drawCalls starts from zero in every test so a test can count only its own draws.
    device->drawCalls = 0;
}

void GraphicsWindowTest::BeginFrame() {
    // The device must accept the frame (return 1) before the drawing module begins its own render
    // state.
    ASSERT_EQ(device->BeginRender(), 1);
    bb_graphics_BeginRender();
    device->Cls(0, 0, 0);
}

void GraphicsWindowTest::EndFrame() {
    bb_graphics_EndRender();
    device->EndRender();
}

} // namespace td_graphics_test
