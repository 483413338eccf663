// Surfaces on an OpenGL implementation without non-power-of-two textures.
// Mesa is told to hide GL_ARB_texture_non_power_of_two before the first
// context exists (so this program runs on its own), which makes it reject a
// 100 x 50 texture the way such implementations do.
#include <cstdlib>

#include <GL/gl.h>

#include "tests/graphics/graphics_window.h"
#include "tests/support/xvfb.h"

namespace td_graphics_test {
namespace {

class PowerOfTwoOnly : public GraphicsWindowTest {};

TEST_F(PowerOfTwoOnly, TextureIsRetriedAtPowerOfTwoSizes) {
    // Confirm the implementation really refuses the odd size.
    GLuint probe = 0;
    glGenTextures(1, &probe);
    glBindTexture(GL_TEXTURE_2D, probe);
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 100, 50, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ASSERT_NE(glGetError(), static_cast<GLenum>(GL_NO_ERROR))
        << "non-power-of-two textures are still accepted";
    glDeleteTextures(1, &probe);

    std::vector<uint8_t> px(100 * 50 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 255; // opaque red
        px[i + 3] = 255;
    }
    gxtkSurface* s = MakeSurface(100, 50, 4, px);
    EXPECT_NE(s->texture, 0u);
    EXPECT_FLOAT_EQ(s->uscale, 1.0f / 128);
    EXPECT_FLOAT_EQ(s->vscale, 1.0f / 64);

    // Drawn whole, only the image's 100 x 50 corner of the texture is sampled.
    BeginFrame();
    device->DrawSurface(s, 10, 10);
    EndFrame();
    EXPECT_EQ(BoundsOf(Rgb{255, 0, 0}), (Bounds{10, 10, 109, 59}));
    EXPECT_EQ(PixelAt(110, 30), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(50, 60), (Rgb{0, 0, 0}));
}

} // namespace
} // namespace td_graphics_test

int main(int argc, char** argv) {
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_texture_non_power_of_two", 1);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new td_test::XvfbEnvironment);
    return RUN_ALL_TESTS();
}
