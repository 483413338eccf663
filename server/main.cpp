// tumbledrift-scores: the score server the game sends its bests to.
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <pthread.h>
#include <sys/resource.h>
#include <string>
#include <thread>

#include "server/http_server.h"
#include "server/log.h"
#include "server/store.h"
#include "td_version.h"

using namespace scoreserver;

namespace {

// Printed whole for --help, and after the one-line problem on every refusal of the command line.
const char kUsage[] =
    "usage: tumbledrift-scores [options]\n"
    "  --listen HOST:PORT   address to serve on (default 127.0.0.1:8520; [::1]:PORT for IPv6)\n"
    "  --db STORE           SQLite file (default scores.sqlite) or postgresql://... URL\n"
    "  --sqlite-sync MODE   normal (a killed process loses nothing; default) or full (a power cut\n"
    "                       loses nothing either, for a wait on the disk per commit)\n"
    "  --log-level LEVEL    error, warn, info (one line per request) or debug (default info)\n"
    "  --threads N          request threads, for answers that wait on the store (default 8)\n"
    "  --io-threads N       threads that serve the connections (default 2)\n"
    "  --metrics-listen A   HOST:PORT for /metrics and /healthz, or none (default 127.0.0.1:9520;\n"
    "                       when that default is taken the server runs on without metrics)\n"
    "  --rate-limit N       requests a second per client address, 0 for no limit (default 10)\n"
    "  --max-target N       longest request target accepted, in bytes (default 1024)\n"
    "  --score-cap N        scores and award counts must be below N (default 2147483648)\n"
    "  --max-connections N  open connections in all (default 4096)\n"
    "  --max-per-address N  open connections from one client address (default 64)\n"
    "  --head-timeout S     seconds for a whole request head from its first byte (default 10)\n"
    "  --idle-timeout S     seconds a connection may send nothing, and an answer may take to\n"
    "                       leave (default 5)\n"
    "  --max-head N         bytes of a request head, request line and headers together\n"
    "                       (default 16384)\n"
    "  --max-headers N      header lines of a request head (default 64)\n"
    "  --web-root DIR       serve the game's web build in DIR at /play/ (bash scripts/web.sh makes it)\n"
    "  --help               this text\n"
    "  --version            the version\n";

// Everything the command line sets, starting from each struct's defaults; db and store go to
// OpenStore, level to the Log.
struct Options {
    ServerOptions server;
    std::string db = "scores.sqlite";
    StoreOptions store;
    LogLevel level = LogLevel::Info;
};

// Exit status 2 marks a command-line problem, apart from the 1 that main returns when the store or
// the server fails.
[[noreturn]] void Usage(const std::string& problem) {
    std::fprintf(stderr, "tumbledrift-scores: %s\n%s", problem.c_str(), kUsage);
    std::exit(2);
}

// Takes only a whole decimal number that fills the text and lies in [low, high]: "12" passes,
// while "12x", "", and a value past long long (errno ERANGE) all end the process through Usage.
long long Number(const std::string& option, const std::string& text, long long low, long long high) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high)
        Usage(option + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return v;
}

// Seconds, whole or not (tests shorten the deadlines below a second).
std::chrono::milliseconds Seconds(const std::string& option, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // The negated range test also refuses NaN; the value is then truncated to milliseconds, so
    // "0.25" gives 250 ms and "1.0005" gives 1000 ms.
    if (text.empty() || *end != '\0' || errno != 0 || !(v >= 0.05 && v <= 3600))
        Usage(option + " needs a number of seconds from 0.05 to 3600");
    return std::chrono::milliseconds(static_cast<long long>(v * 1000));
}

void ParseAddress(const std::string& option, const std::string& text, std::string& host, int& port) {
    // The last colon splits host from port, so an IPv6 host keeps its own colons: "[::1]:8520"
    // gives "[::1]", then "::1" once the brackets go, and port 8520; ":8520" is refused for want
    // of a host.
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) Usage(option + " needs HOST:PORT");
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // Port 0 is accepted and passed on, leaving the choice of port to the listener.
    port = static_cast<int>(Number(option, text.substr(colon + 1), 0, 65535));
}

Options ParseArguments(int argc, char** argv) {
    Options o;
    // The metrics address stays optional only while it is this default; naming any address, or
    // none, makes it required.
    o.server.metrics_host = "127.0.0.1";
    o.server.metrics_port = 9520;
    o.server.metrics_optional = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (arg == "--version") {
            std::puts("tumbledrift-scores " TD_VERSION);
            std::exit(0);
        }
        static const char* const kKnown[] = {
            "--listen",     "--db",         "--log-level",       "--threads",         "--io-threads",
            "--rate-limit", "--max-target", "--score-cap",       "--metrics-listen",  "--max-connections",
            "--max-per-address", "--head-timeout", "--idle-timeout", "--max-head", "--max-headers", "--sqlite-sync",
            "--web-root"};
        // The name before any '=' must be known, so an unknown option is refused before it can
        // take the next argument as its value.
        std::string name = arg.substr(0, arg.find('='));
        if (std::find(std::begin(kKnown), std::end(kKnown), name) == std::end(kKnown))
            Usage("unknown option " + name);
        std::size_t eq = arg.find('=');
        // Both "--db=x" and "--db x" work; in the second form the next argument is the value,
        // whatever it looks like.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            Usage(arg + " needs a value");
        }
        ConnectionLimits& c = o.server.connections;
        if (arg == "--listen")
            ParseAddress(arg, value, o.server.host, o.server.port);
        else if (arg == "--metrics-listen") {
            // Once --metrics-listen is given, the address is no longer the optional default; none
            // clears the host instead of setting an address.
            o.server.metrics_optional = false;
            if (value == "none")
                o.server.metrics_host.clear();
            else
                ParseAddress(arg, value, o.server.metrics_host, o.server.metrics_port);
        } else if (arg == "--io-threads")
            o.server.io_threads = static_cast<int>(Number(arg, value, 1, 64));
        else if (arg == "--max-connections")
            c.max_connections = static_cast<int>(Number(arg, value, 1, 1000000));
        else if (arg == "--max-per-address")
            c.max_connections_per_address = static_cast<int>(Number(arg, value, 1, 1000000));
        else if (arg == "--head-timeout")
            c.head_deadline = Seconds(arg, value);
        else if (arg == "--idle-timeout")
            c.idle_deadline = Seconds(arg, value);
        else if (arg == "--max-head")
            c.head.max_head_bytes = static_cast<std::size_t>(Number(arg, value, 1024, 1 << 20));
        else if (arg == "--max-headers")
            c.head.max_header_lines = static_cast<int>(Number(arg, value, 1, 10000));
        else if (arg == "--db")
            o.db = value;
        else if (arg == "--sqlite-sync") {
            if (value != "normal" && value != "full") Usage("--sqlite-sync is normal or full");
            o.store.sqlite_sync = value == "full" ? SqliteSync::Full : SqliteSync::Normal;
        } else if (arg == "--log-level") {
            if (!ParseLogLevel(value, o.level)) Usage("--log-level is error, warn, info or debug");
        } else if (arg == "--threads")
            o.server.threads = static_cast<int>(Number(arg, value, 1, 256));
        else if (arg == "--rate-limit")
            o.server.rate_limit = static_cast<double>(Number(arg, value, 0, 1000000));
        else if (arg == "--max-target")
            o.server.limits.max_target_length = static_cast<std::size_t>(Number(arg, value, 64, 8000));
        else if (arg == "--web-root")
            o.server.web_root = value;
        else if (arg == "--score-cap")
            o.server.limits.score_cap = Number(arg, value, 1, 1LL << 53);
        else
            Usage("unknown option " + arg);
    }
    return o;
}

// What the log may say about the store: never a URL's password.
// Every open connection is a file descriptor: the soft limit (often 1024) goes up to the hard one,
// and the connection cap comes down to what fits, with room for the store and the log.
void FitConnectionsToDescriptors(ConnectionLimits& limits, Log& log) {
    // When the limits cannot be read, the caps stay as configured.
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) != 0) return;
    // Raising the soft limit up to the hard one needs no privilege; the limits are read again so
    // the fit below uses what holds, whether or not setrlimit succeeded.
    if (r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
        getrlimit(RLIMIT_NOFILE, &r);
    }
    const rlim_t reserve = 64;
    if (r.rlim_cur != RLIM_INFINITY && static_cast<rlim_t>(limits.max_connections) + reserve > r.rlim_cur) {
        // Leaves 64 descriptors free when the limit is above 128, and half of it otherwise: with
        // 1024 open files and the default 4096 connections the cap becomes 960; with 100 it
        // becomes 50.
        int fit = r.rlim_cur > reserve * 2 ? static_cast<int>(r.rlim_cur - reserve) : static_cast<int>(r.rlim_cur / 2);
        log.Write(LogLevel::Warn, "--max-connections lowered to " + std::to_string(fit) + " to fit " +
                                      std::to_string(r.rlim_cur) + " open files");
        limits.max_connections = fit;
    }
}

// A PostgreSQL URL is named only by its kind, so nothing in the URL reaches the log; an SQLite
// path is shown whole.
std::string StoreName(const std::string& db) {
    if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) return "PostgreSQL";
    return "SQLite file " + db;
}

} // namespace

int main(int argc, char** argv) {
    // Arguments are parsed before the log exists; a bad one exits through Usage with status 2.
    Options options = ParseArguments(argc, argv);
    Log log(options.level);

    // SIGTERM and SIGINT are taken by this thread alone, after the request threads start with them
    // blocked; a closed client socket must not end the process.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    // New threads inherit this mask, which is why it is set before the store and the server can
    // make any.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // Writing to a socket the client closed then fails with EPIPE instead of raising a signal.
    std::signal(SIGPIPE, SIG_IGN);

    // Done before the server is built, so the server is made with the lowered cap.
    FitConnectionsToDescriptors(options.server.connections, log);
    // An exception from opening the store or binding is logged and ends the process with status 1.
    try {
        // Declared before the server built on it, so the store is destroyed after the server.
        std::unique_ptr<ScoreStore> store = OpenStore(options.db, options.store);
        ScoreServer server(*store, options.server, log);
        server.Bind();
        log.Write(LogLevel::Info, "serving on " + options.server.host + ":" + std::to_string(server.Port()) +
                                      " with the " + StoreName(options.db));
        // The metrics address is logged only when MetricsPort is positive.
        if (server.MetricsPort() > 0)
            log.Write(LogLevel::Info, "metrics and health on " + options.server.metrics_host + ":" +
                                          std::to_string(server.MetricsPort()));
        // Run blocks, so it gets its own thread while this one waits for a stop signal.
        std::thread serving([&server] { server.Run(); });
        int signal = 0;
        // Only SIGTERM and SIGINT are in the set, so anything but SIGINT is logged as SIGTERM.
        sigwait(&stop_signals, &signal);
        log.Write(LogLevel::Info, std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
        // Stop must come before join, because the serving thread stays in Run until Stop is
        // called.
        server.Stop();
        serving.join();
        log.Write(LogLevel::Info, "stopped");
    } catch (const std::exception& e) {
        log.Write(LogLevel::Error, e.what());
        return 1;
    }
    return 0;
}
