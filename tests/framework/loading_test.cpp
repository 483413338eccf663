// The loading sequence's steps and picture (the steps that load no file, so no devices are needed).
#include "tests/framework/zamp_fakes.h"

#include "game/my_game.h"

using namespace zamp_test;

namespace {

class Loading : public ZampTest {
protected:
    c_MyGame* game = nullptr;

    void SetUp() override {
        ZampTest::SetUp();
        game = new c_MyGame; // not registered as the application: only the loader is run
        bb_zamp_ZAMP_Font = 99;
        bb_zamp_ZAMP_ImgD[99] = 128;
        bb_zamp_ZAMP_ImgD[95] = 1024;
    }
    // Runs the loader at step, returning the step the picture was drawn for.
    int Step(int step) {
        bb_zamp_Sprtup = 0;
        bb_zamp_ZAMP_Loader = step;
        bb_zamp_ZAMP_MenuPos[10] = 0;
        game->p_LoadScreen();
        return bb_zamp_ZAMP_Loader;
    }
    // The glyph frames of the label, after the backdrop and the tiles.
    static std::string Label(int first) {
        std::string text;
        for (int i = first; i < bb_zamp_Sprtup; ++i)
            text += static_cast<char>(Record(i)[13] + 32);
        return text;
    }
};

TEST_F(Loading, EachUpdateAdvancesOneStep) {
    EXPECT_EQ(Step(10), 11);
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[10], -64);
    EXPECT_EQ(Step(60), 61);
    // The last step ends loading without advancing.
    EXPECT_EQ(Step(61), 0);
    EXPECT_EQ(bb_zamp_ZAMP_MenuPos[10], 0);
}

TEST_F(Loading, TheLastStepDrawsTheBackdropAndLabelWithoutTiles) {
    Step(61); // s = 0
    const float* back = Record(0);
    const float expected[15] = {1, 180,          160, 120,  1,    1,         0,        0,
                                0, kZampCmdRect, 0,   -128, -128, 800 + 256, 600 + 256};
    for (int i = 0; i < 15; ++i)
        EXPECT_FLOAT_EQ(back[i], expected[i]) << i;
    EXPECT_EQ(Label(1), ".Loading.");
    EXPECT_FLOAT_EQ(Record(1)[4], 1); // the label is drawn plain
    EXPECT_FLOAT_EQ(Record(1)[1], 255);
}

TEST_F(Loading, LogoTilesFallIntoPlaceBottomRowsAndLeftColumnsFirst) {
    auto tile = [](int c, int r) { return Record(1 + c + 32 * r); };
    auto drop = [](int c, int r, int s) {
        float o =
            30.0f - 0.25f * (static_cast<float>(r) - 0.3f * static_cast<float>(c)) - static_cast<float>(s);
        return o >= 0 ? 5 * o * o : 0.0f;
    };
    for (int step : {10, 19, 25, 29}) { // steps that load no file
        int s = Step(step);
        ASSERT_EQ(bb_zamp_Sprtup, 1 + 1024 + 9 + 2 * (s % 4)) << step; // backdrop, tiles, label
        for (int r : {0, 13, 31}) {
            for (int c : {0, 17, 31}) {
                const float* t = tile(c, r);
                EXPECT_FLOAT_EQ(t[10], 95);
                EXPECT_FLOAT_EQ(t[13], c + 32 * r);
                EXPECT_FLOAT_EQ(t[4], 0.5f);
                EXPECT_NEAR(t[11], c * 15.99f + 400 - 239.85f, 1e-3f);
                EXPECT_NEAR(t[12], r * 15.99f + 300 - 239.85f - drop(c, r, s), 1e-2f)
                    << c << "," << r << " s " << s;
            }
        }
        // The bottom-left tile is always lower (nearer its place) than the top-right one.
        EXPECT_GE(drop(31, 0, s), drop(0, 31, s));
    }
    Step(21); // s = 22: the bottom-left tile is still a little above its place ...
    EXPECT_LT(tile(0, 31)[12], 31 * 15.99f + 300 - 239.85f - 0.1f);
    Step(22); // ... and at s = 23 it has settled
    EXPECT_NEAR(tile(0, 31)[12], 31 * 15.99f + 300 - 239.85f, 1e-3f);
    Step(48); // from s = 33 on every tile is in place
    for (int i = 0; i < 1024; ++i) {
        int c = i % 32, r = i / 32;
        ASSERT_NEAR(tile(c, r)[12], r * 15.99f + 300 - 239.85f, 1e-3f) << c << "," << r;
    }
    EXPECT_EQ(Label(1025), "..Loading.."); // s = 49
}

TEST_F(Loading, TheLabelsDotsCountTheSteps) {
    struct Case {
        int step;
        const char* label;
    } cases[] = {{3, ".Loading."}, {4, "..Loading.."}, {5, "...Loading..."}, {6, "....Loading...."}};
    for (const Case& c : cases) {
        Step(c.step);
        EXPECT_EQ(Label(1025), c.label) << c.step;
    }
}

} // namespace
