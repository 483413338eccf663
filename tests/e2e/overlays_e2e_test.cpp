// The overlay screens in the real program, reached from the front page with real key presses: the
// options screen changes the volumes and saves them on leaving, the name entry saves the name it was
// given. The state file in the game's working folder shows what was saved. Screenshots are kept in
// overlays-shots/ under the build folder for a person to look at.
#include "tests/support/game_test.h"
#include "tests/support/record_field.h"

#include <cstdlib>
#include <string>

using td_test::GameTest;
using td_test::Image;
using td_test::RecordField;

namespace {

constexpr const char* kStateFile = ".tambrostate";

void Keep(const Image& shot, const std::string& name) {
    td_test::KeepShot(shot, "overlays-shots", name);
}

class OverlaysE2E : public GameTest {
protected:
    void StartAndLoad() { StartAtFrontPage(); }
    void Press(const char* keysym) { PressKey(keysym); }
    // A press that saves: the saved record once the game reports the save, or "".
    std::string PressAndSave(const char* keysym) {
        if (!PressAndWaitFor(keysym, "save done")) return "";
        return game().ReadWorkFile(kStateFile);
    }
};

TEST_F(OverlaysE2E, OptionsChangeTheVolumesAndLeavingSavesThem) {
    ASSERT_NO_FATAL_FAILURE(StartAndLoad());
    Image menu = x().Screenshot(window());
    Keep(menu, "front-page");

    // Front page: "Start Game", "Name - ...", "Options".
    Press("Down");
    Press("Down");
    ASSERT_TRUE(PressAndWaitFor("z", "screen options"));
    ASSERT_TRUE(WaitUpdates(18)); // the screen slides in
    Image options = x().Screenshot(window());
    Keep(options, "options");
    EXPECT_GT(options.CountDifferent(menu, 8), 640 * 480 / 10) << "the options screen did not open";
    EXPECT_TRUE(game().WorkFiles().empty()) << "nothing is saved while the screen is open";

    // "Back", "Fullscreen [F11]", "SFX" (7 by default): one step down.
    Press("Down");
    Press("Down");
    Press("Left");
    // "Music" (7): two steps down.
    Press("Down");
    Press("Left");
    Press("Left");
    Keep(x().Screenshot(window()), "options-music");

    const std::string record = PressAndSave("Escape");
    ASSERT_FALSE(record.empty()) << "leaving the options screen saved nothing";
    EXPECT_EQ(RecordField(record, 0), "ZAMP_v2.0");
    EXPECT_EQ(RecordField(record, 1), "5") << "music volume";
    EXPECT_EQ(RecordField(record, 2), "6") << "effects volume";
    EXPECT_TRUE(game().Running()) << "leaving the screen returns to the front page";
}

TEST_F(OverlaysE2E, NameEntryStepsALetterAndFinishingSavesIt) {
    ASSERT_NO_FATAL_FAILURE(StartAndLoad());
    // Front page: the name item is second.
    Press("Down");
    ASSERT_TRUE(PressAndWaitFor("z", "screen name"));
    ASSERT_TRUE(WaitUpdates(18)); // the screen slides in
    Keep(x().Screenshot(window()), "name-entry");
    // Box 0 holds "N" of the fresh "Name": up gives "O". Then Enter finishes.
    Press("Up");

    const std::string record = PressAndSave("Return");
    ASSERT_FALSE(record.empty()) << "finishing the name entry saved nothing";
    EXPECT_EQ(RecordField(record, 203), std::to_string('O' - 32));
    EXPECT_EQ(RecordField(record, 204), std::to_string('a' - 32));
    EXPECT_TRUE(game().Running());
}

TEST_F(OverlaysE2E, CreditsOpenAndCloseWithoutSaving) {
    ASSERT_NO_FATAL_FAILURE(StartAndLoad());
    Image menu = x().Screenshot(window());
    // Front page: the credits item is fourth.
    Press("Down");
    Press("Down");
    Press("Down");
    ASSERT_TRUE(PressAndWaitFor("z", "screen credits"));
    ASSERT_TRUE(WaitUpdates(90)); // the credits come in
    Image credits = x().Screenshot(window());
    Keep(credits, "credits");
    EXPECT_GT(credits.CountDifferent(menu, 8), 640 * 480 / 10) << "the credits did not open";
    ASSERT_TRUE(PressAndWaitFor("x", "screen front"));
    ASSERT_TRUE(WaitForStill()) << "the front page never settled again";
    Image after = x().Screenshot(window());
    Keep(after, "after-credits");
    EXPECT_GT(after.CountDifferent(credits, 8), 640 * 480 / 10) << "the credits did not close";
    EXPECT_LT(after.CountDifferent(menu, 8), after.CountDifferent(credits, 8))
        << "not back on the front page";
    EXPECT_TRUE(game().Running());
    EXPECT_TRUE(game().WorkFiles().empty()) << "the credits save nothing";
}

} // namespace
