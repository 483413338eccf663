// The sound API over a real OpenAL Soft device, and start-up without any device.
#include "tests/audio/audio_rig.h"

#include <fcntl.h>

using namespace audio_test;

namespace {

// Builds a fresh Rig for each call and runs the body with OpenAL set to its null driver, so no
// channel state carries over from one test to the next.
void InNullDevice(const std::function<void(Rig&)>& body) {
    RunWithOpenAL(NullDriverConfig(), [&] {
        Rig rig;
        body(rig);
    });
}

struct PathCase {
    const char* given;
    const char* asked; // what the device passes to the host
};

TEST(SoundApi, BareNamesAreLoadedFromTheDataFolder) {
    InNullDevice([](Rig& r) {
        // By these cases, names that already start with the data scheme, "./", "/" or a drive
        // letter pass through unchanged. "a/b:/c.wav" shows that a ":/" after the first path
        // segment does not count, so that name is still put under the data folder.
        const PathCase cases[] = {
            {"sfx/jump.wav", "tambro://data/sfx/jump.wav"},
            {"tambro://data/x.wav", "tambro://data/x.wav"},
            {"./x.wav", "./x.wav"},
            {"/x.wav", "/x.wav"},
            {"c:/x.wav", "c:/x.wav"},
            {"a/b:/c.wav", "tambro://data/a/b:/c.wav"},
        };
        // Only the path handed to the host is checked, not whether the load succeeds. LoadSound
        // and PlayMusic must both resolve each name the same way.
        for (const PathCase& c : cases) {
            bb_audio_LoadSound(String(c.given));
            EXPECT_EQ(r.host.lastAudioPath, c.asked) << c.given;
            bb_audio_PlayMusic(String(c.given), 0);
            EXPECT_EQ(r.host.lastAudioPath, c.asked) << c.given;
        }
    });
}

TEST(SoundApi, LoadSoundWrapsTheSampleOrGivesNull) {
    InNullDevice([](Rig& r) {
        // Tone writes the file into the rig's folder, and the bare name below resolves to it.
        r.Tone("sfx_1.wav", 441);
        c_Sound* sound = bb_audio_LoadSound(String("sfx_1.wav"));
        ASSERT_NE(sound, nullptr);
        ASSERT_NE(sound->m_sample, nullptr);
        EXPECT_NE(sound->m_sample->al_buffer, 0u);
        // A name with no file behind it gives null rather than a Sound holding an empty sample.
        EXPECT_EQ(bb_audio_LoadSound(String("missing.wav")), nullptr);
    });
}

TEST(SoundApi, PlaySoundLoopsUntilItsChannelIsStopped) {
    InNullDevice([](Rig& r) {
        r.Tone("blip.wav", 441);
        c_Sound* sound = bb_audio_LoadSound(String("blip.wav"));
        ASSERT_NE(sound, nullptr);
        // Loop flag 1 keeps the 441-frame tone, 0.02 s at 22050 Hz, sounding past the 0.15 s
        // sleep, so the channel still reports state 1.
        bb_audio_PlaySound(sound, 8, 1);
        Sleep(0.15);
        EXPECT_EQ(r.device->ChannelState(8), 1);
        bb_audio_StopChannel(8);
        EXPECT_EQ(r.device->ChannelState(8), 0);
        EXPECT_EQ(r.AlState(8), AL_STOPPED);

        // The setters act on a stopped channel too. Their values are read straight back from the
        // channel's OpenAL source.
        bb_audio_SetChannelVolume(8, 0.75f);
        bb_audio_SetChannelRate(8, 0.5f);
        bb_audio_SetChannelPan(8, 0.25f);
        ALfloat gain = 0, pitch = 0, x = 0, y = 0, z = 0;
        alGetSourcef(r.Chan(8).source, AL_GAIN, &gain);
        alGetSourcef(r.Chan(8).source, AL_PITCH, &pitch);
        alGetSource3f(r.Chan(8).source, AL_POSITION, &x, &y, &z);
        EXPECT_FLOAT_EQ(gain, 0.75f);
        EXPECT_FLOAT_EQ(pitch, 0.5f);
        // Pan p places the source at x = sin(p): 0.25 gives about 0.247.
        EXPECT_FLOAT_EQ(x, std::sin(0.25f));
    });
}

TEST(SoundApi, PlaySoundWithoutASampleDoesNothing) {
    InNullDevice([](Rig& r) {
        // Neither a null Sound nor one made without a sample gets a source created, so channel 9
        // keeps source 0.
        bb_audio_PlaySound(nullptr, 9, 0);
        bb_audio_PlaySound((new c_Sound)->m_new2(), 9, 0);
        EXPECT_EQ(r.Chan(9).source, 0u);
        EXPECT_EQ(r.device->ChannelState(9), 0);
    });
}

TEST(SoundApi, PlayMusicOfAMissingFileStopsTheMusicAndGivesMinusOne) {
    InNullDevice([](Rig& r) {
        r.Tone("tune.wav", 22050);
        // PlayMusic returns 0 on success. The music states seen below are 1 for playing, 2 for
        // paused and 0 for stopped.
        EXPECT_EQ(bb_audio_PlayMusic(String("tune.wav"), 1), 0);
        EXPECT_EQ(r.device->MusicState(), 1);
        bb_audio_SetMusicVolume(0.4f);
        ALfloat gain = 0;
        alGetSourcef(r.Chan(kMusicChannel).source, AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, 0.4f);
        bb_audio_PauseMusic();
        EXPECT_EQ(r.device->MusicState(), 2);
        bb_audio_ResumeMusic();
        EXPECT_EQ(r.device->MusicState(), 1);

        // A failed load also stops the tune that was already playing and returns -1.
        EXPECT_EQ(bb_audio_PlayMusic(String("nothere.ogg"), 1), -1);
        EXPECT_EQ(r.device->MusicState(), 0);
        EXPECT_EQ(r.AlState(kMusicChannel), AL_STOPPED);

        // Restarts the music so that StopMusic has something to stop.
        bb_audio_PlayMusic(String("tune.wav"), 1);
        bb_audio_StopMusic();
        EXPECT_EQ(r.device->MusicState(), 0);
    });
}

// Without a sound card the device says so once and everything after runs silently.
TEST(SoundApi, WithoutADeviceStartUpReportsItAndTheGameRunsSilently) {
    // MissingDriverConfig makes opening a device fail. Standard output goes to a file around the
    // whole scenario so the start-up message can be checked exactly. Flushing before each dup2
    // keeps buffered text on the right side of the switch.
    RunWithOpenAL(MissingDriverConfig(), [] {
        TempDir out;
        std::string captured = out.file("stdout.txt");
        fflush(stdout);
        int saved = dup(1);
        int fd = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        dup2(fd, 1);
        close(fd);

        // Every call below runs without a device, and none may print more than the one line.
        Rig r;
        r.Tone("blip.wav", 441);
        c_Sound* sound = bb_audio_LoadSound(String("blip.wav"));
        bb_audio_PlaySound(sound, 0, 1);
        bb_audio_SetChannelVolume(0, 0.5f);
        int music = bb_audio_PlayMusic(String("blip.wav"), 1);
        bb_audio_PauseMusic();
        r.device->Suspend();
        r.device->Resume();

        fflush(stdout);
        dup2(saved, 1);
        close(saved);

        EXPECT_EQ(r.device->alcDevice, nullptr);
        EXPECT_EQ(r.device->alcContext, nullptr);
        // With no device, PlaySample returns -1 even for a sample that loaded.
        EXPECT_EQ(r.device->PlaySample(sound ? sound->m_sample : nullptr, 1, 0), -1);
        EXPECT_EQ(r.device->ChannelState(0), 0);
        EXPECT_EQ(music, 0); // the file loaded; there was just nowhere to play it
        FILE* f = fopen(captured.c_str(), "r");
        ASSERT_NE(f, nullptr);
        char text[256] = {};
        size_t n = fread(text, 1, sizeof text - 1, f);
        fclose(f);
        // The capture must be exactly this line, so the error is printed once and not once per
        // call.
        EXPECT_EQ(std::string(text, n), "OpenAl error: alcOpenDevice failed\n");
    });
}

} // namespace
