// Helpers for tests that play through a real OpenAL Soft device.
//
// OpenAL Soft reads its configuration once per process, at the first OpenAL
// call, so every test that touches OpenAL runs its body in a forked child that
// points ALSOFT_CONF at the configuration it needs: the null driver (a working
// device that plays in real time and outputs nothing), the wave writer (which
// records the mix into a WAV file whose header is completed when the device
// closes), or a driver that does not exist (no device at all). The child's
// GoogleTest failures are printed as usual and turn into its exit status.
#pragma once

#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio.h"
#include "host/host.h"

namespace audio_test {

// A folder under /tmp, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/td_audio_XXXXXX";
        if (mkdtemp(tmpl)) path_ = tmpl;
    }
    ~TempDir() {
        if (!path_.empty()) (void)system(("rm -rf '" + path_ + "'").c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8 & 0xFF);
}
inline void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A PCM WAV file of a sine tone at the given peak (0..1), in every channel.
inline bool WriteToneWav(const std::string& path, int frames, int hertz = 22050, int channels = 1,
                         int bits = 16, double peak = 0.5, double freq = 440.0) {
    int bytes = bits / 8;
    std::vector<uint8_t> data;
    for (int i = 0; i < frames; ++i) {
        double v = peak * std::sin(2.0 * M_PI * freq * i / hertz);
        for (int c = 0; c < channels; ++c) {
            if (bytes == 1) {
                data.push_back((uint8_t)std::lround(128 + 127 * v));
            } else {
                int32_t s = (int32_t)std::lround(v * 32767) * (bytes == 3 ? 256 : 1);
                for (int k = 0; k < bytes; ++k)
                    data.push_back((uint8_t)(s >> (8 * k)));
            }
        }
    }
    std::vector<uint8_t> f;
    f.insert(f.end(), {'R', 'I', 'F', 'F'});
    put32(f, 36 + (uint32_t)data.size());
    f.insert(f.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(f, 16);
    put16(f, 1);
    put16(f, channels);
    put32(f, hertz);
    put32(f, hertz * channels * bytes);
    put16(f, channels * bytes);
    put16(f, bits);
    f.insert(f.end(), {'d', 'a', 't', 'a'});
    put32(f, (uint32_t)data.size());
    f.insert(f.end(), data.begin(), data.end());
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = fwrite(f.data(), 1, f.size(), out) == f.size();
    return fclose(out) == 0 && ok;
}

// The host as the game has it, except that "tambro://data/" maps into a test folder;
// it also remembers the last path asked of LoadAudioData.
class TestHost : public BBGlfwGame {
public:
    explicit TestHost(std::string dataDir) : dataDir_(std::move(dataDir)) {}
    String PathToFilePath(String path) override {
        if (path.StartsWith("tambro://data/")) {
            return String::FromUtf8(dataDir_.c_str(), (int)dataDir_.size()) + "/" + path.Slice(14);
        }
        return BBGlfwGame::PathToFilePath(path);
    }
    unsigned char* LoadAudioData(String path, int* length, int* channels, int* format, int* hertz) override {
        lastAudioPath = path.ToUtf8();
        return BBGlfwGame::LoadAudioData(path, length, channels, format, hertz);
    }
    std::string lastAudioPath;

private:
    std::string dataDir_;
};

// OpenAL Soft configurations.
inline std::string NullDriverConfig() {
    return "[general]\ndrivers=null\n";
}
inline std::string MissingDriverConfig() {
    return "[general]\ndrivers=no-such-driver\n";
}
// Stereo 16-bit at 22050 Hz, short periods so that a sound lands within a few ms of when it was started.
inline std::string WaveWriterConfig(const std::string& file) {
    return "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=22050\n"
           "period_size=256\nperiods=2\n\n[wave]\nfile=" +
           file + "\n";
}

// Runs body in a child process whose OpenAL uses the given configuration; the parent
// records a failure unless the child ended normally with no failed expectation.
inline void RunWithOpenAL(const std::string& config, const std::function<void()>& body) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    std::string conf = dir.file("alsoft.conf");
    FILE* f = fopen(conf.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(config.c_str(), f);
    fclose(f);
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        body();
        fflush(stdout);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's expectations failed (see above)";
}

// Closes the device so that the wave writer completes its file. Only tests do this:
// the game keeps its device until the process ends.
inline void CloseDevice(gxtkAudio* device) {
    for (gxtkChannel& chan : device->channels) {
        if (chan.source) alSourceStop(chan.source);
    }
    alcMakeContextCurrent(nullptr);
    if (device->alcContext) alcDestroyContext(device->alcContext);
    if (device->alcDevice) alcCloseDevice(device->alcDevice);
    device->alcContext = nullptr;
    device->alcDevice = nullptr;
}

inline void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Polls until pred holds, for at most the given time; true when it held.
inline bool WaitFor(const std::function<bool()>& pred, double seconds = 3.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        Sleep(0.005);
    }
    return pred();
}

// The moments a scenario did things, read from the device's own clock (the time it has
// mixed so far), which is where a change lands in the recording even when a busy machine
// makes the mixer run late and catch up.
class Timeline {
public:
    explicit Timeline(ALCdevice* device) : device_(device) {
        clock_ = (LPALCGETINTEGER64VSOFT)alcGetProcAddress(device, "alcGetInteger64vSOFT");
    }
    bool ok() const { return clock_ != nullptr; }
    double Now() const {
        ALCint64SOFT ns = 0;
        if (clock_) clock_(device_, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
        return ns / 1e9;
    }
    void Mark() { marks_.push_back(Now()); }
    bool Save(const std::string& path) const {
        FILE* f = fopen(path.c_str(), "w");
        if (!f) return false;
        for (double m : marks_)
            fprintf(f, "%.6f\n", m);
        return fclose(f) == 0;
    }
    static std::vector<double> Load(const std::string& path) {
        std::vector<double> marks;
        FILE* f = fopen(path.c_str(), "r");
        double m;
        while (f && fscanf(f, "%lf", &m) == 1)
            marks.push_back(m);
        if (f) fclose(f);
        return marks;
    }

private:
    ALCdevice* device_;
    LPALCGETINTEGER64VSOFT clock_ = nullptr;
    std::vector<double> marks_;
};

inline ALint SourceState(ALuint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// A recorded 16-bit WAV: its frames, channel count and rate.
struct Recording {
    std::vector<int16_t> samples;
    int channels = 0;
    int hertz = 0;
    bool complete = false; // the header was finished (the device was closed)

    int frames() const { return channels ? (int)samples.size() / channels : 0; }
    double seconds() const { return hertz ? (double)frames() / hertz : 0; }

    // Largest absolute sample of one channel (-1: all) from time t0 to t1, in 0..1.
    double Peak(double t0, double t1, int channel = -1) const {
        int from = std::max(0, (int)(t0 * hertz)), to = std::min(frames(), (int)(t1 * hertz));
        int peak = 0;
        for (int i = from; i < to; ++i) {
            for (int c = 0; c < channels; ++c) {
                if (channel < 0 || channel == c)
                    peak = std::max(peak, std::abs((int)samples[i * channels + c]));
            }
        }
        return peak / 32768.0;
    }
    // Root mean square level of one channel (-1: all) from t0 to t1, in 0..1.
    double Rms(double t0, double t1, int channel = -1) const {
        int from = std::max(0, (int)(t0 * hertz)), to = std::min(frames(), (int)(t1 * hertz));
        double sum = 0;
        long n = 0;
        for (int i = from; i < to; ++i) {
            for (int c = 0; c < channels; ++c) {
                if (channel < 0 || channel == c) {
                    double s = samples[i * channels + c] / 32768.0;
                    sum += s * s;
                    ++n;
                }
            }
        }
        return n ? std::sqrt(sum / n) : 0;
    }
    // The first and the last time (s) within [from, to) where the sound is above the threshold;
    // -1 when it never is.
    double FirstAbove(double threshold, double from = 0, double to = 1e9) const {
        int end = (int)std::min<double>(frames(), to * hertz);
        for (int i = std::max(0, (int)(from * hertz)); i < end; ++i) {
            if (FrameAbove(i, threshold)) return (double)i / hertz;
        }
        return -1;
    }
    double LastAbove(double threshold, double from = 0, double to = 1e9) const {
        int begin = std::max(0, (int)(from * hertz));
        for (int i = (int)std::min<double>(frames(), to * hertz) - 1; i >= begin; --i) {
            if (FrameAbove(i, threshold)) return (double)i / hertz;
        }
        return -1;
    }
    bool FrameAbove(int i, double threshold) const {
        for (int c = 0; c < channels; ++c) {
            if (std::abs((int)samples[i * channels + c]) / 32768.0 > threshold) return true;
        }
        return false;
    }
};

// Reads a 16-bit WAV file, such as what the wave writer produced (its fmt chunk is the
// extensible kind). A file whose header was never finished, because the program ended
// without closing its device, is read up to its end.
inline bool ReadRecording(const std::string& path, Recording& rec) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> b;
    int c;
    while ((c = fgetc(f)) != EOF)
        b.push_back((uint8_t)c);
    fclose(f);
    auto u32 = [&](size_t at) {
        return (uint32_t)(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24);
    };
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF") return false;
    size_t at = 12;
    int bits = 0;
    while (at + 8 <= b.size()) {
        std::string tag(b.begin() + at, b.begin() + at + 4);
        uint32_t size = u32(at + 4);
        if (tag == "fmt " && at + 24 <= b.size()) {
            rec.channels = std::max(1, b[at + 10] | b[at + 11] << 8);
            rec.hertz = (int)u32(at + 12);
            bits = b[at + 22] | b[at + 23] << 8;
        } else if (tag == "data") {
            if (bits != 16) return false;
            rec.complete = at + 8 + size <= b.size();
            if (!rec.complete) size = (uint32_t)(b.size() - at - 8);
            rec.samples.resize(size / 2 / rec.channels * rec.channels);
            for (size_t i = 0; i < rec.samples.size(); ++i) {
                rec.samples[i] = (int16_t)(b[at + 8 + 2 * i] | b[at + 9 + 2 * i] << 8);
            }
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

} // namespace audio_test
