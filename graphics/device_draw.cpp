// gxtkGraphics primitives: each writes its vertices straight into the batch.
#include "graphics/device.h"

#include <cmath>

// Each primitive asks Begin for room in the current batch, keyed on vertices per primitive and
// texture, then fills those vertices through Put, PutTextured or PutTexturedQuad, which apply the
// current transform and packed colour. Points and lines are untextured batches of size 1 and 2,
// and rectangles and surfaces are quads of size 4. Ovals and polygons use their vertex count as
// the size, so each one becomes its own fan. Drawing happens only when Begin or another device
// call flushes the batch.
int gxtkGraphics::DrawPoint(float x, float y) {
    Vertex* v = Begin(1, 1, nullptr);
    Put(v, x, y);
    // Pixel centres: a point at (10, 20) lands on the centre of that pixel.
    v->x += 0.5f;
    v->y += 0.5f;
    return 0;
}

int gxtkGraphics::DrawLine(float x1, float y1, float x2, float y2) {
    Vertex* v = Begin(2, 2, nullptr);
    Put(v, x1, y1);
    Put(v + 1, x2, y2);
    for (int i = 0; i < 2; ++i) {
        // The half-pixel shift comes after the transform, so it is in screen pixels whatever the
        // matrix.
        v[i].x += 0.5f;
        v[i].y += 0.5f;
    }
    return 0;
}

int gxtkGraphics::DrawRect(float x, float y, float w, float h) {
    // The corners go in this order because the quad index table draws them as triangles 0,1,2 and
    // 0,2,3.
    Vertex* v = Begin(4, 4, nullptr);
    Put(v, x, y);
    Put(v + 1, x + w, y);
    Put(v + 2, x + w, y + h);
    Put(v + 3, x, y + h);
    return 0;
}

int gxtkGraphics::DrawOval(float x, float y, float w, float h) {
    float xr = w / 2.0f;
    float yr = h / 2.0f;

    // Segments follow the on-screen size of the radii.
    int n;
    if (transformed) {
        float dx = std::sqrt((ix * xr) * (ix * xr) + (iy * xr) * (iy * xr));
        float dy = std::sqrt((jx * yr) * (jx * yr) + (jy * yr) * (jy * yr));
        // dx and dy are the on-screen lengths of the transformed radii: with scale 2 and xr = yr =
        // 10, n is 40.
        n = static_cast<int>(dx + dy);
    } else {
        n = static_cast<int>(std::fabs(xr) + std::fabs(yr));
    }
    // Fewer than 12 segments become 12; larger counts round down to a multiple of 4 (45 becomes
    // 44) and are capped at kMaxPolygonVertices.
    if (n < 12) {
        n = 12;
    } else {
        n &= ~3;
        if (n > kMaxPolygonVertices) n = kMaxPolygonVertices;
    }

    Vertex* v = Begin(n, n, nullptr);
    for (int i = 0; i < n; ++i) {
        // Because sin is subtracted with y pointing down, the vertices run counter-clockwise on
        // screen, starting at the right-hand end of the horizontal axis.
        float th = static_cast<float>(i) * 6.2831855f / static_cast<float>(n);
        Put(v + i, x + xr + std::cos(th) * xr, y + yr - std::sin(th) * yr);
    }
    return 0;
}

int gxtkGraphics::DrawPoly(Array<float> verts) {
    int n = verts.Length() / 2;
    // An empty array or an over-long one draws nothing, and an odd trailing float is ignored.
    if (n < 1 || n > kMaxPolygonVertices) return 0;
    Vertex* v = Begin(n, n, nullptr);
    for (int i = 0; i < n; ++i)
        Put(v + i, verts[i * 2], verts[i * 2 + 1]);
    return 0;
}

int gxtkGraphics::DrawPoly2(Array<float> verts, gxtkSurface* surface, int srcx, int srcy) {
    int n = verts.Length() / 4;
    if (n < 1 || n > kMaxPolygonVertices) return 0;
    float us = surface->uscale, vs = surface->vscale;
    Vertex* v = Begin(n, n, surface);
    for (int i = 0; i < n; ++i) {
        const float* p = &verts[i * 4];
        // Texel coordinates are relative to the frame at (srcx, srcy) and are scaled into texture
        // space by uscale and vscale.
        PutTextured(v + i, p[0], p[1], (p[2] + srcx) * us, (p[3] + srcy) * vs);
    }
    return 0;
}

int gxtkGraphics::DrawSurface(gxtkSurface* surface, float x, float y) {
    float w = static_cast<float>(surface->width);
    float h = static_cast<float>(surface->height);
    float u1 = w * surface->uscale, v1 = h * surface->vscale;
    PutTexturedQuad(Begin(4, 4, surface), x, y, x + w, y + h, 0, 0, u1, v1);
    return 0;
}

int gxtkGraphics::DrawSurface2(gxtkSurface* surface, float x, float y, int srcx, int srcy, int srcw,
                               int srch) {
    float us = surface->uscale, vs = surface->vscale;
    // For example, srcx 32, srcw 16 and uscale 1/64 give u0 0.5 and u1 0.75.
    float u0 = srcx * us, u1 = (srcx + srcw) * us;
    float v0 = srcy * vs, v1 = (srcy + srch) * vs;
    float w = static_cast<float>(srcw), h = static_cast<float>(srch);
    PutTexturedQuad(Begin(4, 4, surface), x, y, x + w, y + h, u0, v0, u1, v1);
    return 0;
}

void gxtkGraphics::PutTexturedQuad(Vertex* v, float x0, float y0, float x1, float y1, float u0, float v0,
                                   float u1, float v1) const {
    const uint32_t c = color;
    if (transformed) {
        // x * ix + y * jx + tx and x * iy + y * jy + ty, as Put forms them.
        const float mix = ix, miy = iy, mjx = jx, mjy = jy, mtx = tx, mty = ty;
        // Each product serves two corners, so eight multiplications replace sixteen.
        const float x0i = x0 * mix, x1i = x1 * mix, y0j = y0 * mjx, y1j = y1 * mjx;
        const float x0k = x0 * miy, x1k = x1 * miy, y0l = y0 * mjy, y1l = y1 * mjy;
        v[0] = {x0i + y0j + mtx, x0k + y0l + mty, u0, v0, c};
        v[1] = {x1i + y0j + mtx, x1k + y0l + mty, u1, v0, c};
        v[2] = {x1i + y1j + mtx, x1k + y1l + mty, u1, v1, c};
        v[3] = {x0i + y1j + mtx, x0k + y1l + mty, u0, v1, c};
    } else {
        v[0] = {x0, y0, u0, v0, c};
        v[1] = {x1, y0, u1, v0, c};
        v[2] = {x1, y1, u1, v1, c};
        v[3] = {x0, y1, u0, v1, c};
    }
}
