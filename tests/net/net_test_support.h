// Shared pieces of the network tests: a recorder of socket completions and
// the pump loop.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/net.h"
#include "tests/net/local_peer.h"

namespace td_net_test {

// One completion as a handler saw it.
struct Completion {
    std::string kind; // "connect", "send" or "receive"
    bool connected = false;
    int offset = 0;
    int count = 0;
    std::string bytes; // received bytes
};

class Recorder : public Object,
                 public virtual c_IOnConnectComplete,
                 public virtual c_IOnSendComplete,
                 public virtual c_IOnReceiveComplete {
public:
    std::vector<Completion> log;

    int p_OnConnectComplete(bool connected, c_Socket* source) override {
        Completion c;
        c.kind = "connect";
        c.connected = connected;
        log.push_back(c);
        return 0;
    }
    int p_OnSendComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) override {
        log.push_back(Completion{"send", false, offset, count, ""});
        return 0;
    }
    int p_OnReceiveComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) override {
        Completion c{"receive", false, offset, count, ""};
        if (count > 0) c.bytes.assign(reinterpret_cast<char*>(data->_data) + offset, count);
        log.push_back(c);
        return 0;
    }
    int Count(const std::string& kind) const {
        int n = 0;
        for (const Completion& c : log)
            n += c.kind == kind;
        return n;
    }
};

inline void Pump() {
    bb_asyncevent_UpdateAsyncEvents();
}

inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    return PumpUntil(Pump, done, timeoutMs);
}

// Waits (without pumping) until done() or timeoutMs.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    return PumpUntil([] {}, done, timeoutMs);
}

inline c_DataBuffer* BufferWith(const std::string& text) {
    c_DataBuffer* b = (new c_DataBuffer)->m_new(static_cast<int>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        b->_data[i] = static_cast<signed char>(text[i]);
    return b;
}

// The module's start values, once per test program.
class NetEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Death tests start a fresh program: the peers' threads stay out of the child.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        bb_asyncevent_init();
    }
};

} // namespace td_net_test
