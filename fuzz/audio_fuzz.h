// The sound files' bytes through the host's LoadAudioData, which picks the
// decoder by the file name's ending.
//
// Properties: a decoded block is as large as its reported length, channels and
// bytes per sample say (every byte is read, so the address sanitizer sees a
// short block), with one or more channels and a known sample size.
#pragma once

#include "fuzz/fuzz_support.h"

#include "host/glfw_game.h"

namespace td_fuzz {

inline int DecodeSound(const char* name, const uint8_t* data, size_t size) {
    StartCollector();
    static BytesHost<BBGlfwGame>* host = new BytesHost<BBGlfwGame>;
    host->data = data;
    host->size = size;
    int length = -1, channels = -1, format = -1, hertz = -1;
    unsigned char* samples = host->LoadAudioData(name, &length, &channels, &format, &hertz);
    if (samples) {
        TD_FUZZ_CHECK(length >= 0 && channels > 0 && format > 0);
        size_t bytes = static_cast<size_t>(length) * channels * format;
        unsigned sum = 0;
        for (size_t i = 0; i < bytes; ++i)
            sum += samples[i];
        volatile unsigned keep = sum;
        (void)keep;
        std::free(samples);
    }
    CollectAll();
    return 0;
}

} // namespace td_fuzz
