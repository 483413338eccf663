// A small synthesizer for the sound effects and the tune: band-limited
// oscillators, envelopes, simple filters, and a 16-bit PCM WAV writer.
//
// Everything is deterministic (the noise source has a fixed seed), so the
// same source always makes the same sounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen::synth {

constexpr int kRate = 44100;

// Frequency of a note name such as "C5", "F#4" or "Bb3" (A4 = 440 Hz).
double NoteHz(const std::string& name);

// Oscillators over a phase in cycles (only the fraction matters). Square and
// saw are band-limited with a polynomial correction at the jumps, which keeps
// high notes free of aliasing whistles.
float Sine(double phase);
float Triangle(double phase);
float Square(double phase, double step, double duty = 0.5);
float Saw(double phase, double step);

// White noise in -1..1 from a fixed-seed generator.
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : state_(seed) {}
    float Next();

private:
    uint32_t state_;
};

// Attack (linear) then exponential decay with time constant `decay`; after
// `hold` seconds a release of `release` seconds fades to zero.
float Envelope(double t, double attack, double decay, double hold = 1e9, double release = 0.02);

// One-pole low-pass and high-pass filters with a cutoff in hertz.
class LowPass {
public:
    explicit LowPass(double hz = 20000) { Set(hz); }
    void Set(double hz);
    float Run(float x);

private:
    float a_ = 1, y_ = 0;
};

class HighPass {
public:
    explicit HighPass(double hz = 20) { Set(hz); }
    void Set(double hz);
    float Run(float x);

private:
    float a_ = 0, x_ = 0, y_ = 0;
};

// A state-variable band-pass filter (resonance q >= 0.5).
class BandPass {
public:
    float Run(float x, double hz, double q);

private:
    float low_ = 0, band_ = 0;
};

// Scales a sound so its loudest sample has magnitude `peak`, and fades its
// first and last `fadeMs` milliseconds so it starts and ends without a click.
void Normalize(std::vector<float>& samples, float peak, double fadeMs = 3);

// Writes 16-bit PCM: "RIFF", "WAVE", then "fmt " directly, then "data".
bool WriteWav(const std::string& path, const std::vector<float>& interleaved, int channels, int rate);
// The bytes such a file holds (for comparing without touching the disk).
std::vector<uint8_t> WavBytes(const std::vector<float>& interleaved, int channels, int rate);

} // namespace datagen::synth
