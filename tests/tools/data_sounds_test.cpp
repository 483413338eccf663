// The sounds of the data folder: the effects are 16-bit PCM WAV files laid
// out as the game's WAV reader needs them (the format chunk right after
// "WAVE"), short, audible and unclipped; the tune is Ogg Vorbis, a minute or
// more, and joins seamlessly when it loops.
#include "data_test_util.h"
#include "tools/data_files.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace datagen;
using namespace datatest;

namespace {

uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<unsigned char>& b, size_t at) {
    return uint16_t(b[at] | (b[at + 1] << 8));
}

class EffectFileTest : public ::testing::TestWithParam<SoundFile> {};

} // namespace

namespace datagen {
// Test listings show the file, not the bytes of the table entry.
void PrintTo(const SoundFile& f, std::ostream* os) { *os << f.path; }
} // namespace datagen

namespace {

TEST_P(EffectFileTest, IsShortCleanPcm16WithFmtFirst) {
    std::vector<unsigned char> b = ReadBytes(DataPath(GetParam().path));
    ASSERT_GE(b.size(), 44u) << GetParam().path << " is missing or truncated";
    EXPECT_EQ(std::memcmp(&b[0], "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(&b[8], "WAVE", 4), 0);
    ASSERT_EQ(std::memcmp(&b[12], "fmt ", 4), 0) << "the format chunk must follow WAVE directly";
    uint32_t fmtSize = U32(b, 16);
    EXPECT_EQ(U16(b, 20), 1) << "not PCM";
    int channels = U16(b, 22);
    uint32_t rate = U32(b, 24);
    EXPECT_EQ(U16(b, 34), 16) << "not 16-bit";
    EXPECT_GE(channels, 1);
    EXPECT_LE(channels, 2);
    EXPECT_GE(rate, 11025u);

    // Find the data chunk the way the game's reader does: skip other chunks.
    size_t at = 20 + fmtSize;
    size_t dataAt = 0, dataSize = 0;
    while (at + 8 <= b.size()) {
        uint32_t size = U32(b, at + 4);
        if (std::memcmp(&b[at], "data", 4) == 0) {
            dataAt = at + 8;
            dataSize = size;
            break;
        }
        at += 8 + size;
    }
    ASSERT_GT(dataSize, 0u) << "no data chunk";
    ASSERT_LE(dataAt + dataSize, b.size()) << "data chunk runs past the end";

    size_t n = dataSize / 2;
    double seconds = double(n / channels) / rate;
    EXPECT_GE(seconds, 0.03);
    EXPECT_LE(seconds, 2.5) << "an effect should be short";
    int peak = 0;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        int v = int16_t(U16(b, dataAt + 2 * i));
        peak = std::max(peak, std::abs(v));
        sum += double(v) * v;
    }
    double rms = std::sqrt(sum / n) / 32768;
    EXPECT_LT(peak, 32000) << "clipped";
    EXPECT_GT(peak, 32768 / 4) << "too quiet";
    EXPECT_GT(rms, 0.02) << "too quiet";
    // It starts and ends at rest, so it does not click.
    EXPECT_LT(std::abs(int16_t(U16(b, dataAt))), 600);
    EXPECT_LT(std::abs(int16_t(U16(b, dataAt + dataSize - 2))), 600);
}

INSTANTIATE_TEST_SUITE_P(Data, EffectFileTest, ::testing::ValuesIn(kEffectFiles), [](const auto& info) {
    std::string name = info.param.path;
    for (char& c : name)
        if (!std::isalnum((unsigned char)c)) c = '_';
    return name;
});

TEST(DataSounds, TuneIsOggVorbisOfAMinuteOrMoreThatLoopsSeamlessly) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(DataPath(kTuneFile).c_str(), &error, nullptr);
    ASSERT_NE(v, nullptr) << "not an Ogg Vorbis stream stb_vorbis opens (error " << error << ")";
    stb_vorbis_info info = stb_vorbis_get_info(v);
    unsigned frames = stb_vorbis_stream_length_in_samples(v);
    EXPECT_GE(info.channels, 1);
    EXPECT_LE(info.channels, 2);
    EXPECT_GE(double(frames) / info.sample_rate, 60.0);

    std::vector<short> pcm;
    std::vector<short> chunk(4096 * info.channels);
    int got;
    while ((got = stb_vorbis_get_samples_short_interleaved(v, info.channels, chunk.data(),
                                                           int(chunk.size()))) > 0)
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + got * info.channels);
    stb_vorbis_close(v);
    ASSERT_EQ(pcm.size(), size_t(frames) * info.channels);

    int peak = 0;
    double sum = 0;
    for (short s : pcm) {
        peak = std::max(peak, std::abs(int(s)));
        sum += double(s) * s;
    }
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_GT(std::sqrt(sum / pcm.size()) / 32768, 0.05) << "too quiet";

    // The jump from the last sample back to the first is no bigger than the
    // jumps the music makes anyway.
    for (int ch = 0; ch < info.channels; ++ch) {
        std::vector<int> jumps;
        for (size_t i = ch; i + info.channels < pcm.size(); i += info.channels)
            jumps.push_back(std::abs(pcm[i + info.channels] - pcm[i]));
        std::sort(jumps.begin(), jumps.end());
        int p99 = jumps[jumps.size() * 99 / 100];
        int seam = std::abs(pcm[ch] - pcm[pcm.size() - info.channels + ch]);
        EXPECT_LE(seam, p99) << "channel " << ch << " jumps at the loop point";
    }
}

} // namespace
