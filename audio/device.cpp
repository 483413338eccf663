// gxtkAudio: the OpenAL context and its 33 channels.
//
// Every failure here is quiet: without a device or context the OpenAL calls do
// nothing, no source can be had, and the game runs silently.
#include "audio/audio.h"

#include <cmath>

gxtkAudio* gxtkAudio::audio = nullptr;

namespace {

// OpenAL's view of a source: AL_PLAYING, AL_PAUSED, AL_STOPPED or AL_INITIAL.
// Without a context nothing is written, which reads as "not stopped".
ALint SourceState(ALuint source) {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

} // namespace

gxtkAudio::gxtkAudio() {
    audio = this;
    alcDevice = alcOpenDevice(nullptr);
    if (!alcDevice) alcDevice = alcOpenDevice("Generic Hardware");
    if (!alcDevice) alcDevice = alcOpenDevice("Generic Software");
    if (!alcDevice) {
        bbPrint(String("OpenAl error: alcOpenDevice failed"));
    } else {
        alcContext = alcCreateContext(alcDevice, nullptr);
        if (!alcContext) {
            bbPrint(String("OpenAl error: alcCreateContext failed"));
        } else if (!alcMakeContextCurrent(alcContext)) {
            bbPrint(String("OpenAl error: alcMakeContextCurrent failed"));
        }
    }
    // Effects are placed by direction only; distance never dims them.
    alDistanceModel(AL_NONE);
    for (gxtkChannel& chan : channels)
        chan = gxtkChannel();
    channels[kMusicChannel].AL_Source();
}

// A sample stays alive while a channel may still be sounding it. It is marked at once, not
// queued, so the bytes it holds count towards the increment that reached the device.
void gxtkAudio::mark() {
    for (gxtkChannel& chan : channels) {
        if (chan.state != 0 && SourceState(chan.source) != AL_STOPPED) gc_mark(chan.sample);
    }
    gc_mark(musicSample);
}

ALuint gxtkChannel::AL_Source() {
    if (source) return source;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() == AL_NO_ERROR) return source;

    // OpenAL has run out of sources: take one from a channel that has finished.
    source = 0;
    gxtkAudio* device = gxtkAudio::audio;
    for (int i = 0; i < kMusicChannel; ++i) {
        gxtkChannel& lender = device->channels[i];
        if (lender.source && device->ChannelState(i) == 0) {
            source = lender.source;
            lender.source = 0;
            break;
        }
    }
    return source;
}

int gxtkAudio::ChannelState(int channel) {
    gxtkChannel& chan = channels[channel];
    if (chan.state == 1 && SourceState(chan.source) == AL_STOPPED) chan.state = 0;
    return chan.state;
}

int gxtkAudio::PlaySample(gxtkSample* sample, int channel, int flags) {
    FlushDiscarded();
    gxtkChannel& chan = channels[channel];
    ALuint source = chan.AL_Source();
    if (!source) return -1;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, (ALint)sample->al_buffer);
    alSourcei(source, AL_LOOPING, flags ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    gc_assign(chan.sample, sample);
    chan.flags = flags;
    chan.state = 1;
    return 0;
}

int gxtkAudio::StopChannel(int channel) {
    gxtkChannel& chan = channels[channel];
    if (chan.state != 0) {
        alSourceStop(chan.source);
        chan.state = 0;
    }
    return 0;
}

int gxtkAudio::PauseChannel(int channel) {
    gxtkChannel& chan = channels[channel];
    if (chan.state == 1) {
        if (SourceState(chan.source) == AL_STOPPED) {
            chan.state = 0; // it ran out: there is nothing left to pause
        } else {
            alSourcePause(chan.source);
            chan.state = 2;
        }
    }
    return 0;
}

int gxtkAudio::ResumeChannel(int channel) {
    gxtkChannel& chan = channels[channel];
    if (chan.state == 2) {
        alSourcePlay(chan.source);
        chan.state = 1;
    }
    return 0;
}

int gxtkAudio::SetVolume(int channel, float volume) {
    alSourcef(channels[channel].AL_Source(), AL_GAIN, volume);
    return 0;
}

// The pan is an angle in radians around the listener, who faces -z: 0 ahead, positive to the right.
int gxtkAudio::SetPan(int channel, float pan) {
    alSource3f(channels[channel].AL_Source(), AL_POSITION, std::sin(pan), 0.0f, -std::cos(pan));
    return 0;
}

int gxtkAudio::SetRate(int channel, float rate) {
    alSourcef(channels[channel].AL_Source(), AL_PITCH, rate);
    return 0;
}

// Losing the focus pauses what plays without touching the recorded states, so that channels
// paused on purpose stay paused when the focus returns.
int gxtkAudio::Suspend() {
    for (gxtkChannel& chan : channels) {
        if (chan.state == 1 && SourceState(chan.source) == AL_PLAYING) alSourcePause(chan.source);
    }
    return 0;
}

int gxtkAudio::Resume() {
    for (gxtkChannel& chan : channels) {
        if (chan.state == 1 && SourceState(chan.source) == AL_PAUSED) alSourcePlay(chan.source);
    }
    return 0;
}

// Music is not streamed: the whole file becomes one sample on the music channel.
int gxtkAudio::PlayMusic(String path, int flags) {
    StopMusic();
    if (musicSample) {
        musicSample->Discard();
        gc_assign(musicSample, nullptr);
    }
    gxtkSample* music = LoadSample(path);
    if (!music) return -1;
    gc_assign(musicSample, music);
    PlaySample(music, kMusicChannel, flags);
    return 0;
}

int gxtkAudio::StopMusic() {
    return StopChannel(kMusicChannel);
}
int gxtkAudio::PauseMusic() {
    return PauseChannel(kMusicChannel);
}
int gxtkAudio::ResumeMusic() {
    return ResumeChannel(kMusicChannel);
}
int gxtkAudio::MusicState() {
    return ChannelState(kMusicChannel);
}
int gxtkAudio::SetMusicVolume(float volume) {
    return SetVolume(kMusicChannel, volume);
}
