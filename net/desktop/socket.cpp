// Native sockets over Berkeley sockets, and the game-level socket.
#include "net/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "net/async_ops.h"

// [SECTION] Addresses

void setsockaddr(BBSocketAddress* address, const std::string& host, int port) {
    // The address starts as INADDR_ANY on the given port; Connect treats an address still at
    // INADDR_ANY as a failed lookup.
    std::memset(&address->addr, 0, sizeof(address->addr));
    address->addr.sin_family = AF_INET;
    address->addr.sin_port = htons(static_cast<uint16_t>(port));
    address->addr.sin_addr.s_addr = htonl(INADDR_ANY);
    // An empty host, or one over 1023 bytes, is not looked up.
    if (host.empty() || host.size() > 1023) return;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // A failed lookup leaves the address unresolved; otherwise the first IPv4 result is taken.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return;
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addr) {
            address->addr.sin_addr = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr;
            break;
        }
    }
    freeaddrinfo(found);
}

// [SECTION] BBSocket

BBSocket::~BBSocket() {
    // Both the live handle and one parked by Close are closed.
    if (_sock >= 0) ::close(_sock);
    if (_closing >= 0) ::close(_closing);
}

bool BBSocket::Open(int protocol) {
    if (_sock >= 0) return false;
    // Protocol 3 (datagram) opens UDP; any other protocol opens TCP.
    int s = protocol == 3 ? ::socket(AF_INET, SOCK_DGRAM, 0) : ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    if (protocol != 3) {
        int nodelay = 1;
        // TCP_NODELAY sends small writes, such as a request head, without waiting to coalesce
        // them.
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &nodelay, sizeof(nodelay));
    }
    _sock = s;
    _proto = protocol;
    return true;
}

void BBSocket::Close() {
    if (_sock < 0) return;
    // Wakes a worker blocked in a receive or send on this socket.
    ::shutdown(_sock, SHUT_RDWR);
    // The handle is parked rather than closed, so the system cannot hand its number to a new
    // socket while a worker may still pass it to a call.
    _closing = _sock;
    _sock = -1;
}

void BBSocket::Release() {
    // With nothing parked there is nothing to do, so repeated calls are harmless.
    if (_closing < 0) return;
    ::close(_closing);
    _closing = -1;
}

void BBSocket::SetTimeouts(int ms) {
    if (_sock < 0) return;
    timeval t{};
    // 2500 ms becomes 2 s and 500000 us.
    t.tv_sec = ms / 1000;
    t.tv_usec = (ms % 1000) * 1000;
    // On this system the send bound also bounds connect.
    setsockopt(_sock, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof(t));
    setsockopt(_sock, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof(t));
}

bool BBSocket::Connect(int handle, const std::string& host, int port) {
    BBSocketAddress address;
    setsockaddr(&address, host, port);
    // An unresolved host fails here without calling connect.
    if (address.addr.sin_addr.s_addr == htonl(INADDR_ANY)) return false;
    int r;
    do {
        r = ::connect(handle, reinterpret_cast<const sockaddr*>(&address.addr), sizeof(address.addr));
    } while (r < 0 && errno == EINTR);
    return r >= 0;
}

int BBSocket::Send(int handle, const void* data, int count) {
    ssize_t r;
    do {
        // A peer that has gone gives -1 here rather than a signal that ends the game.
        r = ::send(handle, data, static_cast<size_t>(count), MSG_NOSIGNAL);
    } while (r < 0 && errno == EINTR);
    // Any error folds to -1, the count the send handler expects on a socket error.
    return r < 0 ? -1 : static_cast<int>(r);
}

int BBSocket::Receive(int handle, void* data, int count) {
    ssize_t r;
    do {
        r = ::recv(handle, data, static_cast<size_t>(count), 0);
    } while (r < 0 && errno == EINTR);
    // 0 when the peer closed, -1 on any error, as the receive handler expects.
    return r < 0 ? -1 : static_cast<int>(r);
}

// [SECTION] c_Socket

c_Socket* c_Socket::m_new(String protocol) {
    Object::m_new();
    if (protocol == String("stream")) {
        m__proto = 1;
    } else if (protocol == String("server")) {
        m__proto = 2;
    } else if (protocol == String("datagram")) {
        m__proto = 3;
    } else {
        bbError("Illegal socket protocol");
    }
    gc_assign(m__sock, new BBSocket);
    if (!m__sock->Open(m__proto)) bbError("Socket open failed");
    // State bits: 1 open, 4 connected (set by a connect completion), 8 listening.
    m__state = 1;
    p_Start();
    return this;
}

// Wraps a socket that is already open: there is no Open call, and the caller supplies the state
// bits.
c_Socket* c_Socket::m_new2(BBSocket* socket, int protocol, int state) {
    Object::m_new();
    gc_assign(m__sock, socket);
    m__proto = protocol;
    m__state = state;
    p_Start();
    return this;
}

int c_Socket::p_Start() {
    gc_assign(m__rqueue, (new c_AsyncQueue)->m_new(this));
    gc_assign(m__wqueue, (new c_AsyncQueue)->m_new(this));
    // Registration fails with an error if this socket is already listed, so p_Start runs once per
    // socket.
    bb_asyncevent_AddAsyncEventSource(this);
    return 0;
}

bool c_Socket::p_IsOpen() {
    return (m__state & 1) != 0;
}

bool c_Socket::p_IsConnected() {
    return (m__state & 4) != 0;
}

bool c_Socket::p_IsListening() {
    return (m__state & 8) != 0;
}

int c_Socket::p_ConnectAsync(String host, int port, c_IOnConnectComplete* handler) {
    if (!p_IsOpen() || p_IsConnected() || p_IsListening()) return 0;
    // The connect runs on the read queue's worker; sends have their own queue and worker, so a
    // blocked receive never holds up a send.
    m__rqueue->p_Enqueue((new c_AsyncConnectOp)->m_new(m__sock, host, port, handler));
    return 0;
}

int c_Socket::p_ReceiveAsync(c_DataBuffer* data, int offset, int count, c_IOnReceiveComplete* handler) {
    // Before a connection, or after Close, the call is dropped and no completion follows.
    if (!p_IsConnected()) return 0;
    m__rqueue->p_Enqueue((new c_AsyncReceiveOp)->m_new(m__sock, data, offset, count, handler));
    return 0;
}

int c_Socket::p_SendAsync(c_DataBuffer* data, int offset, int count, c_IOnSendComplete* handler) {
    if (!p_IsConnected()) return 0;
    m__wqueue->p_Enqueue((new c_AsyncSendOp)->m_new(m__sock, data, offset, count, handler));
    return 0;
}

int c_Socket::p_Close() {
    m__sock->Close();
    // Clearing every bit means a connect that completes later finds the socket closed and leaves
    // it unconnected.
    m__state = 0;
    // The handle goes back to the system here, or once the workers are done with it.
    if (m__rqueue->p_Idle() && m__wqueue->p_Idle()) m__sock->Release();
    return 0;
}

int c_Socket::p_UpdateAsyncEvents() {
    // In each update, read completions are delivered before write completions.
    m__rqueue->p_UpdateAsyncEvents();
    m__wqueue->p_UpdateAsyncEvents();
    if (m__rqueue->p_Idle() && m__wqueue->p_Idle()) m__sock->Release();
    // A closed socket starts nothing more; once its last completion is out and
    // its workers are gone it leaves the pump, and whoever still holds it
    // keeps it alive (otherwise the collector may take it and its queues).
    if (m__state == 0 && m__rqueue->p_Finished() && m__wqueue->p_Finished())
        bb_asyncevent_RemoveAsyncEventSource(this);
    return 0;
}

void c_Socket::mark() {
    gc_mark_q(m__sock);
    gc_mark_q(m__rqueue);
    gc_mark_q(m__wqueue);
}
