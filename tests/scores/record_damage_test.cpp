// A damaged, hand-edited, truncated or foreign record: each section with a wrong check value is not
// trusted, and only that section; loading never writes and never crashes.
#include "tests/scores/scores_fixture.h"

#include <functional>
#include <set>

using namespace scores_test;

namespace {

constexpr long long kM1 = 520 + kZampCheckAddend;

int ScoreField(int m) {
    return 222 + m + m / 32;
}
int BlockCheckField(int block) {
    return 222 + 33 * block + 32;
}
std::string Plus(const std::string& field, long long d) {
    return std::to_string(std::stoll(field) + d);
}

// The date of the test host: a fresh identity is made from it.
constexpr int kFreshIDA = 20261213;
constexpr int kFreshIDBTime = 14 * 10000000 + 5 * 100000 + 9 * 1000;

class RecordDamage : public ScoresTest {
protected:
    std::vector<std::string> good; // the good record's fields
    std::vector<int> goodScores;

    void SetUp() override {
        ScoresTest::SetUp();
        FillRecord();
        bb_zamp_Save();
        good = Fields(host.state);
        goodScores.assign(bb_zamp_ZAMP_Score, bb_zamp_ZAMP_Score + kZampScoreSize);
        host.saves = 0;
        StartOver();
    }

    void LoadText(const String& text) {
        host.state = text;
        bb_zamp_Load();
        EXPECT_EQ(host.saves, 0) << "loading never writes the state";
    }

    void ExpectDefaultSettings() {
        EXPECT_EQ(bb_zamp_ZAMP_Set[0], 7);
        EXPECT_EQ(bb_zamp_ZAMP_Set[1], 7);
        EXPECT_EQ(bb_zamp_ZAMP_Set[11], 1);
        EXPECT_EQ(bb_zamp_ZAMP_Set[12], 1);
        EXPECT_EQ(bb_zamp_ZAMP_Set[21], 0);
        EXPECT_EQ(bb_zamp_ZAMP_Set[22], 0);
    }
    static void ExpectFreshIdentity() {
        EXPECT_EQ(bb_zamp_ZAMP_UserIDA, kFreshIDA);
        EXPECT_GE(bb_zamp_ZAMP_UserIDB, kFreshIDBTime);
        EXPECT_LE(bb_zamp_ZAMP_UserIDB, kFreshIDBTime + 999);
        EXPECT_TRUE(bb_zamp_MyName() == String("Enter Name   ") || bb_zamp_ZAMP_Username[0] == 46);
    }
    static void ExpectNoScores() {
        for (int m = 0; m < kZampScoreSize; ++m)
            ASSERT_EQ(bb_zamp_ZAMP_Score[m], 0) << "score " << m;
    }
};

// One hand edit of the good record and what loading it keeps.
struct Edit {
    const char* what;
    std::function<void(std::vector<std::string>&)> edit;
    bool defaultSettings; // the default slots are restored
    bool restRead;        // name, identity and scores are read at all
    bool freshIdentity;   // a new identity replaces the stored one
    std::set<int> clearedBlocks;
};

TEST_F(RecordDamage, EachCheckValueGuardsItsOwnSection) {
    const Edit edits[] = {
        {"a settings value", [](auto& f) { f[1] = "5"; }, true, true, false, {}},
        {"the settings check", [](auto& f) { f[202] = Plus(f[202], 1); }, true, true, false, {}},
        {"another game's number, check fixed",
         [](auto& f) {
             f[7] = "521";
             f[202] = std::to_string((std::stoll(f[202]) + 1) % kM1);
         },
         true,
         false,
         true,
         {}},
        {"a name entry", [](auto& f) { f[210] = Plus(f[210], 1); }, false, true, true, {}},
        {"the identity's second part", [](auto& f) { f[220] = Plus(f[220], 1); }, false, true, true, {}},
        {"the identity check", [](auto& f) { f[221] = Plus(f[221], -1); }, false, true, true, {}},
        {"one digit of a score",
         [](auto& f) { f[ScoreField(100)] = Plus(f[ScoreField(100)], 10); },
         false,
         true,
         false,
         {3}},
        {"a block check",
         [](auto& f) { f[BlockCheckField(0)] = Plus(f[BlockCheckField(0)], 1); },
         false,
         true,
         false,
         {0}},
        {"scores in two blocks",
         [](auto& f) {
             f[ScoreField(5 * 32 + 7)] = "0";
             f[ScoreField(300 * 32)] = "x";
         },
         false,
         true,
         false,
         {5, 300}},
        {"unreadable check fields",
         [](auto& f) {
             f[202] = "";
             f[BlockCheckField(9)] = "abc";
         },
         true,
         true,
         false,
         {9}},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        StartOver();
        std::vector<std::string> f = good;
        e.edit(f);
        LoadText(Join(f));

        if (e.defaultSettings)
            ExpectDefaultSettings();
        else
            EXPECT_EQ(bb_zamp_ZAMP_Set[0], 3);
        if (e.restRead) {
            EXPECT_EQ(bb_zamp_ZAMP_Set[5], 42) << "the other settings keep what was read";
        }

        if (!e.restRead) {
            ExpectFreshIdentity();
            ExpectNoScores();
            continue;
        }
        for (int i = e.freshIdentity ? 4 : 0; i < kZampNameSize; ++i)
            EXPECT_EQ(bb_zamp_ZAMP_Username[i], std::stoi(f[203 + i])) << "name entry " << i;
        if (e.freshIdentity) {
            ExpectFreshIdentity();
            EXPECT_EQ(bb_zamp_ZAMP_Username[0], 46) << "the name starts over as \"Name\"";
        } else {
            EXPECT_EQ(bb_zamp_ZAMP_UserIDA, 20250102);
            EXPECT_EQ(bb_zamp_ZAMP_UserIDB, 123456789);
        }
        for (int m = 0; m < kZampScoreSize; ++m) {
            int expected = e.clearedBlocks.count(m / 32) ? 0 : goodScores[m];
            ASSERT_EQ(bb_zamp_ZAMP_Score[m], expected) << "score " << m;
        }
    }
}

TEST_F(RecordDamage, TheLastSixteenScoresAreTakenAsTheyStand) {
    std::vector<std::string> f = good;
    f[ScoreField(9990)] = "123";
    LoadText(Join(f));
    EXPECT_EQ(bb_zamp_ZAMP_Score[9990], 123);
    EXPECT_EQ(bb_zamp_ZAMP_Score[9983], goodScores[9983]);
}

// An identity of 0 with a matching check is no identity: a new one is made, adding to the stored
// second part rather than replacing it.
TEST_F(RecordDamage, AnEmptyIdentityIsReplaced) {
    std::vector<std::string> f = good;
    long long u = std::stoll(f[221]);
    f[219] = "0";
    f[221] = std::to_string(((u - 20250102) % kM1 + kM1) % kM1);
    LoadText(Join(f));
    EXPECT_EQ(bb_zamp_ZAMP_UserIDA, kFreshIDA);
    EXPECT_GE(bb_zamp_ZAMP_UserIDB, 123456789 + kFreshIDBTime);
    EXPECT_LE(bb_zamp_ZAMP_UserIDB, 123456789 + kFreshIDBTime + 999);
    EXPECT_EQ(bb_zamp_ZAMP_Score[0], goodScores[0]);
}

// Whatever the state holds, loading ends with the defaults in place of what it could not trust.
TEST_F(RecordDamage, NotARecordGivesDefaults) {
    std::string wrongTag = Join(good).ToUtf8();
    wrongTag[6] = '1';
    std::string emptyFields = "ZAMP_v2.0" + std::string(10534, '|');
    const std::string texts[] = {
        "",
        "garbage",
        "ZAMP_v2.0",
        "ZAMP_v2.0|",
        "zamp_v2.0|1|2|3|",
        " ZAMP_v2.0|",
        wrongTag,
        emptyFields,
        std::string("ZAMP_v2.0|\xff\xfe\x01|\x80\x80|\xc3", 18),
        std::string(100000, '|'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        StartOver();
        LoadText(String::FromUtf8(text.data(), static_cast<int>(text.size())));
        ExpectDefaultSettings();
        ExpectFreshIdentity();
        EXPECT_TRUE(bb_zamp_MyName() == String("Enter Name   "));
        ExpectNoScores();
    }
}

// A record cut short right after a field: what is there is read, missing fields keep their start
// values, and checks whose check field is missing are skipped.
TEST_F(RecordDamage, TruncatedRecordsKeepWhatIsThere) {
    struct Cut {
        int fields; // kept from the start
        bool nameRead, identityRead;
        int scoresRead; // scores taken from the record; the rest are 0
    } cuts[] = {
        {100, false, false, 0},                   // inside the settings: no settings check
        {210, true, false, 0},                    // inside the name
        {221, true, true, 0},                     // the identity without its check
        {222, true, true, 0},                     // everything before the scores
        {ScoreField(40), true, true, 40},         // a block without its check value
        {BlockCheckField(2) + 1, true, true, 96}, // three complete blocks
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.fields);
        StartOver();
        LoadText(Join(std::vector<std::string>(good.begin(), good.begin() + c.fields)));
        EXPECT_EQ(bb_zamp_ZAMP_Set[0], 3) << "the settings were trusted";
        if (c.fields <= 151) {
            EXPECT_EQ(bb_zamp_ZAMP_Set[150], 0) << "a missing slot keeps its start value";
        }
        EXPECT_EQ(bb_zamp_ZAMP_Username[0], c.nameRead ? 'F' - 32 : 46);
        if (c.identityRead) {
            EXPECT_EQ(bb_zamp_ZAMP_UserIDA, 20250102);
            EXPECT_EQ(bb_zamp_ZAMP_UserIDB, 123456789);
        } else {
            EXPECT_EQ(bb_zamp_ZAMP_UserIDA, kFreshIDA);
        }
        for (int m = 0; m < kZampScoreSize; ++m)
            ASSERT_EQ(bb_zamp_ZAMP_Score[m], m < c.scoresRead ? goodScores[m] : 0) << "score " << m;
    }
}

TEST_F(RecordDamage, ACutInsideANumberReadsItsDigits) {
    std::vector<std::string> f(good.begin(), good.begin() + ScoreField(40) + 1);
    f.back() = "98765";
    std::string text = Join(f).ToUtf8();
    text.resize(text.size() - 2); // "987"
    LoadText(String(text.c_str()));
    EXPECT_EQ(bb_zamp_ZAMP_Score[40], 987);
    EXPECT_EQ(bb_zamp_ZAMP_Score[39], goodScores[39]);
}

// Values no writer produces: too long, too large, signs and blanks as the number reader takes them.
TEST_F(RecordDamage, OddNumbersAreReadAndChecked) {
    std::vector<std::string> f = good;
    f[ScoreField(0)] = std::string(500, '9');
    f[ScoreField(40)] = "-2147483648";
    f[ScoreField(80)] = "  +17abc";
    f.push_back("extra");
    f.push_back("fields");
    LoadText(Join(f));
    EXPECT_EQ(bb_zamp_ZAMP_Score[0], 0) << "its block fails the check";
    EXPECT_EQ(bb_zamp_ZAMP_Score[31], 0);
    EXPECT_EQ(bb_zamp_ZAMP_Score[40], 0);
    EXPECT_EQ(bb_zamp_ZAMP_Score[80], 0);
    EXPECT_EQ(bb_zamp_ZAMP_Score[200], goodScores[200]);
    EXPECT_EQ(bb_zamp_ZAMP_Set[0], 3);
}

// Only what the checks discard is lost: saving after a damaged load keeps every trusted block as it
// was stored.
TEST_F(RecordDamage, SavingAfterADamagedLoadKeepsTheTrustedBlocks) {
    std::vector<std::string> f = good;
    f[ScoreField(70)] = Plus(f[ScoreField(70)], 1);
    LoadText(Join(f));
    bb_zamp_Save();
    std::vector<std::string> saved = Fields(host.state);
    ASSERT_EQ(saved.size(), good.size());
    for (int m = 0; m < kZampScoreSize; ++m)
        if (m / 32 != 2) {
            ASSERT_EQ(saved[ScoreField(m)], good[ScoreField(m)]) << "score " << m;
        }
    for (int i = 0; i < 222; ++i)
        EXPECT_EQ(saved[i], good[i]) << "field " << i;
}

} // namespace
