// The GLFW host's file services: the "tambro://" paths, image and sound
// decoding.
#include "host/glfw_game.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <stb_image.h>

#include "audio/audio_files.h"
#include "host/data_path.h"
#include "host/decoded_images.h"

namespace {

// Pictures up to 8192 pixels a side and 16 M pixels in all (64 MB as RGBA):
// four times the largest the data folder holds, and within what OpenGL takes.
constexpr int kMaxImageSide = 8192;
constexpr long long kMaxImagePixels = 4096LL * 4096;

bool ImageSizeAllowed(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide &&
           static_cast<long long>(w) * h <= kMaxImagePixels;
}

// The game's pictures are PNG files. Only those reach the decoder: its other
// readers (JPEG, TGA, GIF, BMP and more) are never needed, and the system's
// JPEG reader writes past a table on a damaged file. The read position is kept.
bool IsPng(FILE* f) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char head[8];
    long pos = std::ftell(f);
    bool png = std::fread(head, 1, 8, f) == 8 && std::memcmp(head, kSignature, 8) == 0;
    std::fseek(f, pos, SEEK_SET);
    return png;
}

// Every chunk up to the closing IEND lies inside the file. The decoder sizes its
// buffer for the picture data by what the chunks claim, up to gigabytes for a
// damaged file of a few bytes. The read position is kept.
bool PngChunksFit(FILE* f) {
    const long start = std::ftell(f);
    if (start < 0 || std::fseek(f, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(f);
    bool fits = false;
    for (long at = start + 8; end - at >= 12;) {
        unsigned char head[8];
        if (std::fseek(f, at, SEEK_SET) != 0 || std::fread(head, 1, 8, f) != 8) break;
        const unsigned long length = static_cast<unsigned long>(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
        if (length > static_cast<unsigned long>(end - at - 12)) break;
        at += 12 + static_cast<long>(length);
        if (std::memcmp(head + 4, "IEND", 4) == 0) {
            fits = true;
            break;
        }
    }
    std::fseek(f, start, SEEK_SET);
    return fits;
}

bool EndsWithNoCase(const String& path, const char* ending) {
    return path.ToLower().EndsWith(ending);
}

// One line on standard error naming a picture or sound the game goes on
// without: missing, unreadable, or read but not decodable.
void ReportUnusable(const char* kind, const String& file, int openError) {
    std::string why = "cannot be decoded";
    if (openError == ENOENT) {
        why = "is missing";
    } else if (openError != 0) {
        why = std::string("cannot be read (") + std::strerror(openError) + ")";
    }
    std::fprintf(stderr, "tumbledrift: %s %s %s; going on without it\n", kind, file.ToUtf8().c_str(),
                 why.c_str());
}

} // namespace

String BBGlfwGame::PathToFilePath(String path) {
    if (_baseDir.Length() == 0) _baseDir = host_ExecutableFolder();
    if (!path.StartsWith("tambro:")) return path;
    // Beside the executable, or the installed share folder (a couple of
    // lookups per asset, and assets are loaded once).
    if (path.StartsWith("tambro://data/")) return DataFolderFor(_baseDir) + "/" + path.Slice(14);
    if (path.StartsWith("tambro://internal/")) {
        if (_internalDir.Length() == 0) _internalDir = _baseDir + "/internal";
        return _internalDir + "/" + path.Slice(18);
    }
    if (path.StartsWith("tambro://external/")) return _baseDir + "/external/" + path.Slice(18);
    return String();
}

unsigned char* host_DecodeImageFile(FILE* f, int* width, int* height, int* channels) {
    // The header is read first: a damaged one could otherwise claim a picture of
    // gigabytes in a file of a few bytes, which the decoder would allocate and fill.
    if (!IsPng(f) || !PngChunksFit(f) || !stbi_info_from_file(f, width, height, channels) ||
        !ImageSizeAllowed(*width, *height))
        return nullptr;
    return stbi_load_from_file(f, width, height, channels, 0);
}

unsigned char* (*host_TakeDecodedImage)(const std::string& file, int* width, int* height, int* channels) = nullptr;

unsigned char* BBGlfwGame::LoadImageData(String path, int* width, int* height, int* channels) {
    if (host_TakeDecodedImage) {
        if (unsigned char* pixels = host_TakeDecodedImage(PathToFilePath(path).ToUtf8(), width, height, channels)) {
            gc_ext_malloced(*width * *height * *channels);
            return pixels;
        }
    }
    FILE* f = OpenFile(path, "rb");
    if (!f) {
        const int error = errno; // before finding the file's name again, which looks at folders
        ReportUnusable("picture", PathToFilePath(path), error);
        return nullptr;
    }
    int w = 0, h = 0, c = 0;
    unsigned char* pixels = host_DecodeImageFile(f, &w, &h, &c);
    std::fclose(f);
    if (!pixels) {
        ReportUnusable("picture", PathToFilePath(path), 0);
        return nullptr;
    }
    *width = w;
    *height = h;
    *channels = c;
    gc_ext_malloced(w * h * c);
    return pixels;
}

unsigned char* BBGlfwGame::LoadAudioData(String path, int* length, int* channels, int* format, int* hertz) {
    FILE* f = OpenFile(path, "rb");
    if (!f) {
        const int error = errno; // before finding the file's name again, which looks at folders
        ReportUnusable("sound", PathToFilePath(path), error);
        return nullptr;
    }
    unsigned char* samples = nullptr;
    if (EndsWithNoCase(path, ".wav")) {
        samples = LoadWAV(f, length, channels, format, hertz);
    } else if (EndsWithNoCase(path, ".ogg")) {
        samples = LoadOGG(f, length, channels, format, hertz);
    }
    std::fclose(f);
    if (!samples) {
        ReportUnusable("sound", PathToFilePath(path), 0);
        return nullptr;
    }
    gc_ext_malloced(*length * *channels * *format);
    return samples;
}
