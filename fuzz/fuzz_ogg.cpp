// LoadOGG, reached as the game reaches it: an ".ogg" name through
// LoadAudioData (the page check first, then the Vorbis decoder).
//
// Almost every mutation breaks a page checksum, which the page check refuses
// before the decoder sees anything. So each input is decoded twice: as it is,
// for the page check, and with every whole page's checksum recomputed, which
// is what a deliberately crafted file would hold, for the decoder.
#include "fuzz/audio_fuzz.h"

#include <cstring>
#include <vector>

namespace {

uint32_t Crc(const uint8_t* p, size_t n) {
    static uint32_t table[256];
    if (!table[1]) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = r & 0x80000000u ? r << 1 ^ 0x04C11DB7u : r << 1;
            table[i] = r;
        }
    }
    uint32_t crc = 0;
    while (n--)
        crc = crc << 8 ^ table[(crc >> 24 ^ *p++) & 0xFF];
    return crc;
}

// Recomputes the checksum of every whole page from the start; stops at the
// first thing that is not one.
void FixChecksums(std::vector<uint8_t>& bytes) {
    size_t at = 0;
    while (bytes.size() - at >= 27 && std::memcmp(&bytes[at], "OggS", 4) == 0) {
        uint8_t* page = &bytes[at];
        size_t head = 27 + page[26];
        if (bytes.size() - at < head) return;
        size_t body = 0;
        for (size_t i = 27; i < head; ++i)
            body += page[i];
        if (bytes.size() - at < head + body) return;
        std::memset(page + 22, 0, 4);
        uint32_t crc = Crc(page, head + body);
        for (int i = 0; i < 4; ++i)
            page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        at += head + body;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    td_fuzz::DecodeSound("tambro://data/fuzz.ogg", data, size);
    std::vector<uint8_t> fixed(data, data + size);
    FixChecksums(fixed);
    return td_fuzz::DecodeSound("tambro://data/fuzz.ogg", fixed.data(), fixed.size());
}
