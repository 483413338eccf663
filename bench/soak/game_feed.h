// The soak build's figures lines, read from the game's standard output as they arrive.
//
// A game built with TD_SOAK_STATS prints "td-soak key=value ..." lines (once a second and on every
// change of its screen state); GameFeed parses each new line into a GameStatus, keeps the latest one
// for the player to steer by, and hands every line to a listener (the recorder).
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace td_soak {

struct GameStatus {
    double t = 0;     // seconds since the game's first frame
    int mode = -1;    // 0 menu, 1 back to the menu, 10 playing, 11 starting a run
    int over = 0;     // overlay: 0 none, 1 options, 2 credits, 3 name entry
    int loader = 0;   // loader step, 0 once loaded
    int page = 0;     // main menu page: 1 front page, 2 difficulty page
    int fsel = 0;     // front page item: 0 start, 1 name, 2 options, 3 credits, 4 quit
    int dsel = 0;     // difficulty item: 0 Easy, 1 Normal, 2 Hard
    int paused = 0;   // 1 while the pause menu is up
    int psel = 0;     // pause button: 0 quit, 1 resume, 2 options
    int osel = 0;     // options row: 0 back, 1 fullscreen, 2 effects, 3 music, ...
    int end = 0;      // updates since the run ended, 0 while none is ending
    int why = 0;      // why it ended: 0 lives exhausted, 2 quit from the pause menu
    int type = 0;     // difficulty of the run
    int lives = 0;    // spare lives of the run
    int64_t live = 0; // collector: bytes that survived the last sweep
    int64_t alloced = 0, newBytes = 0, freeBytes = 0, ext = 0;
    int64_t heap = 0;           // C heap bytes in use
    std::vector<int> frameTime; // tenths of a millisecond, frames since the previous line
};

// Parses one line; false when it is not a figures line.
bool ParseStatus(const std::string& line, GameStatus* status);

class GameFeed {
public:
    explicit GameFeed(std::string path) : path_(std::move(path)) {}

    // Reads the lines written since the last call; true when at least one arrived.
    bool Poll();
    // The latest status; `valid()` once a first line has come.
    const GameStatus& status() const { return status_; }
    bool valid() const { return lines_ > 0; }
    long lines() const { return lines_; }
    // Called with every parsed line, in order.
    void OnLine(std::function<void(const GameStatus&)> listener) { listener_ = std::move(listener); }

private:
    std::string path_;
    std::ifstream in_;
    std::string partial_;
    GameStatus status_;
    long lines_ = 0;
    std::function<void(const GameStatus&)> listener_;
};

} // namespace td_soak
