// Where bb_zamp_RenderWorld sends the replayed display list.
//
// The real target forwards to the drawing API (bb_graphics_*); tests put a recording target in its place
// to observe the replay without a window.
#pragma once

class c_Image;

class ZampReplayTarget {
public:
    virtual ~ZampReplayTarget() = default;
    virtual void SetColor(float r, float g, float b) = 0;
    virtual void SetAlpha(float alpha) = 0;
    // 0 alpha blending, 1 additive, as the drawing API numbers them.
    virtual void SetBlend(int blend) = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual void SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) = 0;
    virtual void Translate(float x, float y) = 0;
    virtual void DrawRect(float x, float y, float w, float h) = 0;
    virtual void DrawOval(float x, float y, float w, float h) = 0;
    virtual void DrawLine(float x1, float y1, float x2, float y2) = 0;
    virtual void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3) = 0;
    virtual void DrawImage(c_Image* image, float x, float y, float rotation, float scaleX, float scaleY,
                           int frame) = 0;
};

// The target in use; null means the drawing API.
extern ZampReplayTarget* zamp_replay_target;

// The drawing-API target (never null).
ZampReplayTarget* zamp_GraphicsReplayTarget();

// Marks what the drawing-API target keeps between frames (called from the module's roots).
void zamp_MarkReplayTarget();
