// The audio device and the sound API.
//
// gxtkAudio is the one OpenAL device: 33 channels, 0..31 for effects and 32 for
// music, each with a source made on first use (or borrowed from a stopped
// channel when OpenAL has no more). A gxtkSample is one OpenAL buffer holding a
// whole decoded file; a buffer may still be attached to a source when its
// sample goes, so released buffers wait in a list until FlushDiscarded finds
// them free. The bb_audio_* functions forward to the device in bb_audio_device.
// Depends on the runtime (objects, strings, console) and the host (LoadAudioData).
#pragma once

#include "runtime/runtime.h"

#include <AL/al.h>
#include <AL/alc.h>

// [SECTION] Samples

class gxtkSample : public Object {
public:
    ALuint al_buffer = 0;

    gxtkSample() = default;
    explicit gxtkSample(ALuint buffer) : al_buffer(buffer) {}
    ~gxtkSample();

    // Queues the buffer for deletion and forgets it: the sample plays nothing afterwards.
    virtual int Discard();
    void SetBuffer(unsigned int buffer) { al_buffer = buffer; }
};

// Deletes the released buffers that no source holds any more; the others wait for the next call.
void FlushDiscarded();
// How many released buffers wait to be deleted.
int DiscardedBufferCount();

// The OpenAL format of decoded audio: 8 or 16 bits, mono or stereo; 0 for anything else.
ALenum AudioBufferFormat(int bytesPerSample, int channels);

// [SECTION] The device

constexpr int kAudioChannels = 33;
constexpr int kMusicChannel = 32;

struct gxtkChannel {
    ALuint source = 0;
    gxtkSample* sample = nullptr; // the sample last started here
    int flags = 0;                // non-zero: looping
    int state = 0;                // 0 stopped, 1 playing, 2 paused

    // The channel's source, made or borrowed first if it has none; 0 when none could be had.
    ALuint AL_Source();
};

class gxtkAudio : public Object {
public:
    static gxtkAudio* audio; // the one device, set by its constructor

    ALCdevice* alcDevice = nullptr;
    ALCcontext* alcContext = nullptr;
    gxtkChannel channels[kAudioChannels];
    // The sample PlayMusic made last. Nothing else holds it, so the next PlayMusic discards it at
    // once: a decoded tune is megabytes of buffer the collector does not see, and waiting for it
    // to collect the old one let several tunes pile up over quick restarts.
    gxtkSample* musicSample = nullptr;

    gxtkAudio();
    void mark() override;

    virtual int Suspend();
    virtual int Resume();
    virtual gxtkSample* LoadSample(String path);
    virtual bool LoadSample__UNSAFE__(gxtkSample* sample, String path);
    virtual int PlaySample(gxtkSample* sample, int channel, int flags);
    virtual int StopChannel(int channel);
    virtual int PauseChannel(int channel);
    virtual int ResumeChannel(int channel);
    virtual int ChannelState(int channel);
    virtual int SetVolume(int channel, float volume);
    virtual int SetPan(int channel, float pan);
    virtual int SetRate(int channel, float rate);
    virtual int PlayMusic(String path, int flags);
    virtual int StopMusic();
    virtual int PauseMusic();
    virtual int ResumeMusic();
    virtual int MusicState();
    virtual int SetMusicVolume(float volume);
};

// [SECTION] Sound API

class c_Sound : public Object {
public:
    gxtkSample* m_sample = nullptr;

    c_Sound* m_new(gxtkSample* sample);
    c_Sound* m_new2();
    void mark() override;
};

// The device every function below forwards to; null until the delegate's start.
extern gxtkAudio* bb_audio_device;

void bb_audio_init();
int bb_audio_SetAudioDevice(gxtkAudio* device);
c_Sound* bb_audio_LoadSound(String path);
int bb_audio_PlaySound(c_Sound* sound, int channel, int flags);
int bb_audio_StopChannel(int channel);
int bb_audio_SetChannelVolume(int channel, float volume);
int bb_audio_SetChannelPan(int channel, float pan);
int bb_audio_SetChannelRate(int channel, float rate);
int bb_audio_PlayMusic(String path, int flags);
int bb_audio_StopMusic();
int bb_audio_PauseMusic();
int bb_audio_ResumeMusic();
int bb_audio_SetMusicVolume(float volume);
