// The game's own decoders read every effect and the tune of the data folder.
#include "audio/audio_files.h"
#include "data_test_util.h"
#include "tools/data_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace datagen;
using namespace datatest;

namespace {

// Every field starts at -1 and data at null, so a loader that fails or never writes a field leaves
// a value that no expectation below accepts.
struct Decoded {
    unsigned char* data = nullptr;
    int length = -1, channels = -1, format = -1, hertz = -1;
};

Decoded Decode(const std::string& path, bool ogg) {
    Decoded d;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return d;
    // The same opened FILE goes to whichever loader matches the format; the file is closed as soon
    // as the loader returns, and the buffer is used only after that.
    d.data = ogg ? LoadOGG(f, &d.length, &d.channels, &d.format, &d.hertz)
                 : LoadWAV(f, &d.length, &d.channels, &d.format, &d.hertz);
    std::fclose(f);
    return d;
}

TEST(GameLoaders, LoadWAVDecodesEveryEffect) {
    for (const SoundFile& s : kEffectFiles) {
        Decoded d = Decode(DataPath(s.path), false);
        ASSERT_NE(d.data, nullptr) << s.path;
        EXPECT_EQ(d.channels, 1) << s.path;
        EXPECT_EQ(d.format, 2) << s.path;
        EXPECT_EQ(d.hertz, 44100) << s.path;
        // The file is the 44-byte header and the samples.
        long bytes = long(ReadBytes(DataPath(s.path)).size());
        // length counts samples per channel and format is bytes per sample, so their product with
        // channels is the PCM size; a mono 16-bit effect of 88244 bytes must give 44100 * 1 * 2 =
        // 88200 = 88244 - 44.
        EXPECT_EQ(long(d.length) * d.channels * d.format, bytes - 44) << s.path;
        // The buffer is released with free, so each loader hands the caller memory it must free
        // itself.
        std::free(d.data);
    }
}

TEST(GameLoaders, LoadOGGDecodesTheTune) {
    Decoded d = Decode(DataPath(kTuneFile), true);
    ASSERT_NE(d.data, nullptr);
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.format, 2);
    EXPECT_EQ(d.hertz, 44100);
    // At least one minute of stereo frames at 44100 Hz, that is 2646000 frames.
    EXPECT_GE(d.length, 60 * 44100);
    std::free(d.data);
}

} // namespace
