// Numbered effects and the tune over a real OpenAL Soft device: effect files,
// the turn of the 32 effect channels, pitch, volume and pan, the tune's states,
// and recordings of the effects and music volumes.
#include "audio/audio.h"
#include "framework/game_state.h"
#include "framework/settings.h"
#include "framework/sound.h"
#include "tests/audio/audio_child.h"
#include "util/util.h"

#include <sys/stat.h>

#include <cmath>

using namespace audio_test;

namespace {

struct EffectPathCase {
    int n;
    const char* path;
};

TEST(ZampSound, EffectFilesAreNumberedByGameAndCommonFolders) {
    int saved = bb_zamp_ZAMP_GameNum;
    bb_zamp_ZAMP_GameNum = 520;
    const EffectPathCase cases[] = {
        {0, "520/sfx/000.wav"},  {1, "520/sfx/001.wav"},  {9, "520/sfx/009.wav"},
        {10, "520/sfx/010.wav"}, {69, "520/sfx/069.wav"}, {70, "common/070.wav"},
        {96, "common/096.wav"},  {99, "common/099.wav"},  {100, ""},
    };
    for (const EffectPathCase& c : cases)
        EXPECT_EQ(zamp_EffectPath(c.n).ToUtf8(), c.path) << c.n;
    bb_zamp_ZAMP_GameNum = saved;
}

// The game's data folder with effects 1, 2, 5 and 96 (1 s tones) and two tunes, in a child
// process with a fresh device and the module's sound globals at their start values.
struct SoundRig {
    TempDir dir;
    TestHost host{dir.path()};
    gxtkAudio* device = nullptr;

    SoundRig(double peak = 0.5) {
        mkdir(dir.file("520").c_str(), 0755);
        mkdir(dir.file("520/sfx").c_str(), 0755);
        mkdir(dir.file("common").c_str(), 0755);
        for (const char* f : {"520/sfx/001.wav", "520/sfx/002.wav", "520/sfx/005.wav", "common/096.wav"}) {
            EXPECT_TRUE(WriteToneWav(dir.file(f), 22050, 22050, 1, 16, peak));
        }
        EXPECT_TRUE(WriteToneWav(dir.file("tune.wav"), 22050 * 2, 22050, 1, 16, peak));
        std::string enc =
            "oggenc -Q -o '" + dir.file("520/sfx/pages.ogg") + "' '" + dir.file("tune.wav") + "'";
        EXPECT_EQ(system(enc.c_str()), 0);
        EXPECT_EQ(
            system(
                ("cp '" + dir.file("520/sfx/pages.ogg") + "' '" + dir.file("520/sfx/-1.ogg") + "'").c_str()),
            0);

        bb_zamp_ZAMP_GameNum = 520;
        zamp_InitSettings();
        zamp_InitSound();
        bb_audio_init();
        device = new gxtkAudio();
        bb_audio_SetAudioDevice(device);
        for (int slot : {1, 2, 5, 96})
            bb_zamp_LoadSFX(slot);
    }
    gxtkChannel& Chan(int c) { return device->channels[c]; }
    float Param(int c, ALenum p) {
        ALfloat v = -1;
        alGetSourcef(Chan(c).source, p, &v);
        return v;
    }
};

void InSoundRig(const std::function<void(SoundRig&)>& body) {
    RunWithOpenAL(NullDriverConfig(), [&] {
        SoundRig rig;
        body(rig);
    });
}

TEST(ZampSound, LoadSfxFillsOrEmptiesTheSlot) {
    InSoundRig([](SoundRig& r) {
        EXPECT_NE(bb_zamp_ZAMP_SFX[1], nullptr);
        EXPECT_NE(bb_zamp_ZAMP_SFX[96], nullptr);
        EXPECT_EQ(bb_zamp_ZAMP_SFX[3], nullptr);
        EXPECT_EQ(r.host.lastAudioPath, "tambro://data/common/096.wav");

        // Another file number into a slot; a missing file empties it.
        bb_zamp_LoadSFX(3, 2);
        EXPECT_EQ(r.host.lastAudioPath, "tambro://data/520/sfx/002.wav");
        ASSERT_NE(bb_zamp_ZAMP_SFX[3], nullptr);
        EXPECT_NE(bb_zamp_ZAMP_SFX[3], bb_zamp_ZAMP_SFX[2]);
        bb_zamp_LoadSFX(3, 4);
        EXPECT_EQ(bb_zamp_ZAMP_SFX[3], nullptr);
        // Numbers from 100 on name no file and ask for nothing.
        r.host.lastAudioPath.clear();
        bb_zamp_LoadSFX(1, 100);
        EXPECT_EQ(bb_zamp_ZAMP_SFX[1], nullptr);
        EXPECT_EQ(r.host.lastAudioPath, "");
    });
}

TEST(ZampSound, ThirtyThreeEffectsWrapAroundTheThirtyTwoChannels) {
    InSoundRig([](SoundRig& r) {
        EXPECT_EQ(bb_zamp_ZAMP_LChan, 0);
        for (int i = 1; i <= 32; ++i) {
            bb_zamp_PlaySFX(1);
            EXPECT_EQ(bb_zamp_ZAMP_LChan, i % 32);
            EXPECT_EQ(r.device->ChannelState(i % 32), 1) << "effect " << i;
        }
        EXPECT_EQ(r.device->ChannelState(kMusicChannel), 0);
        EXPECT_TRUE(WaitFor([&] { return r.Param(2, AL_SEC_OFFSET) > 0.05f; }));
        // The 33rd stops the first on its channel and starts over there.
        bb_zamp_PlaySFX(2);
        EXPECT_EQ(bb_zamp_ZAMP_LChan, 1);
        EXPECT_EQ(r.Chan(1).sample, bb_zamp_ZAMP_SFX[2]->m_sample);
        EXPECT_LT(r.Param(1, AL_SEC_OFFSET), r.Param(2, AL_SEC_OFFSET));
        for (int c = 0; c < 32; ++c)
            EXPECT_EQ(r.device->ChannelState(c), 1) << "channel " << c;
    });
}

TEST(ZampSound, PitchIsRandomForGameSlotsAndOneAboveNinety) {
    InSoundRig([](SoundRig& r) {
        for (int i = 0; i < 40; ++i) {
            int seed = bb_random_Seed;
            bb_zamp_PlaySFX(2);
            int after = bb_random_Seed;
            bb_random_Seed = seed;
            float expected = 0.7f + 0.6f * bb_random_Rnd();
            EXPECT_EQ(bb_random_Seed, after) << "one draw per effect";
            float rate = r.Param(bb_zamp_ZAMP_LChan, AL_PITCH);
            EXPECT_FLOAT_EQ(rate, expected);
            EXPECT_GE(rate, 0.7f);
            EXPECT_LE(rate, 1.3f);
        }
        // Above slot 90 the rate is 1, and the draw is made all the same.
        int seed = bb_random_Seed;
        bb_zamp_PlaySFX(96);
        int after = bb_random_Seed;
        EXPECT_FLOAT_EQ(r.Param(bb_zamp_ZAMP_LChan, AL_PITCH), 1.0f);
        bb_random_Seed = seed;
        bb_random_Rnd();
        EXPECT_EQ(bb_random_Seed, after);
        EXPECT_EQ(bb_zamp_ZAMP_LChan, 41 % 32);
    });
}

struct GivenPitchCase {
    float pitch, rate;
};

TEST(ZampSound, AGivenPitchIsClampedAndDrawsNothing) {
    InSoundRig([](SoundRig& r) {
        for (GivenPitchCase c :
             {GivenPitchCase{2.5f, 2.5f}, {9.0f, 3.0f}, {0.1f, 0.4f}, {1.0f, 1.0f}, {-2.0f, 0.4f}}) {
            int seed = bb_random_Seed;
            bb_zamp_PlaySFX(5, c.pitch);
            EXPECT_EQ(bb_random_Seed, seed) << c.pitch;
            EXPECT_FLOAT_EQ(r.Param(bb_zamp_ZAMP_LChan, AL_PITCH), c.rate) << c.pitch;
        }
    });
}

struct VolumeCase {
    int setting;       // settings slot 1 before
    float volume, pan; // arguments
    int stored;        // slot 1 after
    float gain, panned;
};

TEST(ZampSound, VolumeFollowsTheEffectsSettingAndPanIsClamped) {
    InSoundRig([](SoundRig& r) {
        const VolumeCase cases[] = {
            {7, 0.99f, 0.0f, 7, 0.99f * 7 * 0.1f, 0.0f}, {10, 5.0f, 3.0f, 10, 0.99f, 1.0f},
            {15, 0.5f, -0.5f, 10, 0.5f, -0.5f},          {-3, 0.5f, -9.0f, 0, 0.0f, -1.0f},
            {4, -1.0f, 0.25f, 4, 0.0f, 0.25f},
        };
        for (const VolumeCase& c : cases) {
            bb_zamp_ZAMP_Set[1] = c.setting;
            bb_zamp_PlaySFX(1, 1.0f, c.volume, c.pan);
            int ch = bb_zamp_ZAMP_LChan;
            EXPECT_EQ(bb_zamp_ZAMP_Set[1], c.stored) << "setting " << c.setting;
            EXPECT_NEAR(r.Param(ch, AL_GAIN), c.gain, 1e-6) << "setting " << c.setting;
            ALfloat x = 0, y = 0, z = 0;
            alGetSource3f(r.Chan(ch).source, AL_POSITION, &x, &y, &z);
            EXPECT_FLOAT_EQ(x, std::sin(c.panned));
        }
    });
}

TEST(ZampSound, AnEmptySlotTakesNoChannelButStillDraws) {
    InSoundRig([](SoundRig& r) {
        int seed = bb_random_Seed;
        bb_zamp_PlaySFX(50);
        EXPECT_NE(bb_random_Seed, seed);
        EXPECT_EQ(bb_zamp_ZAMP_LChan, 0);
        for (int c = 0; c < 32; ++c)
            EXPECT_EQ(r.Chan(c).source, 0u);
    });
}

TEST(ZampSound, TheTunePlaysPausesResumesAndReplays) {
    InSoundRig([](SoundRig& r) {
        bb_zamp_PlayTune(String(""), 1);
        EXPECT_EQ(bb_zamp_ZAMP_MusicPlaying, 0);
        EXPECT_EQ(r.device->MusicState(), 0);

        bb_zamp_ZAMP_Set[0] = 12;
        bb_zamp_PlayTune(String("pages"), 1);
        EXPECT_EQ(r.host.lastAudioPath, "tambro://data/520/sfx/pages.ogg");
        EXPECT_EQ(bb_zamp_ZAMP_LastTune.ToUtf8(), "pages");
        EXPECT_EQ(bb_zamp_ZAMP_MusicPlaying, 1);
        EXPECT_EQ(r.device->MusicState(), 1);
        EXPECT_EQ(r.Chan(kMusicChannel).flags, 1);
        EXPECT_EQ(bb_zamp_ZAMP_Set[0], 10);
        EXPECT_FLOAT_EQ(r.Param(kMusicChannel, AL_GAIN), 10 * 0.0999f);

        bb_zamp_PauseTune();
        EXPECT_EQ(bb_zamp_ZAMP_MusicPlaying, 2);
        EXPECT_EQ(r.device->MusicState(), 2);
        bb_zamp_PauseTune();
        EXPECT_EQ(bb_zamp_ZAMP_MusicPlaying, 2);
        bb_zamp_ResumeTune();
        EXPECT_EQ(bb_zamp_ZAMP_MusicPlaying, 1);
        EXPECT_EQ(r.device->MusicState(), 1);
        bb_zamp_ResumeTune();
        EXPECT_EQ(bb_zamp_ZAMP_MusicPlaying, 1);

        // "-1" is the last tune, loaded again and started from its beginning.
        EXPECT_TRUE(WaitFor([&] { return r.Param(kMusicChannel, AL_SEC_OFFSET) > 0.1f; }));
        float played = r.Param(kMusicChannel, AL_SEC_OFFSET);
        gxtkSample* first = r.Chan(kMusicChannel).sample;
        bb_zamp_ZAMP_Set[0] = 3;
        bb_zamp_PlayTune(String("-1"), 0);
        EXPECT_EQ(r.host.lastAudioPath, "tambro://data/520/sfx/pages.ogg");
        EXPECT_NE(r.Chan(kMusicChannel).sample, first);
        EXPECT_LT(r.Param(kMusicChannel, AL_SEC_OFFSET), played);
        EXPECT_EQ(r.Chan(kMusicChannel).flags, 0);
        EXPECT_FLOAT_EQ(r.Param(kMusicChannel, AL_GAIN), 3 * 0.0999f);

        bb_zamp_StopTune();
        EXPECT_EQ(bb_zamp_ZAMP_MusicPlaying, 0);
        EXPECT_EQ(r.device->MusicState(), 0);
        bb_zamp_ResumeTune();
        EXPECT_EQ(r.device->MusicState(), 0);
    });
}

TEST(ZampSound, ReplayingBeforeAnyTuneLooksForAFileNamedMinusOne) {
    InSoundRig([](SoundRig& r) {
        bb_zamp_PlayTune(String("-1"), 1);
        EXPECT_EQ(r.host.lastAudioPath, "tambro://data/520/sfx/-1.ogg");
        EXPECT_EQ(bb_zamp_ZAMP_LastTune.ToUtf8(), "-1");
        EXPECT_EQ(r.device->MusicState(), 1);
    });
}

// A tune whose file is missing stops what played and is still marked playing, so pausing works on it.
TEST(ZampSound, AMissingTuneStopsTheMusic) {
    InSoundRig([](SoundRig& r) {
        bb_zamp_PlayTune(String("pages"), 1);
        bb_zamp_PlayTune(String("nothere"), 1);
        EXPECT_EQ(r.device->MusicState(), 0);
        EXPECT_EQ(bb_zamp_ZAMP_MusicPlaying, 1);
        EXPECT_EQ(bb_zamp_ZAMP_LastTune.ToUtf8(), "nothere");
        bb_zamp_PauseTune();
        EXPECT_EQ(bb_zamp_ZAMP_MusicPlaying, 2);
    });
}

// [SECTION] Recordings through the wave writer

constexpr double kQuiet = 0.002;

// Runs a scenario that marks moments on the device's clock (the recording's own time).
void Record(const std::function<void(SoundRig&, Timeline&)>& scenario, Recording& rec,
            std::vector<double>& marks) {
    TempDir out;
    std::string file = out.file("mix.wav"), marksFile = out.file("marks.txt");
    RunWithOpenAL(WaveWriterConfig(file), [&] {
        SoundRig rig(0.9);
        Timeline timeline(rig.device->alcDevice);
        ASSERT_TRUE(timeline.ok());
        scenario(rig, timeline);
        CloseDevice(rig.device);
        EXPECT_TRUE(timeline.Save(marksFile));
    });
    ASSERT_TRUE(ReadRecording(file, rec)) << "no recording";
    ASSERT_TRUE(rec.complete);
    marks = Timeline::Load(marksFile);
}

TEST(ZampSoundRecording, EffectsAtVolumeZeroAreSilentButStillTakeChannels) {
    Recording rec;
    std::vector<double> marks;
    Record(
        [](SoundRig& r, Timeline& tl) {
            bb_zamp_ZAMP_Set[1] = 0;
            tl.Mark();
            for (int i = 0; i < 3; ++i)
                bb_zamp_PlaySFX(1);
            EXPECT_EQ(bb_zamp_ZAMP_LChan, 3);
            for (int c = 1; c <= 3; ++c)
                EXPECT_EQ(r.device->ChannelState(c), 1);
            Sleep(0.4);
            bb_zamp_ZAMP_Set[1] = 10;
            tl.Mark();
            bb_zamp_PlaySFX(96);
            EXPECT_EQ(bb_zamp_ZAMP_LChan, 4);
            Sleep(0.4);
        },
        rec, marks);
    ASSERT_EQ(marks.size(), 2u);
    // Only the last effect is heard, from where it was played: the silent ones began 0.4 s
    // earlier. The jingle's soft attack and a busy mixer thread can put its first audible
    // sample a few periods after the mark.
    EXPECT_NEAR(rec.FirstAbove(kQuiet), marks[1], 0.1);
    EXPECT_GT(rec.Rms(marks[1] + 0.05, marks[1] + 0.2), 0.1);
}

TEST(ZampSoundRecording, MusicVolumeScalesTheLevel) {
    Recording rec;
    std::vector<double> marks;
    Record(
        [](SoundRig&, Timeline& tl) {
            for (int volume : {10, 5, 0}) {
                bb_zamp_ZAMP_Set[0] = volume;
                tl.Mark();
                bb_zamp_PlayTune(String(volume == 10 ? "pages" : "-1"), 1);
                Sleep(0.5);
            }
            tl.Mark();
        },
        rec, marks);
    ASSERT_EQ(marks.size(), 4u);
    double full = rec.Rms(marks[0] + 0.1, marks[1] - 0.05), half = rec.Rms(marks[1] + 0.1, marks[2] - 0.05);
    EXPECT_GT(full, 0.1);
    // Both windows start the tune afresh, but a loaded machine can start the two plays a few
    // milliseconds apart within the tune's own rise and fall; unscaled (1.0) or squared
    // (0.25) volume still falls well outside.
    EXPECT_NEAR(half / full, 0.5, 0.1);
    EXPECT_LT(rec.Peak(marks[2] + 0.05, rec.seconds()), kQuiet);
}

} // namespace
