// Samples: the OpenAL buffer made from each file layout, releasing buffers
// through the discarded list, and what the collector keeps.
#include "tests/audio/audio_rig.h"

using namespace audio_test;

namespace {

void InNullDevice(const std::function<void(Rig&)>& body) {
    RunWithOpenAL(NullDriverConfig(), [&] {
        Rig rig;
        body(rig);
    });
}

ALint BufferInt(ALuint buffer, ALenum param) {
    ALint v = -1;
    alGetBufferi(buffer, param, &v);
    return v;
}

struct FormatCase {
    int bytes, channels;
    ALenum format;
};

TEST(AudioBufferFormat, OnlyEightAndSixteenBitMonoOrStereoHaveAFormat) {
    const FormatCase cases[] = {
        {1, 1, AL_FORMAT_MONO8},
        {1, 2, AL_FORMAT_STEREO8},
        {2, 1, AL_FORMAT_MONO16},
        {2, 2, AL_FORMAT_STEREO16},
        {3, 1, 0},
        {3, 2, 0},
        {2, 3, 0},
        {4, 2, 0},
        {0, 1, 0},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(AudioBufferFormat(c.bytes, c.channels), c.format)
            << c.bytes << " bytes, " << c.channels << " ch";
    }
}

struct LoadCase {
    const char* name;
    int channels, bits;
    int alBits, alChannels, alSize; // alSize 0: OpenAL refused the layout
};

TEST(AudioSample, EachFileLayoutBecomesItsBuffer) {
    InNullDevice([](Rig& r) {
        const LoadCase cases[] = {
            {"mono8.wav", 1, 8, 8, 1, 1000},
            {"stereo8.wav", 2, 8, 8, 2, 2000},
            {"mono16.wav", 1, 16, 16, 1, 2000},
            {"stereo16.wav", 2, 16, 16, 2, 4000},
            // A 24-bit file decodes, but OpenAL has no format for it: an empty buffer that plays nothing.
            {"stereo24.wav", 2, 24, -1, -1, 0},
        };
        for (const LoadCase& c : cases) {
            gxtkSample* s = r.Load(r.Tone(c.name, 1000, c.channels, c.bits));
            ASSERT_NE(s, nullptr) << c.name;
            ASSERT_NE(s->al_buffer, 0u) << c.name;
            EXPECT_EQ(BufferInt(s->al_buffer, AL_SIZE), c.alSize) << c.name;
            if (c.alSize == 0) continue;
            EXPECT_EQ(BufferInt(s->al_buffer, AL_BITS), c.alBits) << c.name;
            EXPECT_EQ(BufferInt(s->al_buffer, AL_CHANNELS), c.alChannels) << c.name;
            EXPECT_EQ(BufferInt(s->al_buffer, AL_FREQUENCY), 22050) << c.name;
        }
    });
}

TEST(AudioSample, OggFilesLoadAndOtherFilesGiveNull) {
    InNullDevice([](Rig& r) {
        std::string wav = r.Tone("tone.wav", 5000);
        std::string ogg = r.dir.file("Tone.OGG");
        ASSERT_EQ(system(("oggenc -Q -o '" + ogg + "' '" + wav + "'").c_str()), 0);
        gxtkSample* s = r.Load(ogg);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(BufferInt(s->al_buffer, AL_SIZE), 5000 * 2);

        std::string mp3 = r.dir.file("tone.mp3");
        ASSERT_EQ(system(("cp '" + wav + "' '" + mp3 + "'").c_str()), 0);
        EXPECT_EQ(r.Load(mp3), nullptr);
        EXPECT_EQ(r.Load(r.dir.file("missing.wav")), nullptr);
        ASSERT_EQ(truncate(wav.c_str(), 30), 0);
        EXPECT_EQ(r.Load(wav), nullptr);
    });
}

// A discarded buffer is deleted only once no source holds it: after its channel finished,
// or after the channel was given another sample.
TEST(AudioSample, DiscardedBuffersWaitUntilNoSourceHoldsThem) {
    InNullDevice([](Rig& r) {
        gxtkSample* loop = r.Load(r.Tone("loop.wav", 441));
        gxtkSample* once = r.Load(r.Tone("once.wav", 11025)); // 0.5 s
        gxtkSample* other = r.Load(r.Tone("other.wav", 441));
        ALuint loopBuffer = loop->al_buffer, onceBuffer = once->al_buffer;
        r.device->PlaySample(loop, 0, 1);
        r.device->PlaySample(once, 1, 0);
        loop->Discard();
        once->Discard();
        EXPECT_EQ(loop->al_buffer, 0u);
        EXPECT_EQ(DiscardedBufferCount(), 2);

        // Still sounding: neither can go yet.
        FlushDiscarded();
        EXPECT_EQ(DiscardedBufferCount(), 2);
        EXPECT_EQ(r.AlState(0), AL_PLAYING);
        EXPECT_TRUE(alIsBuffer(loopBuffer));

        // The one-shot ran out: the flush lets go of it and deletes it.
        EXPECT_TRUE(WaitFor([&] { return r.AlState(1) == AL_STOPPED; }));
        FlushDiscarded();
        EXPECT_EQ(DiscardedBufferCount(), 1);
        EXPECT_FALSE(alIsBuffer(onceBuffer));

        // Stopped by hand the channel still holds the buffer...
        r.device->StopChannel(0);
        FlushDiscarded();
        EXPECT_EQ(DiscardedBufferCount(), 1);
        // ...until it plays something else; the flush after that deletes it.
        r.device->PlaySample(other, 0, 0);
        EXPECT_EQ(DiscardedBufferCount(), 1);
        FlushDiscarded();
        EXPECT_EQ(DiscardedBufferCount(), 0);
        EXPECT_FALSE(alIsBuffer(loopBuffer));

        // A discarded sample plays nothing.
        r.device->PlaySample(loop, 2, 0);
        ALint attached = -1;
        alGetSourcei(r.Chan(2).source, AL_BUFFER, &attached);
        EXPECT_EQ(attached, 0);
    });
}

TEST(AudioSample, TheCollectorKeepsSamplesThatMayStillSound) {
    InNullDevice([](Rig& r) {
        gxtkSample* playing = r.Load(r.Tone("loop.wav", 441));
        gxtkSample* finished = r.Load(r.Tone("once.wav", 441));
        gxtkSample* loose = r.Load(r.Tone("loose.wav", 441));
        gxtkSample* held = r.Load(r.Tone("held.wav", 441));
        ALuint playingBuffer = playing->al_buffer;
        c_Sound* sound = (new c_Sound)->m_new(held);
        (void)loose;
        r.device->PlaySample(playing, 0, 1);
        r.device->PlaySample(finished, 1, 0);
        EXPECT_TRUE(WaitFor([&] { return r.AlState(1) == AL_STOPPED; }));

        // Only the delegate-like root keeps the sound alive here.
        static c_Sound* root;
        gc_assign(root, sound);
        gc_register_roots([] { gc_mark_q(root); });

        Collect();
        // The finished and the loose sample were collected: their buffers wait in the list.
        EXPECT_EQ(DiscardedBufferCount(), 2);
        EXPECT_EQ(r.Chan(0).sample->al_buffer, playingBuffer);
        EXPECT_EQ(sound->m_sample, held);
        EXPECT_NE(held->al_buffer, 0u);
        EXPECT_EQ(r.AlState(0), AL_PLAYING);
    });
}

TEST(AudioSample, TheDeviceMarksASoundingSampleAtOnce) {
    InNullDevice([](Rig& r) {
        gxtkSample* playing = r.Load(r.Tone("loop.wav", 441));
        r.device->PlaySample(playing, 0, 1);
        // After a full finish the device is queued again and its sample is unmarked.
        gc_full_finish();
        ASSERT_EQ(playing->flags & 3, gc_markbit);
        int before = gc_marked_bytes;
        r.device->mark();
        EXPECT_NE(playing->flags & 3, gc_markbit);
        EXPECT_EQ(gc_marked_bytes - before, playing->flags & ~7) << "the sample was only queued";
    });
}

} // namespace
