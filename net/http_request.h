// A minimal asynchronous HTTP/1.0 client: one request per connection, the
// response body collected until the server closes. Everything runs on the
// game thread; the blocking work is the socket layer's.
#pragma once

#include "net/async_event.h"
#include "net/data_buffer.h"
#include "net/socket.h"
#include "net/url.h"
#include "util/string_stack.h"

class c_HttpRequest;

class c_IOnHttpRequestComplete : public virtual gc_interface {
public:
    virtual int p_OnHttpRequestComplete(c_HttpRequest* request) = 0;
};

class c_HttpRequest : public Object,
                      public virtual c_IOnConnectComplete,
                      public virtual c_IOnSendComplete,
                      public virtual c_IOnReceiveComplete {
public:
    static constexpr int kHeadBufferSize = 4096;
    static constexpr int kReceiveBufferSize = 16384;
    // Limits on what a server may make the game hold: a longer response head
    // or body ends the request (with the body received so far).
    static constexpr int kMaxHeadBytes = 65536;
    static constexpr int kMaxBodyBytes = 1 << 20;
    // A server that stays silent this long while connecting or answering ends
    // the request as failed: the game must not wait on one for good. Generous,
    // so that only a peer that has stopped talking reaches it. 0: no bound.
    static inline int timeoutMs = 30000;

    String m__req;                                     // method
    c_Url* m__url = nullptr;                           // parsed target
    c_IOnHttpRequestComplete* m__onComplete = nullptr; // listener, may be null
    c_DataBuffer* m__wbuf = nullptr;                   // encoded request body
    int m__wlength = 0;                                // body bytes still to send
    int m__status = -1;                                // response status code
    c_StringStack* m__rbuf = nullptr;                  // body pieces; null until the head ended
    String m__response;                                // the whole body once finished
    int m__rbytes = 0;                                 // body bytes received
    c_StringStack* m__header = nullptr;                // request lines, then the response's head lines
    c_Socket* m__sock = nullptr;
    c_DataBuffer* m__hbuf = nullptr;    // 4096 bytes: the encoded request head
    c_DataBuffer* m__rbuffer = nullptr; // 16384 bytes: what the server sends

    c_HttpRequest* m_new();
    c_HttpRequest* m_new2(String method, String url, c_IOnHttpRequestComplete* onComplete);

    int p_Open(String method, String url, c_IOnHttpRequestComplete* onComplete);
    int p_Send();
    int p_Send2(String data, String mimeType, String encoding);
    String p_ResponseText() { return m__response; }
    int p_Status() { return m__status; }
    // Closes the connection and notifies the listener, once per send.
    int p_Finish();

    int p_OnConnectComplete(bool connected, c_Socket* source) override;
    int p_OnSendComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) override;
    int p_OnReceiveComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) override;

    void mark() override;

private:
    // Reads head lines from the newly received bytes; false once the request finished.
    void ReadHead(int offset, int count);
    void ReceiveMore(int offset);

    bool _finished = true; // the current send has reported its completion
    int _headBytes = 0;
};
