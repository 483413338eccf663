// Loading images through the graphics device, and fonts.
#include "graphics/drawing.h"
#include "graphics/image.h"

namespace {

// Without a device every load returns null.
gxtkSurface* LoadDataSurface(const String& path) {
    if (!bb_graphics_device) return nullptr;
    return bb_graphics_device->LoadSurface(bb_data_FixDataPath(path));
}

} // namespace

// A bad frame count raises an error in p_Init rather than returning null.
c_Image* bb_graphics_LoadImage(String path, int frameCount, int flags) {
    gxtkSurface* surface = LoadDataSurface(path);
    if (!surface) return nullptr;
    return (new c_Image)->m_new()->p_Init(surface, frameCount, flags);
}

c_Image* bb_graphics_LoadImage2(String path, int frameWidth, int frameHeight, int frameCount, int flags) {
    gxtkSurface* surface = LoadDataSurface(path);
    if (!surface) return nullptr;
    // The region is the whole surface, with frames starting at its top-left corner.
    return (new c_Image)
        ->m_new()
        ->p_Init2(surface, 0, 0, frameWidth, frameHeight, frameCount, flags, nullptr, 0, 0, surface->Width(),
                  surface->Height());
}

int bb_graphics_SetFont(c_Image* font, int firstChar) {
    c_GraphicsContext* ctx = bb_graphics_context;
    // A null font selects the cached default, and firstChar is forced to 32 whatever the caller
    // passed. Flags 2 is kXPadding. If the load fails, the cache stays null and the next call
    // tries again.
    if (!font) {
        // 96 glyphs for the characters 32 to 127 in one row, each with a
        // one-pixel border left and right.
        if (!ctx->m_defaultFont) gc_assign(ctx->m_defaultFont, bb_graphics_LoadImage("pilu_font.png", 96, 2));
        font = ctx->m_defaultFont;
        firstChar = 32;
    }
    gc_assign(ctx->m_font, font);
    ctx->m_firstChar = firstChar;
    return 0;
}
