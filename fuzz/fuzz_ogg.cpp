// LoadOGG, reached as the game reaches it: an ".ogg" name through
// LoadAudioData (the page check first, then the Vorbis decoder).
#include "fuzz/audio_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return td_fuzz::DecodeSound("tambro://data/fuzz.ogg", data, size);
}
