// What a real OpenAL Soft device plays, recorded by its wave writer: where an
// effect sounds in time and between the speakers, and the silence of a paused
// or suspended channel.
#include "tests/audio/audio_rig.h"

using namespace audio_test;

namespace {

// The mix is written as it is played, so file time follows the wall clock to within a few ms.
constexpr double kQuiet = 0.002;
constexpr double kSlack = 0.05;

// Runs a scenario against a device that records into a file, then reads the recording.
void Record(const std::function<void(Rig&)>& scenario, Recording& rec) {
    TempDir out;
    std::string file = out.file("mix.wav");
    RunWithOpenAL(WaveWriterConfig(file), [&] {
        Rig rig;
        scenario(rig);
        CloseDevice(rig.device);
    });
    ASSERT_TRUE(ReadRecording(file, rec)) << "no complete recording";
    ASSERT_EQ(rec.channels, 2);
    ASSERT_EQ(rec.hertz, 22050);
}

TEST(AudioRecording, AnEffectSoundsWhenAndWhereItWasPlayedAndNowhereElse) {
    Recording rec;
    Record(
        [](Rig& r) {
            gxtkSample* right = r.Load(r.Tone("right.wav", 2205)); // 0.1 s
            gxtkSample* left = r.Load(r.Tone("left.wav", 2205));
            r.device->SetPan(4, 1.0f);
            r.device->SetPan(5, -1.0f);
            Sleep(0.4);
            r.device->PlaySample(right, 4, 0);
            Sleep(0.4);
            r.device->PlaySample(left, 5, 0);
            Sleep(0.4);
        },
        rec);
    ASSERT_GT(rec.seconds(), 1.1);
    double on = rec.FirstAbove(kQuiet), off = rec.LastAbove(kQuiet);
    EXPECT_NEAR(on, 0.4, kSlack);
    EXPECT_NEAR(off, 0.9, kSlack);
    // Two bursts of 0.1 s, 0.4 s apart, and silence between and around them.
    EXPECT_LT(rec.Peak(0, on), kQuiet);
    EXPECT_GT(rec.Rms(on + 0.02, on + 0.08), 0.05);
    EXPECT_LT(rec.Peak(on + 0.12, on + 0.38), kQuiet);
    EXPECT_GT(rec.Rms(on + 0.42, on + 0.48), 0.05);
    EXPECT_LT(rec.Peak(on + 0.52, rec.seconds()), kQuiet);
    // The first was panned right, the second left.
    EXPECT_GT(rec.Rms(on + 0.02, on + 0.08, 1), 2 * rec.Rms(on + 0.02, on + 0.08, 0));
    EXPECT_GT(rec.Rms(on + 0.42, on + 0.48, 0), 2 * rec.Rms(on + 0.42, on + 0.48, 1));
}

TEST(AudioRecording, APausedChannelIsSilentUntilResumedAndSuspendDoesNotResumeIt) {
    Recording rec;
    Record(
        [](Rig& r) {
            gxtkSample* tone = r.Load(r.Tone("tone.wav", 2205));
            Sleep(0.1);
            r.device->PlaySample(tone, 3, 1); // 0.1
            Sleep(0.3);
            r.device->PauseChannel(3); // 0.4
            Sleep(0.2);
            r.device->Suspend(); // 0.6: a focus loss and regain while paused
            r.device->Resume();
            Sleep(0.2);
            r.device->ResumeChannel(3); // 0.8
            Sleep(0.3);
            r.device->Suspend(); // 1.1
            Sleep(0.3);
            r.device->Resume(); // 1.4
            Sleep(0.3);
            r.device->StopChannel(3); // 1.7
            Sleep(0.2);
        },
        rec);
    ASSERT_GT(rec.seconds(), 1.8);
    double on = rec.FirstAbove(kQuiet);
    EXPECT_NEAR(on, 0.1, kSlack);
    double t0 = on - 0.1; // the scenario's clock in the recording
    EXPECT_GT(rec.Rms(t0 + 0.15, t0 + 0.35), 0.05);
    EXPECT_LT(rec.Peak(t0 + 0.45, t0 + 0.75), kQuiet);
    EXPECT_GT(rec.Rms(t0 + 0.85, t0 + 1.05), 0.05);
    EXPECT_LT(rec.Peak(t0 + 1.15, t0 + 1.35), kQuiet);
    EXPECT_GT(rec.Rms(t0 + 1.45, t0 + 1.65), 0.05);
    EXPECT_LT(rec.Peak(t0 + 1.75, rec.seconds()), kQuiet);
}

TEST(AudioRecording, ChannelVolumeScalesTheLevel) {
    Recording rec;
    Record(
        [](Rig& r) {
            gxtkSample* tone = r.Load(r.Tone("tone.wav", 4410));
            r.device->SetVolume(0, 1.0f);
            r.device->PlaySample(tone, 0, 0);
            Sleep(0.4);
            r.device->SetVolume(1, 0.25f);
            r.device->PlaySample(tone, 1, 0);
            Sleep(0.4);
        },
        rec);
    double on = rec.FirstAbove(kQuiet);
    ASSERT_GE(on, 0.0);
    double full = rec.Rms(on + 0.05, on + 0.15), quarter = rec.Rms(on + 0.45, on + 0.55);
    EXPECT_GT(full, 0.05);
    EXPECT_NEAR(quarter / full, 0.25, 0.03);
}

} // namespace
