// A run in the real program, started from the menu with real key presses under a private X display:
// the level slides in and shows its ceiling, start and goal blocks, the red band and three lives;
// a flap lifts the bird off the start block. Screenshots are kept in gameplay-shots/ under the build
// folder for a person to look at.
#include "tests/support/game_test.h"

#include <cstdlib>
#include <string>

using td_test::GameTest;
using td_test::Image;

namespace {

void Keep(const Image& shot, const std::string& name) {
    td_test::KeepShot(shot, "gameplay-shots", name);
}

// The 640 x 480 window shows the 800 x 600 virtual screen at 0.8 pixels a unit; the level's cell
// (x, y) is centred at (8 + 16x, 192 + 16y) units.
int CellPxX(int x) {
    return static_cast<int>((8 + 16 * x) * 0.8f);
}
int CellPxY(int y) {
    return static_cast<int>((192 + 16 * y) * 0.8f);
}

bool Reddish(const Image::Rgb& p) {
    return p.r > 120 && p.r > p.g + 50 && p.r > p.b + 50;
}

// The bird's yellow body.
bool BirdYellow(const Image::Rgb& p) {
    return p.r > 200 && p.g > 150 && p.b < 120;
}

int Count(const Image& shot, int x0, int y0, int x1, int y1, bool (*test)(const Image::Rgb&)) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += test(shot.Pixel(x, y));
    return n;
}

class GameplayE2E : public GameTest {
protected:
    // Starts the game and, from the front page, an Easy run.
    void StartARun() {
        ASSERT_NO_FATAL_FAILURE(StartAtFrontPage());
        ASSERT_TRUE(PressAndWaitFor("z", "screen difficulty"));
        PressKey("Up"); // "Easy"
        ASSERT_TRUE(PressAndWaitFor("z", "run start 1"));
        // The level slides in (51 updates) and the bird waits (90 updates), with updates to spare.
        ASSERT_TRUE(WaitUpdates(160));
        ASSERT_TRUE(game().Running());
    }
};

TEST_F(GameplayE2E, ARunShowsTheLevelAndAFlapLiftsTheBird) {
    ASSERT_NO_FATAL_FAILURE(StartARun());
    Image play = x().Screenshot(window());
    Keep(play, "level");

    // The hazard ceiling runs across the level's top row.
    int ceiling = 0;
    for (int c = 1; c < 49; ++c)
        ceiling += Count(play, CellPxX(c) - 6, CellPxY(0) - 6, CellPxX(c) + 6, CellPxY(0) + 6, Reddish) > 20;
    EXPECT_GT(ceiling, 44) << "no hazard ceiling";
    // The red band along the bottom edge rises and falls; at least a third of it is in sight.
    int band = 0;
    for (int px = 0; px < 640; px += 8)
        band += Reddish(play.Pixel(px, 479));
    EXPECT_GT(band, 80 / 3) << "no red band";

    // The bird waits on the start block, carried to column 0 by the slide; nothing yellow above it.
    const int bx0 = 0, bx1 = CellPxX(0) + 8, above0 = CellPxY(21) - 48, above1 = CellPxY(21) - 14;
    EXPECT_GT(Count(play, bx0, CellPxY(21) - 8, bx1, CellPxY(21) + 8, BirdYellow), 10) << "no bird at rest";
    EXPECT_LT(Count(play, bx0, above0, bx1, above1, BirdYellow), 3);

    // One flap lifts it: while z is held for the next 60 updates, some picture shows it a couple of
    // rows higher.
    const size_t flap = TraceMark();
    x().KeyDown("z");
    ASSERT_TRUE(WaitForEvent("key", flap)) << "the game did not take the flap";
    const long long until = Updates() + 60;
    int best = 0;
    while (best <= 10 && Updates() < until && game().Running()) {
        Image shot = x().Screenshot(window());
        int n = Count(shot, bx0, above0, bx1, above1, BirdYellow);
        if (n > best) {
            best = n;
            Keep(shot, "flap");
        }
    }
    x().KeyUp("z");
    EXPECT_GT(best, 10) << "the bird did not rise";
    EXPECT_TRUE(game().Running());
}

} // namespace
