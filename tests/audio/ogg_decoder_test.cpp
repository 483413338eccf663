// LoadOGG on files encoded by sox and oggenc in a temporary folder: the decoded
// length, channels and level, and refusal of every cut or single-byte damage.
#include "audio/audio_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class OggDecoder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/td_ogg_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // 10000 frames of a 440 Hz sine at half scale, mono at 22050 Hz.
        encode("mono", "-r 22050 -c 1", "synth 10000s sine 440 vol 0.5");
        // 30000 frames at 44100 Hz: a quiet 330 Hz left and a loud 550 Hz right.
        encode("stereo", "-r 44100 -c 2", "synth 30000s sine 330 sine 550 remix 1v0.2 2v0.8");
    }
    static void TearDownTestSuite() {
        std::string cmd = "rm -rf '" + dir_ + "'";
        (void)system(cmd.c_str());
    }
    static void encode(const std::string& name, const std::string& format, const std::string& effects) {
        std::string wav = path(name + ".wav"), ogg = path(name + ".ogg");
        std::string sox = "sox " + format + " -n -b 16 -e signed-integer '" + wav + "' " + effects;
        ASSERT_EQ(system(sox.c_str()), 0) << sox;
        std::string enc = "oggenc -Q -q 3 -o '" + ogg + "' '" + wav + "'";
        ASSERT_EQ(system(enc.c_str()), 0) << enc;
    }
    static std::string path(const std::string& name) { return dir_ + "/" + name; }

    static Bytes readAll(const std::string& file) {
        Bytes b;
        FILE* f = fopen(file.c_str(), "rb");
        if (!f) return b;
        int c;
        while ((c = fgetc(f)) != EOF)
            b.push_back((uint8_t)c);
        fclose(f);
        return b;
    }

    struct Result {
        short* data = nullptr;
        int length = -7, channels = -7, format = -7, hertz = -7;
        ~Result() { free(data); }
    };
    static void decode(const Bytes& bytes, Result& r) {
        FILE* f = tmpfile();
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
        rewind(f);
        r.data = (short*)LoadOGG(f, &r.length, &r.channels, &r.format, &r.hertz);
        fclose(f);
    }
    // Largest absolute sample of one channel.
    static int peak(const Result& r, int channel) {
        int p = 0;
        for (int i = 0; i < r.length; ++i)
            p = std::max(p, std::abs((int)r.data[i * r.channels + channel]));
        return p;
    }

    static std::string dir_;
};
std::string OggDecoder::dir_;

TEST_F(OggDecoder, MonoFileDecodesToItsLength) {
    Result r;
    decode(readAll(path("mono.ogg")), r);
    ASSERT_NE(r.data, nullptr);
    EXPECT_EQ(r.length, 10000);
    EXPECT_EQ(r.channels, 1);
    EXPECT_EQ(r.format, 2);
    EXPECT_EQ(r.hertz, 22050);
    // Half scale survives the lossy round trip within a few percent.
    EXPECT_NEAR(peak(r, 0), 16384, 0.1 * 16384);
}

TEST_F(OggDecoder, StereoFileKeepsItsChannelsApart) {
    Result r;
    decode(readAll(path("stereo.ogg")), r);
    ASSERT_NE(r.data, nullptr);
    EXPECT_EQ(r.length, 30000);
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.format, 2);
    EXPECT_EQ(r.hertz, 44100);
    // Lossy coding may overshoot a little; the channels must not be swapped or mixed.
    EXPECT_NEAR(peak(r, 0), 0.2 * 32768, 0.1 * 0.2 * 32768);
    EXPECT_NEAR(peak(r, 1), 0.8 * 32768, 0.1 * 0.8 * 32768);
}

TEST_F(OggDecoder, WavAndEmptyFilesAreRefused) {
    Result wav, empty;
    decode(readAll(path("mono.wav")), wav);
    EXPECT_EQ(wav.data, nullptr);
    decode(Bytes{}, empty);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.length, -7);
}

// Found by fuzzing: pages with sound checksums whose setup header holds a sparse codebook the decoder
// refuses, after it has allocated 2.8 MB for it. The decoder's memory is freed all the same (the
// sanitizer build of the suite reports a leak otherwise).
TEST_F(OggDecoder, ARefusedSetupHeaderGivesNullAndKeepsNoMemory) {
    Bytes damaged = readAll(TD_AUDIO_TEST_FILES "/damaged_codebook.ogg");
    ASSERT_EQ(damaged.size(), 3159u);
    Result r;
    decode(damaged, r);
    EXPECT_EQ(r.data, nullptr);
    EXPECT_EQ(r.length, -7);
}

// Found by fuzzing: sound pages whose comment header counts more comments than its packet holds. The
// decoder could not allocate the list and, giving up, read through the missing list.
TEST_F(OggDecoder, ACommentCountPastItsPacketGivesNull) {
    Bytes damaged = readAll(TD_AUDIO_TEST_FILES "/huge_comment_count.ogg");
    ASSERT_GT(damaged.size(), 1000u);
    Result r;
    decode(damaged, r);
    EXPECT_EQ(r.data, nullptr);
}

// Found by fuzzing: a codebook whose count of lookup values is too large for an int (the sanitizer
// build reports the conversion otherwise).
TEST_F(OggDecoder, ACodebookTooLargeToCountGivesNull) {
    Bytes damaged = readAll(TD_AUDIO_TEST_FILES "/overflowing_codebook.ogg");
    ASSERT_GT(damaged.size(), 1000u);
    Result r;
    decode(damaged, r);
    EXPECT_EQ(r.data, nullptr);
}

// Found by fuzzing: a damaged stream that decodes to samples far beyond full scale. They are cut to
// 16 bits without an overflowing conversion (the sanitizer build reports one otherwise).
TEST_F(OggDecoder, SamplesBeyondFullScaleAreCutToSixteenBits) {
    Bytes damaged = readAll(TD_AUDIO_TEST_FILES "/huge_samples.ogg");
    ASSERT_GT(damaged.size(), 1000u);
    Result r;
    decode(damaged, r);
    ASSERT_NE(r.data, nullptr);
    // Cut samples sit at the ends of the 16-bit range.
    int atEnds = 0;
    for (int i = 0; i < r.length * r.channels; ++i)
        atEnds += r.data[i] == 32767 || r.data[i] == -32768;
    EXPECT_GT(atEnds, 0);
}

TEST_F(OggDecoder, EveryCutGivesNull) {
    Bytes full = readAll(path("mono.ogg"));
    ASSERT_GT(full.size(), 1000u);
    for (size_t n = 0; n < full.size(); ++n) {
        Result r;
        decode(Bytes(full.begin(), full.begin() + n), r);
        EXPECT_EQ(r.data, nullptr) << "cut at byte " << n << " of " << full.size();
    }
}

TEST_F(OggDecoder, EverySingleByteDamageGivesNull) {
    Bytes full = readAll(path("mono.ogg"));
    ASSERT_GT(full.size(), 1000u);
    for (size_t i = 0; i < full.size(); ++i) {
        Bytes damaged = full;
        damaged[i] ^= 0x5A;
        Result r;
        decode(damaged, r);
        EXPECT_EQ(r.data, nullptr) << "byte " << i << " changed";
    }
}

} // namespace
