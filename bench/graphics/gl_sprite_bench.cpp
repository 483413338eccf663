// The sprite benchmark scene drawn with bare OpenGL, the floor for the engine
// and SDL2: the program computes every rotated, tinted quad itself into one
// client-side vertex array and draws the frame with a single glDrawElements.
// Same window, framebuffer, picture, start values, step, blending and timing
// as graphics_sprite_bench; nothing of the engine is used.
//
// Usage: graphics_gl_sprite_bench N [picture.png] [--frames=WARMUP,MEASURED]
// Prints the same result line as graphics_sprite_bench.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <GLFW/glfw3.h>
#include <stb_image_write.h>

#include "bench/graphics/sprite_scene.h"

using namespace sprite_scene;

namespace {

struct Vertex {
    float x, y, u, v;
    uint32_t color; // red, green, blue, alpha bytes in memory
};

// Corners in the order top-left, top-right, bottom-right, bottom-left, rotated
// about the centre; a positive angle turns counter-clockwise on screen as in
// the engine (degrees times a single-precision pi/180, sine and cosine in double).
__attribute__((noinline)) void BuildQuads(const std::vector<Sprite>& sprites, Vertex* out) {
    constexpr float kD2R = 0.0174532924f;
    constexpr float h = kSpriteSize / 2.0f;
    static const float kCorner[4][4] = {{-h, -h, 0, 0}, {h, -h, 1, 0}, {h, h, 1, 1}, {-h, h, 0, 1}};
    for (const Sprite& s : sprites) {
        double a = static_cast<double>(s.angle) * static_cast<double>(kD2R);
        float c = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
        uint32_t color = 0xff000000u | static_cast<uint32_t>(s.b) << 16 | static_cast<uint32_t>(s.g) << 8 |
                         static_cast<uint32_t>(s.r);
        for (const float* k : kCorner) {
            out->x = s.x + k[0] * c + k[1] * sn;
            out->y = s.y - k[0] * sn + k[1] * c;
            out->u = k[2];
            out->v = k[3];
            out->color = color;
            ++out;
        }
    }
}

// One frame: clear, one draw of every quad (without presenting).
__attribute__((noinline)) void DrawSprites(const std::vector<Sprite>& sprites, std::vector<Vertex>& vertices,
                                           const std::vector<uint32_t>& indices) {
    glClearColor(kClearR / 255.0f, kClearG / 255.0f, kClearB / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    BuildQuads(sprites, vertices.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
}

void SavePicture(const char* path) {
    std::vector<uint8_t> rgba(kWidth * kHeight * 4), rgb(kWidth * kHeight * 3);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(y * kWidth + x) * 3 + c] = rgba[((kHeight - 1 - y) * kWidth + x) * 4 + c];
    stbi_write_png(path, kWidth, kHeight, 3, rgb.data(), kWidth * 3);
}

} // namespace

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    if (!glfwInit()) {
        std::fprintf(stderr, "GLFW could not start (is DISPLAY set?)\n");
        return 1;
    }
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(kWidth, kHeight, "Tumbledrift", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "could not open the benchmark window\n");
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);

    // The picture has alpha 0 or 255 only, so it is already premultiplied.
    std::vector<uint8_t> px = SpritePixels();
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSpriteSize, kSpriteSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 px.data());
    glEnable(GL_TEXTURE_2D);

    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    std::vector<Sprite> sprites = MakeSprites(options.n);
    std::vector<Vertex> vertices(sprites.size() * 4);
    std::vector<uint32_t> indices(sprites.size() * 6);
    for (size_t k = 0; k < sprites.size(); ++k) {
        const uint32_t q[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            indices[k * 6 + i] = static_cast<uint32_t>(k * 4) + q[i];
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &vertices[0].color);

    FrameClock clock(options);
    for (bool more = true; more;) {
        Step(sprites);
        DrawSprites(sprites, vertices, indices);
        glfwSwapBuffers(window);
        glFinish();
        more = clock.EndFrame(glfwGetTime());
        glfwPollEvents();
    }

    if (options.picture) {
        Step(sprites);
        DrawSprites(sprites, vertices, indices);
        SavePicture(options.picture);
    }

    clock.Print(options.n, " draw_calls_per_frame=1");
    glfwTerminate();
    return 0;
}
