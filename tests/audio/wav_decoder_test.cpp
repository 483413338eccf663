// LoadWAV on small files built byte by byte: the layouts it accepts, the ones
// it refuses, and a valid file cut short at every position.
#include "audio/audio_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low 16 bits low byte first, as RIFF stores them: 0x1234 gives 0x34, 0x12.
void put16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8 & 0xFF);
}
// Low half first, so 22050 (0x5622) becomes 22 56 00 00.
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so tag must hold at least four.
void putTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// One chunk: tag, stored size, then the payload as given (no pad byte added).
void putChunk(Bytes& b, const char* tag, const Bytes& payload, int64_t storedSize = -1) {
    // A given storedSize is written in place of the real length, up to 0xFFFFFFFF, which lets a
    // case claim a size its payload does not have.
    putTag(b, tag);
    put32(b, storedSize < 0 ? (uint32_t)payload.size() : (uint32_t)storedSize);
    b.insert(b.end(), payload.begin(), payload.end());
}

// Builds the 16-byte PCM fmt payload: code, channels, rate, byte rate, block align, bits. extra
// appends filler, so extra = 2 gives an 18-byte fmt.
Bytes fmtChunk(int code, int channels, int hertz, int bits, int extra = 0) {
    Bytes f;
    put16(f, code);
    put16(f, channels);
    put32(f, hertz);
    // Integer division: one channel at 4 bits gives a block align of 1*4/8 = 0, which
    // ZeroBytesPerSample relies on.
    put32(f, hertz * channels * bits / 8);
    put16(f, channels * bits / 8);
    put16(f, bits);
    for (int i = 0; i < extra; ++i)
        f.push_back(0xEE);
    return f;
}

// The bytes vary (i*7+3, wrapping at 256), so a shifted or misread data block shows up in the
// comparison.
Bytes pattern(size_t n) {
    Bytes p(n);
    for (size_t i = 0; i < n; ++i)
        p[i] = (uint8_t)(i * 7 + 3);
    return p;
}

// "RIFF" <size> "WAVE" followed by the given chunks.
Bytes riff(const Bytes& chunks) {
    Bytes b;
    putTag(b, "RIFF");
    // The RIFF size counts the "WAVE" tag and the chunks, not the first eight bytes.
    put32(b, (uint32_t)chunks.size() + 4);
    putTag(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

struct Decoded {
    unsigned char* data = nullptr;
    // Each field starts at -7 so a test can see whether the decoder wrote it. The destructor frees
    // whatever block LoadWAV returned.
    int length = -7, channels = -7, format = -7, hertz = -7;
    ~Decoded() { free(data); }
};

// Decodes bytes written to a real temporary file, as the host does.
void decode(const Bytes& bytes, Decoded& out) {
    // If this or the fwrite assertion fails, decode returns early and out.data stays null. An
    // empty input skips the write and leaves an empty file.
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) {
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    // Moves the read position back to the start after writing, since the file is opened for
    // update.
    rewind(f);
    out.data = LoadWAV(f, &out.length, &out.channels, &out.format, &out.hertz);
    fclose(f);
}

struct WavCase {
    const char* name;
    Bytes file;
    bool decodes;
    Bytes data; // expected block when it decodes
    // length counts frames, the data bytes divided by channels times bytes per sample. format is
    // the bytes per sample.
    int length, channels, format, hertz;
};

std::vector<WavCase> wavCases() {
    std::vector<WavCase> cases;
    Bytes d4000 = pattern(4000);
    {
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(1, 2, 22050, 16));
        putChunk(c, "data", d4000);
        // 4000 bytes of stereo 16-bit: 4000 / (2*2) = 1000 frames, format 2.
        cases.push_back({"Stereo16", riff(c), true, d4000, 1000, 2, 2, 22050});
    }
    {
        Bytes c, list;
        putTag(list, "INFO");
        putChunk(list, "INAM", Bytes{'t', 'o', 'n', 'e', 0, 0});
        putChunk(c, "fmt ", fmtChunk(1, 2, 44100, 16));
        putChunk(c, "LIST", list);
        putChunk(c, "data", d4000);
        // An unknown chunk between fmt and data is skipped. Its 18-byte size is even, so no pad
        // byte comes into play.
        cases.push_back({"ExtraChunkBeforeData", riff(c), true, d4000, 1000, 2, 2, 44100});
    }
    {
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(1, 1, 11025, 16, 2));
        putChunk(c, "data", pattern(300));
        // An 18-byte fmt is accepted. 300 bytes of mono 16-bit make 150 frames.
        cases.push_back({"Fmt18Bytes", riff(c), true, pattern(300), 150, 1, 2, 11025});
    }
    {
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(1, 1, 8000, 8));
        putChunk(c, "data", pattern(777));
        cases.push_back({"Mono8", riff(c), true, pattern(777), 777, 1, 1, 8000});
    }
    {
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(1, 2, 48000, 24));
        putChunk(c, "data", pattern(600));
        // 24 bits still decode, with format 3 and 600 / (2*3) = 100 frames.
        cases.push_back({"Stereo24KeepsFormat3", riff(c), true, pattern(600), 100, 2, 3, 48000});
    }
    {
        // Stops right after the data chunk: the chunk after it is never read.
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(1, 1, 22050, 16));
        putChunk(c, "data", pattern(10));
        putChunk(c, "junk", pattern(50));
        cases.push_back({"TrailingChunkIgnored", riff(c), true, pattern(10), 5, 1, 2, 22050});
    }
    {
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(1, 1, 22050, 16));
        putChunk(c, "data", Bytes{});
        // A zero-length data chunk still decodes, with length 0.
        cases.push_back({"EmptyData", riff(c), true, Bytes{}, 0, 1, 2, 22050});
    }
    // The test checks only that data is null and that length and channels are untouched. The zeros
    // here are not compared.
    auto refused = [&](const char* name, Bytes file) {
        cases.push_back({name, file, false, {}, 0, 0, 0, 0});
    };
    {
        Bytes c;
        // Format codes 2 and 3 are refused even when every other field is sound.
        putChunk(c, "fmt ", fmtChunk(2, 1, 22050, 4));
        putChunk(c, "data", pattern(100));
        refused("CompressedAdpcm", riff(c));
    }
    {
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(3, 1, 22050, 32));
        putChunk(c, "data", pattern(100));
        refused("CompressedFloat", riff(c));
    }
    {
        Bytes c, list;
        putTag(list, "INFO");
        putChunk(c, "LIST", list);
        putChunk(c, "fmt ", fmtChunk(1, 1, 22050, 16));
        putChunk(c, "data", pattern(100));
        // A LIST chunk ahead of fmt makes the file refused: fmt must come first.
        refused("FmtNotFirst", riff(c));
    }
    {
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(1, 1, 22050, 16));
        putChunk(c, "note", pattern(3));
        c.push_back(0); // RIFF's pad byte after an odd size is not expected
        putChunk(c, "data", pattern(100));
        refused("PadByteAfterOddChunk", riff(c));
    }
    {
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(1, 0, 22050, 16));
        putChunk(c, "data", pattern(100));
        refused("ZeroChannels", riff(c));
    }
    {
        Bytes c;
        // 4 bits truncate to zero bytes per sample, and such a file is refused.
        putChunk(c, "fmt ", fmtChunk(1, 1, 22050, 4));
        putChunk(c, "data", pattern(100));
        refused("ZeroBytesPerSample", riff(c));
    }
    {
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(1, 1, 22050, 16));
        putChunk(c, "LIST", pattern(8));
        // After fmt and a LIST chunk the file ends with no data chunk.
        refused("NoDataChunk", riff(c));
    }
    {
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(1, 1, 22050, 16));
        putChunk(c, "data", pattern(100), 101);
        // A claimed size of 101 is one byte more than the file holds.
        refused("DataLongerThanFile", riff(c));
    }
    {
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(1, 1, 22050, 16));
        putChunk(c, "data", pattern(100), 0x7FFFFFF0);
        refused("DataClaims2GB", riff(c));
    }
    {
        // A size of 0xFFFFFFF8 read as a signed int would seek back onto its own tag forever.
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(1, 1, 22050, 16));
        putChunk(c, "loop", Bytes{}, 0xFFFFFFF8u);
        putChunk(c, "data", pattern(100));
        refused("NegativeChunkSize", riff(c));
    }
    {
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(1, 1, 22050, 16));
        putChunk(c, "data", pattern(100), 0xFFFFFFFFu);
        // Read as a signed int, 0xFFFFFFFF would be -1.
        refused("NegativeDataSize", riff(c));
    }
    {
        Bytes c;
        putChunk(c, "fmt ", fmtChunk(1, 1, 22050, 16), 0x7FFFFFFF);
        putChunk(c, "data", pattern(100));
        // The fmt chunk claims far more bytes than the file has.
        refused("HugeFmtSize", riff(c));
    }
    {
        Bytes b = riff(Bytes{});
        // Byte 8 is the first letter of "WAVE", right after "RIFF" and the 4-byte size.
        b[8] = 'X';
        refused("NotWave", b);
    }
    refused("Empty", Bytes{});
    // An Ogg page signature where "RIFF" should be.
    refused("OggSignature", Bytes{'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    return cases;
}

class WavDecoder : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavDecoder, DecodesOrRefuses) {
    const WavCase& c = GetParam();
    Decoded d;
    decode(c.file, d);
    if (!c.decodes) {
        EXPECT_EQ(d.data, nullptr);
        // Outputs are only written on success.
        EXPECT_EQ(d.length, -7);
        EXPECT_EQ(d.channels, -7);
        return;
    }
    ASSERT_NE(d.data, nullptr);
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(d.channels, c.channels);
    EXPECT_EQ(d.format, c.format);
    EXPECT_EQ(d.hertz, c.hertz);
    // Compares only c.data.size() bytes, so for EmptyData nothing is compared.
    EXPECT_EQ(Bytes(d.data, d.data + c.data.size()), c.data);
}

// Each case's name becomes the test's suffix, e.g. Files/WavDecoder.DecodesOrRefuses/Stereo16.
INSTANTIATE_TEST_SUITE_P(Files, WavDecoder, ::testing::ValuesIn(wavCases()),
                         [](const ::testing::TestParamInfo<WavCase>& i) {
                             return std::string(i.param.name);
                         });

// Every proper prefix of a valid file, whichever field it ends in, is refused.
TEST(WavDecoderTruncated, EveryPrefixGivesNull) {
    // 135 bytes in all: the 12-byte header, an 18-byte fmt (26 with its header), a LIST holding an
    // odd 5-byte ICMT with no pad (25), and 64 data bytes (72).
    Bytes c, list;
    putTag(list, "INFO");
    putChunk(list, "ICMT", pattern(5));
    putChunk(c, "fmt ", fmtChunk(1, 2, 22050, 16, 2));
    putChunk(c, "LIST", list);
    putChunk(c, "data", pattern(64));
    Bytes full = riff(c);

    Decoded whole;
    decode(full, whole);
    ASSERT_NE(whole.data, nullptr);
    // 64 bytes of stereo 16-bit make 64 / 4 = 16 frames.
    EXPECT_EQ(whole.length, 16);

    // n runs from 0 to 134, covering the empty file and a cut inside every tag, size and the data
    // block. The whole file is excluded.
    for (size_t n = 0; n < full.size(); ++n) {
        Decoded d;
        decode(Bytes(full.begin(), full.begin() + n), d);
        EXPECT_EQ(d.data, nullptr) << "cut at byte " << n << " of " << full.size();
    }
}

TEST(WavHelpers, ReadIntAndTagReportShortReads) {
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 'd', 'a', 't', 'a', 0xFF, 0xFF};
    fwrite(bytes, 1, sizeof bytes, f);
    rewind(f);
    // The bytes 78 56 34 12 read little-endian give 0x12345678.
    EXPECT_EQ(readInt(f), 0x12345678);
    EXPECT_STREQ(readTag(f), "data");
    // Only two bytes remain, and that short read gives -1.
    EXPECT_EQ(readInt(f), -1);
    rewind(f);
    fseek(f, 8, SEEK_SET);
    // From offset 8 only two bytes are left, too few for a tag, so the result is empty.
    EXPECT_STREQ(readTag(f), "");
    fclose(f);
}

} // namespace
