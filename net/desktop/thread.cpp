// Worker threads: start, state and result.
#include "net/thread.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

void BBThread::Start() {
    if (_state.load(std::memory_order_acquire) == 1) return;
    gc_assign(_result, nullptr);
    _state.store(1, std::memory_order_release);
    try {
        std::thread(Body, this).detach();
    } catch (const std::system_error&) {
        std::printf("CreateThread failed!\n");
        std::fflush(stdout);
        std::exit(-1);
    }
}

void BBThread::Body(BBThread* thread) {
    thread->Run__UNSAFE__();
    thread->_state.store(2, std::memory_order_release);
}

bool BBThread::IsRunning() {
    return _state.load(std::memory_order_acquire) == 1;
}

Object* BBThread::Result() {
    return _result;
}

// The worker only stores the pointer; the main thread marks it when it reads it.
void BBThread::SetResult(Object* result) {
    _result = result;
}

String BBThread::Strdup(const String& text) {
    return String(text.Data(), text.Length());
}

void BBThread::mark() {
    gc_mark_q(_result);
}
