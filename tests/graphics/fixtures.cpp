/*
 * Helpers shared by the graphics tests. They create one temporary directory per process on first
 * use and remove it at exit, write PNG files into it with stb_image_write, and build surfaces from
 * raw pixel bytes that are bound at once.
 */
#include "tests/graphics/fixtures.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <stb_image_write.h>

namespace td_graphics_test {

const std::string& TempDir() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/td_graphics_XXXXXX";
        // If mkdtemp fails the directory falls back to /tmp, and the exit handler then leaves it
        // in place.
        const char* made = mkdtemp(tmpl);
        return std::string(made ? made : "/tmp");
    }();
    // A function-local static makes the handler register only once, after dir exists.
    static bool cleanup = [] {
        std::atexit([] {
            if (dir != "/tmp") std::filesystem::remove_all(dir);
        });
        return true;
    }();
    (void)cleanup;
    return dir;
}

std::string WritePng(const std::string& name, int w, int h, int comp, const std::vector<uint8_t>& pixels) {
    std::string path = TempDir() + "/" + name;
    // The row stride w * comp means rows are tightly packed.
    stbi_write_png(path.c_str(), w, h, comp, pixels.data(), w * comp);
    return path;
}

String PathString(const std::string& path) {
    return String(path.c_str());
}

gxtkSurface* MakeSurface(int w, int h, int depth, const std::vector<uint8_t>& pixels) {
    unsigned char* copy = static_cast<unsigned char*>(malloc(pixels.size()));
    memcpy(copy, pixels.data(), pixels.size());
    gxtkSurface* s = new gxtkSurface;
    s->SetData(copy, w, h, depth);
    s->Bind(); // as LoadSurface does: the texture (and its scales) exist at once under a context
    return s;
}

} // namespace td_graphics_test
