// Socket operations: what the workers execute and what the main thread
// delivers; and the queue that connects the two.
#include "net/async_ops.h"

namespace {

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

} // namespace

// [SECTION] Connect

c_AsyncConnectOp* c_AsyncConnectOp::m_new(BBSocket* socket, String host, int port,
                                          c_IOnConnectComplete* onComplete) {
    Object::m_new();
    gc_assign(m__socket, socket);
    m__host = host;
    m__port = port;
    gc_assign(m__onComplete, onComplete);
    _handle = socket->_sock;
    _hostCopy = host.ToLatin1();
    return this;
}

int c_AsyncConnectOp::p_Execute__UNSAFE__(c_Socket* source) {
    m__connected = BBSocket::Connect(_handle, _hostCopy, m__port);
    return 0;
}

int c_AsyncConnectOp::p_Complete(c_Socket* source) {
    // A socket closed meanwhile stays closed.
    if (m__connected && source->p_IsOpen()) source->m__state |= 4;
    m__onComplete->p_OnConnectComplete(m__connected, source);
    return 0;
}

void c_AsyncConnectOp::mark() {
    gc_mark_q(m__socket);
    gc_mark_q(m__onComplete);
}

// [SECTION] Send and receive

c_AsyncSocketIoOp* c_AsyncSocketIoOp::m_new(BBSocket* socket, c_DataBuffer* data, int offset, int count) {
    Object::m_new();
    gc_assign(m__socket, socket);
    gc_assign(m__data, data);
    m__offset = offset;
    m__count = count;
    _handle = socket->_sock;
    if (data && data->_data) {
        int start = Clamp(offset, 0, data->_length);
        _bytes = data->_data + start;
        _size = Clamp(count, 0, data->_length - start);
    }
    return this;
}

void c_AsyncSocketIoOp::mark() {
    gc_mark_q(m__socket);
    gc_mark_q(m__data);
}

c_AsyncSendOp* c_AsyncSendOp::m_new(BBSocket* socket, c_DataBuffer* data, int offset, int count,
                                    c_IOnSendComplete* onComplete) {
    c_AsyncSocketIoOp::m_new(socket, data, offset, count);
    gc_assign(m__onComplete, onComplete);
    return this;
}

int c_AsyncSendOp::p_Execute__UNSAFE__(c_Socket* source) {
    m__count = BBSocket::Send(_handle, _bytes, _size);
    return 0;
}

int c_AsyncSendOp::p_Complete(c_Socket* source) {
    m__onComplete->p_OnSendComplete(m__data, m__offset, m__count, source);
    return 0;
}

void c_AsyncSendOp::mark() {
    c_AsyncSocketIoOp::mark();
    gc_mark_q(m__onComplete);
}

c_AsyncReceiveOp* c_AsyncReceiveOp::m_new(BBSocket* socket, c_DataBuffer* data, int offset, int count,
                                          c_IOnReceiveComplete* onComplete) {
    c_AsyncSocketIoOp::m_new(socket, data, offset, count);
    gc_assign(m__onComplete, onComplete);
    return this;
}

int c_AsyncReceiveOp::p_Execute__UNSAFE__(c_Socket* source) {
    m__count = BBSocket::Receive(_handle, _bytes, _size);
    return 0;
}

int c_AsyncReceiveOp::p_Complete(c_Socket* source) {
    m__onComplete->p_OnReceiveComplete(m__data, m__offset, m__count, source);
    return 0;
}

void c_AsyncReceiveOp::mark() {
    c_AsyncSocketIoOp::mark();
    gc_mark_q(m__onComplete);
}

// [SECTION] Queue

c_AsyncQueue* c_AsyncQueue::m_new(c_Socket* socket) {
    c_Thread::m_new();
    gc_assign(m__socket, socket);
    gc_assign(m__queue, Array<c_AsyncOp*>(kSlots));
    return this;
}

int c_AsyncQueue::p_Enqueue(c_AsyncOp* op) {
    int put = m__put.load(std::memory_order_relaxed);
    gc_assign(m__queue[put], op);
    put = (put + 1) % kSlots;
    // The slot is stored before the worker can see the new index.
    m__put.store(put, std::memory_order_release);
    if (put == m__done) bbError("AsyncQueue queue overflow!");
    Start();
    return 0;
}

void c_AsyncQueue::Run__UNSAFE__() {
    for (;;) {
        int run = m__run.load(std::memory_order_relaxed);
        if (run == m__put.load(std::memory_order_acquire)) break;
        m__queue[run]->p_Execute__UNSAFE__(m__socket);
        // The result is stored before the main thread can see the operation as run.
        m__run.store((run + 1) % kSlots, std::memory_order_release);
    }
}

int c_AsyncQueue::p_UpdateAsyncEvents() {
    // A worker that ended just as an operation was queued is started again here.
    if (!p_Idle()) Start();
    while (m__done != m__run.load(std::memory_order_acquire)) {
        c_AsyncOp* op = m__queue[m__done];
        m__done = (m__done + 1) % kSlots;
        op->p_Complete(m__socket);
    }
    return 0;
}

bool c_AsyncQueue::p_Idle() {
    return m__run.load(std::memory_order_acquire) == m__put.load(std::memory_order_relaxed);
}

bool c_AsyncQueue::p_Finished() {
    // A worker's last touch of the queue is the store that ends its running state.
    return !IsRunning() && p_Idle() && m__done == m__run.load(std::memory_order_acquire);
}

void c_AsyncQueue::mark() {
    c_Thread::mark();
    gc_mark_q(m__socket);
    gc_mark_q(m__queue);
}
