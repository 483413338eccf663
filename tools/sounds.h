// The sound generators: the seven effects (mono) and the tune (stereo, a
// seamless loop), all at the synthesizer's rate.
#pragma once

#include <string>
#include <vector>

namespace datagen {

// The effect stored at a data-folder path such as "520/sfx/001.wav";
// empty for a path that is not one of the effects.
std::vector<float> MakeEffect(const std::string& path);

// The tune as interleaved stereo samples. Its length is a whole number of
// bars and every note's tail wraps round to the start, so it loops seamlessly.
std::vector<float> MakeTune();

} // namespace datagen
