// The overlay screens in the real program, reached from the front page with real key presses: the
// options screen changes the volumes and saves them on leaving, the name entry saves the name it was
// given. The state file in the game's working folder shows what was saved. Screenshots are kept in
// overlays-shots/ under the build folder for a person to look at.
#include "tests/support/game_test.h"
#include "tests/support/record_field.h"

#include <chrono>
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
    // A press held over several updates, then released over several more: the screens read keys
    // as held, once per update, so an instant tap could fall between two updates.
    void Press(const char* keysym) { PressKey(keysym, 250); }
    // The saved record once the game has written it (waits up to 5 seconds), or "".
    std::string SavedRecord() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string record = game().ReadWorkFile(kStateFile);
            if (!record.empty()) return record;
            WaitFrames(100);
        }
        return "";
    }
};

TEST_F(OverlaysE2E, OptionsChangeTheVolumesAndLeavingSavesThem) {
    StartAndLoad();
    Image menu = x().Screenshot(window());
    Keep(menu, "front-page");

    // Front page: "Start Game", "Name - ...", "Options".
    Press("Down");
    Press("Down");
    Press("z");
    WaitFrames(300);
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
    Press("Escape");

    const std::string record = SavedRecord();
    ASSERT_FALSE(record.empty()) << "leaving the options screen saved nothing";
    EXPECT_EQ(RecordField(record, 0), "ZAMP_v2.0");
    EXPECT_EQ(RecordField(record, 1), "5") << "music volume";
    EXPECT_EQ(RecordField(record, 2), "6") << "effects volume";
    EXPECT_TRUE(game().Running()) << "leaving the screen returns to the front page";
}

TEST_F(OverlaysE2E, NameEntryStepsALetterAndFinishingSavesIt) {
    StartAndLoad();
    // Front page: the name item is second.
    Press("Down");
    Press("z");
    WaitFrames(300);
    Keep(x().Screenshot(window()), "name-entry");
    // Box 0 holds "N" of the fresh "Name": up gives "O". Then Enter finishes.
    Press("Up");
    Press("Return");

    const std::string record = SavedRecord();
    ASSERT_FALSE(record.empty()) << "finishing the name entry saved nothing";
    EXPECT_EQ(RecordField(record, 203), std::to_string('O' - 32));
    EXPECT_EQ(RecordField(record, 204), std::to_string('a' - 32));
    EXPECT_TRUE(game().Running());
}

TEST_F(OverlaysE2E, CreditsOpenAndCloseWithoutSaving) {
    StartAndLoad();
    Image menu = x().Screenshot(window());
    // Front page: the credits item is fourth.
    Press("Down");
    Press("Down");
    Press("Down");
    Press("z");
    WaitFrames(1500);
    Image credits = x().Screenshot(window());
    Keep(credits, "credits");
    EXPECT_GT(credits.CountDifferent(menu, 8), 640 * 480 / 10) << "the credits did not open";
    Press("x");
    WaitFrames(1500);
    Image after = x().Screenshot(window());
    Keep(after, "after-credits");
    EXPECT_GT(after.CountDifferent(credits, 8), 640 * 480 / 10) << "the credits did not close";
    EXPECT_LT(after.CountDifferent(menu, 8), after.CountDifferent(credits, 8))
        << "not back on the front page";
    EXPECT_TRUE(game().Running());
    EXPECT_TRUE(game().WorkFiles().empty()) << "the credits save nothing";
}

} // namespace
