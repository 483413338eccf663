// The URL parser: plain left-to-right substring searches.
#include "net/url.h"

namespace {

// A position at or beyond the end of the address part counts as absent.
int FindBefore(const String& text, const char* what, int from, int end) {
    int i = text.Find(String(what), from);
    return i >= 0 && i < end ? i : -1;
}

} // namespace

c_Url* c_Url::m_new(String url, String defaultScheme, int defaultPort) {
    Object::m_new();
    m__defaultScheme = defaultScheme;
    m__defaultPort = defaultPort;
    p_Set2(url);
    return this;
}

// Every part is reset to its default first, so a Url that is set again keeps nothing from its
// earlier text.
int c_Url::p_Set2(String url) {
    m__url = url;
    m__scheme = m__defaultScheme;
    m__username = String();
    m__password = String();
    m__domain = String();
    m__port = m__defaultPort;
    m__path = String("/");
    m__query = String();
    m__fragment = String();

    int q = url.Find(String("?"));
    int h = url.Find(String("#"));
    // A "?" after the "#" belongs to the fragment.
    if (q >= 0 && h >= 0 && q > h) q = -1;
    // The address part ends at the first "?" (or "#" when there is no query), else at the end: in
    // "a.com/x?y#z", q is 7, h is 9 and e is 7.
    const int e = q >= 0 ? q : h >= 0 ? h : url.Length();

    int a = 0;
    // Bounding each search by e keeps a "://", "@", ":" or "/" inside the query or fragment from
    // being taken for part of the address.
    int i = FindBefore(url, "://", 0, e);
    if (i >= 0) {
        m__scheme = url.Slice(0, i);
        a = i + 3;
    }

    int g = FindBefore(url, "@", a, e);
    if (g >= 0) {
        // The colon is searched only before the "@", so it splits the user from the password;
        // without one the whole span is the user name.
        int c = FindBefore(url, ":", a, g);
        if (c >= 0) {
            m__username = url.Slice(a, c);
            m__password = url.Slice(c + 1, g);
        } else {
            m__username = url.Slice(a, g);
        }
        a = g + 1;
    }

    int c = FindBefore(url, ":", a, e);
    int s = FindBefore(url, "/", a, e);
    if (c < 0 && s < 0) {
        m__domain = url.Slice(a, e);
    } else if (c < 0) {
        m__domain = url.Slice(a, s);
        m__path = url.Slice(s, e);
    } else if (s < 0) {
        m__domain = url.Slice(a, c);
        m__port = url.Slice(c + 1, e).ToInt();
    } else if (c < s) {
        m__domain = url.Slice(a, c);
        m__port = url.Slice(c + 1, s).ToInt();
        m__path = url.Slice(s, e);
    } else {
        // The colon is inside the path.
        m__domain = url.Slice(a, s);
        m__path = url.Slice(s, e);
    }

    // The query runs up to the "#" when there is one, else to the end of the text.
    if (q >= 0) m__query = h >= 0 ? url.Slice(q + 1, h) : url.Slice(q + 1);
    if (h >= 0) m__fragment = url.Slice(h + 1);
    return 0;
}

String c_Url::p_FullPath() {
    String full = m__path;
    // With path "/p", query "a=1" and an empty fragment, this gives "/p?a=1".
    if (m__query.Length() > 0) full = full + "?" + m__query;
    if (m__fragment.Length() > 0) full = full + "#" + m__fragment;
    return full;
}
