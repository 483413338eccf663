// Image files decoded ahead of their loading. When the hook is set, the GLFW host's LoadImageData asks it
// first for a file's pixels (the same bytes stb_image gives, the caller owns them); null means the file
// was not decoded ahead and is read as usual. The framework's loader installs it.
#pragma once

#include <cstdio>
#include <string>

// Decodes an open picture file as the host reads pictures: PNG only, and only when its header claims at
// most 8192 pixels a side and 16 M pixels in all. stb_image's pixels (the caller frees them) with the file's
// own channel count, or null. Safe on any thread.
unsigned char* host_DecodeImageFile(FILE* f, int* width, int* height, int* channels);

extern unsigned char* (*host_TakeDecodedImage)(const std::string& file, int* width, int* height, int* channels);

// Whether pictures may be decoded ahead on a worker thread: yes on the
// desktop; not in the browser, which runs no threads, and where each picture
// is decoded on the main thread when it is loaded.
bool host_CanDecodeAhead();
