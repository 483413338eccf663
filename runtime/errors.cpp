// Console output, runtime errors, the debugger stop and the crash-signal handler.
#include "runtime/errors.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/gc.h"
#include "runtime/object.h"

// The location text shown by the stack trace and the debugger stop; null or empty gives an empty
// stack trace.
const char* dbg_info = nullptr;

namespace {

// Reusable output buffers, grown as needed and never shrunk.
std::vector<char> printBuffer;
std::vector<char> debugBuffer;

// The live collected object at address p (as a complete object or as its
// gc_object part), or null: the debugger's "@" command names objects by
// address, and an address that is not a live object must not be followed.
Object* findLiveObject(void* p) {
    // Only objects linked into one of the collector's three lists are found; each list is
    // circular, so the walk stops back at its head.
    gc_object* lists[] = {&gc_unmarked_list, &gc_queued_list, &gc_marked_list};
    for (gc_object* list : lists) {
        for (gc_object* o = list->next; o != list; o = o->next) {
            // dynamic_cast to void* gives the complete object's address, so either that address or
            // the gc_object part's address matches.
            if (o == p || dynamic_cast<void*>(o) == p) return dynamic_cast<Object*>(o);
        }
    }
    return nullptr;
}

} // namespace

void bbPrint(const String& text) {
    printBuffer.clear();
    for (int i = 0; i < text.Length(); ++i) {
        // Each code unit is written as UTF-8 in one to three bytes: 0xE9 becomes C3 A9.
        unsigned u = text[i];
        if (u < 0x80) {
            printBuffer.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            printBuffer.push_back(static_cast<char>(0xC0 | (u >> 6)));
            printBuffer.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            printBuffer.push_back(static_cast<char>(0xE0 | (u >> 12)));
            printBuffer.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            printBuffer.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    printBuffer.push_back('\n');
    printBuffer.push_back(0);
    std::fputs(printBuffer.data(), stdout); // a code unit 0 ends the output
    std::fflush(stdout);
}

void bbDebugLog(const String& text) {
    bbPrint(text);
}

void bbError(const String& message) {
    // An empty message ends the process with status 0 instead of reporting an error.
    if (message.Length() == 0) std::exit(0);
    std::string bytes = message.ToLatin1();
    dbg_error(bytes.c_str());
}

void dbg_error(const char* message) {
    // dbg_stop returns when the debugger resumes, so the error is printed again and control never
    // returns to the caller.
    for (;;) {
        bbPrint(String("Tambro Runtime Error : ") + String(message));
        bbPrint(dbg_stacktrace());
        dbg_stop();
    }
}

String dbg_stacktrace() {
    if (!dbg_info || !*dbg_info) return String();
    return String(dbg_info) + String("\n");
}

void dbg_print(const String& text) {
    debugBuffer.clear();
    for (int i = 0; i < text.Length(); ++i)
        debugBuffer.push_back(static_cast<char>(text[i] & 0xFF));
    debugBuffer.push_back('\n');
    std::fwrite(debugBuffer.data(), 1, debugBuffer.size(), stderr);
    std::fflush(stderr);
}

void dbg_stop() {
    // The marker line carries dbg_info for the attached debugger; an empty line follows.
    std::fprintf(stderr, "{{~~%s~~}}\n", dbg_info ? dbg_info : "(null)");
    dbg_print(String());
    for (;;) {
        char line[256];
        // End of input, or a line that does not fit the 256-byte buffer, ends the process with
        // status -1.
        if (!std::fgets(line, sizeof line, stdin)) std::exit(-1);
        char* lf = std::strchr(line, '\n');
        if (!lf) std::exit(-1);
        *lf = 0;
        switch (line[0]) {
        case '?':
            break;
        case '@': {
            void* p = nullptr;
            // "@" must be followed by an address in %p form; one that does not parse, or names no
            // live object, prints an empty line.
            if (std::sscanf(line + 1, "%p", &p) != 1) p = nullptr;
            Object* obj = p ? findLiveObject(p) : nullptr;
            dbg_print(obj ? obj->debug() : String());
            break;
        }
        case 'e':
        case 'l':
        case 'r':
        case 's':
            // These commands leave the stop and let the program go on.
            return;
        case 'q':
            std::exit(0);
        default:
            std::printf("????? %s ?????", line);
            std::fflush(stdout);
            std::exit(-1);
        }
    }
}

void bbDebugStop() {
    dbg_stop();
}

void sighandler(int sig) {
    const char* err = "Unknown signal";
    switch (sig) {
    case SIGILL:
        err = "Illegal instruction";
        break;
    case SIGFPE:
        err = "Floating point exception";
        break;
    case SIGSEGV:
        err = "Memory access violation";
        break;
    }
    // Each signal is reported as a runtime error, which then waits in the debugger loop.
    dbg_error(err);
}
