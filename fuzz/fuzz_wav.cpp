// LoadWAV, reached as the game reaches it: a ".wav" name through LoadAudioData.
#include "fuzz/audio_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return td_fuzz::DecodeSound("tambro://data/fuzz.wav", data, size);
}
