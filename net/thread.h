// Worker threads. A BBThread runs its body on a detached operating-system
// thread; the body must not allocate collected objects, assign references
// or copy strings it did not deep-copy first (none of that is thread-safe).
#pragma once

#include <atomic>

#include "runtime/runtime.h"

class BBThread : public Object {
public:
    BBThread* m_new() {
        Object::m_new();
        return this;
    }

    // Nothing while running; otherwise clears the result and runs the body on
    // a new thread, which is never joined. A thread that cannot be created
    // ends the process ("CreateThread failed!", status -1).
    virtual void Start();
    virtual bool IsRunning();
    virtual Object* Result();
    virtual void SetResult(Object* result);
    // The body; runs on the worker thread.
    virtual void Run__UNSAFE__() {}

    // A private copy of text that shares nothing with the original.
    static String Strdup(const String& text);

    void mark() override;

protected:
    // 0 never started, 1 running, 2 finished; the worker writes 2.
    std::atomic<int> _state{0};
    Object* _result = nullptr;

private:
    static void Body(BBThread* thread);
};

class c_Thread : public BBThread {
public:
    c_Thread* m_new() {
        BBThread::m_new();
        return this;
    }
};
