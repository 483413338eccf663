// Sockets: the native socket (BBSocket) and the game-level socket (c_Socket)
// whose connect, send and receive run on worker threads, one operation queue
// for reading (connect, receive) and one for writing (send). Their
// completions reach the handlers inside the asynchronous event pump.
#pragma once

#include <netinet/in.h>
#include <string>

#include "net/async_event.h"
#include "net/data_buffer.h"

class c_AsyncQueue;

// An Internet address and port.
struct BBSocketAddress {
    sockaddr_in addr{};
};

// Fills address with host and port: the address stays "any" (0.0.0.0) when
// host is empty, longer than 1023 characters or does not resolve; otherwise
// it is the first IPv4 address found. Safe on a worker thread.
void setsockaddr(BBSocketAddress* address, const std::string& host, int port);

class BBSocket : public Object {
public:
    int _sock = -1;     // system handle, -1 when none
    int _proto = 0;     // 1 stream, 2 server, 3 datagram
    int _accepted = -1; // handle of the last accepted connection (not used by the game)

    ~BBSocket() override;

    // Creates the system socket for the protocol; false if the system refuses.
    bool Open(int protocol);
    // Ends the connection: the handle becomes -1 at once, and operations still
    // queued on it see a shut-down socket. The handle itself is released by
    // Release once no worker can be using it, so its number cannot be reused
    // under a running operation.
    void Close();
    void Release();
    // Bounds each blocking connect, send and receive to ms milliseconds (0: no
    // bound); a call that runs out fails as a socket error does.
    void SetTimeouts(int ms);

    // Blocking calls on a handle, for the workers. Connecting to the address
    // "any" fails (as the systems the game was made for do) instead of
    // reaching this machine.
    static bool Connect(int handle, const std::string& host, int port);
    static int Send(int handle, const void* data, int count);
    static int Receive(int handle, void* data, int count);

private:
    int _closing = -1; // a closed handle waiting for Release
};

class c_Socket : public Object, public virtual c_IAsyncEventSource {
public:
    BBSocket* m__sock = nullptr;
    int m__proto = 0; // 1 "stream", 2 "server", 3 "datagram"
    int m__state = 0; // flags: 1 open, 4 connected, 8 listening
    c_AsyncQueue* m__rqueue = nullptr;
    c_AsyncQueue* m__wqueue = nullptr;

    // "Illegal socket protocol" for other names; "Socket open failed" when
    // the system refuses.
    c_Socket* m_new(String protocol);
    c_Socket* m_new2(BBSocket* socket, int protocol, int state);
    // Makes the two queues and registers the socket as an event source.
    int p_Start();

    bool p_IsOpen();
    bool p_IsConnected();
    bool p_IsListening();

    // Each does nothing (and nothing completes) unless the socket is in the
    // state the operation needs: open and idle for a connect, connected for
    // the transfers.
    int p_ConnectAsync(String host, int port, c_IOnConnectComplete* handler);
    int p_ReceiveAsync(c_DataBuffer* data, int offset, int count, c_IOnReceiveComplete* handler);
    int p_SendAsync(c_DataBuffer* data, int offset, int count, c_IOnSendComplete* handler);
    // Operations already queued still complete; the socket then leaves the
    // event pump's sources.
    int p_Close();

    int p_UpdateAsyncEvents() override;
    void mark() override;
};
