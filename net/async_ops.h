// Socket operations and the queues that run them on worker threads.
//
// Each queue is a ring of 256 operation slots with three indexes, each
// written by one thread only: put (main thread: next free slot), run (worker:
// next operation to execute) and done (main thread: next completion to
// deliver). A worker touches only its operation's plain fields and the bytes
// of its buffer; the ring keeps both reachable until the completion has been
// delivered, so the collector never frees them under it.
#pragma once

#include <atomic>
#include <string>

#include "net/socket.h"
#include "net/thread.h"

class c_AsyncOp : public Object {
public:
    // Main thread: hands the result to the handler.
    virtual int p_Complete(c_Socket* source) = 0;
    // Worker thread: the blocking system call.
    virtual int p_Execute__UNSAFE__(c_Socket* source) = 0;
};

class c_AsyncConnectOp : public c_AsyncOp {
public:
    BBSocket* m__socket = nullptr;
    String m__host;
    int m__port = 0;
    c_IOnConnectComplete* m__onComplete = nullptr;
    bool m__connected = false;

    c_AsyncConnectOp* m_new(BBSocket* socket, String host, int port, c_IOnConnectComplete* onComplete);
    int p_Complete(c_Socket* source) override;
    int p_Execute__UNSAFE__(c_Socket* source) override;
    void mark() override;

private:
    // Taken on the main thread: the worker uses these, never the objects.
    int _handle = -1;
    std::string _hostCopy; // each character's low 8 bits
};

class c_AsyncSocketIoOp : public c_AsyncOp {
public:
    BBSocket* m__socket = nullptr;
    c_DataBuffer* m__data = nullptr;
    int m__offset = 0;
    int m__count = 0; // after execution, the system call's result

    c_AsyncSocketIoOp* m_new(BBSocket* socket, c_DataBuffer* data, int offset, int count);
    void mark() override;

protected:
    // Taken on the main thread. The range is kept inside the buffer, so no
    // caller can make the system write past its end.
    int _handle = -1;
    signed char* _bytes = nullptr;
    int _size = 0;
};

class c_AsyncSendOp : public c_AsyncSocketIoOp {
public:
    c_IOnSendComplete* m__onComplete = nullptr;

    c_AsyncSendOp* m_new(BBSocket* socket, c_DataBuffer* data, int offset, int count,
                         c_IOnSendComplete* onComplete);
    int p_Complete(c_Socket* source) override;
    int p_Execute__UNSAFE__(c_Socket* source) override;
    void mark() override;
};

class c_AsyncReceiveOp : public c_AsyncSocketIoOp {
public:
    c_IOnReceiveComplete* m__onComplete = nullptr;

    c_AsyncReceiveOp* m_new(BBSocket* socket, c_DataBuffer* data, int offset, int count,
                            c_IOnReceiveComplete* onComplete);
    int p_Complete(c_Socket* source) override;
    int p_Execute__UNSAFE__(c_Socket* source) override;
    void mark() override;
};

class c_AsyncQueue : public c_Thread, public virtual c_IAsyncEventSource {
public:
    static constexpr int kSlots = 256;

    c_Socket* m__socket = nullptr;
    Array<c_AsyncOp*> m__queue;
    std::atomic<int> m__put{0};
    int m__done = 0;
    std::atomic<int> m__run{0};

    c_AsyncQueue* m_new(c_Socket* socket);
    // "AsyncQueue queue overflow!" when 256 operations would be outstanding.
    int p_Enqueue(c_AsyncOp* op);
    // Restarts the worker if work waits, then delivers finished operations in order.
    int p_UpdateAsyncEvents() override;
    void Run__UNSAFE__() override;
    // Every queued operation has been executed.
    bool p_Idle();
    // Every queued operation has been executed and delivered, and no worker
    // is left that could still touch this queue.
    bool p_Finished();

    void mark() override;
};
