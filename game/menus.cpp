// The main menu: the sliding title, the doors, the front page, the difficulty page and the score
// boards. Every item is a text button; the keyboard, the pads and the pointer all work, and the
// latch in bb_zamp_kdis entry 0 makes one press or click one action.
#include "game/my_game.h"

#include "framework/framework.h"
#include "scores/scores.h"

namespace {

// Menu-state slots of the menu.
constexpr int kPage = 0;        // 1 front page, 2 difficulty page
constexpr int kFrontItem = 1;   // selected front-page item
constexpr int kLevelItem = 2;   // selected difficulty, 0-based
constexpr int kDoors = 5;       // door slide, 0 closed .. W open
constexpr int kIntro = 10;      // title intro counter, -64..140
constexpr int kLevelCount = 12; // items on the difficulty page
constexpr int kOverlayArg = 47; // handed to the overlay that opens

// The controls the menu reads.
constexpr int kButton2 = kZampButton1 + 1, kButton3 = kZampButton1 + 2, kButton4 = kZampButton1 + 3;

int& MenuPos(int slot) {
    return bb_zamp_ZAMP_MenuPos[slot];
}

bool Pressed(int control) {
    return bb_zamp_PlayKey(control, -2) != 0.0f;
}

bool LatchFree() {
    return bb_zamp_kdis[0] == 0;
}

int Max0(int v) {
    return v > 0 ? v : 0;
}

enum FrontAction { kStart, kName, kOptions, kCredits, kQuit };

struct FrontItem {
    String text;
    FrontAction action;
};

// One update of a front page: items from y0 down, rowGap apart, in buttons rowHeight high.
void FrontPage(c_MyGame* game, const FrontItem* items, int count, int y0, int rowGap, int rowHeight) {
    const float x = bb_zamp_jscrw * 0.25f;
    const int highest = count - 1;
    int activate[5] = {};
    for (int i = 0; i < count; ++i)
        activate[i] = game->p_TBut(x, static_cast<float>(y0 + rowGap * i), items[i].text,
                                   MenuPos(kFrontItem) == i ? 1 : 0, rowHeight);

    // A click on another item only selects it; a click on the selected one activates it.
    for (int i = 0; i < count; ++i) {
        if (activate[i] && i != MenuPos(kFrontItem) && LatchFree()) {
            MenuPos(kFrontItem) = i;
            bb_zamp_LockKeys();
            bb_zamp_PlaySFX(98);
            activate[i] = 0;
        }
    }
    if (Pressed(kZampUp) && MenuPos(kFrontItem) > 0 && LatchFree()) {
        MenuPos(kFrontItem) -= 1;
        bb_zamp_LockKeys();
        bb_zamp_PlaySFX(98);
    }
    if (Pressed(kZampDown) && MenuPos(kFrontItem) < highest && LatchFree()) {
        MenuPos(kFrontItem) += 1;
        bb_zamp_LockKeys();
        bb_zamp_PlaySFX(98);
    }
    if (Pressed(kZampButton1) && MenuPos(kFrontItem) >= 0 && MenuPos(kFrontItem) <= highest)
        activate[MenuPos(kFrontItem)] = 1;
    if (bb_zamp_mdAll == 0 && !Pressed(kZampUp) && !Pressed(kZampDown) && !Pressed(kZampButton1) &&
        !Pressed(kButton2))
        bb_zamp_kdis[0] = 0;

    for (int i = 0; i < count; ++i) {
        if (!activate[i] || !LatchFree()) continue;
        bb_zamp_LockKeys();
        bb_zamp_PlaySFX(99);
        switch (items[i].action) {
        case kStart:
            MenuPos(kPage) = 2;
            break;
        case kName:
            bb_zamp_ZAMP_OptCred = 3;
            MenuPos(kOverlayArg) = 0;
            break;
        case kOptions:
            bb_zamp_ZAMP_OptCred = 1;
            MenuPos(kOverlayArg) = 128;
            break;
        case kCredits:
            bb_zamp_ZAMP_OptCred = 2;
            break;
        case kQuit:
            // Quit ends the program at once with status 0, saving nothing.
            bbError(String());
        }
    }
}

} // namespace

int c_MyGame::p_TBut(float x, float y, String text, int selected, int rowHeight) {
    static const String kMark("> ");
    float right = x;
    if (bb_zamp_ZAMP_Font != 0) {
        if (selected == 0) right = bb_zamp_Text(x, y, text, 0, 1, 0, 0);
        if (selected == 1) right = bb_zamp_Text(x, y, kMark + text, 0, 1, 0, 0);
    }
    int box = rowHeight - 8;
    return bb_zamp_MouseIn(x, y - box / 2, right - x, static_cast<float>(box));
}

int c_MyGame::p_Menu_A_Plus() {
    static const String kStartText("Start Game"), kNameText("Name - "), kOptionsText("Options"),
        kCreditsText("Credits"), kQuitText("Quit");
    bb_zamp_ResetDraw();
    bb_zamp_SetSize(0.75f, 0.75f);
    const int H = bb_zamp_jscrh;
    const FrontItem items[] = {{kStartText, kStart},
                               {kNameText + bb_zamp_MyName(), kName},
                               {kOptionsText, kOptions},
                               {kCreditsText, kCredits},
                               {kQuitText, kQuit}};
    FrontPage(this, items, bb_zamp_HasQuit == 1 ? 5 : 4, bb_zamp_HasQuit != 0 ? H - 200 : H - 160, 40, 40);
    return 0;
}

int c_MyGame::p_Menu_A() {
    static const String kStartText("Start Game"), kOptionsText("Options"), kCreditsText("Credits"),
        kQuitText("Quit");
    const int H = bb_zamp_jscrh;
    static const FrontItem items[] = {
        {kStartText, kStart}, {kOptionsText, kOptions}, {kCreditsText, kCredits}, {kQuitText, kQuit}};
    FrontPage(this, items, bb_zamp_HasQuit == 1 ? 4 : 3, bb_zamp_HasQuit != 0 ? H - 192 : H - 144, 48, 48);
    return 0;
}

int c_MyGame::p_Menu_Basic(Array<String> items) {
    const int n = items.Length();
    const int W = bb_zamp_jscrw, H = bb_zamp_jscrh;
    bb_zamp_ZAMP_Levels = n;
    MenuPos(kDoors) += 32;
    bb_zamp_ResetDraw();
    MenuPos(kLevelCount) = n;

    int result = -1;
    for (int j = 1; j <= n; ++j) {
        const bool selected = MenuPos(kLevelItem) == j - 1;
        int hit = p_TBut(W * 0.25f, static_cast<float>(H - 48 * n + 48 * (j - 1)), items[j - 1],
                         selected ? 1 : 0, 48);
        if (selected) {
            if ((Pressed(kZampButton1) || hit) && LatchFree()) {
                result = j;
                bb_zamp_PlaySFX(99);
                bb_zamp_LockKeys();
            }
        } else if (hit && LatchFree()) {
            MenuPos(kLevelItem) = j - 1;
            bb_zamp_PlaySFX(98);
            bb_zamp_LockKeys();
        }
    }

    if (Pressed(kZampUp)) {
        if (LatchFree()) {
            MenuPos(kLevelItem) -= 1;
            bb_zamp_LockKeys();
            bb_zamp_PlaySFX(98);
        }
    } else if (Pressed(kZampDown) && LatchFree()) {
        MenuPos(kLevelItem) += 1;
        bb_zamp_LockKeys();
        bb_zamp_PlaySFX(98);
    }
    if (MenuPos(kLevelItem) < 0) MenuPos(kLevelItem) = n - 1;
    if (MenuPos(kLevelItem) >= n) MenuPos(kLevelItem) = 0;

    // The back button, and the second and third action buttons and back, return to the front page.
    bb_zamp_ResetDraw();
    bb_zamp_Alpha(0.75f);
    int back = bb_zamp_Button(90, 64, 64, 11);
    if ((back || Pressed(kButton2) || Pressed(kButton3) || Pressed(kZampPause)) && LatchFree()) {
        bb_zamp_LockKeys();
        MenuPos(kPage) = 1;
        bb_zamp_PlaySFX(99);
    }
    if (bb_zamp_mdAll == 0 && !Pressed(kZampUp) && !Pressed(kZampDown) && !Pressed(kZampButton1) &&
        !Pressed(kButton2) && !Pressed(kButton3) && !Pressed(kZampPause))
        bb_zamp_kdis[0] = 0;
    return result;
}

int c_MyGame::p_MainMenu() {
    const int W = bb_zamp_jscrw, H = bb_zamp_jscrh;
    bb_zamp_SetCLSCol(80, 140, 80, 1);

    // The title pieces and the logo slide in as the intro counts up.
    const int t = MenuPos(kIntro);
    if (t <= 139) MenuPos(kIntro) = t + 4 > 140 ? 140 : t + 4;
    bb_zamp_ResetDraw();
    bb_zamp_SetSize(0.85f);
    bb_zamp_DrawImg(68, static_cast<float>(W / 2), static_cast<float>(H / 2 - Max0(140 - t) * 8), 0);
    bb_zamp_DrawImg(68, static_cast<float>(W / 2 - Max0(120 - t) * 8), static_cast<float>(H / 2), 2);
    bb_zamp_DrawImg(68, static_cast<float>(W / 2), static_cast<float>(H / 2 + Max0(100 - t) * 8), 1);
    bb_zamp_ResetDraw();

    if (MenuPos(kPage) == 2) {
        static const String kEasy("Easy"), kNormal("Normal"), kHard("Hard");
        Array<String> levels(3);
        levels[0] = kEasy;
        levels[1] = kNormal;
        levels[2] = kHard;
        int r = p_Menu_Basic(levels);
        if (r >= 0) {
            bb_zamp_ZAMP_GameMode = 11;
            bb_zamp_ZAMP_GameType = r;
            // How the game was started: a pad unless a keyboard button or the pointer did it.
            bb_zamp_KeyPadMouse = 1;
            for (int c = kZampButton1; c <= kButton4; ++c)
                if (bb_zamp_ZAMP_Control[c] != 0.0f) bb_zamp_KeyPadMouse = 0;
            if (bb_zamp_mdAll > 0) bb_zamp_KeyPadMouse = 2;
        }
    }

    // The doors open over the difficulty page and close over the front page.
    bb_zamp_ResetDraw();
    bb_zamp_SetRot(45);
    bb_zamp_SetCol(100, 100, 0, 0.75f);
    const int m = -2 * MenuPos(kDoors);
    bb_zamp_Triangle(m - 124, -128, W + m + 132, H + 128, m - 124, H + 128);
    bb_zamp_SetCol(100, 50, 0);
    bb_zamp_Triangle(-128 - m, -128, W - m + 132, -128, W - m + 132, H + 128);

    bb_zamp_ResetDraw();
    if (MenuPos(kPage) == 1) {
        if (bb_zamp_ZAMP_AllowName == 0) p_Menu_A();
        if (bb_zamp_ZAMP_AllowName == 1) p_Menu_A_Plus();
        MenuPos(kDoors) -= 32;
    }
    if (MenuPos(kDoors) < 0) MenuPos(kDoors) = 0;
    if (MenuPos(kDoors) > W) MenuPos(kDoors) = W;

    bb_zamp_ResetDraw();
    const int u = Max0(100 - t);
    if (bb_zamp_ZAMP_Orientation == 0) {
        bb_zamp_SetSize(0.4f);
        bb_zamp_DrawImg(69, static_cast<float>(W / 2), static_cast<float>((16 - u) * 8), 0);
    } else if (bb_zamp_ZAMP_Orientation == 1) {
        bb_zamp_SetSize(0.35f);
        bb_zamp_DrawImg(69, static_cast<float>(W / 2), static_cast<float>((20 - u) * 8), 0);
    }
    bb_zamp_SetSize(1);
    bb_zamp_DrawImg(90, static_cast<float>(W - 64), 48, 10);

    bb_zamp_Draw_Scoreboard(static_cast<float>(3 * W + m + 64), static_cast<float>(H - 190), 0, 0);
    return 0;
}
