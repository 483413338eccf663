// Test images of our own: PNG files in a temporary folder and surfaces made
// straight from pixel data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface.h"

namespace td_graphics_test {

// The temporary folder of this test program (made on first use, removed at exit).
const std::string& TempDir();
// Writes a PNG of comp channels (rows top to bottom) into TempDir; returns its path.
std::string WritePng(const std::string& name, int w, int h, int comp, const std::vector<uint8_t>& pixels);
// The same path as a runtime string.
String PathString(const std::string& path);
// A collected surface holding a copy of the given pixels (premultiplied on the
// way in), bound at once when a context exists.
gxtkSurface* MakeSurface(int w, int h, int depth, const std::vector<uint8_t>& pixels);

} // namespace td_graphics_test
