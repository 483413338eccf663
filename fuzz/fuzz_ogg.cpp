// LoadOGG, reached as the game reaches it: an ".ogg" name through
// LoadAudioData (the page check first, then the Vorbis decoder).
//
// Almost every mutation breaks a page checksum, which the page check refuses
// before the decoder sees anything. So each input is decoded twice: as it is,
// for the page check, and with every whole page's checksum recomputed, which
// is what a deliberately crafted file would hold, for the decoder.
#include "fuzz/audio_fuzz.h"

#include "audio/audio_files.h"

#include <cstring>
#include <vector>

namespace {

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
        uint32_t crc = OggPageCrc(0, page, head + body);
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
