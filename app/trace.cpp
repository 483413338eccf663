// The game-state report (see trace.h).
#include "app/trace.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

FILE* out = nullptr;   // where the lines go, or null: no report
bool ownsFile = false; // false for standard output, which stays open
long long updates = 0; // updates finished since the report started

} // namespace

void TraceClose() {
    if (out && ownsFile) std::fclose(out);
    out = nullptr;
    ownsFile = false;
}

void TraceOpen(const char* where) {
    TraceClose();
    updates = 0;
    if (!where || !*where) return;
    if (std::strcmp(where, "-") == 0 || std::strcmp(where, "stdout") == 0) {
        out = stdout;
        return;
    }
    out = std::fopen(where, "w");
    if (!out) {
        std::fprintf(stderr, "TUMBLEDRIFT_TRACE: cannot write %s (%s); the game goes on without the report\n",
                     where, std::strerror(errno));
        return;
    }
    ownsFile = true;
}

void TraceOpenFromEnvironment() {
    TraceOpen(std::getenv("TUMBLEDRIFT_TRACE"));
}

bool TraceOn() {
    return out != nullptr;
}

void TraceEvent(const char* format, ...) {
    if (!out) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    std::fputc('\n', out);
    std::fflush(out);
}

void TraceUpdate() {
    if (!out) return;
    ++updates;
    TraceEvent("update %lld", updates);
}
