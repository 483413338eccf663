// The tune "pages": a cheerful 64-second loop in C major at 120 beats a
// minute, 32 bars in four 8-bar parts (A, B, A', bridge) for lead, bouncing
// bass, off-beat chord stabs, arpeggios and drums. The last bar turns back to
// the first, and every note is written into the loop modulo its length, so
// tails (and the lead's echo) ring on into the start: the join is seamless.
#include "tools/sounds.h"
#include "tools/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace datagen {

using namespace synth;

namespace {

constexpr double kBeat = 0.5; // seconds
constexpr double kBar = 4 * kBeat;
constexpr int kBars = 32;

// Chords of each bar; "F G" splits the bar in halves.
const char* const kChords[kBars] = {
    "C",  "G", "Am", "F",  "C",  "G", "F G",  "C",    // A
    "F",  "G", "Em", "Am", "Dm", "G", "C Am", "Dm G", // B
    "C",  "G", "Am", "F",  "C",  "G", "F G",  "C",    // A'
    "Am", "F", "C",  "G",  "Am", "F", "Dm",   "G",    // bridge, turning back to C
};

// The lead, one string per bar: note:eighths ("r" rests).
const char* const kMelody[kBars] = {
    "C5:2 E5:2 G5:3 E5:1", "D5:2 G5:2 B5:3 A5:1", "C6:2 B5:1 A5:1 E5:4", "F5:2 A5:2 G5:2 F5:2",
    "E5:2 G5:2 C6:3 D6:1", "D6:2 B5:2 G5:2 B5:2", "A5:2 C6:2 B5:2 D6:2", "C6:6 r:2",
    "A5:3 G5:1 F5:2 A5:2", "G5:3 F5:1 D5:2 G5:2", "E5:2 G5:2 B5:2 G5:2", "A5:4 E5:2 A5:2",
    "F5:2 A5:2 D6:3 C6:1", "B5:2 G5:2 D5:2 G5:2", "E5:2 G5:2 A5:2 C6:2", "D6:2 C6:2 B5:2 G5:2",
    "C5:2 E5:2 G5:3 E5:1", "D5:2 G5:2 B5:3 A5:1", "C6:2 B5:1 A5:1 E5:4", "F5:2 A5:2 C6:2 A5:2",
    "G5:2 C6:2 E6:3 D6:1", "D6:2 B5:2 G5:2 D6:2", "C6:2 A5:2 B5:2 G5:2", "C6:4 G5:2 E5:2",
    "A5:4 C6:2 B5:2",      "A5:4 F5:4",           "G5:4 E6:2 D6:2",      "D6:4 B5:4",
    "E6:3 D6:1 C6:2 B5:2", "A5:2 C6:2 F6:2 E6:2", "D6:2 F5:2 A5:2 D6:2", "G5:2 F5:2 E5:2 D5:2",
};

// Triad tones (semitones above the root) and roots.
std::vector<int> Triad(const std::string& chord, int* root) {
    static const std::map<std::string, int> roots = {{"C", 0}, {"Dm", 2}, {"Em", 4},
                                                     {"F", 5}, {"G", 7},  {"Am", 9}};
    *root = roots.at(chord);
    bool minor = chord.size() > 1 && chord[1] == 'm';
    return {0, minor ? 3 : 4, 7};
}

double Midi(int m) {
    return 440.0 * std::pow(2.0, (m - 69) / 12.0);
}

class Loop {
public:
    explicit Loop(double seconds) : n_(size_t(seconds * kRate)), l_(n_), r_(n_) {}
    // Adds a mono sound starting at `start` seconds, panned -1 (left) .. 1 (right).
    void Add(const std::vector<float>& s, double start, float gain, float pan) {
        float gl = gain * float(std::cos((pan + 1) * 3.14159265 / 4)),
              gr = gain * float(std::sin((pan + 1) * 3.14159265 / 4));
        size_t at = size_t(std::lround(start * kRate)) % n_;
        for (size_t i = 0; i < s.size(); ++i) {
            size_t k = (at + i) % n_;
            l_[k] += gl * s[i];
            r_[k] += gr * s[i];
        }
    }
    std::vector<float> Interleaved() const {
        std::vector<float> out(2 * n_);
        for (size_t i = 0; i < n_; ++i) {
            out[2 * i] = l_[i];
            out[2 * i + 1] = r_[i];
        }
        return out;
    }

private:
    size_t n_;
    std::vector<float> l_, r_;
};

std::vector<float> Lead(double hz, double len) {
    std::vector<float> s(size_t((len + 0.3) * kRate));
    LowPass lp(3800);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double vib =
            1 + 0.005 * std::sin(2 * 3.14159265 * 5.2 * t) * std::min(1.0, std::max(0.0, (t - 0.12) * 5));
        double f = hz * vib;
        phase += f / kRate;
        float v = 0.7f * Square(phase, f / kRate, 0.35) + 0.4f * Triangle(phase * 0.5);
        s[i] = lp.Run(v) * Envelope(t, 0.008, 0.9, len - 0.02, 0.06);
    }
    return s;
}

std::vector<float> Bass(double hz, double len) {
    std::vector<float> s(size_t((len + 0.1) * kRate));
    LowPass lp(900);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        phase += hz / kRate;
        float v = Triangle(phase) + 0.35f * Square(phase, hz / kRate, 0.5);
        s[i] = lp.Run(v) * Envelope(t, 0.004, 0.22, len * 0.9, 0.03);
    }
    return s;
}

std::vector<float> Stab(double hz) {
    std::vector<float> s(size_t(0.16 * kRate));
    LowPass lp(2600);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        phase += hz / kRate;
        s[i] = lp.Run(Square(phase, hz / kRate, 0.25)) * Envelope(t, 0.003, 0.05, 0.1, 0.04);
    }
    return s;
}

std::vector<float> Arp(double hz) {
    std::vector<float> s(size_t(0.18 * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        s[i] = (Triangle(hz * t) + 0.25f * Sine(2 * hz * t)) * Envelope(t, 0.002, 0.06);
    }
    return s;
}

std::vector<float> Kick() {
    std::vector<float> s(size_t(0.25 * kRate));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate, hz = 45 + 95 * std::exp(-t / 0.03);
        phase += hz / kRate;
        s[i] = Sine(phase) * Envelope(t, 0.002, 0.11);
    }
    return s;
}

std::vector<float> Snare(uint32_t seed) {
    std::vector<float> s(size_t(0.2 * kRate));
    Noise noise(seed);
    HighPass hp(1200);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        s[i] = 0.8f * hp.Run(noise.Next()) * Envelope(t, 0.001, 0.07) +
               0.5f * Sine(190 * t) * Envelope(t, 0.001, 0.04);
    }
    return s;
}

std::vector<float> Hat(uint32_t seed, double decay) {
    std::vector<float> s(size_t((decay * 6 + 0.01) * kRate));
    Noise noise(seed);
    HighPass hp(7000);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = hp.Run(noise.Next()) * Envelope(double(i) / kRate, 0.001, decay);
    return s;
}

void Melody(Loop& loop) {
    for (int bar = 0; bar < kBars; ++bar) {
        std::istringstream in(kMelody[bar]);
        std::string tok;
        double at = bar * kBar;
        int eighths = 0;
        while (in >> tok) {
            size_t colon = tok.find(':');
            std::string note = tok.substr(0, colon);
            int len = std::stoi(tok.substr(colon + 1));
            double dur = len * kBeat / 2;
            if (note != "r") {
                std::vector<float> s = Lead(NoteHz(note), dur * 0.92);
                loop.Add(s, at, 0.24f, 0.2f);
                // A soft echo, three eighths later, on the other side.
                loop.Add(s, at + 0.375, 0.07f, -0.5f);
                loop.Add(s, at + 0.75, 0.025f, 0.5f);
            }
            at += dur;
            eighths += len;
        }
        if (eighths != 8) {
            std::fprintf(stderr, "tune: bar %d has %d eighths\n", bar + 1, eighths);
            std::abort();
        }
    }
}

} // namespace

std::vector<float> MakeTune() {
    Loop loop(kBars * kBar);
    Melody(loop);
    uint32_t seed = 1;
    for (int bar = 0; bar < kBars; ++bar) {
        double t0 = bar * kBar;
        int part = bar / 8;
        bool lastBar = bar % 8 == 7;
        std::istringstream in(kChords[bar]);
        std::vector<std::string> chords;
        for (std::string c; in >> c;)
            chords.push_back(c);
        for (int beat = 0; beat < 4; ++beat) {
            const std::string& chord = chords[chords.size() == 1 ? 0 : beat / 2];
            int root = 0;
            std::vector<int> triad = Triad(chord, &root);
            // Bass: root on the beat, its octave on the off-beat, the fifth on beats 2 and 4.
            int low = 40 + ((root + 8) % 12); // E2 .. D#3
            int first = beat % 2 ? low + 7 : low;
            loop.Add(Bass(Midi(first), kBeat * 0.45), t0 + beat * kBeat, 0.34f, 0);
            loop.Add(Bass(Midi(low + 12), kBeat * 0.4), t0 + beat * kBeat + kBeat / 2, 0.26f, 0);
            // Chord stabs on the off-beats.
            for (int n : triad)
                loop.Add(Stab(Midi(60 + (root + n) % 12)), t0 + beat * kBeat + kBeat / 2, 0.075f, -0.35f);
            // Arpeggio sparkle in the second and fourth parts.
            if (part == 1 || part == 3)
                for (int k = 0; k < 4; ++k) {
                    int n = triad[(beat * 4 + k) % 3] + (k == 3 ? 12 : 0);
                    loop.Add(Arp(Midi(72 + root + n)), t0 + beat * kBeat + k * kBeat / 4, 0.06f, 0.45f);
                }
            // Drums: a straight beat, half time in the bridge, a roll to close each part.
            bool bridge = part == 3;
            if (beat == 0 || (!bridge && beat == 2)) loop.Add(Kick(), t0 + beat * kBeat, 0.55f, 0);
            if (bridge && beat == 2) loop.Add(Kick(), t0 + 2.5 * kBeat, 0.45f, 0);
            if ((!bridge && beat % 2 == 1) || (bridge && beat == 2))
                loop.Add(Snare(++seed), t0 + beat * kBeat, 0.3f, -0.1f);
            if (lastBar && beat == 3)
                for (int k = 0; k < 4; ++k)
                    loop.Add(Snare(++seed), t0 + (3 + k * 0.25) * kBeat, 0.12f + 0.05f * k, 0.1f);
            for (int k = 0; k < 2; ++k) {
                if (bridge && k == 1) continue;
                bool open = beat == 3 && k == 1;
                loop.Add(Hat(++seed, open ? 0.06 : 0.012), t0 + (beat + 0.5 * k) * kBeat,
                         open ? 0.05f : 0.07f, 0.3f);
            }
        }
    }
    std::vector<float> out = loop.Interleaved();
    float top = 0;
    for (float v : out)
        top = std::max(top, std::fabs(v));
    for (float& v : out)
        v *= 0.8f / top;
    return out;
}

} // namespace datagen
