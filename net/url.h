// URL texts split into scheme, user, host, port, path, query and fragment.
#pragma once

#include "runtime/runtime.h"

class c_Url : public Object {
public:
    String m__defaultScheme;
    int m__defaultPort = 0;
    String m__url;
    String m__scheme;
    String m__username;
    String m__password;
    String m__domain;
    int m__port = 0;
    String m__path;     // from the address part's first "/", or "/"
    String m__query;    // after "?", without it
    String m__fragment; // after "#", without it

    c_Url* m_new(String url, String defaultScheme, int defaultPort);
    int p_Set2(String url);
    // path, then "?" query and "#" fragment when they are not empty.
    String p_FullPath();
    String p_Domain() { return m__domain; }
    int p_Port() { return m__port; }
};
