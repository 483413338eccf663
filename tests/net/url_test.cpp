// The URL parser: scheme, user part, host, port, path, query and fragment.
#include <gtest/gtest.h>

#include "net/url.h"

namespace {

struct UrlCase {
    const char* text;
    const char* scheme;
    const char* username;
    const char* password;
    const char* domain;
    int port;
    const char* path;
    const char* query;
    const char* fragment;
    const char* fullPath;
};

std::string Utf8(const String& s) {
    return s.ToUtf8();
}

TEST(Url, ParsesEveryPart) {
    const UrlCase cases[] = {
        {"web://host/Scores.php?Game=0520&Score=x#f", "web", "", "", "host", 80, "/Scores.php",
         "Game=0520&Score=x", "f", "/Scores.php?Game=0520&Score=x#f"},
        {"host:8080", "http", "", "", "host", 8080, "/", "", "", "/"},
        {"host/a:b", "http", "", "", "host", 80, "/a:b", "", "", "/a:b"},
        {"host", "http", "", "", "host", 80, "/", "", "", "/"},
        {"http://127.0.0.1:8520/Scores.php?Game=0520", "http", "", "", "127.0.0.1", 8520, "/Scores.php",
         "Game=0520", "", "/Scores.php?Game=0520"},
        {"http://user:secret@host:81/p", "http", "user", "secret", "host", 81, "/p", "", "", "/p"},
        {"ftp://anon@host", "ftp", "anon", "", "host", 80, "/", "", "", "/"},
        {"http://host/p?mail=a@b", "http", "", "", "host", 80, "/p", "mail=a@b", "", "/p?mail=a@b"},
        {"http://host/p#frag?notquery", "http", "", "", "host", 80, "/p", "", "frag?notquery",
         "/p#frag?notquery"},
        {"http://host?q", "http", "", "", "host", 80, "/", "q", "", "/?q"},
        {"http://host:x/", "http", "", "", "host", 0, "/", "", "", "/"},
        // The scheme is whatever stands before the first "://" of the address part.
        {"host/a://b", "host/a", "", "", "b", 80, "/", "", "", "/"},
        {"http://host//Scores.php", "http", "", "", "host", 80, "//Scores.php", "", "", "//Scores.php"},
        {"", "http", "", "", "", 80, "/", "", "", "/"},
    };
    for (const UrlCase& c : cases) {
        c_Url* u = (new c_Url)->m_new(c.text, "http", 80);
        EXPECT_EQ(Utf8(u->m__url), c.text);
        EXPECT_EQ(Utf8(u->m__scheme), c.scheme) << c.text;
        EXPECT_EQ(Utf8(u->m__username), c.username) << c.text;
        EXPECT_EQ(Utf8(u->m__password), c.password) << c.text;
        EXPECT_EQ(Utf8(u->p_Domain()), c.domain) << c.text;
        EXPECT_EQ(u->p_Port(), c.port) << c.text;
        EXPECT_EQ(Utf8(u->m__path), c.path) << c.text;
        EXPECT_EQ(Utf8(u->m__query), c.query) << c.text;
        EXPECT_EQ(Utf8(u->m__fragment), c.fragment) << c.text;
        EXPECT_EQ(Utf8(u->p_FullPath()), c.fullPath) << c.text;
    }
}

TEST(Url, ParsingAgainForgetsThePreviousParts) {
    c_Url* u = (new c_Url)->m_new("https://u:p@old:99/x?y#z", "web", 7);
    u->p_Set2("new");
    EXPECT_EQ(Utf8(u->m__scheme), "web");
    EXPECT_EQ(Utf8(u->m__username), "");
    EXPECT_EQ(Utf8(u->m__password), "");
    EXPECT_EQ(Utf8(u->p_Domain()), "new");
    EXPECT_EQ(u->p_Port(), 7);
    EXPECT_EQ(Utf8(u->p_FullPath()), "/");
}

} // namespace
