// c_MyGame: the game's application object. Its update dispatches between the
// loading screen, the menus, starting and playing a game, returning to the
// menu and the overlay screens; its render replays the display list the
// update recorded. bbInit and bbMain are the program's two entry points.
#pragma once

#include "app/app.h"
#include "net/http_request.h"

// The game is the listener of its own score exchanges.
class c_MyGame : public c_App, public virtual c_IOnHttpRequestComplete {
public:
    // The request of the last score exchange (game/online.cpp).
    c_HttpRequest* m_request = nullptr;

    c_MyGame* m_new();

    int p_OnCreate() override;
    int p_OnResume() override;
    int p_OnUpdate() override;
    int p_OnRender() override;

    // One loader step and the loading picture (game/loading.cpp).
    int p_LoadScreen();
    // Starts a game (mode 11).
    int p_GotoGame();
    // Ends a game, records it and returns to the main menu (mode 1).
    int p_GotoMenu();

    // The main menu and its pages (game/menus.cpp). p_Menu_Basic returns the 1-based item chosen
    // in this update, or -1; p_TBut draws a text button and returns 1 when a press lies inside it.
    int p_MainMenu();
    int p_Menu_A();
    int p_Menu_A_Plus();
    int p_Menu_Basic(Array<String> items);
    int p_TBut(float x, float y, String text, int selected, int rowHeight);

    // The level generator (game/level.cpp): the next level into the grid's spare columns, and the
    // digger's footprint around (a, b).
    int p_GetLev();
    int p_Spoon(int a, int b);
    // One update of play (game/gameplay.cpp); p_isSolid tells whether the cell whose type is at
    // grid element index holds the bird up (any negative index does).
    int p_Game();
    int p_isSolid(int index);

    // The online score exchange (game/online.cpp): starts one if allowed, sends
    // a GET of url + data (escaped when encode is 1), takes the completion, and
    // stores an online table.
    int p_SendScores(int mode);
    int p_GetURL(String url, String data, int encode);
    int p_OnHttpRequestComplete(c_HttpRequest* request) override;
    int p_ManageOnline(String text);

    void mark() override;
};

// The score recording of one difficulty: a row of 20 ints, 0..4 the best
// five scores (best first), 5..9 the last five (newest first), 10..14 the
// award counts stored with the best five. Enters score into the row and
// returns its place 0..4 among the best, or -1 (a place needs a score
// strictly greater than the one it takes).
int RecordRunInTable(int* row, int score, int awards);

// Gives every module's globals their start values, in dependency order.
int bbInit();
// Creates the game object, which installs itself as the application.
int bbMain();
