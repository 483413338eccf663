// Console output, the fatal-error path and the minimal debugger handshake.
//
// bbError with an empty message ends the process with status 0 (how the
// application quits). Any other message is reported as a runtime error and
// handed to the debugger stop, which ends the process when no debugger
// answers on standard input (status -1, seen as 255). Crash signals take the
// same path.
#pragma once

#include "runtime/string.h"

// The current debug position; never set by this program (null).
extern const char* dbg_info;

// Writes text as UTF-8 plus a line feed to standard output and flushes
// (output stops at a code unit 0).
void bbPrint(const String& text);
void bbDebugLog(const String& text);
// Empty: exit status 0. Otherwise the runtime error path; never returns.
[[noreturn]] void bbError(const String& message);
// Reports "Tambro Runtime Error : " + message, then the debugger stop, forever.
[[noreturn]] void dbg_error(const char* message);
// dbg_info and a line feed when set and not empty, else the empty string.
String dbg_stacktrace();
// The debugger stop: handshake on standard error, commands from standard input.
void dbg_stop();
void bbDebugStop();
// Writes the low 8 bits of each code unit and a line feed to standard error.
void dbg_print(const String& text);
// Installed for SIGILL, SIGFPE and SIGSEGV at start-up.
void sighandler(int sig);
