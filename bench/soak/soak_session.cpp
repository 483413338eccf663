// A long session of the real game: a private Xvfb, the soak build of the game, scripted random play
// for a given time, the game's memory sampled every few seconds, and a summary at the end.
//
//   soak_session [--seconds N | --minutes N] [--seed N] [--sample-every S] [--lines FILE] [--verbose]
//
// The game must be built with -DTD_SOAK_STATS=ON: the player steers by its figures lines. Exit
// status 0 when the game ran the whole time and its memory stayed flat, 1 when not, 2 when the
// session could not start.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "bench/soak/game_feed.h"
#include "bench/soak/soak_player.h"
#include "bench/soak/soak_report.h"
#include "tests/support/game_process.h"
#include "tests/support/x_session.h"
#include "tests/support/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

// Set by the handler below and checked by goOn and the start-up loop, so Ctrl-C or SIGTERM ends
// play early but still prints the report.
volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
    stopRequested = 1;
}

struct Args {
    double seconds = 1800;
    uint32_t seed = 1;
    double sampleEvery = 0; // 0: every 5 s, more often in sessions under ten minutes
    std::string linesFile;
    bool verbose = false;
};

// Every option but --verbose consumes the next argument; a missing value or an unknown option
// fails. A non-number after --seconds reads as 0 and fails the final check.
bool ParseArgs(int argc, char** argv, Args* a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--verbose") {
            a->verbose = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) return false;
        if (arg == "--seconds") {
            a->seconds = std::atof(value);
        } else if (arg == "--minutes") {
            a->seconds = 60 * std::atof(value);
        } else if (arg == "--seed") {
            a->seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        } else if (arg == "--sample-every") {
            a->sampleEvery = std::atof(value);
        } else if (arg == "--lines") {
            a->linesFile = value;
        } else {
            return false;
        }
        ++i;
    }
    // A 120th of the session, clamped to 1..5 s: 1800 s gives 5 s, 300 s gives 2.5 s, 60 s gives 1
    // s.
    if (a->sampleEvery == 0) a->sampleEvery = std::min(5.0, std::max(1.0, a->seconds / 120));
    return a->seconds > 0 && a->sampleEvery > 0;
}

// An unreadable file leaves the three fields empty.
std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::string UtcNow() {
    char text[32];
    std::time_t now = std::time(nullptr);
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&now));
    return text;
}

} // namespace

int main(int argc, char** argv) {
    Args args;
    if (!ParseArgs(argc, argv, &args)) {
        std::fprintf(stderr,
                     "usage: %s [--seconds N | --minutes N] [--seed N] [--sample-every S] [--lines FILE] "
                     "[--verbose]\n",
                     argv[0]);
        return 2;
    }
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    std::cout << "== Tumbledrift long session: " << args.seconds << " s, seed " << args.seed << " ==\n"
              << "start " << UtcNow() << ", load average " << LoadAverage() << "\n"
              << "game " << td_test::GameBinaryPath() << "\n"
              << std::flush;

    td_test::XvfbDisplay display(1280, 720);
    if (!display.ok()) {
        std::cerr << "could not start Xvfb\n";
        return 2;
    }
    td_test::XSession x(display.name());
    if (!x.ok()) {
        std::cerr << "could not connect to " << display.name() << "\n";
        return 2;
    }
    td_test::GameProcess game;
    if (!game.started()) {
        std::cerr << "could not start the game\n";
        return 2;
    }
    const int pid = game.pid();
    // The clock starts once the game has been launched, so Sample::elapsed and the 30 s window
    // limit count from the game's start.
    const Clock::time_point start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };

    td_soak::GameFeed feed(game.StdoutPath());
    td_soak::Recorder recorder;
    feed.OnLine([&](const td_soak::GameStatus& s) { recorder.OnStatus(s); });

    bool gone = false;
    double nextSample = 0, nextProgress = 60;
    auto takeSample = [&] {
        td_soak::Sample sample;
        sample.elapsed = elapsed();
        // No sample is recorded when /proc cannot be read, as for a game that has just exited.
        if (!td_soak::ReadProcessMemory(pid, &sample.rssKb, &sample.hwmKb)) return;
        const td_soak::GameStatus& s = feed.status();
        sample.live = s.live;
        sample.alloced = s.alloced;
        sample.freeBytes = s.freeBytes;
        sample.heap = s.heap;
        recorder.AddSample(sample);
    };
    // Time passes here: the game's lines are read, its memory sampled, its end noticed.
    auto wait = [&](int ms) {
        // A do-while, so even wait(0) polls once. Lines are read every 25 ms. The first time the
        // game is found not running, gone is set and the wait returns early, which makes goOn
        // false.
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
        do {
            feed.Poll();
            if (!game.Running()) {
                gone = true;
                return;
            }
            const double now = elapsed();
            // Sampling waits for the first valid figures line, so the collector fields hold real
            // figures.
            if (now >= nextSample && feed.valid()) {
                takeSample();
                nextSample = now + args.sampleEvery;
            }
            // Adding 60 keeps progress lines on minute marks. Until a sample exists nextProgress
            // does not advance, so the first line prints as soon as one does.
            if (now >= nextProgress && !recorder.samples().empty()) {
                const td_soak::Sample& s = recorder.samples().back();
                std::fprintf(stderr,
                             "[%6.0f s] RSS %.1f MiB, live %.2f MiB, heap %.1f MiB, mode %d over %d\n", now,
                             s.rssKb / 1024.0, s.live / 1048576.0, s.heap / 1048576.0, feed.status().mode,
                             feed.status().over);
                nextProgress += 60;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        } while (Clock::now() < until);
    };
    auto goOn = [&] { return !gone && !stopRequested && elapsed() < args.seconds; };

    td_soak::Player player(x, feed, recorder, args.seed, wait, goOn);
    player.SetVerbose(args.verbose);
    bool ready = false;
    // Each try waits up to 100 ms for the window and then 100 ms more through wait, for at most 30
    // s of game time.
    while (!gone && !stopRequested && elapsed() < 30) {
        if (x.WaitForWindow("Tumbledrift", 100) && player.Refocus()) {
            ready = true;
            break;
        }
        wait(100);
    }
    if (ready) {
        const Clock::time_point firstLineBy = Clock::now() + std::chrono::seconds(20);
        while (!gone && !feed.valid() && Clock::now() < firstLineBy)
            wait(100);
        // A running game that still prints no figures after 20 s cannot be steered, so the session
        // gives up with status 2.
        if (!feed.valid() && !gone) {
            std::cerr << "the game prints no figures: build it with -DTD_SOAK_STATS=ON\n";
            return 2;
        }
    }
    // If the game died during start-up the code falls through: goOn is false, play is skipped, and
    // the report says FAIL with status 1, not 2.
    if (!ready && !gone) {
        std::cerr << "the game's window did not appear\n";
        return 2;
    }

    while (goOn())
        player.Step();
    const double duration = elapsed();

    std::string state;
    bool keptRunning;
    if (!gone && game.Running()) {
        // One last sample, so the final third reaches the very end.
        takeSample();
        keptRunning = true;
        state = "still running at the end";
    } else {
        keptRunning = false;
        char text[128];
        std::snprintf(text, sizeof text, "ended after %.0f s: exit code %d, signal %d", duration,
                      game.ExitCode(), game.TermSignal());
        state = text;
    }
    if (!args.linesFile.empty()) {
        std::ofstream out(args.linesFile, std::ios::binary);
        out << game.Stdout();
    }
    if (!keptRunning) {
        std::string err = game.Stderr();
        // Only the last 2000 characters of the game's standard error are shown.
        if (err.size() > 2000) err = err.substr(err.size() - 2000);
        std::cout << "--- the game's standard error (end) ---\n" << err << "\n";
    }
    // The game is killed before the summary, whether or not it was still running.
    game.Kill();

    std::cout << "end " << UtcNow() << ", load average " << LoadAverage() << ", " << feed.lines()
              << " figures lines\n";
    const bool pass = recorder.Report(std::cout, duration, keptRunning, state);
    std::cout << std::flush;
    return pass ? 0 : 1;
}
