// Lets GoogleTest show String values as their UTF-8 text in failure messages.
#pragma once

#include <ostream>

#include "runtime/runtime.h"

inline void PrintTo(const String& s, std::ostream* os) {
    *os << '"' << s.ToUtf8() << '"';
}
