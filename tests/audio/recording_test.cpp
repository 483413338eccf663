// What a real OpenAL Soft device plays, recorded by its wave writer: where an
// effect sounds in time and between the speakers, the silence of a paused or
// suspended channel, and the channel volume.
#include "tests/audio/audio_rig.h"

using namespace audio_test;

namespace {

constexpr double kQuiet = 0.002;
// Room left at both ends of a stretch between two marks: a change is taken at the start of
// the mixer's next period.
constexpr double kEdge = 0.04;

// A scenario's recording and the moments it marked on the device's clock, which is the
// recording's (the first mark must be where sound starts).
struct Take {
    Recording rec;
    std::vector<double> marks;

    bool Loud(int from, int to) const { return rec.Rms(marks[from] + kEdge, marks[to] - kEdge) > 0.05; }
    bool Silent(int from, int to) const {
        double end = to < (int)marks.size() ? marks[to] - kEdge : rec.seconds();
        return rec.Peak(marks[from] + kEdge, end) < kQuiet;
    }
};

void Record(const std::function<void(Rig&, Timeline&)>& scenario, Take& take) {
    TempDir out;
    std::string file = out.file("mix.wav"), marks = out.file("marks.txt");
    RunWithOpenAL(WaveWriterConfig(file), [&] {
        Rig rig;
        Timeline timeline(rig.device->alcDevice);
        ASSERT_TRUE(timeline.ok());
        scenario(rig, timeline);
        CloseDevice(rig.device);
        EXPECT_TRUE(timeline.Save(marks));
    });
    ASSERT_TRUE(ReadRecording(file, take.rec)) << "no recording";
    ASSERT_TRUE(take.rec.complete);
    ASSERT_EQ(take.rec.channels, 2);
    ASSERT_EQ(take.rec.hertz, 22050);
    take.marks = Timeline::Load(marks);
    ASSERT_FALSE(take.marks.empty());
    // The file's clock starts with the mixer's thread, close to the timeline's; the first
    // sound gives the offset between the two.
    double onset = take.rec.FirstAbove(kQuiet);
    ASSERT_GE(onset, 0.0) << "nothing was heard";
    EXPECT_NEAR(onset, take.marks[0], 0.15) << "sound began far from where it was played";
    double shift = onset - take.marks[0];
    for (double& m : take.marks)
        m += shift;
}

// The mixer plays in sample time, so a sound's own length comes out exact in the file.
TEST(AudioRecording, AnEffectSoundsWhenAndWhereItWasPlayedAndNowhereElse) {
    Take t;
    Record(
        [](Rig& r, Timeline& tl) {
            gxtkSample* right = r.Load(r.Tone("right.wav", 2205)); // 0.1 s
            gxtkSample* left = r.Load(r.Tone("left.wav", 2205));
            r.device->SetPan(4, 1.0f);
            r.device->SetPan(5, -1.0f);
            Sleep(0.3);
            tl.Mark(); // 0
            r.device->PlaySample(right, 4, 0);
            Sleep(0.4);
            tl.Mark(); // 1
            r.device->PlaySample(left, 5, 0);
            Sleep(0.4);
        },
        t);
    ASSERT_EQ(t.marks.size(), 2u);
    const Recording& rec = t.rec;
    // Two bursts of 0.1 s, as far apart as they were played, and silence around them.
    double a = rec.FirstAbove(kQuiet);
    double aEnd = rec.LastAbove(kQuiet, a, a + 0.2);
    double b = rec.FirstAbove(kQuiet, aEnd + 0.01);
    ASSERT_GT(b, 0.0) << "the second effect was not heard";
    double bEnd = rec.LastAbove(kQuiet, b, b + 0.2);
    EXPECT_NEAR(aEnd - a, 0.1, 0.01);
    EXPECT_NEAR(bEnd - b, 0.1, 0.01);
    EXPECT_NEAR(a, t.marks[0], kEdge);
    EXPECT_NEAR(b, t.marks[1], kEdge);
    EXPECT_LT(rec.Peak(bEnd + 0.001, rec.seconds()), kQuiet);
    // Full level inside each burst; the first was panned right, the second left.
    EXPECT_GT(rec.Rms(a + 0.02, a + 0.08), 0.05);
    EXPECT_GT(rec.Rms(b + 0.02, b + 0.08), 0.05);
    EXPECT_GT(rec.Rms(a + 0.02, a + 0.08, 1), 2 * rec.Rms(a + 0.02, a + 0.08, 0));
    EXPECT_GT(rec.Rms(b + 0.02, b + 0.08, 0), 2 * rec.Rms(b + 0.02, b + 0.08, 1));
}

TEST(AudioRecording, APausedChannelIsSilentUntilResumedAndSuspendDoesNotResumeIt) {
    Take t;
    Record(
        [](Rig& r, Timeline& tl) {
            gxtkSample* tone = r.Load(r.Tone("tone.wav", 2205));
            auto step = [&](const std::function<void()>& action) {
                tl.Mark();
                action();
                Sleep(0.3);
            };
            Sleep(0.1);
            step([&] { r.device->PlaySample(tone, 3, 1); }); // 0
            step([&] { r.device->PauseChannel(3); });        // 1
            step([&] { r.device->Suspend(); });              // 2: focus lost and regained while paused
            step([&] { r.device->Resume(); });               // 3
            step([&] { r.device->ResumeChannel(3); });       // 4
            step([&] { r.device->Suspend(); });              // 5
            step([&] { r.device->Resume(); });               // 6
            step([&] { r.device->StopChannel(3); });         // 7
        },
        t);
    ASSERT_EQ(t.marks.size(), 8u);
    EXPECT_TRUE(t.Loud(0, 1));
    EXPECT_TRUE(t.Silent(1, 4)) << "paused, through a suspension and back";
    EXPECT_TRUE(t.Loud(4, 5));
    EXPECT_TRUE(t.Silent(5, 6)) << "suspended";
    EXPECT_TRUE(t.Loud(6, 7));
    EXPECT_TRUE(t.Silent(7, 8)) << "stopped";
}

TEST(AudioRecording, ChannelVolumeScalesTheLevel) {
    Take t;
    Record(
        [](Rig& r, Timeline& tl) {
            gxtkSample* tone = r.Load(r.Tone("tone.wav", 4410)); // 0.2 s
            r.device->SetVolume(0, 1.0f);
            r.device->SetVolume(1, 0.25f);
            tl.Mark();
            r.device->PlaySample(tone, 0, 0);
            Sleep(0.4);
            tl.Mark();
            r.device->PlaySample(tone, 1, 0);
            Sleep(0.4);
        },
        t);
    ASSERT_EQ(t.marks.size(), 2u);
    double full = t.rec.Rms(t.marks[0] + 0.05, t.marks[0] + 0.15);
    double quarter = t.rec.Rms(t.marks[1] + 0.05, t.marks[1] + 0.15);
    EXPECT_GT(full, 0.05);
    EXPECT_NEAR(quarter / full, 0.25, 0.03);
}

} // namespace
