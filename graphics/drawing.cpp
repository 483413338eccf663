// The drawing API: module globals, the drawing context, frame start and end,
// state changes, the matrix and its stack, and the primitives.
#include "graphics/drawing.h"

#include <cmath>

#include "graphics/angle.h"
#include "host/host.h"
#include "util/math.h"

// ---- module globals ----------------------------------------------------

// The device and, while a frame is drawn, the render device (set by the delegate).
gxtkGraphics* bb_graphics_device;
gxtkGraphics* bb_graphics_renderDevice;
// The one drawing context.
c_GraphicsContext* bb_graphics_context;

namespace {

void MarkGraphicsRoots() {
    gc_mark_q(bb_graphics_device);
    gc_mark_q(bb_graphics_renderDevice);
    gc_mark_q(bb_graphics_context);
}

// Drawing and state calls are only valid inside a frame; outside one the
// render device is null and the call would crash.
gxtkGraphics* RenderDevice() {
    if (!bb_graphics_renderDevice) bbError("Drawing outside of a frame");
    return bb_graphics_renderDevice;
}

// The matrix functions read six elements.
void CheckMatrixArray(const Array<float>& m) {
    if (m.Length() < 6) bbError("Array index out of range");
}

c_Frame* FrameOf(c_Image* image, int frame) {
    if (frame < 0 || frame >= image->m_frames.Length()) bbError("Image frame out of range");
    return image->m_frames[frame];
}

} // namespace

void bb_graphics_init() {
    static bool rootsRegistered = false;
    if (!rootsRegistered) {
        gc_register_roots(MarkGraphicsRoots);
        rootsRegistered = true;
    }
    gc_assign(bb_graphics_device, nullptr);
    gc_assign(bb_graphics_renderDevice, nullptr);
    gc_assign(bb_graphics_context, (new c_GraphicsContext)->m_new());
}

// ---- c_GraphicsContext -------------------------------------------------

c_GraphicsContext* c_GraphicsContext::m_new() {
    Object::m_new();
    gc_assign(m_matrixStack, Array<float>(192)); // room for 32 saved matrices
    return this;
}

void c_GraphicsContext::mark() {
    gc_mark_q(m_defaultFont);
    gc_mark_q(m_font);
    gc_mark_q(m_matrixStack);
}

int c_GraphicsContext::p_Validate() {
    if (m_matDirty) {
        RenderDevice()->SetMatrix(m_ix, m_iy, m_jx, m_jy, m_tx, m_ty);
        m_matDirty = false;
    }
    return 0;
}

// ---- frames --------------------------------------------------------------

int bb_graphics_SetGraphicsDevice(gxtkGraphics* device) {
    gc_assign(bb_graphics_device, device);
    return 0;
}

int bb_graphics_BeginRender() {
    gc_assign(bb_graphics_renderDevice, bb_graphics_device);
    c_GraphicsContext* ctx = bb_graphics_context;
    ctx->m_matrixSp = 0;
    bb_graphics_SetMatrix(1, 0, 0, 1, 0, 0);
    bb_graphics_SetColor(255, 255, 255);
    bb_graphics_SetAlpha(1);
    bb_graphics_SetBlend(0);
    // The application's device size, which the delegate re-read from the
    // host just before this frame; a full-window rectangle means no scissor.
    int w = BBGame::_game ? BBGame::_game->GetDeviceWidth() : 0;
    int h = BBGame::_game ? BBGame::_game->GetDeviceHeight() : 0;
    bb_graphics_SetScissor(0, 0, static_cast<float>(w), static_cast<float>(h));
    return 0;
}

int bb_graphics_EndRender() {
    gc_assign(bb_graphics_renderDevice, nullptr);
    return 0;
}

// ---- state -------------------------------------------------------------

int bb_graphics_SetColor(float r, float g, float b) {
    c_GraphicsContext* ctx = bb_graphics_context;
    ctx->m_color_r = r;
    ctx->m_color_g = g;
    ctx->m_color_b = b;
    RenderDevice()->SetColor(r, g, b);
    return 0;
}

int bb_graphics_SetAlpha(float alpha) {
    bb_graphics_context->m_alpha = alpha;
    RenderDevice()->SetAlpha(alpha);
    return 0;
}

int bb_graphics_SetBlend(int blend) {
    bb_graphics_context->m_blend = blend;
    RenderDevice()->SetBlend(blend);
    return 0;
}

int bb_graphics_SetScissor(float x, float y, float w, float h) {
    c_GraphicsContext* ctx = bb_graphics_context;
    ctx->m_scissor_x = x;
    ctx->m_scissor_y = y;
    ctx->m_scissor_width = w;
    ctx->m_scissor_height = h;
    RenderDevice()->SetScissor(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                               static_cast<int>(h));
    return 0;
}

// ---- the matrix ----------------------------------------------------------

int bb_graphics_SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) {
    c_GraphicsContext* ctx = bb_graphics_context;
    ctx->m_ix = ix;
    ctx->m_iy = iy;
    ctx->m_jx = jx;
    ctx->m_jy = jy;
    ctx->m_tx = tx;
    ctx->m_ty = ty;
    ctx->m_matDirty = true;
    return 0;
}

int bb_graphics_SetMatrix2(Array<float> m) {
    CheckMatrixArray(m);
    return bb_graphics_SetMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
}

Array<float> bb_graphics_GetMatrix() {
    Array<float> m(6);
    bb_graphics_GetMatrix2(m);
    return m;
}

int bb_graphics_GetMatrix2(Array<float> m) {
    CheckMatrixArray(m);
    c_GraphicsContext* ctx = bb_graphics_context;
    m[0] = ctx->m_ix;
    m[1] = ctx->m_iy;
    m[2] = ctx->m_jx;
    m[3] = ctx->m_jy;
    m[4] = ctx->m_tx;
    m[5] = ctx->m_ty;
    return 0;
}

// The given transform acts on a point first, the current matrix after it.
int bb_graphics_Transform(float ix, float iy, float jx, float jy, float tx, float ty) {
    c_GraphicsContext* ctx = bb_graphics_context;
    float cix = ctx->m_ix, ciy = ctx->m_iy, cjx = ctx->m_jx, cjy = ctx->m_jy;
    ctx->m_ix = ix * cix + iy * cjx;
    ctx->m_iy = ix * ciy + iy * cjy;
    ctx->m_jx = jx * cix + jy * cjx;
    ctx->m_jy = jx * ciy + jy * cjy;
    ctx->m_tx = tx * cix + ty * cjx + ctx->m_tx;
    ctx->m_ty = tx * ciy + ty * cjy + ctx->m_ty;
    ctx->m_matDirty = true;
    return 0;
}

int bb_graphics_Transform2(Array<float> m) {
    CheckMatrixArray(m);
    return bb_graphics_Transform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

int bb_graphics_Translate(float x, float y) {
    return bb_graphics_Transform(1, 0, 0, 1, x, y);
}

int bb_graphics_Scale(float x, float y) {
    return bb_graphics_Transform(x, 0, 0, y, 0, 0);
}

// y points down, so a positive angle turns geometry counter-clockwise on screen.
int bb_graphics_Rotate(float degrees) {
    // The angle times D2R in double precision, its double cosine and sine rounded to float.
    float c, s;
    CosSinDegrees(degrees, &c, &s);
    return bb_graphics_Transform(c, -s, s, c, 0, 0);
}

int bb_graphics_PushMatrix() {
    c_GraphicsContext* ctx = bb_graphics_context;
    int sp = ctx->m_matrixSp;
    if (sp == ctx->m_matrixStack.Length()) gc_assign(ctx->m_matrixStack, ctx->m_matrixStack.Resize(sp * 2));
    float* p = &ctx->m_matrixStack[sp];
    p[0] = ctx->m_ix;
    p[1] = ctx->m_iy;
    p[2] = ctx->m_jx;
    p[3] = ctx->m_jy;
    p[4] = ctx->m_tx;
    p[5] = ctx->m_ty;
    ctx->m_matrixSp = sp + 6;
    return 0;
}

int bb_graphics_PopMatrix() {
    c_GraphicsContext* ctx = bb_graphics_context;
    if (ctx->m_matrixSp < 6) bbError("Matrix stack underflow");
    ctx->m_matrixSp -= 6;
    const float* p = &ctx->m_matrixStack[ctx->m_matrixSp];
    return bb_graphics_SetMatrix(p[0], p[1], p[2], p[3], p[4], p[5]);
}

// ---- primitives --------------------------------------------------------

int bb_graphics_DrawRect(float x, float y, float w, float h) {
    bb_graphics_context->p_Validate();
    RenderDevice()->DrawRect(x, y, w, h);
    return 0;
}

int bb_graphics_DrawLine(float x1, float y1, float x2, float y2) {
    bb_graphics_context->p_Validate();
    RenderDevice()->DrawLine(x1, y1, x2, y2);
    return 0;
}

int bb_graphics_DrawOval(float x, float y, float w, float h) {
    bb_graphics_context->p_Validate();
    RenderDevice()->DrawOval(x, y, w, h);
    return 0;
}

int bb_graphics_DrawPoly(Array<float> verts) {
    bb_graphics_context->p_Validate();
    RenderDevice()->DrawPoly(verts);
    return 0;
}

int bb_graphics_DrawPoly2(Array<float> verts, c_Image* image, int frame) {
    c_Frame* f = FrameOf(image, frame);
    bb_graphics_context->p_Validate();
    RenderDevice()->DrawPoly2(verts, image->m_surface, f->m_x, f->m_y);
    return 0;
}

namespace {

// The frame with its top-left corner at (left, top); a full-frame image
// draws its whole surface.
void DrawFrame(c_Image* image, c_Frame* f, float left, float top) {
    if (image->m_flags & c_Image::kFullFrame)
        RenderDevice()->DrawSurface(image->m_surface, left, top);
    else
        RenderDevice()->DrawSurface2(image->m_surface, left, top, f->m_x, f->m_y, image->m_width,
                                     image->m_height);
}

} // namespace

int bb_graphics_DrawImage(c_Image* image, float x, float y, int frame) {
    c_Frame* f = FrameOf(image, frame);
    bb_graphics_context->p_Validate();
    DrawFrame(image, f, x - image->m_tx, y - image->m_ty);
    return 0;
}

// The handle is the pivot of rotation and scaling and lands on (x, y).
//
// This is PushMatrix, Translate(x, y), Rotate(rotation), Scale(scaleX,
// scaleY), Translate(-handle), draw at (0, 0), PopMatrix, composed in one
// pass: every product and sum below is one those calls form, in the same
// order, only the terms they multiply by 0 or 1 are left out (which can
// change nothing but the sign of a zero). So the device receives the same
// matrix and draws the same vertices, the context's matrix is left as it
// was (as the pop would restore it) and marked dirty, and the stack grows as
// the push would grow it.
int bb_graphics_DrawImage2(c_Image* image, float x, float y, float rotation, float scaleX, float scaleY,
                           int frame) {
    c_Frame* f = FrameOf(image, frame);
    c_GraphicsContext* ctx = bb_graphics_context;
    int sp = ctx->m_matrixSp;
    if (sp == ctx->m_matrixStack.Length()) gc_assign(ctx->m_matrixStack, ctx->m_matrixStack.Resize(sp * 2));

    const float cix = ctx->m_ix, ciy = ctx->m_iy, cjx = ctx->m_jx, cjy = ctx->m_jy;
    // Translate(x, y).
    const float tx = x * cix + y * cjx + ctx->m_tx;
    const float ty = x * ciy + y * cjy + ctx->m_ty;
    // Rotate(rotation), then Scale(scaleX, scaleY).
    float c, s;
    CosSinDegrees(rotation, &c, &s);
    const float ix = scaleX * (c * cix + -s * cjx);
    const float iy = scaleX * (c * ciy + -s * cjy);
    const float jx = scaleY * (s * cix + c * cjx);
    const float jy = scaleY * (s * ciy + c * cjy);
    // Translate(-handle).
    const float hx = -image->m_tx, hy = -image->m_ty;
    RenderDevice()->SetMatrix(ix, iy, jx, jy, hx * ix + hy * jx + tx, hx * iy + hy * jy + ty);
    DrawFrame(image, f, 0, 0);
    ctx->m_matDirty = true;
    return 0;
}
