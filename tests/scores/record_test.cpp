// The saved record's text: its fields, its check values and a full round trip through the state.
#include "tests/scores/scores_fixture.h"

#include <regex>

using namespace scores_test;

namespace {

// Modulus of the settings and identity checks, made from game number 520.
constexpr long long kM1 = 520 + kZampCheckAddend;
constexpr long long kM2 = 520LL * kZampBlockCheckMultiplier + kZampBlockCheckAddend;

// 222 fields precede the scores, and a check field follows every 32 scores. So score 40 sits at
// 222 + 40 + 1 = 263.
int ScoreField(int m) {
    return 222 + m + m / 32;
}
// Block 0's check sits at 254, right after score 31 at 253.
int BlockCheckField(int block) {
    return 222 + 33 * block + 32;
}

class Record : public ScoresTest {};

TEST_F(Record, TextHasEveryFieldInItsPlace) {
    FillRecord();
    bb_zamp_Save();
    ASSERT_EQ(host.saves, 1);
    std::string text = host.state.ToUtf8();
    EXPECT_EQ(text.rfind("ZAMP_v2.0|", 0), 0u);
    EXPECT_EQ(text.back(), '|');
    std::vector<std::string> f = Fields(host.state);
    // The fields run as follows: 0 is the tag, 1 to 201 are slots 0 to 200, 202 is the settings
    // check, 203 to 218 are the name, 219 and 220 are the identity, and 221 is its check. 10000
    // scores with 312 checks end at 10533, and the closing '|' adds one empty field.
    ASSERT_EQ(f.size(), 10535u);
    EXPECT_EQ(f[10534], "");
    EXPECT_EQ(f[0], "ZAMP_v2.0");

    // No field has leading zeros, a plus sign or blanks.
    const std::regex plainDecimal("-?(0|[1-9][0-9]*)");
    for (size_t i = 1; i < 10534; ++i)
        ASSERT_TRUE(std::regex_match(f[i], plainDecimal)) << "field " << i << ": " << f[i];

    EXPECT_EQ(bb_zamp_ZAMP_Set[6], 520) << "the game number is written on every save";
    for (int i = 0; i <= 200; ++i)
        EXPECT_EQ(f[1 + i], std::to_string(bb_zamp_ZAMP_Set[i])) << "slot " << i;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(f[203 + i], std::to_string(bb_zamp_ZAMP_Username[i])) << "name entry " << i;
    EXPECT_EQ(f[219], "20250102");
    EXPECT_EQ(f[220], "123456789");
    for (int m = 0; m < kZampScoreSize; ++m)
        ASSERT_EQ(f[ScoreField(m)], std::to_string(bb_zamp_ZAMP_Score[m])) << "score " << m;
    // The last 16 scores close the record without a check value.
    EXPECT_EQ(ScoreField(9999), 10533);
    // 312 blocks cover scores 0 to 9983, so scores 9984 to 9999 come after the last check value.
    EXPECT_EQ(BlockCheckField(311), ScoreField(9983) + 1);
}

// The check values as the record's readers compute them, with remainders keeping the dividend's sign.
TEST_F(Record, CheckValuesFollowTheirFormulas) {
    FillRecord();
    bb_zamp_Save();
    std::vector<std::string> f = Fields(host.state);

    long long s = 0;
    // Reducing at each step keeps the running sum below kM1 in size, whatever the slots hold.
    for (int i = 0; i <= 200; ++i)
        s = (s + bb_zamp_ZAMP_Set[i]) % kM1;
    EXPECT_EQ(f[202], std::to_string(s));

    long long n = 0;
    for (int entry : bb_zamp_ZAMP_Username)
        n = (n + entry) % kM1;
    // The name sum carries on, and then the identity's two parts are added, each step reduced.
    long long u = ((n + 20250102) % kM1 + 123456789) % kM1;
    EXPECT_EQ(f[221], std::to_string(u));

    for (int block = 0; block < 312; ++block) {
        long long b = 0;
        // Each step adds the score's index plus one, its value, the game number and the running
        // check. Because of the index, moving a value within the block changes the result.
        for (int m = 32 * block; m < 32 * block + 32; ++m)
            b = (m + 1 + bb_zamp_ZAMP_Score[m] + 520 + b) % kM2;
        ASSERT_EQ(f[BlockCheckField(block)], std::to_string(b)) << "block " << block;
    }
}

TEST_F(Record, NegativeSumsKeepTheirSign) {
    for (int i = 0; i <= 200; ++i)
        bb_zamp_ZAMP_Set[i] = -1000;
    bb_zamp_ZAMP_Set[6] = 520; // what the save writes anyway
    bb_zamp_Save();
    long long s = 0;
    for (int i = 0; i <= 200; ++i)
        s = (s + (i == 6 ? 520 : -1000)) % kM1;
    ASSERT_LT(s, 0);
    EXPECT_EQ(Fields(host.state)[202], std::to_string(s));
}

TEST_F(Record, RoundTripRestoresEverySavedValue) {
    FillRecord();
    bb_zamp_Save();
    const int savedA = bb_zamp_ZAMP_UserIDA, savedB = bb_zamp_ZAMP_UserIDB;
    std::vector<int> settings(bb_zamp_ZAMP_Set, bb_zamp_ZAMP_Set + 201);
    std::vector<int> name(bb_zamp_ZAMP_Username, bb_zamp_ZAMP_Username + kZampNameSize);
    std::vector<int> scores(bb_zamp_ZAMP_Score, bb_zamp_ZAMP_Score + kZampScoreSize);
    String text = host.state;

    StartOver();
    bb_zamp_Load();
    // The one save counted is the earlier one.
    EXPECT_EQ(host.saves, 1) << "loading writes nothing";
    EXPECT_EQ(std::vector<int>(bb_zamp_ZAMP_Set, bb_zamp_ZAMP_Set + 201), settings);
    EXPECT_EQ(std::vector<int>(bb_zamp_ZAMP_Username, bb_zamp_ZAMP_Username + kZampNameSize), name);
    EXPECT_EQ(bb_zamp_ZAMP_UserIDA, savedA);
    EXPECT_EQ(bb_zamp_ZAMP_UserIDB, savedB);
    EXPECT_EQ(std::vector<int>(bb_zamp_ZAMP_Score, bb_zamp_ZAMP_Score + kZampScoreSize), scores);
    EXPECT_EQ(bb_zamp_ZAMP_DebugMode, 1) << "the frame-rate display follows slot 22";

    // Saving what was loaded gives the same text back.
    bb_zamp_Save();
    // The whole text is compared, so any field that Load and Save treat differently would fail
    // here.
    EXPECT_TRUE(host.state == text);
}

// The largest and smallest values survive: the check sums cannot overflow.
TEST_F(Record, ExtremeValuesRoundTrip) {
    FillRecord();
    const int extremes[] = {2147483647, -2147483647 - 1, 2147483647, 2147483647};
    for (int i = 0; i < 4; ++i) {
        bb_zamp_ZAMP_Score[64 + i] = extremes[i];
        bb_zamp_ZAMP_Username[4 + i] = extremes[i];
    }
    // The extremes sit in score block 2, name entries 4 to 7, two adjacent settings slots and the
    // identity's second part, so every check covers them.
    bb_zamp_ZAMP_Set[100] = bb_zamp_ZAMP_Set[101] = 2147483647;
    bb_zamp_ZAMP_UserIDB = 2147483647;
    bb_zamp_Save();
    StartOver();
    bb_zamp_Load();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bb_zamp_ZAMP_Score[64 + i], extremes[i]);
        EXPECT_EQ(bb_zamp_ZAMP_Username[4 + i], extremes[i]);
    }
    EXPECT_EQ(bb_zamp_ZAMP_Set[101], 2147483647);
    EXPECT_EQ(bb_zamp_ZAMP_Set[0], 3) << "the settings check held";
    EXPECT_EQ(bb_zamp_ZAMP_UserIDB, 2147483647) << "the identity check held";
}

TEST_F(Record, LoadingClearsOverscanAndScreenshotMode) {
    FillRecord();
    // Both slots are saved nonzero, and Load still clears them along with the screenshot mode.
    bb_zamp_ZAMP_Set[21] = 6;
    bb_zamp_ZAMP_Set[23] = 1;
    bb_zamp_Save();
    StartOver();
    bb_zamp_ZAMP_ScreenshotMode = 1;
    bb_zamp_Load();
    EXPECT_EQ(bb_zamp_ZAMP_Set[21], 0);
    EXPECT_EQ(bb_zamp_ZAMP_Set[23], 0);
    EXPECT_EQ(bb_zamp_ZAMP_ScreenshotMode, 0);
    EXPECT_EQ(bb_zamp_ZAMP_Set[0], 3) << "the record was trusted";
}

TEST_F(Record, UnsavedPartsAreNotInTheRecord) {
    FillRecord();
    // Slot 201 lies past the saved slots 0 to 200, and the board and last rank are not written.
    // LastRank stays -1 after Load, so Load leaves it alone.
    bb_zamp_ZAMP_Set[201] = 77;
    bb_zamp_ZAMP_OnScore[20] = 5000;
    bb_zamp_ZAMP_OnName[20] = "Someone";
    bb_zamp_ZAMP_LastRank = 2;
    bb_zamp_Save();
    StartOver();
    bb_zamp_ZAMP_LastRank = -1;
    bb_zamp_Load();
    EXPECT_EQ(bb_zamp_ZAMP_Set[201], 0);
    EXPECT_EQ(bb_zamp_ZAMP_OnScore[20], 0);
    EXPECT_EQ(bb_zamp_ZAMP_OnName[20].Length(), 0);
    EXPECT_EQ(bb_zamp_ZAMP_LastRank, -1);
}

} // namespace
