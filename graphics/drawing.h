// The drawing API: the drawing state (colour, alpha, blend, scissor, the
// current matrix and its stack) and the functions the game draws with. The
// matrix is composed here and sent to the device lazily, only when something
// is drawn after it changed.
#pragma once

#include "graphics/device.h"
#include "graphics/image.h"
#include "runtime/runtime.h"

class c_GraphicsContext : public Object {
public:
    // Fonts (see bb_graphics_SetFont).
    c_Image* m_defaultFont = nullptr;
    c_Image* m_font = nullptr;
    int m_firstChar = 0;
    // Floats of the matrix stack in use.
    int m_matrixSp = 0;
    // The current matrix: (x, y) -> (x*ix + y*jx + tx, x*iy + y*jy + ty).
    float m_ix = 1, m_iy = 0, m_jx = 0, m_jy = 1, m_tx = 0, m_ty = 0;
    // The device has not been given the current matrix yet.
    bool m_matDirty = false;
    // The last values set.
    float m_color_r = 0, m_color_g = 0, m_color_b = 0;
    float m_alpha = 0;
    int m_blend = 0;
    float m_scissor_x = 0, m_scissor_y = 0, m_scissor_width = 0, m_scissor_height = 0;
    // Saved matrices, six floats each; grows by doubling.
    Array<float> m_matrixStack;

    c_GraphicsContext* m_new();
    void mark() override;
    // Sends the matrix to the render device if it changed since last sent.
    int p_Validate();
};

// Module globals.
// The graphics device, set by the delegate's start; images load through it.
extern gxtkGraphics* bb_graphics_device;
// The device while a frame is drawn (between BeginRender and EndRender), else null.
extern gxtkGraphics* bb_graphics_renderDevice;
// The drawing state, created by bb_graphics_init.
extern c_GraphicsContext* bb_graphics_context;

// Creates the drawing context and registers the module's roots.
void bb_graphics_init();

int bb_graphics_SetGraphicsDevice(gxtkGraphics* device);
// Starts a frame: white, opaque, alpha-blended, unclipped, untransformed.
int bb_graphics_BeginRender();
int bb_graphics_EndRender();

int bb_graphics_SetColor(float r, float g, float b);
int bb_graphics_SetAlpha(float alpha);
int bb_graphics_SetBlend(int blend);
int bb_graphics_SetScissor(float x, float y, float w, float h);

int bb_graphics_SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty);
int bb_graphics_SetMatrix2(Array<float> m);
Array<float> bb_graphics_GetMatrix();
int bb_graphics_GetMatrix2(Array<float> m);
int bb_graphics_Transform(float ix, float iy, float jx, float jy, float tx, float ty);
int bb_graphics_Transform2(Array<float> m);
int bb_graphics_Translate(float x, float y);
int bb_graphics_Scale(float x, float y);
int bb_graphics_Rotate(float degrees);
int bb_graphics_PushMatrix();
int bb_graphics_PopMatrix();

int bb_graphics_DrawRect(float x, float y, float w, float h);
int bb_graphics_DrawLine(float x1, float y1, float x2, float y2);
int bb_graphics_DrawOval(float x, float y, float w, float h);
int bb_graphics_DrawPoly(Array<float> verts);
int bb_graphics_DrawPoly2(Array<float> verts, c_Image* image, int frame);
// One frame with its handle at (x, y).
int bb_graphics_DrawImage(c_Image* image, float x, float y, int frame);
// One frame rotated (degrees) and scaled about its handle, the handle at (x, y).
int bb_graphics_DrawImage2(c_Image* image, float x, float y, float rotation, float scaleX, float scaleY,
                           int frame);
