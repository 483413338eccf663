// Images: a surface cut into equally sized frames, with a handle (the point
// of a frame placed at the drawing position); loading and fonts.
#pragma once

#include "host/data_path.h"

#include "graphics/surface.h"
#include "runtime/runtime.h"

// The top-left pixel of one frame in its image's surface.
class c_Frame : public Object {
public:
    int m_x = 0;
    int m_y = 0;

    c_Frame* m_new(int x, int y);
    c_Frame* m_new2();
};

class c_Image : public Object {
public:
    // Image flag bits.
    enum {
        kMidHandle = 1,     // handle at the frame's centre (cleared once applied)
        kXPadding = 2,      // a one-pixel border left and right of every frame
        kYPadding = 4,      // the same top and bottom
        kFullFrame = 65536, // the only frame is the whole surface
    };

    static int m_DefaultFlags;

    gxtkSurface* m_surface = nullptr;
    // Size of every frame in pixels.
    int m_width = 0;
    int m_height = 0;
    Array<c_Frame*> m_frames;
    int m_flags = 0;
    // The handle, in pixels from the frame's top-left corner.
    float m_tx = 0;
    float m_ty = 0;
    // The image whose surface this one shares (null for loaded images).
    c_Image* m_source = nullptr;

    c_Image* m_new();
    void mark() override;

    // A strip of frameCount frames side by side over the whole surface.
    c_Image* p_Init(gxtkSurface* surface, int frameCount, int flags);
    // frameCount frames of frameWidth x frameHeight, row by row from (x, y),
    // inside the region (srcx, srcy, srcw, srch) of the surface.
    c_Image* p_Init2(gxtkSurface* surface, int x, int y, int frameWidth, int frameHeight, int frameCount,
                     int flags, c_Image* source, int srcx, int srcy, int srcw, int srch);
    int p_ApplyFlags(int flags);
    int p_SetHandle(float x, float y);
};

// Loads a strip of frameCount frames; null when the file is missing or unreadable.
c_Image* bb_graphics_LoadImage(String path, int frameCount, int flags);
// Loads frameCount frames of the given size, row by row; null when the file is missing or unreadable.
c_Image* bb_graphics_LoadImage2(String path, int frameWidth, int frameHeight, int frameCount, int flags);
// Selects the current font; null selects the default font "pilu_font.png" (loaded once).
int bb_graphics_SetFont(c_Image* font, int firstChar);
