// The real game with a stored record in its working folder: a good record and damaged ones are read
// at start without trouble, the game keeps running, and nothing rewrites the record at start or on
// the way out. The record switches the frame-rate line on (settings slot 22), which shows whether its
// settings were trusted: F1 toggles the line, so the picture before F1 must have it and the one after
// not, or the other way round when the settings were rejected.
#include "tests/support/game_test.h"

#include "framework/game_state.h"
#include "framework/settings.h"
#include "scores/scores.h"

using td_test::GameTest;
using td_test::Image;

namespace {

// A good record: a named player with a few scores, written by the game's own writer.
std::string GoodRecord() {
    bb_zamp_ZAMP_GameNum = 520;
    const char name[] = "Robin";
    for (int i = 0; i < 5; ++i)
        bb_zamp_ZAMP_Username[i] = name[i] - 32;
    bb_zamp_ZAMP_UserIDA = 20240101;
    bb_zamp_ZAMP_UserIDB = 123456;
    bb_zamp_ZAMP_Score[20] = 150;
    bb_zamp_ZAMP_Score[40] = 320;
    bb_zamp_ZAMP_Score[60] = 75;
    bb_zamp_ZAMP_Set[5] = 12;
    bb_zamp_ZAMP_Set[22] = 1;  // the frame-rate line
    bb_zamp_ZAMP_Set[6] = 520; // as bb_zamp_Save writes it
    return zamp_RecordText().ToUtf8();
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Near-white pixels of the strip along the bottom edge where the frame-rate line is written.
int BottomWhite(const Image& shot) {
    int n = 0;
    for (int y = shot.height - 28; y < shot.height; ++y) {
        for (int x = 8; x < 400 && x < shot.width; ++x) {
            Image::Rgb p = shot.Pixel(x, y);
            n += p.r > 230 && p.g > 230 && p.b > 230;
        }
    }
    return n;
}

enum class Line { Shown, Hidden, Any };

class SavedRecordE2E : public GameTest {
protected:
    // Starts with the state in place, lets loading finish and the menu run, checks whether the
    // frame-rate line came from the record, then closes the window.
    void RunWith(const std::string& state, Line line) {
        ASSERT_TRUE(StartGameWithState(state));
        x().Focus(window());
        ASSERT_TRUE(WaitForEvent("screen front", 0)) << "the game ended with this record";
        ASSERT_TRUE(WaitUpdates(60)); // the menu's title slides in
        ASSERT_TRUE(game().Running()) << "the game ended with this record";
        Image before = x().Screenshot(window());
        PressKey("F1");
        ASSERT_TRUE(WaitUpdates(12));
        Image after = x().Screenshot(window());
        ASSERT_TRUE(game().Running());
        if (line == Line::Shown) {
            EXPECT_GT(BottomWhite(before), BottomWhite(after) + 300) << "the record's line was not on";
        } else if (line == Line::Hidden) {
            EXPECT_LT(BottomWhite(before) + 300, BottomWhite(after)) << "the rejected settings were used";
        }
        EXPECT_EQ(game().ReadWorkFile(".tambrostate"), state) << "nothing is written at start";
        x().SendCloseRequest(window());
        ASSERT_TRUE(game().WaitForExit(td_test::kGiveUpMs));
        EXPECT_EQ(game().ExitCode(), 0);
        EXPECT_EQ(game().ReadWorkFile(".tambrostate"), state);
        EXPECT_EQ(game().Stdout().find("Runtime Error"), std::string::npos) << game().Stdout();
    }
};

TEST_F(SavedRecordE2E, AGoodRecordIsReadAndLeftAsItIs) {
    std::string good = GoodRecord();
    ASSERT_EQ(good.rfind("ZAMP_v2.0|", 0), 0u);
    RunWith(good, Line::Shown);
}

TEST_F(SavedRecordE2E, ADamagedRecordStartsTheGameAllTheSame) {
    std::string good = GoodRecord();
    // A hand-edited score (its block check no longer fits) and a hand-edited volume.
    std::string damaged = Replace(Replace(good, "|320|", "|9320|"), "ZAMP_v2.0|7|", "ZAMP_v2.0|10|");
    ASSERT_NE(damaged, good);
    RunWith(damaged, Line::Hidden); // the settings fell back to their defaults
}

TEST_F(SavedRecordE2E, ACutOffOrForeignStateStartsTheGameAllTheSame) {
    std::string good = GoodRecord();
    RunWith(good.substr(0, good.size() / 3) + std::string("\xff\xfe\x80garbage", 10), Line::Any);
}

} // namespace
