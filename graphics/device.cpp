// gxtkGraphics: frame set-up, device state, batching and flushing, surfaces
// and pixel read-back. The primitives are in device_draw.cpp.
#include "graphics/device.h"

#include <cstdlib>
#include <cstring>

#include <GLFW/glfw3.h>

#include "graphics/backend.h"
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
    // The back end's programs are built and checked now, before any picture
    // goes up: asking whether they linked waits for everything sent to the
    // driver before it, which by the first frame includes the loading's first
    // uploads (a browser's GPU side took 0.1 to 0.35 s for them).
    Backend();
}

gxtkGraphics::~gxtkGraphics() {
    delete backend;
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

RenderBackend* gxtkGraphics::Backend() {
    if (backendSeq != glfwGraphicsSeq) {
        delete backend;
        backend = CreateRenderBackend(vertices);
        backendSeq = glfwGraphicsSeq;
    }
    return backend;
}

int gxtkGraphics::Width() {
    return width;
}

int gxtkGraphics::Height() {
    return height;
}

int gxtkGraphics::BeginRender() {
    ReadWindowSize();
    if (RenderBackend* b = Backend()) b->BeginFrame(width, height);
    vertexCount = 0; // whatever an earlier frame left is dropped
    return 1;
}

int gxtkGraphics::EndRender() {
    if (vertexCount) Flush();
    // Between frames texturing is off, as every frame starts.
    if (RenderBackend* b = Backend()) b->EndFrame();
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
    if (RenderBackend* b = Backend()) b->Clear(cr, cg, cb);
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
    if (RenderBackend* b = Backend()) b->SetBlend(blend);
    return 0;
}

int gxtkGraphics::SetScissor(int x, int y, int w, int h) {
    if (vertexCount) Flush();
    RenderBackend* b = Backend();
    if (!b) return 0;
    if (x == 0 && y == 0 && w == Width() && h == Height())
        b->DisableScissor();
    else
        b->EnableScissor(x, Height() - y - h, w, h); // OpenGL counts rows from the bottom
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
    if (RenderBackend* b = Backend()) {
        if (primSurf) primSurf->Bind();
        b->Draw(primSize, vertices, vertexCount, quadIndices, primSurf);
    }
    // Points, lines, triangles and quads go in one draw; larger polygons in one fan each.
    drawCalls += primSize <= 4 ? 1 : vertexCount / primSize;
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

    // One ARGB int per pixel; OpenGL's rows run bottom-up.
    uint32_t* block = static_cast<uint32_t*>(calloc(static_cast<size_t>(w) * h, 4));
    if (RenderBackend* b = Backend()) b->ReadPixels(x, height - y - h, w, h, block);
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
