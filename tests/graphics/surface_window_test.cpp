// Surfaces under a real context: lazy texture creation, and a texture
// rebuilt from the kept pixels after the host re-creates its window.
#include <GLFW/glfw3.h>

#include "tests/graphics/graphics_window.h"

namespace td_graphics_test {
namespace {

class SurfaceWindow : public BackendTest {};

TEST_P(SurfaceWindow, BindBeforeAnyWindowDoesNothing) {
    gxtkSurface* s = new gxtkSurface;
    s->SetData(nullptr, 2, 2, 4);
    int seq = glfwGraphicsSeq;
    glfwGraphicsSeq = 0; // as before the host has opened its window
    s->Bind();
    glfwGraphicsSeq = seq;
    EXPECT_EQ(s->texture, 0u);
    EXPECT_EQ(s->seq, -1);

    s->Bind();
    EXPECT_NE(s->texture, 0u);
    EXPECT_EQ(s->seq, glfwGraphicsSeq);
    EXPECT_FLOAT_EQ(s->uscale, 0.5f);
}

TEST_P(SurfaceWindow, AnySizeTextureOnThisImplementation) {
    gxtkSurface* s = device->CreateSurface(100, 50);
    EXPECT_NE(s->texture, 0u);
    EXPECT_FLOAT_EQ(s->uscale, 1.0f / 100);
    EXPECT_FLOAT_EQ(s->vscale, 1.0f / 50);
}

TEST_P(SurfaceWindow, LoadedSurfaceHasItsTextureAtOnce) {
    WritePng("rgb.png", 3, 2, 3, std::vector<uint8_t>(3 * 2 * 3, 200));
    gxtkSurface* s = device->LoadSurface(String((TempDir() + "/rgb.png").c_str()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->depth, 3);
    EXPECT_EQ(s->format, static_cast<GLenum>(GL_RGB));
    EXPECT_EQ(s->seq, glfwGraphicsSeq);
    EXPECT_NE(s->texture, 0u);
    EXPECT_EQ(device->LoadSurface(String((TempDir() + "/missing.png").c_str())), nullptr);
}

TEST_P(SurfaceWindow, SurvivesWindowRecreation) {
    gxtkSurface* s = MakeSurface(2, 1, 4, {255, 0, 0, 255, 0, 0, 255, 255});
    auto drawAndCheck = [&] {
        BeginFrame();
        device->SetMatrix(10, 0, 0, 10, 0, 0);
        device->DrawSurface(s, 1, 1);
        device->SetMatrix(1, 0, 0, 1, 0, 0);
        EndFrame();
        EXPECT_EQ(PixelAt(15, 15), (Rgb{255, 0, 0}));
        EXPECT_EQ(PixelAt(25, 15), (Rgb{0, 0, 255}));
    };
    drawAndCheck();
    int oldSeq = s->seq;
    EXPECT_EQ(oldSeq, glfwGraphicsSeq);

    host->SetDeviceWindow(640, 480, 6); // a new window with a new context
    EXPECT_EQ(glfwGraphicsSeq, oldSeq + 1);
    drawAndCheck(); // the texture is rebuilt from the kept pixels
    EXPECT_EQ(s->seq, glfwGraphicsSeq);
    ASSERT_NE(s->data, nullptr);
}

TEST_P(SurfaceWindow, DiscardDropsTextureAndPixels) {
    gxtkSurface* s = MakeSurface(2, 2, 4, std::vector<uint8_t>(16, 255));
    s->Bind();
    GLuint tex = s->texture;
    EXPECT_TRUE(Gl().IsTexture(tex));
    EXPECT_EQ(s->Discard(), 0);
    EXPECT_FALSE(Gl().IsTexture(tex));
    EXPECT_EQ(s->data, nullptr);
    EXPECT_EQ(s->seq, -1);
    // A later Bind makes an empty texture of the old size.
    s->Bind();
    EXPECT_EQ(s->seq, glfwGraphicsSeq);
    EXPECT_FLOAT_EQ(s->uscale, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Backends, SurfaceWindow, BothApis(), ApiCaseName);

} // namespace
} // namespace td_graphics_test
