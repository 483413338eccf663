// Image files decoded ahead of their loading. When the hook is set, the GLFW host's LoadImageData asks it
// first for a file's pixels (the same bytes stb_image gives, the caller owns them); null means the file
// was not decoded ahead and is read as usual. The framework's loader installs it.
#pragma once

#include <string>

extern unsigned char* (*host_TakeDecodedImage)(const std::string& file, int* width, int* height, int* channels);
