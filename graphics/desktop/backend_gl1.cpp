// The fixed-function back end: OpenGL 1.x with client-side vertex arrays
// pointing straight into the device's vertex buffer, glOrtho for the
// projection, GL_MODULATE texturing (vertex colour times texel).
//
// Desktop only: browsers and ES 2.0 devices have none of this. Texturing
// stays enabled from one textured batch to the next: on the software
// rasterizer every switch on and off between two draws costs time.
#include "graphics/desktop/backend_gl1.h"

#include <GL/gl.h>

namespace {

class Gl1Backend final : public RenderBackend {
public:
    explicit Gl1Backend(const gxtkGraphics::Vertex* vertices) : vertices_(vertices) {}

    void BeginFrame(int width, int height) override {
        glViewport(0, 0, width, height);

        // One unit is one pixel, y grows downwards.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width, height, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();

        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        const GLsizei stride = sizeof(gxtkGraphics::Vertex);
        glVertexPointer(2, GL_FLOAT, stride, &vertices_[0].x);
        glTexCoordPointer(2, GL_FLOAT, stride, &vertices_[0].u);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, &vertices_[0].color);

        // Colours and texels are premultiplied.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_TEXTURE_2D);
        textureEnabled_ = false;
    }

    void EndFrame() override {
        if (textureEnabled_) {
            glDisable(GL_TEXTURE_2D);
            textureEnabled_ = false;
        }
    }

    void Clear(float r, float g, float b) override {
        glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void SetBlend(int blend) override {
        if (blend == 1)
            glBlendFunc(GL_ONE, GL_ONE);
        else
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    void DisableScissor() override { glDisable(GL_SCISSOR_TEST); }

    void EnableScissor(int x, int y, int w, int h) override {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
    }

    void Draw(int size, const gxtkGraphics::Vertex* vertices, int count, const uint16_t* quadIndices,
              gxtkSurface* surface) override {
        // The client arrays already point at the device's buffer.
        (void)vertices;
        if (surface && !textureEnabled_) {
            glEnable(GL_TEXTURE_2D);
            textureEnabled_ = true;
        } else if (!surface && textureEnabled_) {
            glDisable(GL_TEXTURE_2D);
            textureEnabled_ = false;
        }
        switch (size) {
        case 1:
            glDrawArrays(GL_POINTS, 0, count);
            break;
        case 2:
            glDrawArrays(GL_LINES, 0, count);
            break;
        case 3:
            glDrawArrays(GL_TRIANGLES, 0, count);
            break;
        case 4:
            glDrawElements(GL_TRIANGLES, count / 4 * 6, GL_UNSIGNED_SHORT, quadIndices);
            break;
        default:
            for (int first = 0; first < count; first += size)
                glDrawArrays(GL_TRIANGLE_FAN, first, size);
            break;
        }
    }

    void ReadPixels(int x, int y, int w, int h, uint32_t* argb) override {
        // BGRA bytes read as one ARGB int per pixel on a little-endian machine.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, argb);
    }

private:
    const gxtkGraphics::Vertex* vertices_;
    bool textureEnabled_ = false; // GL_TEXTURE_2D as last set
};

} // namespace

RenderBackend* CreateGl1Backend(const gxtkGraphics::Vertex* vertices) {
    return new Gl1Backend(vertices);
}
