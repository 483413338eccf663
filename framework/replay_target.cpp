// The display list's replay into the drawing API.
#include "framework/replay_target.h"

#include "graphics/graphics.h"
#include "runtime/runtime.h"

namespace {

// The triangle's corners go through one array made once, so a replayed triangle allocates nothing.
Array<float> g_triangle;

// Each override passes its arguments unchanged to the matching bb_graphics_ call. DrawTriangle is
// the only adapter: it packs the corners into the polygon array.
class GraphicsReplayTarget : public ZampReplayTarget {
public:
    void SetColor(float r, float g, float b) override { bb_graphics_SetColor(r, g, b); }
    void SetAlpha(float alpha) override { bb_graphics_SetAlpha(alpha); }
    void SetBlend(int blend) override { bb_graphics_SetBlend(blend); }
    void PushMatrix() override { bb_graphics_PushMatrix(); }
    void PopMatrix() override { bb_graphics_PopMatrix(); }
    void SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) override {
        bb_graphics_SetMatrix(ix, iy, jx, jy, tx, ty);
    }
    void Translate(float x, float y) override { bb_graphics_Translate(x, y); }
    void DrawRect(float x, float y, float w, float h) override { bb_graphics_DrawRect(x, y, w, h); }
    void DrawOval(float x, float y, float w, float h) override { bb_graphics_DrawOval(x, y, w, h); }
    void DrawLine(float x1, float y1, float x2, float y2) override { bb_graphics_DrawLine(x1, y1, x2, y2); }
    void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3) override {
        // The array is created on the first triangle, or again if it ever has another length. It
        // is stored through gc_assign.
        if (g_triangle.Length() != 6) gc_assign(g_triangle, Array<float>(6));
        // Corners go in x, y pairs: slots 0..1 hold the first corner, 2..3 the second and 4..5 the
        // third.
        g_triangle[0] = x1;
        g_triangle[1] = y1;
        g_triangle[2] = x2;
        g_triangle[3] = y2;
        g_triangle[4] = x3;
        g_triangle[5] = y3;
        bb_graphics_DrawPoly(g_triangle);
    }
    void DrawImage(c_Image* image, float x, float y, float rotation, float scaleX, float scaleY,
                   int frame) override {
        // Rotation comes before the two scales and the frame comes last, the same order as the
        // interface.
        bb_graphics_DrawImage2(image, x, y, rotation, scaleX, scaleY, frame);
    }
};

// There is one instance for the whole program; zamp_GraphicsReplayTarget hands out its address.
GraphicsReplayTarget g_graphicsTarget;

} // namespace

// It starts null, so replay goes to the drawing API until a test installs its own target.
ZampReplayTarget* zamp_replay_target = nullptr;

ZampReplayTarget* zamp_GraphicsReplayTarget() {
    return &g_graphicsTarget;
}

// The triangle array is the one managed object this target keeps between frames, so it is marked
// here.
void zamp_MarkReplayTarget() {
    gc_mark_q(g_triangle);
}
