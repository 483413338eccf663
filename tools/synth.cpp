// Oscillators, envelopes, filters and the WAV writer (see synth.h).
#include "tools/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace datagen::synth {

namespace {

constexpr double kPi = 3.14159265358979;

// The polynomial band-limiting correction around a jump at phase 0.
double PolyBlep(double t, double dt) {
    // Just after the jump (t below one step) the correction rises along a parabola from -1 at t =
    // 0 to 0 at t = dt.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the wrap, t is mapped to -1..0, so the correction climbs from 0 at t = 1 - dt to
    // 1 at t = 1.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Frac(double x) {
    return x - std::floor(x);
}

} // namespace

double NoteHz(const std::string& name) {
    static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                             {'G', 7}, {'A', 9}, {'B', 11}};
    // The letter must be an uppercase A to G, or the map lookup throws; a single sharp or flat
    // after it shifts the note by one semitone.
    int semis = base.at(name[0]);
    size_t i = 1;
    if (i < name.size() && name[i] == '#')
        ++semis, ++i;
    else if (i < name.size() && name[i] == 'b')
        --semis, ++i;
    // The rest of the name must start with an integer octave, or stoi throws.
    int octave = std::stoi(name.substr(i));
    // MIDI numbering: C4 gives 12 * 5 + 0 = 60 and A4 gives 69, which is 440 Hz; E6 gives 88,
    // about 1318.5 Hz.
    int midi = 12 * (octave + 1) + semis;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

float Sine(double phase) {
    return float(std::sin(2 * kPi * Frac(phase)));
}

float Triangle(double phase) {
    double p = Frac(phase);
    // Runs -1 at p = 0, up to 1 at p = 0.5, and back to -1 at p = 1.
    return float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
}

float Square(double phase, double step, double duty) {
    double p = Frac(phase);
    double v = p < duty ? 1.0 : -1.0;
    v += PolyBlep(p, step);
    // The rising edge sits at phase 0 and the falling edge at duty; shifting by duty moves the
    // falling edge to 0 so the same correction applies, with the sign reversed.
    v -= PolyBlep(Frac(p - duty + 1.0), step);
    return float(v);
}

float Saw(double phase, double step) {
    double p = Frac(phase);
    return float(2 * p - 1 - PolyBlep(p, step));
}

float Noise::Next() {
    // Unsigned arithmetic wraps modulo 2^32. The top 24 bits (0..16777215) are scaled by 2 / 2^24,
    // giving -1 up to just under 1.
    state_ = state_ * 1664525u + 1013904223u;
    return float((state_ >> 8) * (2.0 / 16777216.0) - 1.0);
}

float Envelope(double t, double attack, double decay, double hold, double release) {
    if (t < 0) return 0;
    // Both branches equal 1 at t = attack, so the curve has no step where the attack ends.
    double a = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    // With the default hold of 1e9 s this never applies; otherwise the factor falls linearly from
    // 1 at hold to 0 at hold + release and stays 0.
    if (t > hold) a *= std::max(0.0, 1.0 - (t - hold) / release);
    return float(a);
}

void LowPass::Set(double hz) {
    // The cutoff is capped at 0.45 * kRate (19845 Hz); a_ near 1 passes the input almost
    // unchanged.
    a_ = float(1.0 - std::exp(-2 * kPi * std::min(hz, kRate * 0.45) / kRate));
}

float LowPass::Run(float x) {
    // Moves the stored output a fraction a_ of the way toward the input and returns it.
    return y_ += a_ * (x - y_);
}

void HighPass::Set(double hz) {
    double rc = 1.0 / (2 * kPi * hz), dt = 1.0 / kRate;
    a_ = float(rc / (rc + dt));
}

float HighPass::Run(float x) {
    y_ = a_ * (y_ + x - x_);
    x_ = x;
    return y_;
}

float BandPass::Run(float x, double hz, double q) {
    // The coefficient is recomputed on each call so the centre can sweep sample by sample; the
    // centre is capped at 8820 Hz.
    float f = float(2 * std::sin(kPi * std::min(hz, kRate * 0.2) / kRate));
    float damp = float(1.0 / q);
    float high = x - low_ - damp * band_;
    band_ += f * high;
    low_ += f * band_;
    return band_;
}

void Normalize(std::vector<float>& s, float peak, double fadeMs) {
    float top = 0;
    for (float v : s)
        top = std::max(top, std::fabs(v));
    // An all-zero buffer is left unscaled rather than divided by zero.
    if (top > 0)
        for (float& v : s)
            v *= peak / top;
    // The fade is capped at half the length so the two ramps never overlap; the default 3 ms is
    // 132 samples, and the first and last samples become exactly zero.
    size_t fade = std::min(s.size() / 2, size_t(kRate * fadeMs / 1000));
    for (size_t i = 0; i < fade; ++i) {
        float k = float(i) / fade;
        s[i] *= k;
        s[s.size() - 1 - i] *= k;
    }
}

std::vector<uint8_t> WavBytes(const std::vector<float>& data, int channels, int rate) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    // Two bytes per 16-bit sample, where size counts all interleaved channels.
    uint32_t bytes = uint32_t(data.size() * 2);
    tag("RIFF");
    // RIFF size excludes its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for the
    // data header make 36.
    u32(36 + bytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    tag("data");
    u32(bytes);
    for (float v : data)
        u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
    return out;
}

bool WriteWav(const std::string& path, const std::vector<float>& data, int channels, int rate) {
    std::vector<uint8_t> bytes = WavBytes(data, channels, rate);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write; either failure returns false.
    return std::fclose(f) == 0 && ok;
}

} // namespace datagen::synth
