// The HTTP/1.0 client over the socket layer: connects, sends the head and the
// body, reads the status line and head lines, then the body until the server
// closes.
#include "net/http_request.h"

#include <cstring>

int c_HttpRequest::p_Send() {
    // A connection still open from an earlier send is abandoned: close it, or its handle and the
    // worker waiting on it would stay with the process for good.
    if (m__sock) m__sock->p_Close();
    gc_assign(m__sock, (new c_Socket)->m_new("stream"));
    m__sock->m__sock->SetTimeouts(timeoutMs);
    _finished = false;
    _headBytes = 0;
    m__sock->p_ConnectAsync(m__url->p_Domain(), m__url->p_Port(), this);
    return 0;
}

int c_HttpRequest::p_OnConnectComplete(bool connected, c_Socket* source) {
    // Completions of an earlier send's socket, or after the end, change nothing.
    if (source != m__sock || _finished) return 0;
    if (!connected) return p_Finish();
    m__header->p_Push4(String());
    m__header->p_Push4(String());
    int n = m__hbuf->p_PokeString(0, m__header->p_Join("\r\n"), "ascii");
    if (n > kHeadBufferSize) n = kHeadBufferSize;
    m__header->p_Clear();
    if (m__sock->p_IsConnected()) {
        m__sock->p_SendAsync(m__hbuf, 0, n, this);
        if (m__sock->p_IsConnected()) m__sock->p_ReceiveAsync(m__rbuffer, 0, kReceiveBufferSize, this);
    }
    return 0;
}

int c_HttpRequest::p_OnSendComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) {
    if (source != m__sock || _finished) return 0;
    if (m__wlength != 0 && m__sock->p_IsConnected()) m__sock->p_SendAsync(m__wbuf, 0, m__wlength, this);
    m__wlength = 0;
    return 0;
}

int c_HttpRequest::p_OnReceiveComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) {
    if (source != m__sock || _finished) return 0;
    // The server closed the connection, or the connection failed.
    if (count <= 0) return p_Finish();
    if (m__rbuf) {
        if (m__rbytes + count > kMaxBodyBytes) return p_Finish();
        m__rbytes += count;
        m__rbuf->p_Push4(m__rbuffer->p_PeekString(offset, count, "utf8"));
        ReceiveMore(0);
        return 0;
    }
    _headBytes += count;
    if (_headBytes > kMaxHeadBytes) return p_Finish();
    ReadHead(offset, count);
    return 0;
}

void c_HttpRequest::ReadHead(int offset, int count) {
    const int end = offset + count;
    const signed char* bytes = m__rbuffer->_data;
    int start = 0;
    for (int i = offset; i < end; ++i) {
        if (bytes[i] != 10) continue;
        String line = m__rbuffer->p_PeekString(start, i - start, "ascii").Trim();
        if (line.Length() > 0) {
            m__header->p_Push4(line);
            start = i + 1;
            continue;
        }
        // The empty line ends the head; the first line must be a status line.
        if (m__header->p_Length2() == 0) {
            p_Finish();
            return;
        }
        Array<String> parts = m__header->p_Get(0).ToUpper().Split(" ");
        if (parts.Length() > 2 && parts[0].StartsWith("HTTP/")) {
            m__status = parts[1].ToInt();
            gc_assign(m__rbuf, (new c_StringStack)->m_new2());
            int rest = end - (i + 1);
            if (rest > 0) {
                m__rbytes += rest;
                m__rbuf->p_Push4(m__rbuffer->p_PeekString(i + 1, rest, "utf8"));
            }
            ReceiveMore(0);
        } else {
            p_Finish();
        }
        return;
    }
    // The unfinished line moves to the front and the next bytes follow it.
    int pending = end - start;
    if (start > 0 && pending > 0) std::memmove(m__rbuffer->_data, m__rbuffer->_data + start, pending);
    // A head line as long as the whole buffer can never end.
    if (pending >= kReceiveBufferSize) {
        p_Finish();
        return;
    }
    ReceiveMore(pending);
}

void c_HttpRequest::ReceiveMore(int offset) {
    if (m__sock->p_IsConnected())
        m__sock->p_ReceiveAsync(m__rbuffer, offset, kReceiveBufferSize - offset, this);
}

int c_HttpRequest::p_Finish() {
    if (m__sock) m__sock->p_Close();
    if (m__rbuf) m__response = m__rbuf->p_Join("");
    if (_finished) return 0;
    _finished = true;
    if (m__onComplete) m__onComplete->p_OnHttpRequestComplete(this);
    return 0;
}
