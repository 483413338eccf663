// The main menu driven by scripted controls over consecutive updates: the front page, the
// difficulty page, the one-press-one-action latch, the effects, and what each update draws.
#include "tests/screens/menu_fixture.h"

using namespace screens_test;

namespace {

class Menu : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // As at creation: the front page, "Normal" preselected, the doors nearly open, all locked.
        bb_zamp_ZAMP_MenuPos[0] = 1;
        bb_zamp_ZAMP_MenuPos[2] = 1;
        bb_zamp_ZAMP_MenuPos[5] = bb_zamp_jscrw - 32;
        bb_zamp_LockKeys();
        for (int& c : bb_zamp_ZAMP_Username)
            c = 0;
        const int name[] = {'N' - 32, 'e' - 32, 'l' - 32, 'l' - 32};
        for (int i = 0; i < 4; ++i)
            bb_zamp_ZAMP_Username[i] = name[i];
    }

    // One update of the menu.
    void Frame() {
        BeginUpdate();
        game->p_MainMenu();
    }
    // n updates with nothing held.
    void Idle(int n = 1) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Holds a key for n updates, then lets it go for one.
    void Tap(int code, int n = 1) {
        Key(code, true);
        for (int i = 0; i < n; ++i)
            Frame();
        Key(code, false);
        Frame();
    }
    void Click(float x, float y) {
        Press(x, y);
        Frame();
        Release();
        Frame();
    }
    static int FrontItem() { return bb_zamp_ZAMP_MenuPos[1]; }
    static int LevelItem() { return bb_zamp_ZAMP_MenuPos[2]; }
    static int Page() { return bb_zamp_ZAMP_MenuPos[0]; }
    // Where front-page item i sits (with the name item and "Quit").
    static float FrontY(int i) { return static_cast<float>(bb_zamp_jscrh - 200 + 40 * i); }
    static float LevelY(int i) { return static_cast<float>(bb_zamp_jscrh - 48 * 3 + 48 * i); }
    static constexpr float kItemX = 800 * 0.25f + 30; // inside every item's text
};

TEST_F(Menu, HeldDownMovesOnceAndOnlyAfterEverythingIsReleased) {
    Idle(); // the lock set on entering frees once nothing is held
    EXPECT_EQ(bb_zamp_kdis[0], 0);
    Key(kDown, true);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(FrontItem(), 1);
    EXPECT_EQ(Effects(), std::vector<int>{98});

    // Letting go of down while the second action button is held keeps the latch.
    Key(kX, true);
    Frame();
    Key(kDown, false);
    Frame();
    Key(kDown, true);
    Frame();
    EXPECT_EQ(FrontItem(), 1);
    Key(kDown, false);
    Key(kX, false);
    // A held mouse button keeps it too.
    Press(10, 10);
    Frame();
    Key(kDown, true);
    Frame();
    EXPECT_EQ(FrontItem(), 1);
    Key(kDown, false);
    Release();
    Frame();
    Tap(kDown);
    EXPECT_EQ(FrontItem(), 2);
    EXPECT_EQ(Effects(), std::vector<int>{98});
}

TEST_F(Menu, FrontPageStopsAtBothEnds) {
    Idle();
    Tap(kUp);
    EXPECT_EQ(FrontItem(), 0);
    EXPECT_TRUE(Effects().empty());
    for (int i = 0; i < 7; ++i)
        Tap(kDown);
    EXPECT_EQ(FrontItem(), 4);
    EXPECT_EQ(Effects().size(), 4u);
    // Without "Quit" the last item is "Credits".
    bb_zamp_HasQuit = 0;
    bb_zamp_ZAMP_MenuPos[1] = 3;
    Tap(kDown);
    EXPECT_EQ(FrontItem(), 3);
}

TEST_F(Menu, EachFrontItemActivatesItsScreen) {
    struct Case {
        int item;
        int page, overlay, overlayArg;
    } cases[] = {{0, 2, 0, -1}, {1, 1, 3, 0}, {2, 1, 1, 128}, {3, 1, 2, -1}};
    for (const Case& c : cases) {
        bb_zamp_ZAMP_MenuPos[0] = 1;
        bb_zamp_ZAMP_MenuPos[1] = c.item;
        bb_zamp_ZAMP_MenuPos[47] = -1;
        bb_zamp_ZAMP_OptCred = 0;
        Idle();
        Effects();
        Key(kZ, true);
        Frame();
        Key(kZ, false);
        EXPECT_EQ(Page(), c.page) << c.item;
        EXPECT_EQ(bb_zamp_ZAMP_OptCred, c.overlay) << c.item;
        EXPECT_EQ(bb_zamp_ZAMP_MenuPos[47], c.overlayArg) << c.item;
        EXPECT_EQ(Effects(), std::vector<int>{99}) << c.item;
        EXPECT_EQ(bb_zamp_kdis[10], 1) << "every latch is locked";
    }
}

TEST_F(Menu, HeldFirstButtonDoesNotCarryOntoTheDifficultyPage) {
    Idle();
    bb_zamp_ZAMP_MenuPos[1] = 0;
    Key(kZ, true);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(bb_zamp_ZAMP_GameMode, 0);
    Key(kZ, false);
    Frame();
    Tap(kZ);
    EXPECT_EQ(bb_zamp_ZAMP_GameMode, 11);
    EXPECT_EQ(bb_zamp_ZAMP_GameType, 2); // "Normal" was preselected
}

TEST_F(Menu, QuitEndsTheProgramWithStatusZero) {
    // The sound device runs threads: the child starts afresh instead of forking them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Idle();
            bb_zamp_ZAMP_MenuPos[1] = 4;
            Key(kZ, true);
            Frame();
            std::exit(4); // not reached when "Quit" ends the program
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Menu, ClickSelectsFirstAndActivatesSecond) {
    Idle();
    bb_zamp_ZAMP_MenuPos[1] = 0;
    Click(kItemX, FrontY(2));
    EXPECT_EQ(FrontItem(), 2);
    EXPECT_EQ(bb_zamp_ZAMP_OptCred, 0);
    EXPECT_EQ(Effects(), std::vector<int>{98});
    Click(kItemX, FrontY(2));
    EXPECT_EQ(bb_zamp_ZAMP_OptCred, 1);
    EXPECT_EQ(Effects(), std::vector<int>{99});
}

TEST_F(Menu, DifficultyPageWrapsAndUpWinsOverDown) {
    bb_zamp_ZAMP_MenuPos[0] = 2;
    bb_zamp_ZAMP_MenuPos[2] = 0;
    Idle();
    Tap(kUp);
    EXPECT_EQ(LevelItem(), 2); // from "Easy" to "Hard"
    Tap(kDown);
    EXPECT_EQ(LevelItem(), 0); // and back
    Key(kUp, true);
    Key(kDown, true);
    Frame();
    EXPECT_EQ(LevelItem(), 2);
    Key(kUp, false);
    Frame();
    EXPECT_EQ(LevelItem(), 2) << "down stays latched until everything is released";
    EXPECT_EQ(Effects(), (std::vector<int>{98, 98, 98}));
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[12], 3);
    EXPECT_EQ(bb_zamp_ZAMP_Levels, 3);
}

TEST_F(Menu, ChoosingADifficultyStartsTheGame) {
    struct Case {
        const char* how;
        int item;
        bool click;
        int gameType, method;
    } cases[] = {{"keyboard, Hard", 2, false, 3, 0},
                 {"click, Hard", 2, true, 3, 2},
                 {"keyboard, Easy", 0, false, 1, 0},
                 {"click, Normal", 1, true, 2, 2}};
    for (const Case& c : cases) {
        bb_zamp_ZAMP_GameMode = 0;
        bb_zamp_ZAMP_MenuPos[0] = 2;
        bb_zamp_ZAMP_MenuPos[2] = c.item;
        Idle();
        Effects();
        if (c.click) {
            Press(kItemX, LevelY(c.item));
        } else {
            Key(kZ, true);
        }
        Frame();
        EXPECT_EQ(bb_zamp_ZAMP_GameMode, 11) << c.how;
        EXPECT_EQ(bb_zamp_ZAMP_GameType, c.gameType) << c.how;
        EXPECT_EQ(bb_zamp_KeyPadMouse, c.method) << c.how;
        EXPECT_EQ(Page(), 2) << c.how << ": the page stays for the return to the menu";
        EXPECT_EQ(Effects(), std::vector<int>{99}) << c.how;
        Release();
        Key(kZ, false);
    }
}

TEST_F(Menu, ClickOnAnotherDifficultyOnlySelectsIt) {
    bb_zamp_ZAMP_MenuPos[0] = 2;
    Idle();
    Click(kItemX, LevelY(0));
    EXPECT_EQ(LevelItem(), 0);
    EXPECT_EQ(bb_zamp_ZAMP_GameMode, 0);
    EXPECT_EQ(Effects(), std::vector<int>{98});
}

TEST_F(Menu, DifficultyPageGoesBack) {
    struct Case {
        const char* how;
        int key;
    } cases[] = {{"second button", kX}, {"third button", kC}, {"back", kEscape}, {"icon", 0}};
    for (const Case& c : cases) {
        bb_zamp_ZAMP_MenuPos[0] = 2;
        Idle();
        Effects();
        if (c.key) {
            Key(c.key, true);
        } else {
            Press(64 + 60, 64 - 60); // inside the 128-wide box around (64, 64)
        }
        Frame();
        EXPECT_EQ(Page(), 1) << c.how;
        EXPECT_EQ(bb_zamp_ZAMP_GameMode, 0) << c.how;
        EXPECT_EQ(Effects(), std::vector<int>{99}) << c.how;
        if (c.key) Key(c.key, false);
        Release();
    }
}

TEST_F(Menu, FrontPageItemsAndSelectionMark) {
    Idle();
    std::string drawn = Glyphs();
    EXPECT_NE(drawn.find(">StartGameName-Nell"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("OptionsCreditsQuit"), std::string::npos) << drawn;
    // The first glyph of "Start Game" sits on the top row, at scale 0.75.
    bool found = false;
    for (const float* r : Records(kZampCmdImage, 99)) {
        if (r[13] == 'S' - 32) {
            EXPECT_FLOAT_EQ(r[4], 0.75f);
            EXPECT_NEAR(r[12], FrontY(0), 1.0f);
            found = true;
            break;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(Menu, FrontPageWithoutQuitOrName) {
    struct Case {
        int allowName, hasQuit;
        const char* lastItem;
        int items;
        float firstRow; // y of "Start Game" on the 600-high screen
    } cases[] = {
        {1, 0, "Credits", 4, 600 - 160}, {0, 1, "Quit", 4, 600 - 192}, {0, 0, "Credits", 3, 600 - 144}};
    for (const Case& c : cases) {
        bb_zamp_ZAMP_AllowName = c.allowName;
        bb_zamp_HasQuit = c.hasQuit;
        bb_zamp_ZAMP_MenuPos[1] = 0;
        Idle();
        std::string drawn = Glyphs();
        EXPECT_EQ(drawn.find("Quit") != std::string::npos, c.hasQuit == 1) << drawn;
        EXPECT_EQ(drawn.find("Name-") != std::string::npos, c.allowName == 1) << drawn;
        const float* start = nullptr;
        for (const float* r : Records(kZampCmdImage, 99))
            if (r[13] == 'S' - 32 && !start) start = r;
        ASSERT_NE(start, nullptr);
        EXPECT_NEAR(start[12], c.firstRow, 1.0f);
        for (int i = 0; i < c.items + 2; ++i)
            Tap(kDown);
        EXPECT_EQ(FrontItem(), c.items - 1) << c.lastItem;
    }
}

TEST_F(Menu, TextButtonHitBox) {
    struct Case {
        int rowHeight;
        float pressY; // relative to the button's y
        int selected;
        int hit;
    } cases[] = {{48, 20, 0, 1}, {48, -20, 0, 1}, {48, 21, 0, 0},
                 {40, 16, 1, 1}, {40, 17, 1, 0},  {48, 0, 2, 0}};
    for (const Case& c : cases) {
        Press(205, 300 + c.pressY);
        BeginUpdate();
        EXPECT_EQ(game->p_TBut(200, 300, String("Hard"), c.selected, c.rowHeight), c.hit)
            << c.rowHeight << " " << c.pressY << " " << c.selected;
    }
    // The box ends where the text does.
    BeginUpdate();
    const float end = bb_zamp_Text(200, 300, String("Hard"), 0, 1, 0, 0);
    EXPECT_GT(end, 200 + zamp_TextWidth(String("Hard")));
    for (float dx : {-1.0f, 1.0f}) {
        Press(end + dx, 300);
        BeginUpdate();
        EXPECT_EQ(game->p_TBut(200, 300, String("Hard"), 0, 48), dx < 0 ? 1 : 0) << dx;
    }
    // Without a font nothing is drawn and the box has no width.
    bb_zamp_ZAMP_Font = 0;
    Press(201, 300);
    BeginUpdate();
    EXPECT_EQ(game->p_TBut(200, 300, String("Hard"), 0, 48), 0);
    EXPECT_EQ(bb_zamp_Sprtup, 0);
}

TEST_F(Menu, SelectedButtonIsMarked) {
    BeginUpdate();
    game->p_TBut(200, 300, String("Easy"), 1, 48);
    EXPECT_EQ(Glyphs(), ">Easy");
    BeginUpdate();
    game->p_TBut(200, 300, String("Easy"), 0, 48);
    EXPECT_EQ(Glyphs(), "Easy");
}

TEST_F(Menu, TitleSlidesInAndTheDoorsFollowThePage) {
    bb_zamp_ZAMP_MenuPos[10] = -64;
    bb_zamp_ZAMP_MenuPos[5] = 0;
    Frame();
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[10], -60);
    // The top piece of the title comes from above: t = -64 puts it 204 x 8 above the middle.
    std::vector<const float*> title = Records(kZampCmdImage, 68);
    ASSERT_EQ(title.size(), 3u);
    EXPECT_FLOAT_EQ(title[0][12], 300 - 204 * 8);
    EXPECT_FLOAT_EQ(title[0][4], 0.85f);
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[10], 140);
    title = Records(kZampCmdImage, 68);
    EXPECT_FLOAT_EQ(title[0][12], 300);
    EXPECT_FLOAT_EQ(title[1][11], 400);
    EXPECT_FLOAT_EQ(title[2][12], 300);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[15], 80);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_DrawStyle[16], 140);

    // Closed doors cover the screen; the difficulty page opens them by 32 per update up to W.
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[5], 0);
    std::vector<const float*> doors = Records(kZampCmdTriangle);
    ASSERT_EQ(doors.size(), 2u);
    EXPECT_FLOAT_EQ(doors[0][11], -124);
    EXPECT_FLOAT_EQ(doors[1][13], 800 + 132);
    bb_zamp_ZAMP_MenuPos[0] = 2;
    Frame();
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[5], 32);
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[5], 800);
    doors = Records(kZampCmdTriangle);
    // The update adds its 32 before the doors are drawn and clamps after: m = -2 x 832.
    EXPECT_FLOAT_EQ(doors[0][13], 800 - 1664 + 132); // the left door lies off the screen
    bb_zamp_ZAMP_MenuPos[0] = 1;
    Frame();
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[5], 768);
}

} // namespace
