// The HTTP/1.0 client: the request as both transports take it (method,
// target, head lines, body). Sending it and reading the answer is the
// transport's: sockets on the desktop, the browser's fetch in the page.
#include "net/http_request.h"

c_HttpRequest* c_HttpRequest::m_new() {
    Object::m_new();
    gc_assign(m__hbuf, (new c_DataBuffer)->m_new(kHeadBufferSize));
    gc_assign(m__rbuffer, (new c_DataBuffer)->m_new(kReceiveBufferSize));
    return this;
}

c_HttpRequest* c_HttpRequest::m_new2(String method, String url, c_IOnHttpRequestComplete* onComplete) {
    m_new();
    p_Open(method, url, onComplete);
    return this;
}

int c_HttpRequest::p_Open(String method, String url, c_IOnHttpRequestComplete* onComplete) {
    m__req = method;
    gc_assign(m__url, (new c_Url)->m_new(url, "http", 80));
    gc_assign(m__onComplete, onComplete);
    gc_assign(m__wbuf, nullptr);
    m__wlength = 0;
    m__status = -1;
    gc_assign(m__rbuf, nullptr);
    m__response = String();
    m__rbytes = 0;
    gc_assign(m__header, (new c_StringStack)->m_new2());
    // The full path begins with "/" already, so the target starts with two.
    m__header->p_Push4(method + " /" + m__url->p_FullPath() + " HTTP/1.0");
    m__header->p_Push4(String("Host: ") + m__url->p_Domain());
    return 0;
}

int c_HttpRequest::p_Send2(String data, String mimeType, String encoding) {
    gc_assign(m__wbuf, (new c_DataBuffer)->m_new(data.Length() * 3));
    m__wlength = m__wbuf->p_PokeString(0, data, encoding);
    if (mimeType.Length() > 0) m__header->p_Push4(String("Content-Type: ") + mimeType);
    m__header->p_Push4(String("Content-Length: ") + String(m__wlength));
    return p_Send();
}

void c_HttpRequest::mark() {
    gc_mark_q(m__url);
    gc_mark_q(m__onComplete);
    gc_mark_q(m__wbuf);
    gc_mark_q(m__rbuf);
    gc_mark_q(m__header);
    gc_mark_q(m__sock);
    gc_mark_q(m__hbuf);
    gc_mark_q(m__rbuffer);
}
