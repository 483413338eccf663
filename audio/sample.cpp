// gxtkSample, the list of released buffers, and loading a file into a sample.
#include "audio/audio.h"

#include "host/host.h"

#include <cstdlib>
#include <vector>

namespace {

// Released buffers not yet deleted, oldest first: a buffer still attached to a
// source cannot be deleted, so each flush retries those that failed.
std::vector<ALuint> discarded;

void DiscardBuffer(ALuint buffer) {
    if (buffer) discarded.push_back(buffer);
}

} // namespace

gxtkSample::~gxtkSample() {
    DiscardBuffer(al_buffer);
}

int gxtkSample::Discard() {
    DiscardBuffer(al_buffer);
    al_buffer = 0;
    return 0;
}

int DiscardedBufferCount() {
    return (int)discarded.size();
}

void FlushDiscarded() {
    if (discarded.empty()) return;
    gxtkAudio* device = gxtkAudio::audio;
    if (device) {
        // A finished source still holds its buffer; let go of it so the buffer can be deleted.
        for (gxtkChannel& chan : device->channels) {
            if (chan.state == 0) continue;
            ALint state = AL_INITIAL;
            alGetSourcei(chan.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED) alSourcei(chan.source, AL_BUFFER, 0);
        }
    }
    std::vector<ALuint> kept;
    for (ALuint buffer : discarded) {
        alGetError();
        alDeleteBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) kept.push_back(buffer);
    }
    discarded.swap(kept);
}

ALenum AudioBufferFormat(int bytesPerSample, int channels) {
    if (bytesPerSample == 1 && channels == 1) return AL_FORMAT_MONO8;
    if (bytesPerSample == 1 && channels == 2) return AL_FORMAT_STEREO8;
    if (bytesPerSample == 2 && channels == 1) return AL_FORMAT_MONO16;
    if (bytesPerSample == 2 && channels == 2) return AL_FORMAT_STEREO16;
    return 0;
}

gxtkSample* gxtkAudio::LoadSample(String path) {
    FlushDiscarded();
    gxtkSample* sample = new gxtkSample();
    if (LoadSample__UNSAFE__(sample, path)) return sample;
    return nullptr;
}

// OpenAL refuses other layouts (format 0), which leaves an empty buffer that plays nothing.
bool gxtkAudio::LoadSample__UNSAFE__(gxtkSample* sample, String path) {
    int length = 0, channels = 0, format = 0, hertz = 0;
    unsigned char* data = BBGame::_game->LoadAudioData(path, &length, &channels, &format, &hertz);
    if (!data) return false;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AudioBufferFormat(format, channels), data, channels * length * format, hertz);
    free(data);
    sample->SetBuffer(buffer);
    return true;
}
