// The effects: short, clean and bright, built from the same few voices as
// the tune so they sit with it.
//   520/sfx/001.wav  flap: a soft rising whoosh (the game varies its pitch)
//   520/sfx/002.wav  perch reached: a two-note chime
//   520/sfx/003.wav  level complete: a rising major arpeggio ending on a chord
//   520/sfx/004.wav  life lost: a wobbling fall with a crunch
//   common/096.wav   end-of-run jingle (also the framework's sting while loading)
//   common/098.wav   menu move: a tiny blip
//   common/099.wav   menu choose: a two-tone confirm
#include "tools/sounds.h"
#include "tools/synth.h"

#include <cmath>

namespace datagen {

using namespace synth;

namespace {

std::vector<float> Silence(double seconds) {
    return std::vector<float>(size_t(seconds * kRate), 0.0f);
}

// A bell-like note: sine with a quieter octave and twelfth, decaying.
void Bell(std::vector<float>& out, double start, double hz, double decay, float gain) {
    size_t s0 = size_t(start * kRate);
    for (size_t i = s0; i < out.size(); ++i) {
        double t = double(i - s0) / kRate;
        float e = Envelope(t, 0.004, decay);
        float v =
            Sine(hz * t) + 0.35f * Sine(2 * hz * t) * std::exp(-float(t) * 6) + 0.12f * Sine(3 * hz * t);
        out[i] += gain * e * v;
    }
}

// A soft pulse note with a little vibrato, low-passed.
void Pulse(std::vector<float>& out, double start, double len, double hz, float gain, double duty = 0.25) {
    size_t s0 = size_t(start * kRate);
    LowPass lp(hz * 6);
    double phase = 0;
    for (size_t i = s0; i < out.size(); ++i) {
        double t = double(i - s0) / kRate;
        double f = hz * (1 + 0.004 * std::sin(2 * 3.14159265 * 5.5 * t) * std::min(1.0, t * 4));
        phase += f / kRate;
        float e = Envelope(t, 0.005, len * 0.8, len, 0.05);
        out[i] += gain * e * lp.Run(Square(phase, f / kRate, duty));
    }
}

std::vector<float> Flap() {
    std::vector<float> s = Silence(0.17);
    Noise noise(11);
    BandPass bp;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate, k = t / 0.17;
        float e = Envelope(t, 0.012, 0.045);
        float whoosh = bp.Run(noise.Next(), 700 + 1900 * k, 1.2);
        phase += (260 + 320 * k) / kRate;
        s[i] = e * (0.9f * whoosh + 0.35f * Sine(phase));
    }
    Normalize(s, 0.55f);
    return s;
}

std::vector<float> Perch() {
    std::vector<float> s = Silence(0.5);
    Bell(s, 0.0, NoteHz("E6"), 0.10, 0.6f);
    Bell(s, 0.065, NoteHz("B6"), 0.14, 0.7f);
    Normalize(s, 0.6f);
    return s;
}

std::vector<float> LevelComplete() {
    std::vector<float> s = Silence(1.15);
    const char* run[4] = {"C5", "E5", "G5", "C6"};
    for (int i = 0; i < 4; ++i)
        Pulse(s, 0.075 * i, 0.09, NoteHz(run[i]), 0.5f);
    Pulse(s, 0.32, 0.7, NoteHz("E6"), 0.35f, 0.5);
    Pulse(s, 0.32, 0.7, NoteHz("C6"), 0.35f, 0.5);
    Bell(s, 0.32, NoteHz("G6"), 0.25, 0.35f);
    Normalize(s, 0.7f);
    return s;
}

std::vector<float> LifeLost() {
    std::vector<float> s = Silence(0.8);
    Noise noise(23);
    LowPass lp(1800), crunch(900);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double hz = 640 * std::pow(0.18, t / 0.7) * (1 + 0.06 * std::sin(2 * 3.14159265 * 9 * t));
        phase += hz / kRate;
        float body = lp.Run(Square(phase, hz / kRate, 0.5)) * Envelope(t, 0.005, 0.5, 0.68, 0.1);
        float hit = crunch.Run(noise.Next()) * Envelope(t, 0.002, 0.035);
        s[i] = 0.6f * body + 1.6f * hit;
    }
    Normalize(s, 0.7f);
    return s;
}

std::vector<float> MenuMove() {
    std::vector<float> s = Silence(0.065);
    LowPass lp(5000);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate, hz = 880 + 1200 * t;
        phase += hz / kRate;
        s[i] = Envelope(t, 0.002, 0.02) * lp.Run(Square(phase, hz / kRate, 0.5));
    }
    Normalize(s, 0.45f);
    return s;
}

std::vector<float> MenuChoose() {
    std::vector<float> s = Silence(0.22);
    Pulse(s, 0.0, 0.05, NoteHz("E5"), 0.5f, 0.5);
    Pulse(s, 0.06, 0.11, NoteHz("B5"), 0.5f, 0.5);
    Bell(s, 0.06, NoteHz("B6"), 0.05, 0.2f);
    Normalize(s, 0.55f);
    return s;
}

std::vector<float> Jingle() {
    std::vector<float> s = Silence(1.9);
    const char* tune[4] = {"C5", "E5", "G5", "C6"};
    for (int i = 0; i < 3; ++i) {
        Pulse(s, 0.13 * i, 0.1, NoteHz(tune[i]), 0.45f);
        Bell(s, 0.13 * i, NoteHz(tune[i]) * 2, 0.12, 0.18f);
    }
    Pulse(s, 0.39, 1.1, NoteHz(tune[3]), 0.45f);
    Bell(s, 0.39, NoteHz("C7"), 0.35, 0.2f);
    for (const char* n : {"C4", "E4", "G4"})
        Pulse(s, 0.39, 1.2, NoteHz(n), 0.22f, 0.5);
    Normalize(s, 0.7f);
    return s;
}

} // namespace

std::vector<float> MakeEffect(const std::string& path) {
    if (path == "520/sfx/001.wav") return Flap();
    if (path == "520/sfx/002.wav") return Perch();
    if (path == "520/sfx/003.wav") return LevelComplete();
    if (path == "520/sfx/004.wav") return LifeLost();
    if (path == "common/096.wav") return Jingle();
    if (path == "common/098.wav") return MenuMove();
    if (path == "common/099.wav") return MenuChoose();
    return {};
}

} // namespace datagen
