// RenderBackend: what the graphics device asks of OpenGL. The device keeps
// the batch, the colour, the transform and every flush rule (device.cpp);
// a back end only turns a finished batch and the few pieces of frame state
// into calls of its OpenGL. Two exist: fixed-function OpenGL 1.x with client
// arrays (desktop only, graphics/desktop/backend_gl1.cpp) and OpenGL ES 2.0
// / WebGL 1 with one shader pair (graphics/backend_es2.cpp).
//
// A back end belongs to one OpenGL context; the device makes a new one
// whenever the host has made a new context (a window re-created for full
// screen and back).
#pragma once

#include <cstdint>

#include "graphics/device.h"

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Frame set-up: viewport and projection for a width x height window with
    // y growing downwards, premultiplied alpha blending, no texture.
    virtual void BeginFrame(int width, int height) = 0;
    // Leaves OpenGL between frames as a frame starts (texturing off).
    virtual void EndFrame() = 0;
    // Clears the colour buffer to (r, g, b) / 255, opaque.
    virtual void Clear(float r, float g, float b) = 0;
    // 1: ONE, ONE (additive); anything else: ONE, ONE_MINUS_SRC_ALPHA.
    virtual void SetBlend(int blend) = 0;
    // Scissor off, or on with the rectangle in OpenGL's bottom-up window coordinates.
    virtual void DisableScissor() = 0;
    virtual void EnableScissor(int x, int y, int w, int h) = 0;
    // Draws count vertices (whole primitives of `size` vertices: 1 points,
    // 2 lines, 3 triangles, 4 quads through quadIndices, more: one convex
    // fan each), textured with surface when it is not null. The texture is
    // already bound (gxtkSurface::Bind) when surface is set.
    virtual void Draw(int size, const gxtkGraphics::Vertex* vertices, int count, const uint16_t* quadIndices,
                      gxtkSurface* surface) = 0;
    // Reads a w x h block at OpenGL window position (x, y) (bottom-up) into
    // w * h ARGB values, bottom row first.
    virtual void ReadPixels(int x, int y, int w, int h, uint32_t* argb) = 0;
};

// The back end for the host's current context (one file per platform). Null
// when there is no context yet.
RenderBackend* CreateRenderBackend(const gxtkGraphics::Vertex* vertices);
