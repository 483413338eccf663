// Answers as bytes.
#include "server/http_message.h"

#include <algorithm>
#include <strings.h>

namespace scoreserver {

// The log reason defaults to the line itself when none is given.
HttpResponse HttpResponse::Text(int status, const std::string& line, std::string log_reason) {
    HttpResponse r;
    r.status = status;
    r.body = std::make_shared<const std::string>(line + "\n");
    r.log_reason = log_reason.empty() ? line : std::move(log_reason);
    return r;
}

const char* ReasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 414:
        return "URI Too Long";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Unknown";
    }
}

std::string ResponseHead(const HttpResponse& response) {
    // The headers are copied, so the response is left as it was.
    std::vector<std::pair<std::string, std::string>> headers = response.headers;
    headers.emplace_back("Connection", "close");
    // A 304 has no body and stands for the whole file the client keeps: no length of its own.
    if (response.status != 304)
        headers.emplace_back("Content-Length", std::to_string(response.body ? response.body->size() : 0));
    // An empty content_type sends no Content-Type header at all.
    if (!response.content_type.empty()) headers.emplace_back("Content-Type", response.content_type);
    // Names compare without regard to case; the stable sort keeps repeated names in the order they
    // were added.
    std::stable_sort(headers.begin(), headers.end(), [](const auto& a, const auto& b) {
        return strcasecmp(a.first.c_str(), b.first.c_str()) < 0;
    });
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : headers)
        out += name + ": " + value + "\r\n";
    // The empty line ends the head; the body, if any, follows it.
    out += "\r\n";
    return out;
}

// Header appends, so calling this twice on one response sends each header twice.
void AddPageSecurityHeaders(HttpResponse& response) {
    // The leaderboard's style sits in the page itself; scripts, frames, forms and everything else
    // are refused.
    response.Header("Content-Security-Policy",
                    "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; base-uri 'none'; "
                    "form-action 'none'; frame-ancestors 'none'");
    response.Header("X-Content-Type-Options", "nosniff");
    response.Header("Referrer-Policy", "no-referrer");
}

} // namespace scoreserver
