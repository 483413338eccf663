// WAV and Ogg Vorbis decoding for LoadAudioData. Needs only stb_vorbis.
//
// Every size a file states is checked against what is really left in the file
// before it is used, so a truncated or damaged file ends the decode with null
// instead of a huge allocation, a backward seek or a read past its data.
#include "audio/audio_files.h"
#include "audio/vorbis_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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
        if (OggPageCrc(0, page, head + body) != stored) return false;
        any = true;
        lastClosed = (page[5] & 4) != 0;
    }
    clearerr(f);
    fseek(f, start, SEEK_SET);
    return any && lastClosed;
}

// The second packet of the stream, the comment header, read from the pages from
// the read position on (which is restored); false if it never ends in the file.
bool commentPacket(FILE* f, std::vector<unsigned char>& packet) {
    long start = ftell(f);
    int index = 0;
    bool done = false;
    unsigned char head[27], lacing[255];
    while (!done && fread(head, 1, 27, f) == 27 && memcmp(head, "OggS", 4) == 0) {
        int segments = head[26];
        if (fread(lacing, 1, segments, f) != (size_t)segments) break;
        for (int i = 0; i < segments && !done; ++i) {
            size_t size = packet.size();
            if (index == 1) packet.resize(size + lacing[i]);
            if (index == 1 ? fread(packet.data() + size, 1, lacing[i], f) != lacing[i]
                           : fseek(f, lacing[i], SEEK_CUR) != 0)
                break;
            if (lacing[i] < 255) done = ++index == 2;
        }
    }
    clearerr(f);
    fseek(f, start, SEEK_SET);
    return done;
}

// The comment header's vendor text and comments lie inside their packet. The
// decoder believes the counts and lengths it reads there: a comment count that
// cannot be allocated makes it read through a null list when it gives up.
bool vorbisCommentsFit(FILE* f) {
    std::vector<unsigned char> p;
    if (!commentPacket(f, p) || p.size() < 7 || p[0] != 3 || memcmp(p.data() + 1, "vorbis", 6) != 0) return false;
    size_t at = 7;
    auto length = [&](uint32_t* n) {
        if (p.size() - at < 4) return false;
        *n = (uint32_t)p[at] | (uint32_t)p[at + 1] << 8 | (uint32_t)p[at + 2] << 16 | (uint32_t)p[at + 3] << 24;
        at += 4;
        return true;
    };
    uint32_t n = 0, count = 0;
    if (!length(&n) || n > p.size() - at) return false;
    at += n;
    if (!length(&count) || count > (p.size() - at) / 4) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!length(&n) || n > p.size() - at) return false;
        at += n;
    }
    return at < p.size(); // the framing bit's byte
}

} // namespace

uint32_t OggPageCrc(uint32_t crc, const unsigned char* p, size_t n) {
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
    if (!oggPagesIntact(f) || !vorbisCommentsFit(f)) return nullptr;
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_file(f, 0, &error, nullptr);
    // A refused stream may leave blocks behind (see vorbis_memory.h).
    if (!v) {
        td_vorbis_release_all();
        return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    int c = info.channels;

    // The buffer grows by doubling so that a whole frame always fits after what is there.
    size_t capacity = (size_t)c * 4096;
    size_t fill = 0;
    long total = 0;
    short* buffer = (short*)malloc(capacity * sizeof(short));
    if (!buffer) {
        stb_vorbis_close(v);
        td_vorbis_release_all();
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
                td_vorbis_release_all();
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
    td_vorbis_release_all();
    return (unsigned char*)buffer;
}
