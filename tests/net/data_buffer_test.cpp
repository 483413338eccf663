// Data buffers: byte transfers with their clamping, the "utf8" and "ascii"
// encodings both ways, copies within one buffer, and the runtime errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/host.h"
#include "net/data_buffer.h"

namespace {

c_DataBuffer* Buffer(int length) {
    return (new c_DataBuffer)->m_new(length);
}

// Each value is narrowed to signed char, so 0xFF is stored as -1; Bytes reads it back as 255, so
// any value from 0 to 255 comes back unchanged.
c_DataBuffer* BufferOf(const std::vector<int>& bytes) {
    c_DataBuffer* b = Buffer(static_cast<int>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        b->_data[i] = static_cast<signed char>(bytes[i]);
    return b;
}

// Copies the string's code units into ints so they can be compared with the expected vectors.
std::vector<int> Units(const String& s) {
    return std::vector<int>(s.Data(), s.Data() + s.Length());
}

// Reads n bytes starting at from as unsigned values from 0 to 255, with no clamping, so the caller
// must stay inside the buffer.
std::vector<int> Bytes(c_DataBuffer* b, int from, int n) {
    std::vector<int> out;
    for (int i = from; i < from + n; ++i)
        out.push_back(static_cast<unsigned char>(b->_data[i]));
    return out;
}

// Builds a String from raw code units, each narrowed to Char, so lone surrogates and other odd
// units reach the encoder unchanged.
String Text(std::vector<int> units) {
    std::vector<Char> c(units.begin(), units.end());
    return String(c.data(), static_cast<int>(c.size()));
}

// returned is the count PokeString is expected to give back, which is the full encoded length even
// when the text is cut; stored holds only the bytes that fit.
struct EncodeCase {
    const char* name;
    std::vector<int> text; // code units
    const char* encoding;
    int length, address;
    int returned;
    std::vector<int> stored; // bytes from address
};

TEST(DataBuffer, PokeStringEncodesAndClampsAtTheEnd) {
    // In the euro case two three-byte sequences need 6 bytes but a 4-byte buffer holds the first
    // 4, and 6 is still returned; ten ASCII characters at address 4 of an 8-byte buffer leave 4
    // bytes written and 10 returned.
    const EncodeCase cases[] = {
        {"e acute as utf8", {0xE9}, "utf8", 8, 0, 2, {0xC3, 0xA9}},
        {"one byte below 0x80", {'A', 0x7F}, "utf8", 8, 0, 2, {0x41, 0x7F}},
        {"two bytes up to 0x7FF", {0x80, 0x7FF}, "utf8", 8, 0, 4, {0xC2, 0x80, 0xDF, 0xBF}},
        {"three bytes from 0x800", {0x800, 0xFFFF}, "utf8", 8, 0, 6, {0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
        {"a surrogate is encoded on its own", {0xD83D}, "utf8", 8, 0, 3, {0xED, 0xA0, 0xBD}},
        {"utf8 cut at the end still counts all", {0x20AC, 0x20AC}, "utf8", 4, 0, 6, {0xE2, 0x82, 0xAC, 0xE2}},
        {"ascii keeps the low 8 bits", {0xE9, 0x141, 'z'}, "ascii", 8, 2, 3, {0xE9, 0x41, 0x7A}},
        {"ten ascii characters, four fit",
         {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'},
         "ascii",
         8,
         4,
         10,
         {'0', '1', '2', '3'}},
        {"nothing fits at the end", {'a'}, "ascii", 4, 4, 1, {}},
    };
    for (const EncodeCase& c : cases) {
        c_DataBuffer* b = Buffer(c.length);
        EXPECT_EQ(b->p_PokeString(c.address, Text(c.text), c.encoding), c.returned) << c.name;
        // Only stored.size() bytes from the address are checked, so the case where nothing fits
        // checks no bytes at all.
        EXPECT_EQ(Bytes(b, c.address, static_cast<int>(c.stored.size())), c.stored) << c.name;
    }
}

TEST(DataBuffer, PokeStringLeavesBytesPastTheTextAlone) {
    c_DataBuffer* b = BufferOf({9, 9, 9, 9, 9});
    b->p_PokeString(1, "ab", "utf8");
    // The 9s at 0, 3 and 4 show that exactly the two encoded bytes are written.
    EXPECT_EQ(Bytes(b, 0, 5), (std::vector<int>{9, 'a', 'b', 9, 9}));
}

struct DecodeCase {
    const char* name;
    std::vector<int> bytes;
    const char* encoding;
    std::vector<int> units;
};

TEST(DataBuffer, PeekStringDecodes) {
    const DecodeCase cases[] = {
        {"e acute as utf8", {0xC3, 0xA9}, "utf8", {0xE9}},
        {"e acute as ascii", {0xC3, 0xA9}, "ascii", {0xC3, 0xA9}},
        {"three-byte sequence", {0xE2, 0x82, 0xAC, 'x'}, "utf8", {0x20AC, 'x'}},
        {"invalid continuation: byte for byte", {0xC3, 0x28}, "utf8", {0xC3, 0x28}},
        {"cut-off sequence: byte for byte", {'a', 0xE2, 0x82}, "utf8", {'a', 0xE2, 0x82}},
        {"four-byte form is not decoded", {0xF0, 0x9F, 0x98, 0x80}, "utf8", {0xF0, 0x9F, 0x98, 0x80}},
        {"lone continuation byte", {0x80, 'a'}, "utf8", {0x80, 'a'}},
        {"ascii keeps every byte value", {0x00, 0x7F, 0x80, 0xFF}, "ascii", {0x00, 0x7F, 0x80, 0xFF}},
    };
    for (const DecodeCase& c : cases) {
        c_DataBuffer* b = BufferOf(c.bytes);
        // The two-argument PeekString2 is expected to give the same result as reading from 0 to
        // the buffer's length.
        EXPECT_EQ(Units(b->p_PeekString(0, b->_length, c.encoding)), c.units) << c.name;
        EXPECT_EQ(Units(b->p_PeekString2(0, c.encoding)), c.units) << c.name;
    }
}

TEST(DataBuffer, PeekStringClampsAndDecodesEachRangeOnItsOwn) {
    c_DataBuffer* b = BufferOf({'a', 0xC3, 0xA9, 'b'});
    // From address 1 a count of 100 is clamped to the 3 bytes that remain.
    EXPECT_EQ(Units(b->p_PeekString(1, 100, "utf8")), (std::vector<int>{0xE9, 'b'}));
    // The sequence split across two ranges is invalid in both.
    EXPECT_EQ(Units(b->p_PeekString(0, 2, "utf8")), (std::vector<int>{'a', 0xC3}));
    EXPECT_EQ(Units(b->p_PeekString(2, 2, "utf8")), (std::vector<int>{0xA9, 'b'}));
    // An address equal to the length, or a count of zero, yields an empty string.
    EXPECT_EQ(b->p_PeekString(4, 3, "utf8").Length(), 0);
    EXPECT_EQ(b->p_PeekString(1, 0, "ascii").Length(), 0);
}

TEST(DataBuffer, BytesAreSignedAndRangesClamped) {
    c_DataBuffer* b = BufferOf({0xFF, 0x80, 0x7F, 0x00});
    // Asking for 10 bytes from a 4-byte buffer gives 4 values, read back as signed bytes.
    Array<int> all = b->p_PeekBytes2(0, 10);
    ASSERT_EQ(all.Length(), 4);
    EXPECT_EQ(all[0], -1);
    EXPECT_EQ(all[1], -128);
    EXPECT_EQ(all[2], 127);
    EXPECT_EQ(b->p_PeekBytes2(4, 3).Length(), 0);

    // The poke is clamped at the buffer's end and at the array's end.
    Array<int> src(5);
    for (int i = 0; i < 5; ++i)
        src[i] = 0x100 + 10 * (i + 1); // only the low 8 bits land
    // Only 2 of the 5 elements fit from address 2: 0x10A and 0x114 land as 10 and 20.
    b->p_PokeBytes(2, src, 0, 5);
    EXPECT_EQ(Bytes(b, 0, 4), (std::vector<int>{0xFF, 0x80, 10, 20}));
    // Offset 4 leaves one source element, so the count of 3 shrinks to 1 and 0x132 lands at
    // address 0 as 50.
    b->p_PokeBytes(0, src, 4, 3);
    EXPECT_EQ(Bytes(b, 0, 4), (std::vector<int>{50, 0x80, 10, 20}));

    Array<int> dst(3);
    // Writing starts at dst[1], so only 2 slots remain; dst[0] keeps its 0 while bytes 1 and 2
    // fill the rest.
    b->p_PeekBytes(1, dst, 1, 10);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(dst[1], -128);
    EXPECT_EQ(dst[2], 10);
}

struct CopyCase {
    const char* name;
    int from, to, count;
    std::vector<int> expected;
};

TEST(DataBuffer, CopyWithinOneBufferIsRightInBothDirections) {
    const CopyCase cases[] = {
        {"forward overlap", 0, 5, 10, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15}},
        {"backward overlap", 5, 0, 10, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 10, 11, 12, 13, 14, 15}},
        {"clamped at the source's end",
         12,
         0,
         10,
         {12, 13, 14, 15, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"clamped at the destination's end", 0, 14, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 1}},
    };
    for (const CopyCase& c : cases) {
        std::vector<int> start;
        for (int i = 0; i < 16; ++i)
            start.push_back(i);
        c_DataBuffer* b = BufferOf(start);
        b->p_CopyBytes(c.from, b, c.to, c.count);
        EXPECT_EQ(Bytes(b, 0, 16), c.expected) << c.name;
    }
    c_DataBuffer* src = BufferOf({1, 2, 3});
    c_DataBuffer* dst = BufferOf({0, 0});
    // The copy is clamped by both buffers: 2 bytes remain in the source from 1, and the
    // destination holds 2.
    src->p_CopyBytes(1, dst, 0, 5);
    EXPECT_EQ(Bytes(dst, 0, 2), (std::vector<int>{2, 3}));
}

TEST(DataBuffer, NativeBufferOwnsItsMemory) {
    // m_new2 gives a buffer with no memory; _New allocates only while none is held, and Discard
    // empties the buffer so that _New works again.
    c_DataBuffer* b = (new c_DataBuffer)->m_new2();
    EXPECT_EQ(b->_data, nullptr);
    EXPECT_EQ(b->_length, 0);
    EXPECT_TRUE(b->_New(4));
    EXPECT_EQ(b->_length, 4);
    EXPECT_FALSE(b->_New(8)) << "a buffer holding memory keeps it";
    b->Discard();
    EXPECT_EQ(b->_data, nullptr);
    EXPECT_EQ(b->_length, 0);
    // A second Discard on an empty buffer is expected to do nothing harmful.
    b->Discard();
    EXPECT_TRUE(b->_New(2));
}

TEST(DataBuffer, LoadReadsAWholeFileThroughTheHost) {
    // The host object stays alive for the whole test, since the load goes through it.
    BBGame host;
    // mkstemp replaces the XXXXXX in place, so the path must be a writable array.
    char path[] = "/tmp/td_net_bufferXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "\x01\xFFxyz", 5), 5);
    close(fd);

    c_DataBuffer* b = (new c_DataBuffer)->m_new2();
    EXPECT_TRUE(b->_Load(String(path)));
    EXPECT_EQ(Bytes(b, 0, 5), (std::vector<int>{1, 0xFF, 'x', 'y', 'z'}));
    // As with _New, a buffer that already holds memory refuses to load.
    EXPECT_FALSE(b->_Load(String(path))) << "a buffer holding memory does not load";

    c_DataBuffer* missing = (new c_DataBuffer)->m_new2();
    EXPECT_FALSE(missing->_Load(String(path) + ".missing"));
    // A failed load leaves the buffer empty.
    EXPECT_EQ(missing->_data, nullptr);
    EXPECT_EQ(missing->_length, 0);
    std::remove(path);
}

// Runs inside the death-test child: stdin reads hit end of file at once, and anything written to
// stdout goes to stderr, which EXPECT_EXIT matches against.
void AsRuntimeError() {
    freopen("/dev/null", "r", stdin);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

using DataBufferDeathTest = ::testing::Test;

TEST_F(DataBufferDeathTest, UnknownEncodingIsARuntimeErrorBothWays) {
    // Encoding names must match exactly, so "UTF8" in capitals is rejected; the runtime exits with
    // code 255.
    EXPECT_EXIT(
        {
            AsRuntimeError();
            Buffer(4)->p_PeekString(0, 2, "UTF8");
        },
        ::testing::ExitedWithCode(255), "Tambro Runtime Error : Invalid string encoding:UTF8");
    EXPECT_EXIT(
        {
            AsRuntimeError();
            Buffer(4)->p_PokeString(0, "ab", "latin1");
        },
        ::testing::ExitedWithCode(255), "Tambro Runtime Error : Invalid string encoding:latin1");
}

TEST_F(DataBufferDeathTest, AllocatingTwiceIsARuntimeError) {
    // Unlike _New, which returns false, allocating again through m_new ends the program.
    EXPECT_EXIT(
        {
            AsRuntimeError();
            Buffer(4)->m_new(8);
        },
        ::testing::ExitedWithCode(255), "Tambro Runtime Error : Allocate DataBuffer failed");
}

} // namespace
