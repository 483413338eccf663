// Shared set-up for the renderer's window tests: the real host opens its
// 640 x 480 window (with its OpenGL context, Mesa llvmpipe under the private
// Xvfb display), the drawing module gets a graphics device, and the
// framebuffer is read back directly with glReadPixels.
//
// Tests run on both back ends: BackendTest takes the kind of context as its
// parameter (cases named .../gl1 and .../es2) and gives the window that
// context before each test; the device follows the context by itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/graphics.h"
#include "host/host.h"
#include "tests/graphics/fixtures.h"

// Test output names the kind of context: "gl1" or "es2".
void PrintTo(GlApi api, std::ostream* os);

namespace td_graphics_test {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

// Inclusive bounds of a set of pixels; empty when nothing matched.
struct Bounds {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left; }
    bool operator==(const Bounds& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
std::ostream& operator<<(std::ostream& os, const Bounds& b);

// The colour of window pixel (x, y), top-left origin, from the back buffer.
Rgb PixelAt(int x, int y);
// Bounds of every window pixel of exactly this colour.
Bounds BoundsOf(Rgb colour);

// "gl1" (fixed-function) or "es2".
const char* ApiName(GlApi api);
// Both kinds of context, and the case names for them.
::testing::internal::ParamGenerator<GlApi> BothApis();
std::string ApiCaseName(const ::testing::TestParamInfo<GlApi>& info);

class GraphicsWindowTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static BBGlfwGame* host;
    static gxtkGraphics* device;
    // Gives the host's window a context of this kind, making a new window
    // when the current one has the other kind.
    static void UseApi(GlApi api);

protected:
    void SetUp() override;
    // Starts a frame the way the delegate does and clears to black.
    void BeginFrame();
    // Ends the frame the way the delegate does (without presenting).
    void EndFrame();
};

// A window test on the back end named by its parameter.
class BackendTest : public GraphicsWindowTest, public ::testing::WithParamInterface<GlApi> {
protected:
    void SetUp() override {
        GraphicsWindowTest::SetUp();
        UseApi(GetParam());
    }
};

} // namespace td_graphics_test
