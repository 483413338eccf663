// The credits overlay: the entry table and its standard order, the timing of the show, closing with
// its latch, and what one update draws.
#include "tests/screens/overlay_fixture.h"

#include <algorithm>

using namespace overlay_test;

namespace {

class Credits : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // The table is cleared before the start-up entries go in, so every test begins from the
        // same 70 strings.
        zamp_InitCredits();
        // As the game's start-up fills them.
        bb_zamp_DefaultCredits();
        // The closing entry is five empty strings, and the show passes over it.
        bb_zamp_AddCredit("", "", "", "", "");
        // 2 marks the credits overlay as open, and closing sets it back to 0.
        bb_zamp_ZAMP_OptCred = 2;
    }
    void Update() { OverlayTest::Update(bb_zamp_Credits); }
    // Each entry is five strings, so entry k's heading is element 5k.
    static std::string Heading(int element) { return bb_zamp_ZAMP_Cred[element].ToUtf8(); }
    static std::string WithoutSpaces(std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    }
};

TEST_F(Credits, StartUpGivesThirteenEntriesAndTheBlankEnd) {
    // Thirteen entries plus the blank one give 14 x 5 = 70 strings.
    EXPECT_EQ(bb_zamp_ZAMP_Creds, 70);
    const char* headings[13] = {"Tumbledrift", "Made With",     "Thanks", "Graphics",   "Font",
                                "Audio",       "Sound Effects", "Music",  "Supporters", "Supporters",
                                "Greetings",   "Thanks",        "Thanks"};
    for (int k = 0; k < 13; ++k) {
        EXPECT_EQ(Heading(5 * k), headings[k]) << "entry " << k;
        EXPECT_FALSE(Heading(5 * k + 1).empty()) << "entry " << k;
    }
    for (int i = 65; i < 70; ++i)
        EXPECT_EQ(Heading(i), "") << i;
}

TEST_F(Credits, AddingStoresFiveStringsAndAFullTableKeepsWhatItHas) {
    bb_zamp_AddCredit("H", "1", "2", "3", "4");
    EXPECT_EQ(bb_zamp_ZAMP_Creds, 75);
    const char* expect[5] = {"H", "1", "2", "3", "4"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Heading(70 + i), expect[i]);

    // This fills the table to 1020 strings (204 entries). One more entry would run past slot 1023,
    // so it is dropped, and the count and slots 1020 to 1023 stay as they were.
    while (bb_zamp_ZAMP_Creds < 1020)
        bb_zamp_AddCredit("more", "", "", "", "");
    bb_zamp_AddCredit("one too many", "", "", "", "");
    EXPECT_EQ(bb_zamp_ZAMP_Creds, 1020);
    for (int i = 1020; i < 1024; ++i)
        EXPECT_EQ(Heading(i), "");
}

TEST_F(Credits, EachEntryShowsFor360StepsAndTheBlankIsSkipped) {
    std::vector<int> shown;
    // A value is recorded only when CredTickB changes, so the list holds each entry once, in
    // showing order.
    for (int u = 0; u < 360 * 14; ++u) {
        Update();
        if (shown.empty() || shown.back() != bb_zamp_ZAMP_CredTickB) shown.push_back(bb_zamp_ZAMP_CredTickB);
    }
    // Phase 0 at the start: the first change comes after 271 steps, then every 360.
    const std::vector<int> expect = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 0, 5};
    // CredTickB is the element of the entry on show and steps by 5. After 60 it goes back to 0,
    // skipping the blank at 65. Changes come at 271 + 360k, fourteen of them before update 5040,
    // which gives fifteen values.
    EXPECT_EQ(shown, expect);
}

TEST_F(Credits, HoldingADirectionRunsFiveTimesAsFast) {
    const int keys[] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight};
    for (int key : keys) {
        bb_zamp_ZAMP_CredTickA = 0;
        Hold(key);
        Update();
        // While a direction is held the phase grows by 5 per update; once it is released the phase
        // grows by 1 again, so 5 becomes 6.
        EXPECT_EQ(bb_zamp_ZAMP_CredTickA, 5) << key;
        Hold(key, false);
        Update();
        EXPECT_EQ(bb_zamp_ZAMP_CredTickA, 6) << key;
    }
    // 72 fast updates cover one entry's 360 steps.
    bb_zamp_ZAMP_CredTickA = -89;
    bb_zamp_ZAMP_CredTickB = 0;
    Hold(kKeyRight);
    for (int u = 0; u < 72; ++u)
        Update();
    EXPECT_EQ(bb_zamp_ZAMP_CredTickB, 5);
    EXPECT_EQ(bb_zamp_ZAMP_CredTickA, -89);
}

struct CloseCase {
    const char* name;
    int key; // 0: the mouse button
};

TEST_F(Credits, TheOpeningPressMustBeReleasedBeforeOneCloses) {
    const CloseCase cases[] = {{"first action", kKeyZ},
                               {"second action", kKeyX},
                               {"third action", kKeyC},
                               {"back", kKeyEscape},
                               {"mouse", 0}};
    for (const CloseCase& c : cases) {
        auto press = [&](bool down) { c.key ? Hold(c.key, down) : Pointer(down, 400, 300); };
        bb_zamp_ZAMP_OptCred = 2;
        // Every input is latched, so a press already held cannot close the screen.
        bb_zamp_LockKeys(); // as opening the screen does
        Effects();
        press(true);
        Update();
        // For two updates the press is still held, so the latch stays on and the overlay stays
        // open.
        Update();
        EXPECT_EQ(bb_zamp_ZAMP_OptCred, 2) << c.name << ": the opening press closed the screen";
        press(false);
        Update();
        // Letting go frees latch 38, which the close check waits on.
        EXPECT_EQ(bb_zamp_kdis[38], 0) << c.name;
        press(true);
        Update();
        // A fresh press closes the overlay: its value drops to 0 and effect 99 plays once.
        EXPECT_EQ(bb_zamp_ZAMP_OptCred, 0) << c.name;
        EXPECT_EQ(Effects(), std::vector<int>{99}) << c.name;
        EXPECT_EQ(bb_zamp_kdis[0], 1) << c.name << ": closing locks every latch";
        press(false);
    }
}

TEST_F(Credits, RingsFollowThePhase) {
    struct {
        int phase;
        float sizes[4]; // size x of frames 3, 1, 2 and size y of frame 0
    } cases[] = {{90, {1.9f, 1.7f, 1.3f, 1.5f}}, {-90, {0, 0, 0, 0}}};
    FakeImage(91, 4);
    for (const auto& c : cases) {
        // The update adds 1 before drawing, so starting one below draws the case's own phase.
        bb_zamp_ZAMP_CredTickA = c.phase - 1;
        Update();
        std::vector<const float*> rings;
        for (const float* r : Records(kZampCmdImage)) {
            if (r[10] == 91) rings.push_back(r);
        }
        // Image 91 gives four ring records, drawn in frame order 3, 1, 0, 2, each centred at (400,
        // 300). At phase -90 every checked size is 0.
        ASSERT_EQ(rings.size(), 4u);
        const int frames[4] = {3, 1, 0, 2};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(rings[i][13], frames[i]);
            EXPECT_FLOAT_EQ(rings[i][11], 400);
            EXPECT_FLOAT_EQ(rings[i][12], 300);
        }
        EXPECT_NEAR(rings[0][4], c.sizes[0], 1e-4) << c.phase;
        EXPECT_NEAR(rings[1][4], c.sizes[1], 1e-4) << c.phase;
        EXPECT_NEAR(rings[3][4], c.sizes[2], 1e-4) << c.phase;
        EXPECT_NEAR(rings[2][5], c.sizes[3], 1e-4) << c.phase;
    }
}

TEST_F(Credits, DrawsTheEntryTheComingHeadingsAndTheStatusLines) {
    LoadFakeFont();
    bb_zamp_ZAMP_Set[5] = 7;
    bb_zamp_RealW = 1280;
    bb_zamp_RealH = 720;
    bb_zamp_ZAMP_CredTickA = 89; // full size this update
    bb_zamp_ZAMP_CredTickB = 10;
    Update();

    // The entry on show at scale 0.75, centred on the middle row.
    EXPECT_EQ(GlyphsAt(300 - 64), WithoutSpaces(Heading(10)));
    EXPECT_EQ(GlyphsAt(300), WithoutSpaces(Heading(12)));

    // Seventeen headings from the one on show, wrapping round, fading downwards (scale 0.25: the
    // glyphs sit 5.5 below the line's top).
    for (int k = 0; k < 17; ++k) {
        // The rows are 12 apart, starting at 600 - 192. Row k = 11 lands on the blank at element
        // 65, and k = 12 wraps to element 0.
        const float y = 600 - 192 + 12 * k + 5.5f;
        EXPECT_EQ(GlyphsAt(y), WithoutSpaces(Heading((10 + 5 * k) % 70))) << k;
    }
    // Status lines, right-aligned at the top right and readable.
    EXPECT_EQ(GlyphsAt(4 + 11), "Plays:7");
    // The "Plays" count comes from settings slot 5, and the second line comes from RealW and
    // RealH.
    EXPECT_EQ(GlyphsAt(26 + 11), "1280:720");
    for (const float* r : Records(kZampCmdImage)) {
        // Status glyphs on row 15 carry 1 in field 0, while the top heading row carries 0.8.
        if (r[10] == 99 && r[12] == 15) {
            EXPECT_EQ(r[0], 1.0f);
        }
        if (r[10] == 99 && std::fabs(r[12] - (600 - 192 + 5.5f)) < 0.01f) {
            EXPECT_NEAR(r[0], 0.8f, 1e-6);
        }
    }
}

TEST_F(Credits, AnEmptyTableShowsNothingAndStillCloses) {
    zamp_InitCredits();
    LoadFakeFont();
    // With no entries there is nothing to step through, so CredTickB stays at 0.
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_CredTickB, 0);
    Pointer(true, 10, 10);
    // Latch 38 is cleared directly, as a release would clear it, so this first press closes the
    // overlay.
    bb_zamp_kdis[38] = 0;
    Update();
    EXPECT_EQ(bb_zamp_ZAMP_OptCred, 0);
}

} // namespace
