// gxtkAudio against a real OpenAL Soft device (the null driver): sources, the
// channel state machine, suspension, the setters, borrowing and the music channel.
#include "tests/audio/audio_rig.h"

#include <cmath>

using namespace audio_test;

namespace {

constexpr int kShort = 441;  // 20 ms at 22050 Hz
constexpr int kLong = 22050; // 1 s

// Runs body inside RunWithOpenAL's child with the null driver config, building a fresh Rig there
// so each test gets its own device and temporary folder, and both end when body returns.
void InNullDevice(const std::function<void(Rig&)>& body) {
    RunWithOpenAL(NullDriverConfig(), [&] {
        Rig rig;
        body(rig);
    });
}

// The value starts at -1, so a query that writes nothing cannot be mistaken for 0 or AL_FALSE.
ALint SourceInt(ALuint source, ALenum param) {
    ALint v = -1;
    alGetSourcei(source, param, &v);
    return v;
}

// Same as SourceInt for float properties; the -1 start value shows up if alGetSourcef leaves it
// untouched.
float SourceFloat(ALuint source, ALenum param) {
    ALfloat v = -1;
    alGetSourcef(source, param, &v);
    return v;
}

// Before anything plays, only the music channel holds a source, and every effect channel below it
// has source 0 and state 0. With AL_NONE as the distance model, the positions SetPan gives are not
// attenuated by distance.
TEST(AudioDevice, StartsWithOnlyTheMusicChannelHoldingASource) {
    InNullDevice([](Rig& r) {
        EXPECT_EQ(gxtkAudio::audio, r.device);
        EXPECT_NE(r.device->alcDevice, nullptr);
        EXPECT_NE(r.device->alcContext, nullptr);
        EXPECT_NE(r.Chan(kMusicChannel).source, 0u);
        for (int i = 0; i < kMusicChannel; ++i) {
            EXPECT_EQ(r.Chan(i).source, 0u) << "channel " << i;
            EXPECT_EQ(r.device->ChannelState(i), 0);
        }
        ALint model = 0;
        model = alGetInteger(AL_DISTANCE_MODEL);
        EXPECT_EQ(model, AL_NONE);
    });
}

TEST(AudioDevice, PlayingOnABusyChannelRestartsItWithTheNewSample) {
    InNullDevice([](Rig& r) {
        gxtkSample* a = r.Load(r.Tone("a.wav", kLong));
        gxtkSample* b = r.Load(r.Tone("b.wav", kLong));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(r.device->PlaySample(a, 3, 0), 0);
        ALuint source = r.Chan(3).source;
        EXPECT_NE(source, 0u);
        EXPECT_EQ(r.device->ChannelState(3), 1);
        EXPECT_EQ(r.AlState(3), AL_PLAYING);
        // Waits until more than 0.1 s of the one-second tone has played, so the offset check after
        // the second PlaySample can show a restart rather than a continuation.
        EXPECT_TRUE(WaitFor([&] { return SourceFloat(source, AL_SEC_OFFSET) > 0.1f; }));
        float played = SourceFloat(source, AL_SEC_OFFSET);
        // The third argument becomes the channel's flags, and flags 1 turns on AL_LOOPING on the
        // source.
        EXPECT_EQ(r.device->PlaySample(b, 3, 1), 0);
        // The busy channel keeps its source and rebinds it to b's buffer instead of taking a new
        // one.
        EXPECT_EQ(r.Chan(3).source, source);
        EXPECT_EQ(r.Chan(3).sample, b);
        EXPECT_EQ(r.Chan(3).flags, 1);
        EXPECT_EQ(SourceInt(source, AL_BUFFER), (ALint)b->al_buffer);
        EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_TRUE);
        EXPECT_EQ(r.AlState(3), AL_PLAYING);
        // Restarted: the new sample plays from its beginning.
        EXPECT_LT(SourceFloat(source, AL_SEC_OFFSET), played);
    });
}

TEST(AudioDevice, AFinishedSampleReadsStoppedAndCannotBePausedOrResumed) {
    InNullDevice([](Rig& r) {
        gxtkSample* s = r.Load(r.Tone("short.wav", kShort));
        r.device->PlaySample(s, 4, 0);
        EXPECT_EQ(r.Chan(4).state, 1);
        // The 20 ms tone ends on its own, and ChannelState then reports 0 even though the state
        // field read 1 just before.
        EXPECT_TRUE(WaitFor([&] { return r.device->ChannelState(4) == 0; }));
        // Pause and resume do nothing on a finished channel: the state stays 0 and the source
        // stays AL_STOPPED.
        r.device->PauseChannel(4);
        EXPECT_EQ(r.device->ChannelState(4), 0);
        r.device->ResumeChannel(4);
        EXPECT_EQ(r.device->ChannelState(4), 0);
        EXPECT_EQ(r.AlState(4), AL_STOPPED);
    });
}

TEST(AudioDevice, PausingAChannelThatRanOutRecordsItStopped) {
    InNullDevice([](Rig& r) {
        gxtkSample* s = r.Load(r.Tone("short.wav", kShort));
        r.device->PlaySample(s, 6, 0);
        EXPECT_TRUE(WaitFor([&] { return r.AlState(6) == AL_STOPPED; }));
        // The state field still reads 1 after the source has stopped, because nothing has queried
        // it since PlaySample.
        EXPECT_EQ(r.Chan(6).state, 1); // nobody has looked yet
        // PauseChannel sees the source has stopped and writes 0, not 2, so a later ResumeChannel
        // has nothing to restart.
        r.device->PauseChannel(6);
        EXPECT_EQ(r.Chan(6).state, 0);
        EXPECT_EQ(r.AlState(6), AL_STOPPED);
    });
}

TEST(AudioDevice, ALoopingSampleRunsUntilItsChannelIsStopped) {
    InNullDevice([](Rig& r) {
        gxtkSample* s = r.Load(r.Tone("short.wav", kShort));
        r.device->PlaySample(s, 7, 1);
        // 0.2 s is ten times the tone's 20 ms, so a play without looping would have ended by now.
        Sleep(0.2);
        EXPECT_EQ(r.device->ChannelState(7), 1);
        EXPECT_EQ(r.AlState(7), AL_PLAYING);
        r.device->StopChannel(7);
        EXPECT_EQ(r.device->ChannelState(7), 0);
        EXPECT_EQ(r.AlState(7), AL_STOPPED);
    });
}

TEST(AudioDevice, PauseAndResumeMoveBetweenPlayingAndPaused) {
    InNullDevice([](Rig& r) {
        gxtkSample* s = r.Load(r.Tone("long.wav", kLong));
        r.device->PlaySample(s, 0, 0);
        r.device->PauseChannel(0);
        EXPECT_EQ(r.device->ChannelState(0), 2);
        EXPECT_EQ(r.AlState(0), AL_PAUSED);
        r.device->ResumeChannel(0);
        EXPECT_EQ(r.device->ChannelState(0), 1);
        EXPECT_EQ(r.AlState(0), AL_PLAYING);
        r.device->PauseChannel(0);
        // Stopping from paused goes straight to 0 and leaves the source AL_STOPPED.
        r.device->StopChannel(0);
        EXPECT_EQ(r.device->ChannelState(0), 0);
        EXPECT_EQ(r.AlState(0), AL_STOPPED);
        // Stopped stays stopped: resuming needs a paused channel.
        r.device->ResumeChannel(0);
        EXPECT_EQ(r.AlState(0), AL_STOPPED);
    });
}

TEST(AudioDevice, SuspendAndResumeLeaveChannelsPausedOnPurposeAlone) {
    InNullDevice([](Rig& r) {
        gxtkSample* s = r.Load(r.Tone("long.wav", kLong));
        r.device->PlaySample(s, 1, 1);
        r.device->PlaySample(s, 2, 1);
        r.device->PlayMusic(String(r.Tone("music.wav", kLong).c_str()), 1);
        r.device->PauseChannel(2);

        // Suspend pauses every playing source, music included, but leaves the state fields alone.
        // Channels 1 and music keep 1, and channel 2, paused by the game, keeps 2.
        r.device->Suspend();
        EXPECT_EQ(r.AlState(1), AL_PAUSED);
        EXPECT_EQ(r.AlState(kMusicChannel), AL_PAUSED);
        EXPECT_EQ(r.AlState(2), AL_PAUSED);
        EXPECT_EQ(r.Chan(1).state, 1);
        EXPECT_EQ(r.Chan(kMusicChannel).state, 1);
        EXPECT_EQ(r.Chan(2).state, 2);

        // Resume restarts only the channels whose state is 1, so channel 2 stays paused until
        // ResumeChannel asks for it.
        r.device->Resume();
        EXPECT_EQ(r.AlState(1), AL_PLAYING);
        EXPECT_EQ(r.AlState(kMusicChannel), AL_PLAYING);
        EXPECT_EQ(r.AlState(2), AL_PAUSED);
        EXPECT_EQ(r.Chan(2).state, 2);

        r.device->ResumeChannel(2);
        EXPECT_EQ(r.AlState(2), AL_PLAYING);
        EXPECT_EQ(r.Chan(2).state, 1);
    });
}

TEST(AudioDevice, SettersMakeTheSourceAndTheirValuesStayForTheNextSample) {
    InNullDevice([](Rig& r) {
        // A setter on a channel without a source creates one, and the gain stays on that source.
        r.device->SetVolume(5, 0.5f);
        ALuint source = r.Chan(5).source;
        ASSERT_NE(source, 0u);
        EXPECT_FLOAT_EQ(SourceFloat(source, AL_GAIN), 0.5f);
        r.device->SetRate(5, 1.5f);
        r.device->SetPan(5, 1.0f);

        gxtkSample* s = r.Load(r.Tone("long.wav", kLong));
        // PlaySample reuses the source the setters made, so the earlier gain, pitch and position
        // apply to the new sample.
        r.device->PlaySample(s, 5, 0);
        EXPECT_EQ(r.Chan(5).source, source);
        EXPECT_FLOAT_EQ(SourceFloat(source, AL_GAIN), 0.5f);
        EXPECT_FLOAT_EQ(SourceFloat(source, AL_PITCH), 1.5f);
        // Each start value differs from the one expected below, so a query that writes nothing
        // fails the checks.
        ALfloat x = 0, y = 1, z = 0;
        alGetSource3f(source, AL_POSITION, &x, &y, &z);
        // A pan is an angle in radians: 1 is about 57 degrees to the right of straight ahead (-z).
        EXPECT_FLOAT_EQ(x, std::sin(1.0f));
        EXPECT_FLOAT_EQ(y, 0.0f);
        EXPECT_FLOAT_EQ(z, -std::cos(1.0f));

        // A negative pan moves the source left. Channel 9 had no source, so SetPan makes one: x =
        // sin(-0.5) ≈ -0.479 and z = -cos(-0.5) ≈ -0.878.
        r.device->SetPan(9, -0.5f);
        alGetSource3f(r.Chan(9).source, AL_POSITION, &x, &y, &z);
        EXPECT_FLOAT_EQ(x, std::sin(-0.5f));
        EXPECT_FLOAT_EQ(z, -std::cos(-0.5f));
        // The music volume goes to the gain of the music channel's own source.
        r.device->SetMusicVolume(0.25f);
        EXPECT_FLOAT_EQ(SourceFloat(r.Chan(kMusicChannel).source, AL_GAIN), 0.25f);
    });
}

// With every OpenAL source in use, a channel takes the source of the first effect channel
// that has finished; the music channel never lends its own.
TEST(AudioDevice, WithNoFreeSourcesAChannelBorrowsFromAFinishedOne) {
    InNullDevice([](Rig& r) {
        gxtkSample* loop = r.Load(r.Tone("long.wav", kLong));
        gxtkSample* once = r.Load(r.Tone("short.wav", kShort));
        // Channels 0 and 1 loop, so they never finish and cannot be borrowed from. Channels 2 and
        // 3 play the 20 ms tone once and will finish.
        r.device->PlaySample(loop, 0, 1);
        r.device->PlaySample(loop, 1, 1);
        r.device->PlaySample(once, 2, 0);
        r.device->PlaySample(once, 3, 0);
        ALuint lent2 = r.Chan(2).source, lent3 = r.Chan(3).source;

        // Takes every remaining source from the context so the device cannot generate any more.
        // The 100000 bound stops a driver that never runs out.
        std::vector<ALuint> hog;
        for (;;) {
            ALuint s = 0;
            // Clears any pending error so the check after alGenSources sees only that call's
            // result.
            alGetError();
            alGenSources(1, &s);
            if (alGetError() != AL_NO_ERROR) break;
            hog.push_back(s);
            ASSERT_LT(hog.size(), 100000u);
        }
        ASSERT_FALSE(hog.empty());
        // Both one-shot channels must have stopped before they count as finished and can be
        // borrowed from.
        EXPECT_TRUE(WaitFor([&] { return r.AlState(2) == AL_STOPPED && r.AlState(3) == AL_STOPPED; }));

        // Channel 10 has no source and none can be made, so it takes the source of channel 2, the
        // first finished channel, and channel 2 is left with 0.
        EXPECT_EQ(r.device->PlaySample(loop, 10, 1), 0);
        EXPECT_EQ(r.Chan(10).source, lent2);
        EXPECT_EQ(r.Chan(2).source, 0u);
        EXPECT_EQ(r.Chan(3).source, lent3);
        // A setter borrows too: channel 11 takes channel 3's source, the only finished one left.
        r.device->SetVolume(11, 0.5f);
        EXPECT_EQ(r.Chan(11).source, lent3);
        EXPECT_EQ(r.Chan(3).source, 0u);
        // A channel that has a source but plays nothing can be robbed in turn; keep 11 busy.
        r.device->PlaySample(loop, 11, 1);

        // Nothing left to borrow: playing fails and the setters act on no source.
        EXPECT_EQ(r.device->PlaySample(loop, 12, 0), -1);
        // The failed play leaves channel 12 with no source and state 0.
        EXPECT_EQ(r.Chan(12).source, 0u);
        EXPECT_EQ(r.device->ChannelState(12), 0);
        // With no source to act on, SetVolume must leave the other channels alone; channel 0 keeps
        // playing.
        r.device->SetVolume(12, 0.3f);
        EXPECT_EQ(r.AlState(0), AL_PLAYING);

        // Hands back the sources taken by the loop before the rig's device is torn down.
        alDeleteSources((ALsizei)hog.size(), hog.data());
    });
}

TEST(AudioDevice, MusicPlaysPausesAndStopsOnChannel32) {
    InNullDevice([](Rig& r) {
        String tune(r.Tone("tune.wav", kLong).c_str());
        EXPECT_EQ(r.device->PlayMusic(tune, 1), 0);
        // MusicState follows the music channel: 1 while playing, 2 while paused, 0 when stopped or
        // after a failed load.
        EXPECT_EQ(r.device->MusicState(), 1);
        EXPECT_EQ(r.Chan(kMusicChannel).flags, 1);
        gxtkSample* first = r.Chan(kMusicChannel).sample;
        ALuint music = r.Chan(kMusicChannel).source;
        EXPECT_TRUE(WaitFor([&] { return SourceFloat(music, AL_SEC_OFFSET) > 0.1f; }));
        r.device->PauseMusic();
        EXPECT_EQ(r.device->MusicState(), 2);
        r.device->ResumeMusic();
        EXPECT_EQ(r.device->MusicState(), 1);

        // Again with the same file: loaded anew and started from the beginning.
        float played = SourceFloat(music, AL_SEC_OFFSET);
        // Playing the same file again builds a new sample and restarts from the beginning, so the
        // offset drops below what had played.
        EXPECT_EQ(r.device->PlayMusic(tune, 1), 0);
        EXPECT_NE(r.Chan(kMusicChannel).sample, first);
        EXPECT_LT(SourceFloat(music, AL_SEC_OFFSET), played);

        // A file that fails to load returns -1 and stops the tune before it rather than leaving it
        // playing.
        EXPECT_EQ(r.device->PlayMusic(String(r.dir.file("missing.wav").c_str()), 1), -1);
        EXPECT_EQ(r.device->MusicState(), 0);
        EXPECT_EQ(r.AlState(kMusicChannel), AL_STOPPED);

        r.device->PlayMusic(tune, 0);
        r.device->StopMusic();
        EXPECT_EQ(r.device->MusicState(), 0);
        EXPECT_EQ(r.AlState(kMusicChannel), AL_STOPPED);
    });
}

} // namespace

namespace {

// A tune replaced by the next PlayMusic gives its buffer back at the next flush, without waiting
// for the collector, which may not run for a long time while the game allocates nothing.
TEST(AudioDevice, ReplacedMusicFreesItsBufferAtTheNextFlush) {
    InNullDevice([](Rig& r) {
        String tune(r.Tone("tune.wav", kLong).c_str());
        ASSERT_EQ(r.device->PlayMusic(tune, 1), 0);
        const ALuint first = r.Chan(kMusicChannel).sample->al_buffer;
        ASSERT_TRUE(alIsBuffer(first));
        // The first tune replaced nothing, so nothing is waiting to be discarded yet.
        ASSERT_EQ(DiscardedBufferCount(), 0);

        ASSERT_EQ(r.device->PlayMusic(tune, 1), 0);
        const ALuint second = r.Chan(kMusicChannel).sample->al_buffer;
        EXPECT_NE(second, first);
        // The replaced tune's buffer is counted as discarded at once, without a garbage
        // collection, and stays alive until the flush.
        EXPECT_EQ(DiscardedBufferCount(), 1) << "the replaced tune was not given up";
        // The next flush deletes it: the music channel holds the new tune now.
        FlushDiscarded();
        EXPECT_EQ(DiscardedBufferCount(), 0);
        EXPECT_FALSE(alIsBuffer(first)) << "the replaced tune's buffer is still there";
        EXPECT_TRUE(alIsBuffer(second));
        EXPECT_EQ(r.device->MusicState(), 1) << "the new tune keeps playing";

        // A tune that fails to load still lets the one before go.
        EXPECT_EQ(r.device->PlayMusic(String(r.dir.file("missing.wav").c_str()), 1), -1);
        // The failed load discards the second tune's buffer, so the count goes from 0 back to 1.
        EXPECT_EQ(DiscardedBufferCount(), 1);
    });
}

} // namespace
