// The scrambler of score submissions: its table, its output alphabet, and that the server can undo it.
#include "tests/scores/scores_fixture.h"

using namespace scores_test;

namespace {

class Scrambler : public ScoresTest {};

// What the score server does with a submission: the same running value, subtracted.
std::string Unscramble(const String& text) {
    std::string out;
    // The running value a sums the table entries, with the index wrapping every 64, modulo the
    // alphabet. Each character is shifted back by a, and the second modulo keeps the result
    // non-negative: with a = 10, an offset of 5 gives (5 - 10) % 95 = -5, then 90.
    int a = 0;
    for (int i = 0; i < text.Length(); ++i) {
        a = (a + bb_zamp_ZAMP_Scramble[i % 64]) % kZampScrambleAlphabet;
        int c = text[i] - kZampScrambleBase;
        out +=
            static_cast<char>(kZampScrambleBase + ((c - a) % kZampScrambleAlphabet + kZampScrambleAlphabet) %
                                                      kZampScrambleAlphabet);
    }
    return out;
}

TEST_F(Scrambler, TableComesFromKeywordAndGameNumber) {
    bb_zamp_ZAMP_GameNum = 520;
    bb_zamp_SetKeyword("AB");
    // Entry i adds its index, the keyword character at i modulo the keyword length, and the game
    // number: 0 + 65 + 520 = 585, and 585 % 95 = 15.
    EXPECT_EQ(bb_zamp_ZAMP_Scramble[0], (0 + 'A' + 520) % 95);
    EXPECT_EQ(bb_zamp_ZAMP_Scramble[1], (1 + 'B' + 520) % 95);
    EXPECT_EQ(bb_zamp_ZAMP_Scramble[2], (2 + 'A' + 520) % 95);
    EXPECT_EQ(bb_zamp_ZAMP_Scramble[63], (63 + 'B' + 520) % 95);

    // A negative game number is stored as its magnitude, and the table is rebuilt with that
    // magnitude.
    bb_zamp_SetGameNumber(-7);
    EXPECT_EQ(bb_zamp_ZAMP_GameNum, 7);
    EXPECT_EQ(bb_zamp_ZAMP_Scramble[0], (0 + 'A' + 7) % 95);
}

TEST_F(Scrambler, NoKeywordOrNoGameNumberLeavesTheTable) {
    bb_zamp_SetKeyword("AB");
    int before[64];
    std::copy(bb_zamp_ZAMP_Scramble, bb_zamp_ZAMP_Scramble + 64, before);
    // An empty keyword, and further down a game number of 0, each leave the table as the previous
    // call built it.
    bb_zamp_SetKeyword("");
    EXPECT_TRUE(std::equal(before, before + 64, bb_zamp_ZAMP_Scramble));
    bb_zamp_SetKeyword("XY");
    std::copy(bb_zamp_ZAMP_Scramble, bb_zamp_ZAMP_Scramble + 64, before);
    bb_zamp_SetGameNumber(0);
    EXPECT_TRUE(std::equal(before, before + 64, bb_zamp_ZAMP_Scramble));
}

TEST_F(Scrambler, AnAllZeroTableLeavesTheAlphabetAlone) {
    std::fill(bb_zamp_ZAMP_Scramble, bb_zamp_ZAMP_Scramble + 64, 0);
    EXPECT_EQ(bb_zamp_Scramble(" Hello, World! ~").ToUtf8(), " Hello, World! ~");
    EXPECT_EQ(bb_zamp_Scramble("").Length(), 0);
}

TEST_F(Scrambler, OutputStaysInTheAlphabetAndTheServerCanUndoIt) {
    bb_zamp_ZAMP_GameNum = 520;
    bb_zamp_SetKeyword(String(std::string(97, 'k').c_str()) + "ThePerchesComeInColourOrder");
    // A submission as the exchange builds it: identity, name, numbers, end mark; longer than the table.
    String text("20261213140509123{Enter Name   {0520{0001{0000{1234{5{0{0{99999{12{ZAMP{"
                "and some more text to run past sixty-four characters");
    String scrambled = bb_zamp_Scramble(text);
    // The output has one character for each input character, and each must lie in 32 to 126, the
    // 95 printable characters.
    ASSERT_EQ(scrambled.Length(), text.Length());
    for (int i = 0; i < scrambled.Length(); ++i) {
        EXPECT_GE(scrambled[i], 32);
        EXPECT_LE(scrambled[i], 126);
    }
    EXPECT_FALSE(scrambled == text);
    // The round trip must also hold past character 64, where the table index wraps.
    EXPECT_EQ(Unscramble(scrambled), text.ToUtf8());
}

TEST_F(Scrambler, CharactersOutsideTheAlphabetBecomeAlphabetCharacters) {
    bb_zamp_SetKeyword("Keyword");
    const int outside[] = {0, 10, 31, 127, 200, 0x263A};
    for (int c : outside) {
        String s = bb_zamp_Scramble(String::FromChar('a') + String::FromChar(c));
        ASSERT_EQ(s.Length(), 2);
        // The running value alone picks the character.
        int a = (bb_zamp_ZAMP_Scramble[0] + bb_zamp_ZAMP_Scramble[1]) % 95;
        // An input character outside 32 to 126 adds nothing to the result. It comes out as 32 plus
        // the running value after two entries, so 0 and 0x263A map to the same character.
        EXPECT_EQ(s[1], 32 + a) << c;
    }
}

} // namespace
