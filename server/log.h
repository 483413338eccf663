// The server's log: one line per event on standard error, with a level.
#pragma once

#include <mutex>
#include <string>

namespace scoreserver {

enum class LogLevel { Error, Warn, Info, Debug };

// "error", "warn", "info" or "debug"; false for anything else.
bool ParseLogLevel(const std::string& text, LogLevel& level);

class Log {
public:
    explicit Log(LogLevel level = LogLevel::Info) : level_(level) {}
    bool Enabled(LogLevel level) const { return level <= level_; }
    // Writes one line (a timestamp, the level and the text) when the level is enabled.
    void Write(LogLevel level, const std::string& text);

private:
    LogLevel level_;
    std::mutex mutex_;
};

} // namespace scoreserver
