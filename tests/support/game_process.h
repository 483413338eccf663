// Drives the real `tumbledrift` binary for end-to-end tests.
//
// GameProcess starts the binary in a fresh temporary working folder (so the
// state file "./.tambrostate" it writes is the test's own), with standard
// input from /dev/null and standard output and error captured to files
// outside that folder. It ends the game by its PID: the destructor kills a
// game that is still running, reaps it, and removes the temporary folders.
//
// GameTest is the fixture for end-to-end tests: each test gets its own Xvfb
// display and an X session on it. A test looks like:
//
//   #include "tests/support/game_test.h"
//
//   TEST_F(GameTest, CloseButtonEndsWithStatusZero) {
//       ASSERT_TRUE(StartGame());                // waits for the window
//       x().SendCloseRequest(window());
//       ASSERT_TRUE(game().WaitForExit(5000));
//       EXPECT_EQ(game().ExitCode(), 0);
//   }
//
// Useful pieces: game().WorkFolder(), game().Stdout(), game().Running(),
// PressKey("z"), WaitForEvent("screen front", mark), WaitUpdates(n),
// x().Click(1), x().Screenshot(window()).
// Put the state file in place before StartGame() with StartGame(state bytes).
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace td_test {

// The game binary of this build tree, or the one named by the test-side
// environment variable TD_GAME_BINARY (to run the tests against another build).
std::string GameBinaryPath();

class GameProcess {
public:
    struct Options {
        std::string binary = GameBinaryPath();
        std::vector<std::string> args;
        // Added to the inherited environment (DISPLAY comes from the test's Xvfb).
        // By default sound goes to OpenAL's null device: working, silent. The game's
        // report (TUMBLEDRIFT_TRACE) always goes to TracePath() unless named here.
        std::vector<std::pair<std::string, std::string>> env = {{"ALSOFT_DRIVERS", "null"}};
        // Written as "./.tambrostate" into the working folder before the start.
        bool writeState = false;
        std::string state;
    };

    explicit GameProcess(const Options& options);
    GameProcess() : GameProcess(Options()) {}
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The game's working folder (empty apart from what the game writes).
    const std::string& WorkFolder() const { return work_; }

    // True while the process has not ended.
    bool Running();
    // Waits up to timeoutMs for the process to end; true if it has.
    bool WaitForExit(int timeoutMs);
    // After the end: the exit status as the shell sees it (0-255), or -1 if
    // the process was ended by a signal.
    int ExitCode() const;
    // The signal that ended the process, or 0.
    int TermSignal() const;
    // Kills the process (SIGKILL, by PID) and reaps it.
    void Kill();

    // Everything the game wrote so far.
    std::string Stdout() const;
    std::string Stderr() const;
    // The file that receives the game's standard output (for reading it as it grows).
    std::string StdoutPath() const { return root_ + "/stdout.txt"; }
    // The file that receives the game's report of what it does (TUMBLEDRIFT_TRACE).
    std::string TracePath() const { return root_ + "/trace.txt"; }
    // Names of the files in the working folder.
    std::vector<std::string> WorkFiles() const;
    // The content of a file in the working folder ("" when missing).
    std::string ReadWorkFile(const std::string& name) const;

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
    std::string root_; // holds work_ and the output files
    std::string work_;
};

} // namespace td_test
