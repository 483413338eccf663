// What a long session measured: the game's memory sampled over time, the collector's figures and
// every frame time from the figures lines, and the final summary with its flatness verdict.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "bench/soak/game_feed.h"

namespace td_soak {

// One sample taken by the driver every few seconds.
struct Sample {
    double elapsed = 0;    // seconds since the game was started
    int64_t rssKb = 0;     // VmRSS
    int64_t hwmKb = 0;     // VmHWM: the peak so far
    int64_t live = 0;      // collector bytes that survived the last sweep (latest figures line)
    int64_t alloced = 0;   // collector bytes on the live lists
    int64_t freeBytes = 0; // garbage waiting on the free list
    int64_t heap = 0;      // C heap bytes in use
};

// RSS and memory of /proc/<pid>/status in kB; false when the process is gone.
bool ReadProcessMemory(int pid, int64_t* rssKb, int64_t* hwmKb);

// The flatness rule: the median of the last third of the samples after the warm-up against the
// median of the first third, for RSS and for the collector's live bytes.
struct Flatness {
    double warmUp = 0;
    int samples = 0; // after the warm-up
    int64_t rssFirstKb = 0, rssLastKb = 0;
    int64_t liveFirst = 0, liveLast = 0;
    double rssSlopeKbPerMin = 0, liveSlopeKbPerMin = 0;
    bool rssFlat = false, liveFlat = false;
    bool enough = false; // at least three samples in each third
};
Flatness JudgeFlatness(const std::vector<Sample>& samples, double duration);

class Recorder {
public:
    // Every figures line: frame times, collector sweeps.
    void OnStatus(const GameStatus& s);
    void AddSample(const Sample& s) { samples_.push_back(s); }
    const std::vector<Sample>& samples() const { return samples_; }
    void Count(const std::string& what) { ++counts_[what]; }

    // The summary; `gameState` says how the game stands at the end ("running", "exited 0", ...).
    // Returns true when the session passed: the game kept running and memory stayed flat.
    bool Report(std::ostream& out, double duration, bool gameKeptRunning, const std::string& gameState) const;

private:
    std::vector<Sample> samples_;
    std::vector<int> frameTimes_; // tenths of a millisecond
    std::map<std::string, int> counts_;
    GameStatus previous_;
    bool havePrevious_ = false;
    int64_t lastNew_ = -1;
    int sweeps_ = 0;
    int64_t maxFree_ = 0;
};

} // namespace td_soak
