// Runs a piece of code in a forked child with its own standard streams, for
// behaviour that ends the process (runtime errors, the debugger stop).
#pragma once

#include <functional>
#include <string>

struct ChildResult {
    int status = -1; // exit status (0-255), or -1 when ended by a signal
    int signal = 0;  // the signal that ended it, if any
    std::string out; // everything written to standard output
    std::string err; // everything written to standard error
};

// Runs body in a child whose standard input holds `input` and then ends.
// If body returns, the child exits with status 99.
ChildResult RunInChild(const std::function<void()>& body, const std::string& input = "");
