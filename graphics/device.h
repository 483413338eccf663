// gxtkGraphics: the one graphics device, a batching 2D renderer. It draws
// through one of two back ends (graphics/backend.h), picked for the kind of
// OpenGL context the host made: fixed-function OpenGL 1.x with client-side
// vertex arrays, or OpenGL ES 2.0 / WebGL 1 with a shader pair. The batching
// below is the same for both.
//
// Colour, alpha and the 2D transform are baked into each queued vertex, so
// changing them never breaks a batch. Consecutive primitives of the same size
// and texture share one draw call (quads through a fixed index table); only a
// change of primitive size or texture, a full buffer, SetBlend, SetScissor,
// ReadPixels and EndRender flush. Cls drops what is queued.
//
// A batch holds up to 65536 vertices (16384 quads, the reach of 16-bit
// indices), and texturing stays enabled from one textured batch to the next:
// on the software rasterizer every extra draw call, and every texture switch
// on and off between two draws, costs the main thread time that the frame
// waits for (see bench/graphics/run_compare.sh). Texturing is off again at
// the end of every frame.
#pragma once

#include <cstdint>

#include "graphics/surface.h"
#include "runtime/runtime.h"

class RenderBackend;

class gxtkGraphics : public Object {
public:
    // Five 32-bit words; the colour bytes are red, green, blue, alpha in memory.
    struct Vertex {
        float x, y;
        float u, v;
        uint32_t color;
    };
    // Batch capacity.
    static constexpr int kMaxVertices = 65536;
    static constexpr int kMaxQuads = kMaxVertices / 4;
    // The most vertices of one polygon (DrawPoly, DrawPoly2) or oval.
    static constexpr int kMaxPolygonVertices = 1024;

    // The window's client size, read at construction and at every BeginRender.
    int width = 0;
    int height = 0;

    // The packed vertex colour: alpha on top, then blue, green, red, each
    // colour byte already multiplied by alpha.
    uint32_t color = 0xffffffff;
    float r = 255, g = 255, b = 255;
    float alpha = 1;

    // Current transform: (x, y) -> (x*ix + y*jx + tx, x*iy + y*jy + ty).
    float ix = 1, iy = 0, jx = 0, jy = 1, tx = 0, ty = 0;
    bool transformed = false; // false exactly for the identity

    // The batch's vertices and the quad index table, allocated once with the device.
    Vertex* const vertices = new Vertex[kMaxVertices];
    uint16_t* const quadIndices = new uint16_t[kMaxQuads * 6];

    // The current batch: vertices per primitive, vertices queued, texture.
    int primSize = 0;
    int vertexCount = 0;
    gxtkSurface* primSurf = nullptr;

    // The back end for the host's current context, made on first use under
    // every new context; null while there is no window.
    RenderBackend* backend = nullptr;
    int backendSeq = -1;

    // OpenGL draw calls issued since construction (observed by tests).
    int drawCalls = 0;

    gxtkGraphics();
    ~gxtkGraphics() override;
    void mark() override;

    virtual int Width();
    virtual int Height();
    virtual int BeginRender();
    virtual int EndRender();
    virtual int DiscardGraphics();
    virtual gxtkSurface* LoadSurface(String path);
    virtual gxtkSurface* CreateSurface(int width, int height);
    virtual bool LoadSurface__UNSAFE__(gxtkSurface* surface, String path);
    virtual int Cls(float r, float g, float b);
    virtual int SetAlpha(float alpha);
    virtual int SetColor(float r, float g, float b);
    virtual int SetBlend(int blend);
    virtual int SetScissor(int x, int y, int w, int h);
    virtual int SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty);
    virtual int DrawPoint(float x, float y);
    virtual int DrawRect(float x, float y, float w, float h);
    virtual int DrawLine(float x1, float y1, float x2, float y2);
    virtual int DrawOval(float x, float y, float w, float h);
    virtual int DrawPoly(Array<float> verts);
    virtual int DrawPoly2(Array<float> verts, gxtkSurface* surface, int srcx, int srcy);
    virtual int DrawSurface(gxtkSurface* surface, float x, float y);
    virtual int DrawSurface2(gxtkSurface* surface, float x, float y, int srcx, int srcy, int srcw, int srch);
    virtual int ReadPixels(Array<int> pixels, int x, int y, int w, int h, int offset, int pitch);
    virtual int WritePixels2(gxtkSurface* surface, Array<int> pixels, int x, int y, int w, int h, int offset,
                             int pitch);

private:
    // Room for `count` vertices of a primitive of `size` vertices with texture
    // `surface`, appended to the batch when it matches, else in a new batch.
    Vertex* Begin(int size, int count, gxtkSurface* surface) {
        if (size == primSize && surface == primSurf && vertexCount + count <= kMaxVertices) {
            Vertex* v = vertices + vertexCount;
            vertexCount += count;
            return v;
        }
        return BeginBatch(size, count, surface);
    }
    Vertex* BeginBatch(int size, int count, gxtkSurface* surface);
    void Flush();
    // A vertex at (x, y) through the current transform, in the current colour.
    void Put(Vertex* v, float x, float y) const {
        if (transformed) {
            v->x = x * ix + y * jx + tx;
            v->y = x * iy + y * jy + ty;
        } else {
            v->x = x;
            v->y = y;
        }
        v->color = color;
    }
    void PutTextured(Vertex* v, float x, float y, float u, float tv) const {
        Put(v, x, y);
        v->u = u;
        v->v = tv;
    }
    // A textured quad with corners (x0, y0), (x1, y0), (x1, y1), (x0, y1) in
    // this order: the same products and sums as four PutTextured calls, each
    // product formed once and the transform read once (the stores into the
    // vertices would otherwise make the compiler read it again for every one).
    void PutTexturedQuad(Vertex* v, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                         float v1) const;
    void ReadWindowSize();
    // The back end for the current context (null without a window).
    RenderBackend* Backend();
};

static_assert(sizeof(gxtkGraphics::Vertex) == 20, "a vertex is five 32-bit words");
