// Audio file decoders: uncompressed WAV and Ogg Vorbis into interleaved PCM.
//
// Both read from a file the caller has opened for binary reading and leaves
// open. On success they return a malloc'd block of interleaved little-endian
// samples (release it with free) holding length x channels x format bytes,
// and report length (sample frames), channels, format (bytes per sample:
// 1 unsigned 8-bit, 2 signed 16-bit) and hertz. A file they cannot decode,
// whether unsupported, truncated or corrupt, gives null and leaves the outputs
// untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

unsigned char* LoadWAV(FILE* f, int* length, int* channels, int* format, int* hertz);
unsigned char* LoadOGG(FILE* f, int* length, int* channels, int* format, int* hertz);

// Ogg's page checksum over n bytes (CRC-32, polynomial 0x04C11DB7, no reflection), continuing
// from crc; a page's checksum starts from 0 with its checksum field zeroed.
uint32_t OggPageCrc(uint32_t crc, const unsigned char* p, size_t n);

// 4 bytes little-endian; -1 when they cannot be read.
int readInt(FILE* f);
// 4 bytes as a NUL-terminated tag in a static buffer; "" when they cannot be read.
const char* readTag(FILE* f);
