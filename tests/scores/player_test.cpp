// The player's identity, the display name and the text helpers.
#include "tests/scores/scores_fixture.h"

using namespace scores_test;

namespace {

class Player : public ScoresTest {
protected:
    // Fixture helper that stores a name as the record holds it: all entries are zeroed, then each
    // character goes in as its code minus 32. So "Name" becomes 46, 65, 77, 69, and the unused
    // tail reads as spaces.
    static void SetName(const char* name) {
        for (int i = 0; i < kZampNameSize; ++i)
            bb_zamp_ZAMP_Username[i] = 0;
        for (int i = 0; name[i]; ++i)
            bb_zamp_ZAMP_Username[i] = name[i] - 32;
    }
};

TEST_F(Player, NewUserStampsTheDateAndTimeWithARandomPart) {
    // Entries from 10 upward show which ones NewUser leaves alone. A second part of 0 leaves only
    // the time part and the draw.
    for (int i = 0; i < kZampNameSize; ++i)
        bb_zamp_ZAMP_Username[i] = 10 + i;
    bb_zamp_ZAMP_UserIDB = 0;
    zamp_test::machine.clock = 987654;
    bb_zamp_NewUser();

    // The generator was seeded from the clock; the random part is its next draw.
    int seed = bb_random_Seed;
    // Reseeding with the same clock and drawing once must end on the seed NewUser left. That shows
    // NewUser drew exactly once after seeding, and it recovers that draw as r.
    bb_zamp_SeedRnd(987654);
    int r = bb_zamp_Rand(0, 999);
    EXPECT_EQ(bb_random_Seed, seed) << "one draw after seeding";
    EXPECT_EQ(bb_zamp_ZAMP_UserIDA, 20261213);
    EXPECT_EQ(bb_zamp_ZAMP_UserIDB, 140509000 + r);
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 999);
    const int name[] = {46, 65, 77, 69};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bb_zamp_ZAMP_Username[i], name[i]);
    for (int i = 4; i < kZampNameSize; ++i)
        EXPECT_EQ(bb_zamp_ZAMP_Username[i], 10 + i) << "the rest of the name stays";
}

TEST_F(Player, NewUserAddsToTheSecondPart) {
    // NewUser adds its time part and draw to the stored second part instead of replacing it.
    bb_zamp_ZAMP_UserIDB = 5000000;
    bb_zamp_NewUser();
    EXPECT_GE(bb_zamp_ZAMP_UserIDB, 5000000 + 140509000);
    EXPECT_LE(bb_zamp_ZAMP_UserIDB, 5000000 + 140509999);
    // A stored second part near the top wraps instead of overflowing.
    bb_zamp_ZAMP_UserIDB = 2147483647;
    bb_zamp_NewUser();
    EXPECT_LT(bb_zamp_ZAMP_UserIDB, 0);
}

TEST_F(Player, DisplayNameIsThirteenCharacters) {
    struct Case {
        const char* name;
        const char* shown;
    } cases[] = {
        {"", "             "},
        {"Name", "Enter Name   "},
        {"Name ", "Enter Name   "},
        {"NameX", "NameX        "},
        {"name", "name         "},
        {"Bob", "Bob          "},
        {"ThirteenChars", "ThirteenChars"},
        {"FifteenCharsXYZ", "FifteenCharsX"},
    };
    // Entries of 0 show as spaces. Exactly "Name", with or without a trailing space, shows as
    // "Enter Name". Every other name shows as stored, padded or cut to 13.
    for (const Case& c : cases) {
        SetName(c.name);
        EXPECT_EQ(bb_zamp_MyName().ToUtf8(), c.shown) << c.name;
    }
}

// A record can hold any number in a name entry; the name shown is still 13 characters.
TEST_F(Player, AnyStoredNameEntryShowsAsOneCharacter) {
    const int entries[] = {2147483647, -2147483647 - 1, -32, 70000, 95};
    for (int i = 0; i < 5; ++i)
        bb_zamp_ZAMP_Username[i] = entries[i];
    // Each entry shows as its value plus 32, so -32 gives character 0 and 95 gives 127.
    String name = bb_zamp_MyName();
    ASSERT_EQ(name.Length(), 13);
    EXPECT_EQ(name[2], 0);
    EXPECT_EQ(name[4], 127);
}

TEST_F(Player, ANewPlayerIsShownEnterName) {
    bb_zamp_NewUser();
    EXPECT_EQ(bb_zamp_MyName().ToUtf8(), "Enter Name   ");
}

TEST_F(Player, IdentityTextIsSeventeenDigits) {
    struct Case {
        int a, b;
        const char* text;
    } cases[] = {
        {20261213, 140509123, "20261213140509123"},
        {5, 7, "00000005000000007"},
        {0, 0, "00000000000000000"},
        {123456789, 1234567890, "23456789234567890"}, // only the last digits fit
    };
    // A fills 8 zero-padded digits and B fills 9; longer values keep their last digits, so
    // 1234567890 gives 234567890.
    for (const Case& c : cases) {
        bb_zamp_ZAMP_UserIDA = c.a;
        bb_zamp_ZAMP_UserIDB = c.b;
        EXPECT_EQ(bb_zamp_MyUserID().ToUtf8(), c.text);
    }
}

TEST_F(Player, LeftAndRight) {
    struct Case {
        const char* s;
        int n;
        const char* left;
        const char* right;
    } cases[] = {
        {"abc", 5, "abc", "abc"}, {"abc", 3, "abc", "abc"}, {"abcdef", 2, "ab", "ef"},
        {"abc", 0, "", ""},       {"", 4, "", ""},          {"0000520", 4, "0000", "0520"},
    };
    // A count at or past the length returns the whole string, and 0 returns an empty one.
    for (const Case& c : cases) {
        EXPECT_EQ(bb_zamp_Left(c.s, c.n).ToUtf8(), c.left) << c.s << " " << c.n;
        EXPECT_EQ(bb_zamp_Right(c.s, c.n).ToUtf8(), c.right) << c.s << " " << c.n;
    }
}

} // namespace
