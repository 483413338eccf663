// The real game, recorded through OpenAL Soft's wave writer: the loading
// screen's sound is heard whole, at its own speed, and nothing plays after it
// while the menu waits. And the same game with no sound device at all.
#include "tests/audio/audio_child.h"
#include "tests/support/game_test.h"

#include <fstream>

using namespace audio_test;

namespace {

// Seconds from the first to the last moment above a tenth of the sound's own peak.
double AudibleSpan(const Recording& rec, double& first) {
    double peak = rec.Peak(0, rec.seconds());
    first = rec.FirstAbove(peak * 0.1);
    return rec.LastAbove(peak * 0.1) - first;
}

class GameSound : public td_test::GameTest {};

TEST_F(GameSound, TheLoadingSoundIsRecordedWholeAndThenSilence) {
    TempDir out;
    std::string file = out.file("game.wav"), conf = out.file("alsoft.conf");
    std::ofstream(conf) << WaveWriterConfig(file);
    td_test::GameProcess::Options options;
    options.env = {{"ALSOFT_CONF", conf}};
    ASSERT_TRUE(StartGame(options));
    // Loading (61 updates, the sound on its fifth), then the menu waiting silently for 150 more.
    ASSERT_TRUE(WaitForEvent("screen front", 0));
    ASSERT_TRUE(WaitUpdates(150));
    x().SendCloseRequest(window());
    ASSERT_TRUE(game().WaitForExit(td_test::kGiveUpMs));
    EXPECT_EQ(game().ExitCode(), 0);
    EXPECT_EQ(game().Stdout().find("OpenAl error"), std::string::npos) << game().Stdout();

    // The game ends without closing its device, so the file's header stays unfinished.
    Recording rec, sfx;
    ASSERT_TRUE(ReadRecording(file, rec)) << "no recording";
    ASSERT_GT(rec.seconds(), 3.0);
    std::string binary = td_test::GameBinaryPath();
    std::string sfxFile = binary.substr(0, binary.rfind('/')) + "/data/common/096.wav";
    ASSERT_TRUE(ReadRecording(sfxFile, sfx)) << sfxFile;

    // Played on the fifth update of loading, at rate 1 (slots above 90 are never pitched).
    double recStart = 0, sfxStart = 0;
    double recSpan = AudibleSpan(rec, recStart), sfxSpan = AudibleSpan(sfx, sfxStart);
    // It began during loading: before the menu's 150 updates, which take at least 2.5 s at 60 a
    // second however busy the machine is (how long loading takes is the machine's business).
    EXPECT_LT(recStart, rec.seconds() - 2.4);
    EXPECT_GT(sfxSpan, 0.5);
    EXPECT_NEAR(recSpan, sfxSpan, 0.03);
    // At the effects volume 7 of 10 (0.99 x 0.7), then nothing while the menu waits.
    EXPECT_GT(rec.Peak(recStart, recStart + recSpan), 0.2 * sfx.Peak(0, sfx.seconds()));
    double soundEnd = recStart - sfxStart + sfx.seconds();
    EXPECT_LT(rec.Peak(soundEnd + 0.05, rec.seconds()), 0.002);
}

// No sound card: one line at start, then the game plays on silently.
TEST_F(GameSound, WithoutASoundDeviceTheGameSaysSoOnceAndRuns) {
    td_test::GameProcess::Options options;
    options.env = {{"ALSOFT_DRIVERS", "no-such-driver"}};
    ASSERT_TRUE(StartGame(options));
    ASSERT_TRUE(WaitUpdates(120)) << "the game did not play on";
    EXPECT_TRUE(game().Running());
    x().SendCloseRequest(window());
    ASSERT_TRUE(game().WaitForExit(td_test::kGiveUpMs));
    EXPECT_EQ(game().ExitCode(), 0);
    std::string out = game().Stdout();
    const std::string line = "OpenAl error: alcOpenDevice failed\n";
    size_t at = out.find(line);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_TRUE(at == 0 || out[at - 1] == '\n') << out;
    EXPECT_EQ(out.find("OpenAl error", at + 1), std::string::npos) << "said more than once:\n" << out;
}

} // namespace
