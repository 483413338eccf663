// WAV and Ogg Vorbis decoding for LoadAudioData. Needs only stb_vorbis.
//
// Every size a file states is checked against what is really left in the file
// before it is used, so a truncated or damaged file ends the decode with null
// instead of a huge allocation, a backward seek or a read past its data.
#include "audio/audio_files.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

int readInt(FILE* f) {
    unsigned char b[4];
    if (fread(b, 1, 4, f) != 4) return -1;
    return (int)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
}

const char* readTag(FILE* f) {
    static char tag[5];
    if (fread(tag, 1, 4, f) != 4) return "";
    tag[4] = 0;
    return tag;
}

namespace {

// 2 bytes little-endian as an unsigned value; -1 when they cannot be read.
int readShort(FILE* f) {
    unsigned char b[2];
    if (fread(b, 1, 2, f) != 2) return -1;
    return b[0] | b[1] << 8;
}

// Bytes between the read position and the end of the file; -1 if unknown.
long bytesLeft(FILE* f) {
    long pos = ftell(f);
    if (pos < 0 || fseek(f, 0, SEEK_END) != 0) return -1;
    long end = ftell(f);
    fseek(f, pos, SEEK_SET);
    return end < pos ? -1 : end - pos;
}

// Ogg's page checksum: CRC-32 with polynomial 0x04C11DB7, no reflection, zero start.
uint32_t oggCrc(uint32_t crc, const unsigned char* p, size_t n) {
    static uint32_t table[256];
    if (!table[1]) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = r & 0x80000000u ? r << 1 ^ 0x04C11DB7u : r << 1;
            table[i] = r;
        }
    }
    while (n--)
        crc = crc << 8 ^ table[(crc >> 24 ^ *p++) & 0xFF];
    return crc;
}

// Walks the Ogg pages from the read position to the end of the file: every page
// must be whole with a matching checksum, and the last must close its stream.
// stb_vorbis decodes whatever part of a damaged stream it can and reports no
// error, so a cut or corrupted file is caught here. The read position is restored.
bool oggPagesIntact(FILE* f) {
    long start = ftell(f);
    if (start < 0) return false;
    static unsigned char page[27 + 255 + 255 * 255];
    bool any = false, lastClosed = false;
    for (;;) {
        size_t got = fread(page, 1, 27, f);
        if (got == 0 && feof(f)) break;
        if (got != 27 || memcmp(page, "OggS", 4) != 0 || page[4] != 0) return false;
        int segments = page[26];
        if (fread(page + 27, 1, segments, f) != (size_t)segments) return false;
        size_t body = 0;
        for (int i = 0; i < segments; ++i)
            body += page[27 + i];
        size_t head = 27 + segments;
        if (fread(page + head, 1, body, f) != body) return false;
        uint32_t stored = page[22] | page[23] << 8 | page[24] << 16 | (uint32_t)page[25] << 24;
        memset(page + 22, 0, 4);
        if (oggCrc(0, page, head + body) != stored) return false;
        any = true;
        lastClosed = (page[5] & 4) != 0;
    }
    clearerr(f);
    fseek(f, start, SEEK_SET);
    return any && lastClosed;
}

// A block of memory that the Vorbis decoder allocates from; freed with the arena.
struct VorbisArena {
    stb_vorbis_alloc alloc{};
    explicit VorbisArena(int bytes) {
        alloc.alloc_buffer = static_cast<char*>(malloc(bytes));
        alloc.alloc_buffer_length_in_bytes = alloc.alloc_buffer ? bytes : 0;
    }
    ~VorbisArena() { free(alloc.alloc_buffer); }
    VorbisArena(const VorbisArena&) = delete;
    VorbisArena& operator=(const VorbisArena&) = delete;
};

} // namespace

unsigned char* LoadWAV(FILE* f, int* length, int* channels, int* format, int* hertz) {
    if (strcmp(readTag(f), "RIFF") != 0) return nullptr;
    readInt(f);
    if (strcmp(readTag(f), "WAVE") != 0) return nullptr;
    if (strcmp(readTag(f), "fmt ") != 0) return nullptr;

    int fmtSize = readInt(f);
    if (readShort(f) != 1) return nullptr;
    int chans = readShort(f);
    int rate = readInt(f);
    readInt(f);
    readShort(f);
    int bits = readShort(f);
    int bytes = bits < 0 ? 0 : bits >> 3;
    if (chans <= 0 || bytes == 0) return nullptr;
    if (fmtSize > 16) fseek(f, fmtSize - 16, SEEK_CUR);

    // Chunk sizes are used as stored, without RIFF's pad byte after odd sizes.
    for (;;) {
        const char* tag = readTag(f);
        if (feof(f)) return nullptr;
        bool isData = strcmp(tag, "data") == 0;
        int size = readInt(f);
        // A size that cannot be read, or one of 2 GB or more, is no chunk of a real file.
        if (size < 0) return nullptr;
        long left = bytesLeft(f);
        if (left >= 0 && size > left) {
            // A short read: nothing more can follow, so the next tag meets the end.
            fseek(f, 0, SEEK_END);
            continue;
        }
        if (!isData) {
            fseek(f, size, SEEK_CUR);
            continue;
        }
        unsigned char* data = (unsigned char*)malloc(size > 0 ? size : 1);
        if (!data) return nullptr;
        if (fread(data, 1, size, f) != (size_t)size) {
            free(data);
            continue;
        }
        *length = size / (bytes * chans);
        *channels = chans;
        *format = bytes;
        *hertz = rate;
        return data;
    }
}

unsigned char* LoadOGG(FILE* f, int* length, int* channels, int* format, int* hertz) {
    if (!oggPagesIntact(f)) return nullptr;
    // The decoder takes all its memory from this one block, which is freed here
    // whatever happens inside: stb_vorbis leaks what it allocated when it refuses a
    // damaged setup header. 2 MB is over ten times what the game's tune needs
    // (170 KB) and bounds what a damaged file can make the decoder take.
    VorbisArena arena(2 << 20);
    if (!arena.alloc.alloc_buffer) return nullptr;
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_file(f, 0, &error, &arena.alloc);
    if (!v) return nullptr;
    stb_vorbis_info info = stb_vorbis_get_info(v);
    int c = info.channels;

    // The buffer grows by doubling so that a whole frame always fits after what is there.
    size_t capacity = (size_t)c * 4096;
    size_t fill = 0;
    long total = 0;
    short* buffer = (short*)malloc(capacity * sizeof(short));
    if (!buffer) {
        stb_vorbis_close(v);
        return nullptr;
    }
    for (;;) {
        int frames = stb_vorbis_get_frame_short_interleaved(v, c, buffer + fill, (int)(capacity - fill));
        if (frames == 0) break;
        total += frames;
        fill += (size_t)c * frames;
        if (fill + (size_t)c * 4096 > capacity) {
            short* grown = (short*)realloc(buffer, capacity * 2 * sizeof(short));
            if (!grown) {
                free(buffer);
                stb_vorbis_close(v);
                return nullptr;
            }
            buffer = grown;
            capacity *= 2;
        }
    }
    *length = (int)total;
    *channels = c;
    *format = 2;
    *hertz = (int)info.sample_rate;
    stb_vorbis_close(v);
    return (unsigned char*)buffer;
}
