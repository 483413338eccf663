// The name-entry overlay over consecutive updates: the character order, held stepping with its
// repeat delays, cursor moves and wrapping, deletion, the copy-forward advance, the pointer, and the
// finish that saves the record and asks for a score exchange.
#include "tests/screens/overlay_fixture.h"

using namespace overlay_test;

namespace {

// Fixture for the name-entry overlay. Its helpers read and write the 13 name boxes as characters,
// while the game stores each box as its character code minus 32, so 0 is a blank.
class NameEntry : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // A fresh player: "Name" and spaces; the front page opens the screen with the cursor at 0.
        bb_zamp_NewUser();
        // A value of 3 keeps this overlay open. Finishing sets it to 0, which is what the finish
        // test checks.
        bb_zamp_ZAMP_OptCred = 3;
        bb_zamp_ZAMP_MenuPos[47] = 0;
        // Locking every latch and then running one update with nothing held frees them again.
        // Draining the effects afterwards means each test starts with no sounds pending.
        bb_zamp_LockKeys();
        Update();
        Effects();
    }
    void Update() { OverlayTest::Update(bb_zamp_EnterName); }
    // The press and the release each take their own update, so every tap counts as one fresh press
    // for controls that act once per press.
    void Tap(int key) {
        Hold(key);
        Update();
        Hold(key, false);
        Update();
    }
    static int& Cursor() { return bb_zamp_ZAMP_MenuPos[47]; }
    static std::string Name() {
        std::string s;
        for (int i = 0; i < 13; ++i)
            s += static_cast<char>(bb_zamp_ZAMP_Username[i] + 32);
        return s;
    }
    static void SetName(const std::string& s) {
        for (int i = 0; i < 13; ++i)
            bb_zamp_ZAMP_Username[i] = i < static_cast<int>(s.size()) ? s[i] - 32 : 0;
    }
};

TEST(NameOrder, UpCyclesLettersAndDownRunsBackThroughDigitsAndPunctuation) {
    const struct {
        int c, up, down;
    } cases[] = {
        {' ', 'A', '9'}, {'!', '"', '~'}, {'0', '1', '/'}, {'=', '>', '<'}, {'>', ' ', '='},
        {'@', 'A', ' '}, {'A', 'B', '@'}, {'Z', '[', 'Y'}, {'}', '~', '|'}, {'~', 'A', '}'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zamp_NameCharUp(c.c), c.up) << static_cast<char>(c.c);
        EXPECT_EQ(zamp_NameCharDown(c.c), c.down) << static_cast<char>(c.c);
    }
}

// Runs a depth-first walk from the blank character over both step directions. The seen check stops
// the walk at cycles, and the table is sized 128 because every step lands inside 32..126.
TEST(NameOrder, EveryCharacterIsReachableExceptTheQuestionMark) {
    // Everything reachable from a blank box by any run of ups and downs.
    bool seen[128] = {};
    std::vector<int> todo = {' '};
    while (!todo.empty()) {
        const int c = todo.back();
        todo.pop_back();
        if (seen[c]) continue;
        seen[c] = true;
        todo.push_back(zamp_NameCharUp(c));
        todo.push_back(zamp_NameCharDown(c));
    }
    for (int i = 32; i < 127; ++i)
        EXPECT_EQ(seen[i], i != '?') << static_cast<char>(i);
}

TEST_F(NameEntry, StepsTheBoxUnderTheCursor) {
    EXPECT_EQ(Name(), "Name         ");
    Cursor() = 4;
    Tap(kKeyDown);
    EXPECT_EQ(Name(), "Name9        ");
    // Effect 98 is the sound of one step or cursor move.
    EXPECT_EQ(Effects(), std::vector<int>{98});
    Tap(kKeyUp);
    EXPECT_EQ(Name(), "Name:        ");
    Tap(kKeyRight);
    Tap(kKeyUp);
    EXPECT_EQ(Name(), "Name:A       ");
}

TEST_F(NameEntry, HoldingRepeatsAfter30Then15ThenEvery2Updates) {
    Cursor() = 5;
    Hold(kKeyUp);
    std::vector<int> stepsAt;
    char last = ' ';
    // Holding up from a blank box steps on the press at update 1, then 30 updates later at 31,
    // then 15 later at 46, then every 2 at 48, 50 and 52. That is six steps in all, from ' '
    // through 'A' to 'F'.
    for (int u = 1; u <= 52; ++u) {
        Update();
        const char now = Name()[5];
        if (now != last) stepsAt.push_back(u);
        last = now;
    }
    const std::vector<int> expect = {1, 31, 46, 48, 50, 52};
    EXPECT_EQ(stepsAt, expect);
    EXPECT_EQ(Name()[5], 'F');
    // Releasing restores the long first delay.
    Hold(kKeyUp, false);
    Update();
    Hold(kKeyDown);
    Update();
    EXPECT_EQ(Name()[5], 'E');
    // The down press steps at once to 'E'. The next 29 updates change nothing, and the 30th steps
    // to 'D', the same first delay again.
    for (int u = 0; u < 29; ++u)
        Update();
    EXPECT_EQ(Name()[5], 'E');
    Update();
    EXPECT_EQ(Name()[5], 'D');
}

TEST_F(NameEntry, DownWinsWhenBothAreHeld) {
    Cursor() = 6;
    Hold(kKeyUp);
    Hold(kKeyDown);
    Update();
    // '9' is the down step from a blank, so down took effect and up did not.
    EXPECT_EQ(Name()[6], '9');
}

TEST_F(NameEntry, TheCursorMovesOncePerPressAndWraps) {
    Hold(kKeyRight);
    for (int u = 0; u < 10; ++u)
        Update();
    EXPECT_EQ(Cursor(), 1);
    Hold(kKeyRight, false);
    Update();
    Tap(kKeyLeft);
    EXPECT_EQ(Cursor(), 0);
    // Moving left from box 0 wraps to box 12, the last of the 13 boxes.
    Tap(kKeyLeft);
    EXPECT_EQ(Cursor(), 12);
    Tap(kKeyRight);
    EXPECT_EQ(Cursor(), 0);
    // One 98 is played for each of the four moves: the held right, two lefts and a right.
    EXPECT_EQ(Effects(), (std::vector<int>{98, 98, 98, 98}));
}

TEST_F(NameEntry, DeleteClearsTheBoxAndMovesLeftButNotPastTheStart) {
    SetName("Jo");
    Cursor() = 1;
    Tap(kKeyX);
    EXPECT_EQ(Name(), "J            ");
    EXPECT_EQ(Cursor(), 0);
    Tap(kKeyX);
    EXPECT_EQ(Name(), "             ");
    EXPECT_EQ(Cursor(), 0);
    EXPECT_EQ(Effects(), (std::vector<int>{98, 98}));
}

// The Z key moves the cursor right. It copies the current character forward only when the next box
// is blank. On box 12 the cursor does not move at all.
TEST_F(NameEntry, AdvanceCopiesTheCharacterOnlyIntoAnEmptyBox) {
    const struct {
        const char* before;
        int cursor;
        const char* after;
        int cursorAfter;
    } cases[] = {
        {"J", 0, "JJ", 1},
        {"Jo", 0, "Jo", 1},
        {"ABCDEFGHIJKL", 11, "ABCDEFGHIJKLL", 12},
        {"ABCDEFGHIJKLM", 12, "ABCDEFGHIJKLM", 12}, // the last box stays the last
    };
    for (const auto& c : cases) {
        SetName(c.before);
        Cursor() = c.cursor;
        Tap(kKeyZ);
        std::string expect = c.after;
        // The expected name is padded to 13 characters with spaces so it matches Name().
        expect.resize(13, ' ');
        EXPECT_EQ(Name(), expect) << c.before;
        EXPECT_EQ(Cursor(), c.cursorAfter) << c.before;
    }
}

TEST_F(NameEntry, ClickingABoxMovesTheCursorAndTheArrowsStep) {
    // Box i is centred at (W/2 - 192 + 32i - 1, H/2 - 1).
    Pointer(true, 400 - 192 + 32 * 7, 300);
    Update();
    Pointer(false);
    Update();
    EXPECT_EQ(Cursor(), 7);
    // The cursor box is raised 8; its up arrow box is centred at (x - 8, y - 60).
    const float x = 400 - 192 + 32 * 7 - 8, y = 300 - 8;
    Pointer(true, x, y - 60);
    Update();
    Pointer(false);
    Update();
    EXPECT_EQ(Name()[7], 'A');
    Pointer(true, x, y + 60);
    Update();
    Pointer(false);
    Update();
    // Up from a blank gives 'A', and down from 'A' gives '@'.
    EXPECT_EQ(Name()[7], '@');
}

struct FinishCase {
    const char* name;
    int key; // 0: the finish button
};

TEST_F(NameEntry, FinishingSavesTheNameAndAsksForAScoreExchange) {
    const FinishCase cases[] = {
        {"fourth action", kKeyV}, {"back", kKeyEscape}, {"enter", kKeyEnter}, {"button", 0}};
    for (const FinishCase& c : cases) {
        host.saved.clear();
        SetName("Robin");
        Cursor() = 2;
        bb_zamp_ZAMP_OptCred = 3;
        bb_zamp_ZAMP_ForceSend = 0;
        Update();
        Effects();
        // A key of 0 presses the pointer at (48, 38) instead of holding a key.
        c.key ? Hold(c.key) : Pointer(true, 48, 38);
        Update();
        EXPECT_EQ(bb_zamp_ZAMP_OptCred, 0) << c.name;
        EXPECT_EQ(bb_zamp_ZAMP_ForceSend, 1) << c.name;
        // Only 99 is played and the cursor stays at 2, so the finishing press does nothing else.
        EXPECT_EQ(Effects(), std::vector<int>{99}) << c.name << ": Enter does not also advance";
        EXPECT_EQ(Cursor(), 2) << c.name;
        ASSERT_EQ(host.saved.size(), 1u) << c.name;
        // Name entries are fields 203..218 of the record, each a character code - 32.
        EXPECT_EQ(RecordField(host.saved[0], 203), std::to_string('R' - 32)) << c.name;
        EXPECT_EQ(RecordField(host.saved[0], 207), std::to_string('n' - 32)) << c.name;
        EXPECT_EQ(RecordField(host.saved[0], 208), "0") << c.name;
        EXPECT_EQ(bb_zamp_MyName().ToUtf8(), "Robin        ") << c.name;
        // Releasing before the next case makes that case's finish a fresh press.
        c.key ? Hold(c.key, false) : Pointer(false);
        Update();
    }
}

TEST_F(NameEntry, ThePressThatOpenedTheScreenDoesNotFinishIt) {
    // Locking the keys stands for the Enter that opened the screen. While it is still held, five
    // updates neither finish nor advance.
    bb_zamp_LockKeys();
    Hold(kKeyEnter);
    for (int u = 0; u < 5; ++u)
        Update();
    EXPECT_EQ(bb_zamp_ZAMP_OptCred, 3);
    EXPECT_EQ(Cursor(), 0) << "Enter does not advance";
    EXPECT_TRUE(host.saved.empty());
}

TEST_F(NameEntry, DrawsTheTitleTheBoxesAndTheNameGlyphs) {
    LoadFakeFont();
    SetName("Kit");
    Cursor() = 1;
    Update();
    EXPECT_EQ(GlyphsAt(300 - 128), "EnterYourName");
    // Glyphs sit at (x + 8, y - 8); the cursor box is raised 8.
    std::string glyphs;
    std::vector<float> ys;
    for (const float* r : Records(kZampCmdImage)) {
        // Matches font-slot glyphs whose x equals the next expected box position, starting at 216
        // and going up by 32 each time. This collects one glyph per box, in order.
        if (r[10] == 99 && r[11] == 400 - 192 + 8 + 32 * (static_cast<int>(glyphs.size()))) {
            glyphs += static_cast<char>(r[13] + 32);
            ys.push_back(r[12]);
        }
    }
    EXPECT_EQ(glyphs, "Kit          ");
    ASSERT_GE(ys.size(), 3u);
    // Box 0 sits at 292. Box 1, the cursor box, is raised 8, to 284.
    EXPECT_EQ(ys[0], 300 - 8);
    EXPECT_EQ(ys[1], 300 - 16);
    int boxes = 0;
    for (const float* r : Records(kZampCmdRect)) {
        // Rectangles of 30 by 30 are the name boxes.
        if (r[13] == 30 && r[14] == 30) ++boxes;
    }
    EXPECT_EQ(boxes, 13);
}

} // namespace
