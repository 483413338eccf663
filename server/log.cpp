// Log lines: UTC timestamp, level, text; written whole under a lock so lines never interleave.
#include "server/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace scoreserver {

// Matches the whole text, case included, against the four names; on no match it returns false and
// leaves level as it was, so the caller's default stands.
bool ParseLogLevel(const std::string& text, LogLevel& level) {
    static const struct {
        const char* name;
        LogLevel level;
    } kLevels[] = {{"error", LogLevel::Error},
                   {"warn", LogLevel::Warn},
                   {"info", LogLevel::Info},
                   {"debug", LogLevel::Debug}};
    for (const auto& l : kLevels) {
        if (text == l.name) {
            level = l.level;
            return true;
        }
    }
    return false;
}

void Log::Write(LogLevel level, const std::string& text) {
    if (!Enabled(level)) return;
    // Indexed by the level's underlying value, so the names follow the enum's order, from Error at
    // 0 to Debug at 3.
    static const char* const kNames[] = {"error", "warn", "info", "debug"};
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // This is the part of a second that time_t drops: 5123 ms since the epoch gives 123, printed
    // as .123 after the seconds.
    int millis = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    // Formatting happens before the lock; only the write and the flush are serialized.
    std::lock_guard<std::mutex> lock(mutex_);
    std::fprintf(stderr, "%s.%03dZ %s %s\n", stamp, millis, kNames[static_cast<int>(level)], text.c_str());
    std::fflush(stderr);
}

} // namespace scoreserver
