// What the fuzz targets share: the input as an open file, a host whose every
// file is that input, the collector's start and the end of each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/game.h"
#include "runtime/runtime.h"

namespace td_fuzz {

// Stops the run as a finding when a property of the reader does not hold.
#define TD_FUZZ_CHECK(cond)                                                                               \
    do {                                                                                                  \
        if (!(cond)) {                                                                                    \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);           \
            std::abort();                                                                                 \
        }                                                                                                 \
    } while (0)

// The bytes as a file open for binary reading.
inline FILE* OpenBytes(const uint8_t* data, size_t size) {
    static uint8_t none[1];
    return fmemopen(size ? const_cast<uint8_t*>(data) : none, size, "rb");
}

// A host whose every file, whatever the path, holds the current input.
// Readers go through the host's own open, load and decode code above it.
template <class Base> class BytesHost : public Base {
public:
    const uint8_t* data = nullptr;
    size_t size = 0;

    FILE* OpenFile(String path, String mode) override {
        if (mode != String("rb")) return nullptr;
        return OpenBytes(data, size);
    }
};

// Once per process, before the first collected object.
inline void StartCollector() {
    static bool started = (gc_init_lists(), true);
    (void)started;
}

// After each input: everything it left unreachable is destroyed, so memory
// stays flat and leak detection sees only real leaks.
inline void CollectAll() {
    gc_full_finish();
    gc_full_finish();
    gc_reclaim(0);
    gc_ext_new_bytes.store(0);
}

} // namespace td_fuzz
