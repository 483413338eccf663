// gxtkGraphics: frame set-up, device state, batching and flushing, surfaces
// and pixel read-back. The primitives are in device_draw.cpp.
#include "graphics/device.h"

#include <cstdlib>
#include <cstring>

#include <GLFW/glfw3.h>

#include "host/host.h"

gxtkGraphics::gxtkGraphics() {
    ReadWindowSize();
    for (int k = 0; k < kMaxQuads; ++k) {
        uint16_t* q = quadIndices + k * 6;
        uint16_t base = static_cast<uint16_t>(k * 4);
        q[0] = base;
        q[1] = base + 1;
        q[2] = base + 2;
        q[3] = base;
        q[4] = base + 2;
        q[5] = base + 3;
    }
}

gxtkGraphics::~gxtkGraphics() {
    delete[] vertices;
    delete[] quadIndices;
}

void gxtkGraphics::mark() {
    gc_mark_q(primSurf);
}

void gxtkGraphics::ReadWindowSize() {
    GLFWwindow* window = BBGlfwGame::_glfwGame ? BBGlfwGame::_glfwGame->Window() : nullptr;
    if (window) glfwGetFramebufferSize(window, &width, &height);
}

int gxtkGraphics::Width() {
    return width;
}

int gxtkGraphics::Height() {
    return height;
}

int gxtkGraphics::BeginRender() {
    ReadWindowSize();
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
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &vertices[0].color);

    // Colours and texels are premultiplied.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    textureEnabled = false;

    vertexCount = 0; // whatever an earlier frame left is dropped
    return 1;
}

int gxtkGraphics::EndRender() {
    if (vertexCount) Flush();
    // Between frames texturing is off, as every frame starts.
    if (textureEnabled) {
        glDisable(GL_TEXTURE_2D);
        textureEnabled = false;
    }
    return 0;
}

int gxtkGraphics::DiscardGraphics() {
    return 0;
}

// ---- device state ------------------------------------------------------

namespace {

uint32_t PackColor(float r, float g, float b, float alpha) {
    // Truncation towards zero; out-of-range values wrap within their byte.
    uint32_t a8 = static_cast<uint32_t>(static_cast<int>(alpha * 255)) & 0xff;
    uint32_t b8 = static_cast<uint32_t>(static_cast<int>(b * alpha)) & 0xff;
    uint32_t g8 = static_cast<uint32_t>(static_cast<int>(g * alpha)) & 0xff;
    uint32_t r8 = static_cast<uint32_t>(static_cast<int>(r * alpha)) & 0xff;
    return a8 << 24 | b8 << 16 | g8 << 8 | r8;
}

} // namespace

int gxtkGraphics::Cls(float cr, float cg, float cb) {
    vertexCount = 0; // queued primitives are discarded, not drawn
    glClearColor(cr / 255.0f, cg / 255.0f, cb / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return 0;
}

int gxtkGraphics::SetAlpha(float a) {
    alpha = a;
    color = PackColor(r, g, b, alpha);
    return 0;
}

int gxtkGraphics::SetColor(float cr, float cg, float cb) {
    r = cr;
    g = cg;
    b = cb;
    color = PackColor(r, g, b, alpha);
    return 0;
}

int gxtkGraphics::SetBlend(int blend) {
    if (vertexCount) Flush();
    if (blend == 1)
        glBlendFunc(GL_ONE, GL_ONE);
    else
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return 0;
}

int gxtkGraphics::SetScissor(int x, int y, int w, int h) {
    if (vertexCount) Flush();
    if (x == 0 && y == 0 && w == Width() && h == Height()) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        // OpenGL counts rows from the bottom of the window.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, Height() - y - h, w, h);
    }
    return 0;
}

int gxtkGraphics::SetMatrix(float mix, float miy, float mjx, float mjy, float mtx, float mty) {
    ix = mix;
    iy = miy;
    jx = mjx;
    jy = mjy;
    tx = mtx;
    ty = mty;
    transformed = ix != 1 || iy != 0 || jx != 0 || jy != 1 || tx != 0 || ty != 0;
    return 0;
}

// ---- batching ----------------------------------------------------------

// Begin's other half: the primitive does not join the current batch.
gxtkGraphics::Vertex* gxtkGraphics::BeginBatch(int size, int count, gxtkSurface* surface) {
    if (vertexCount) Flush();
    primSize = size;
    gc_assign(primSurf, surface);
    vertexCount = count;
    return vertices;
}

void gxtkGraphics::Flush() {
    if (!vertexCount) return;
    // Texturing is switched only when a batch differs from the one before.
    if (primSurf) {
        if (!textureEnabled) {
            glEnable(GL_TEXTURE_2D);
            textureEnabled = true;
        }
        primSurf->Bind();
    } else if (textureEnabled) {
        glDisable(GL_TEXTURE_2D);
        textureEnabled = false;
    }
    switch (primSize) {
    case 1:
        glDrawArrays(GL_POINTS, 0, vertexCount);
        ++drawCalls;
        break;
    case 2:
        glDrawArrays(GL_LINES, 0, vertexCount);
        ++drawCalls;
        break;
    case 3:
        glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        ++drawCalls;
        break;
    case 4:
        glDrawElements(GL_TRIANGLES, vertexCount / 4 * 6, GL_UNSIGNED_SHORT, quadIndices);
        ++drawCalls;
        break;
    default:
        // Larger convex polygons: one fan each.
        for (int first = 0; first < vertexCount; first += primSize) {
            glDrawArrays(GL_TRIANGLE_FAN, first, primSize);
            ++drawCalls;
        }
        break;
    }
    vertexCount = 0;
}

// ---- surfaces ----------------------------------------------------------

gxtkSurface* gxtkGraphics::LoadSurface(String path) {
    gxtkSurface* surface = new gxtkSurface;
    if (!LoadSurface__UNSAFE__(surface, path)) return nullptr; // the collector takes the half-made surface
    surface->Bind();
    return surface;
}

gxtkSurface* gxtkGraphics::CreateSurface(int w, int h) {
    gxtkSurface* surface = new gxtkSurface;
    surface->SetData(nullptr, w, h, 4);
    surface->Bind();
    return surface;
}

bool gxtkGraphics::LoadSurface__UNSAFE__(gxtkSurface* surface, String path) {
    if (!BBGame::_game) return false;
    int w = 0, h = 0, depth = 0;
    unsigned char* data = BBGame::_game->LoadImageData(path, &w, &h, &depth);
    if (!data) return false;
    surface->SetData(data, w, h, depth);
    return true;
}

// ---- pixel transfer ----------------------------------------------------

namespace {

// Rows of w values starting at offset + r * pitch, r < h, must lie in the array:
// the copies below would otherwise run outside it.
void CheckPixelRange(int length, int w, int h, int offset, int pitch) {
    if (w <= 0 || h <= 0) return;
    long long first = offset;
    long long last = offset + static_cast<long long>(h - 1) * pitch;
    if (first < 0 || last < 0 || first + w > length || last + w > length) bbError("Array index out of range");
}

} // namespace

int gxtkGraphics::ReadPixels(Array<int> pixels, int x, int y, int w, int h, int offset, int pitch) {
    if (vertexCount) Flush();
    if (w <= 0 || h <= 0) return 0;
    CheckPixelRange(pixels.Length(), w, h, offset, pitch);

    // BGRA bytes read as one ARGB int per pixel; OpenGL's rows run bottom-up.
    uint32_t* block = static_cast<uint32_t*>(malloc(static_cast<size_t>(w) * h * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, height - y - h, w, h, GL_BGRA, GL_UNSIGNED_BYTE, block);
    for (int r = 0; r < h; ++r)
        memcpy(&pixels[offset + r * pitch], block + static_cast<size_t>(h - 1 - r) * w,
               static_cast<size_t>(w) * 4);
    free(block);
    return 0;
}

int gxtkGraphics::WritePixels2(gxtkSurface* surface, Array<int> pixels, int x, int y, int w, int h,
                               int offset, int pitch) {
    if (surface->format != GL_RGBA) return 0;
    if (w <= 0 || h <= 0) return 0;
    CheckPixelRange(pixels.Length(), w, h, offset, pitch);
    surface->SetSubData(x, y, w, h, reinterpret_cast<const unsigned int*>(&pixels[offset]), pitch);
    return 0;
}
