// Helpers for the data folder tests: where the folder is, and images read
// with stb_image as the game reads them.
#pragma once

#include <stb/stb_image.h>

#include <cstdio>
#include <string>
#include <vector>

namespace datatest {

// The checked-in data folder.
inline std::string DataDir() {
    return TD_SOURCE_DATA_DIR;
}
inline std::string DataPath(const std::string& rel) {
    return DataDir() + "/" + rel;
}

struct Rgba {
    int w = 0, h = 0, channels = 0;
    std::vector<unsigned char> px; // always 4 bytes a pixel
    bool ok() const { return w > 0; }
    const unsigned char* At(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
    int Alpha(int x, int y) const { return At(x, y)[3]; }
};

inline Rgba LoadRgba(const std::string& path) {
    Rgba r;
    unsigned char* data = stbi_load(path.c_str(), &r.w, &r.h, &r.channels, 4);
    if (!data) {
        r.w = r.h = 0;
        return r;
    }
    r.px.assign(data, data + size_t(r.w) * r.h * 4);
    stbi_image_free(data);
    return r;
}

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::vector<unsigned char> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

} // namespace datatest
