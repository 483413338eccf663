// Image files as the game loads them: the graphics device's
// LoadSurface__UNSAFE__ asks the host's LoadImageData to decode the file, then
// the surface takes the pixels and multiplies colour by alpha. No window is
// needed: that half of loading touches no OpenGL state.
//
// Properties: a loaded surface has a positive size, one to four bytes per
// pixel and all of its pixels readable; after premultiplying no colour byte
// exceeds its pixel's alpha.
#include "fuzz/fuzz_support.h"

#include "graphics/device.h"
#include "graphics/surface.h"
#include "host/glfw_game.h"

using namespace td_fuzz;

namespace {

gxtkGraphics* device = nullptr;
void MarkDevice() {
    gc_mark_q(device);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartCollector();
    static BytesHost<BBGlfwGame>* host = new BytesHost<BBGlfwGame>;
    if (!device) {
        gc_register_roots(MarkDevice);
        gc_assign(device, new gxtkGraphics);
    }
    host->data = data;
    host->size = size;

    gxtkSurface* surface = new gxtkSurface;
    if (device->LoadSurface__UNSAFE__(surface, "tambro://data/fuzz.png")) {
        const int w = surface->width, h = surface->height, depth = surface->depth;
        TD_FUZZ_CHECK(w > 0 && h > 0 && depth >= 1 && depth <= 4);
        TD_FUZZ_CHECK(surface->data != nullptr);
        const unsigned char* p = surface->data;
        const size_t pixels = static_cast<size_t>(w) * h;
        for (size_t i = 0; i < pixels; ++i, p += depth) {
            if (depth == 2) TD_FUZZ_CHECK(p[0] <= p[1]);
            if (depth == 4) TD_FUZZ_CHECK(p[0] <= p[3] && p[1] <= p[3] && p[2] <= p[3]);
            if (depth == 1 || depth == 3) {
                volatile unsigned char keep = p[depth - 1];
                (void)keep;
            }
        }
    }
    CollectAll();
    return 0;
}
