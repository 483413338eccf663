// A host, a device and a folder of test sounds, made inside an OpenAL child process.
#pragma once

#include "tests/audio/audio_child.h"

namespace audio_test {

struct Rig {
    TempDir dir;
    TestHost host{dir.path()};
    gxtkAudio* device = nullptr;

    Rig() {
        bb_audio_init();
        device = new gxtkAudio();
        bb_audio_SetAudioDevice(device);
    }

    // Writes a tone file into the folder and returns its full path.
    std::string Tone(const std::string& name, int frames, int channels = 1, int bits = 16,
                     double peak = 0.5) {
        std::string path = dir.file(name);
        EXPECT_TRUE(WriteToneWav(path, frames, 22050, channels, bits, peak));
        return path;
    }
    gxtkSample* Load(const std::string& path) { return device->LoadSample(String(path.c_str())); }
    gxtkChannel& Chan(int channel) { return device->channels[channel]; }
    ALint AlState(int channel) { return SourceState(device->channels[channel].source); }
};

// A full collection: what the write barrier greyed in this cycle is settled by the first
// pass, the second finds what is unreachable, and its destructors run at once.
inline void Collect() {
    gc_full_finish();
    gc_full_finish();
    gc_reclaim(0);
}

} // namespace audio_test
