// String::Load: byte-order marks, UTF-8 and the Latin-1 fallback.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/runtime.h"
#include "tests/runtime/string_printer.h"

namespace {

// LoadBytes writes the bytes to a temporary file and hands it to String::Load. EXPECT_NE is used
// here rather than ASSERT_NE because GoogleTest's fatal assertions can only be used in functions
// returning void. The file is closed only after Load has returned its String, so the result no
// longer depends on the stream.
String LoadBytes(const std::string& bytes) {
    FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Writing leaves the position at the end, and Load reads from the current position (see
    // ReadsFromTheCurrentPosition), so without the rewind every case would decode as empty.
    std::rewind(f);
    String s = String::Load(f);
    std::fclose(f);
    return s;
}

// Copying Length() units out of Data() lets each case compare raw code units, so a failed case
// shows the exact unit values rather than text.
std::vector<Char> Units(const String& s) {
    return std::vector<Char>(s.Data(), s.Data() + s.Length());
}

// The name field feeds the test-name generator below. The bytes field is a std::string built with
// an explicit length where the data holds NUL bytes, which a plain C string would cut short.
struct LoadCase {
    const char* name;
    std::string bytes;
    std::vector<Char> units;
};
class StringLoad : public testing::TestWithParam<LoadCase> {};
TEST_P(StringLoad, DecodesTheWholeFile) {
    EXPECT_EQ(Units(LoadBytes(GetParam().bytes)), GetParam().units);
}
INSTANTIATE_TEST_SUITE_P(
    Encodings, StringLoad,
    testing::Values(LoadCase{"Empty", "", {}}, LoadCase{"Ascii", "Hi!", {'H', 'i', '!'}},
                    LoadCase{"Utf8", "caf\xC3\xA9 \xE2\x82\xAC", {'c', 'a', 'f', 0xE9, ' ', 0x20AC}},
                    LoadCase{"Utf8Mark",
                             "\xEF\xBB\xBF"
                             "A",
                             {'A'}},
                    LoadCase{"Utf8MarkOnly", "\xEF\xBB\xBF", {}},
                    LoadCase{"BigEndian", std::string("\xFE\xFF\x00\x41\x20\xAC", 6), {'A', 0x20AC}},
                    LoadCase{"LittleEndian", std::string("\xFF\xFE\x41\x00\xAC\x20", 6), {'A', 0x20AC}},
                    LoadCase{"LittleEndianMarkOnly", "\xFF\xFE", {}},
                    LoadCase{"BigEndianMarkOnly", "\xFE\xFF", {}},
                    LoadCase{"OddLastByteIgnored", std::string("\xFF\xFE\x41\x00\x42", 5), {'A'}},
                    // Broken half-way: the whole text is read byte for byte.
                    LoadCase{"BrokenUtf8", "\xC3\xA9t\xC3", {0xC3, 0xA9, 't', 0xC3}},
                    // After a mark the fallback starts behind the mark.
                    LoadCase{"BrokenUtf8AfterMark", "\xEF\xBB\xBF\xE9t\xE9", {0xE9, 't', 0xE9}},
                    LoadCase{"TwoByteMarkPrefixOnly", "\xEF\xBB", {0xEF, 0xBB}},
                    LoadCase{"Latin1Text", "na\xEFve", {'n', 'a', 0xEF, 'v', 'e'}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Files span several 4096-byte blocks, including an exact multiple.
class StringLoadBlocks : public testing::TestWithParam<int> {};
// The text cycles through 'a' to 'z', so a block boundary cannot hide a dropped or repeated block.
// For 4097 bytes the last byte is 'a' + 4096 % 26 = 'o'. ASSERT_EQ on the length stops the case
// early, so the text is only compared when the length already matches.
TEST_P(StringLoadBlocks, ReadsEveryBlock) {
    std::string bytes;
    for (int i = 0; i < GetParam(); ++i)
        bytes += static_cast<char>('a' + i % 26);
    String s = LoadBytes(bytes);
    ASSERT_EQ(s.Length(), GetParam());
    EXPECT_EQ(s.ToUtf8(), bytes);
}
INSTANTIATE_TEST_SUITE_P(Sizes, StringLoadBlocks, testing::Values(1, 4095, 4096, 4097, 8192, 10000));

// Seeking to offset 5 skips "skip:". Getting "rest" back shows that Load neither rewinds nor reads
// what lies before the current position.
TEST(StringLoadPosition, ReadsFromTheCurrentPosition) {
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs("skip:rest", f);
    std::fseek(f, 5, SEEK_SET);
    EXPECT_EQ(String::Load(f), String("rest"));
    std::fclose(f);
}

} // namespace
