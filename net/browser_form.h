// The browser form of a request target. A browser changes a raw target on its way out (a "#" starts
// a fragment, spaces and quotes get percent-encoded, a leading "//" names another host), so a web
// client sends the target the desktop client would write as the query of a path of its own, every
// byte percent-encoded except the unreserved ones:
//   //Scores.php?Game=0520&Score=a*!U!*b   ->
//   /submit?%2F%2FScores.php%3FGame%3D0520%26Score%3Da%2A%21U%21%2Ab
// The score server decodes it strictly and reads the result exactly as it reads the raw target.
// Plain constants and standard types only, so the score server builds from this same header.
#pragma once

#include <string>
#include <string_view>

// The path the browser form is sent to; the encoded target follows "?".
constexpr char kBrowserFormPath[] = "/submit";

// The bytes a browser leaves as they are in a query and that are sent unencoded: A-Z a-z 0-9 - . _ ~
constexpr bool IsBrowserFormPlain(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// "/submit?" followed by every byte of rawTarget, percent-encoded (upper-case hex) unless plain.
// rawTarget holds the bytes the desktop client puts on its request line (for a c_Url: "/" followed
// by its full path, one byte per code unit as the request head is written).
std::string BrowserFormTarget(std::string_view rawTarget);
