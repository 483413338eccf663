// c_Frame and c_Image: cutting a surface into frames and applying the flags.
#include "graphics/image.h"

// c_Image cuts a surface into equal frames in one of two ways: p_Init splits the whole surface
// into a single row, and p_Init2 walks a region row by row. Both then call p_ApplyFlags, which
// moves every frame inward for padding, shrinks the shared frame size, sets a centred handle and
// marks a single whole-surface frame. Either Init may run only once per image, since a set surface
// raises an error.
int c_Image::m_DefaultFlags = 0;

c_Frame* c_Frame::m_new(int x, int y) {
    Object::m_new();
    m_x = x;
    m_y = y;
    return this;
}

c_Frame* c_Frame::m_new2() {
    Object::m_new();
    return this;
}

c_Image* c_Image::m_new() {
    Object::m_new();
    return this;
}

void c_Image::mark() {
    gc_mark_q(m_surface);
    gc_mark_q(m_frames);
    gc_mark_q(m_source);
}

c_Image* c_Image::p_Init(gxtkSurface* surface, int frameCount, int flags) {
    if (m_surface) bbError("Image already initialized");
    // A strip needs at least one frame; its width is divided by the count.
    if (frameCount < 1) bbError("Image frame count must be at least 1");
    gc_assign(m_surface, surface);
    // Integer division drops any remainder: a 100-pixel surface cut into 3 frames gives 33-pixel
    // frames, and the last column of pixels is never used.
    m_width = surface->Width() / frameCount;
    m_height = surface->Height();
    gc_assign(m_frames, Array<c_Frame*>(frameCount));
    for (int i = 0; i < frameCount; ++i)
        gc_assign(m_frames[i], (new c_Frame)->m_new(i * m_width, 0));
    p_ApplyFlags(flags);
    return this;
}

c_Image* c_Image::p_Init2(gxtkSurface* surface, int x, int y, int frameWidth, int frameHeight, int frameCount,
                          int flags, c_Image* source, int srcx, int srcy, int srcw, int srch) {
    if (m_surface) bbError("Image already initialized");
    gc_assign(m_surface, surface);
    gc_assign(m_source, source);
    m_width = frameWidth;
    m_height = frameHeight;
    gc_assign(m_frames, Array<c_Frame*>(frameCount));

    // Frames run left to right and wrap to the start of the next row.
    int cx = x, cy = y;
    for (int i = 0; i < frameCount; ++i) {
        // After a wrap, cx restarts at the region's left edge, not at x. With x=10, frames 16 wide
        // and srcw=40, frame 0 sits at 10 and frame 1 at 26; 26+16=42 exceeds 40, so frame 1 moves
        // to (0, 16).
        if (cx + m_width > srcw) {
            // A frame wider than the region cannot fit even after wrapping.
            if (m_width > srcw) bbError("Image frame outside surface");
            cx = 0;
            cy += m_height;
        }
        if (cy + m_height > srch) bbError("Image frame outside surface");
        gc_assign(m_frames[i], (new c_Frame)->m_new(cx + srcx, cy + srcy));
        cx += m_width;
    }
    p_ApplyFlags(flags);
    return this;
}

int c_Image::p_ApplyFlags(int flags) {
    m_flags = flags;
    int n = m_frames.Length();
    if (m_flags & kXPadding) {
        for (int i = 0; i < n; ++i)
            m_frames[i]->m_x += 1;
        m_width -= 2;
    }
    if (m_flags & kYPadding) {
        for (int i = 0; i < n; ++i)
            m_frames[i]->m_y += 1;
        m_height -= 2;
    }
    if (m_flags & kMidHandle) {
        p_SetHandle(static_cast<float>(m_width) * 0.5f, static_cast<float>(m_height) * 0.5f);
    }
    // The check runs after padding, so a padded image never counts as full-frame.
    if (n == 1 && m_frames[0]->m_x == 0 && m_frames[0]->m_y == 0 && m_width == m_surface->Width() &&
        m_height == m_surface->Height()) {
        m_flags |= kFullFrame;
    }
    return 0;
}

int c_Image::p_SetHandle(float x, float y) {
    m_tx = x;
    m_ty = y;
    m_flags &= ~kMidHandle;
    return 0;
}
