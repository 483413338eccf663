// An HTTP request as the server's routes see it, and the answer they give. Every answer closes its
// connection ("Connection: close"): the game's client reads until the server closes, and a
// connection never carries a second request.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scoreserver {

struct HttpRequest {
    std::string method;
    // The request target exactly as it arrived: the score exchange's text is not percent-encoding
    // and must be read from the raw bytes.
    std::string target;
    std::string client; // the client's address, for the rate limit
    // The header values the game's files are answered by ("" when absent; repeated lines joined
    // with ", ").
    std::string accept_encoding;
    std::string if_none_match;

    bool IsHead() const { return method == "HEAD"; }
    // The target up to its "?".
    std::string_view Path() const { return std::string_view(target).substr(0, target.find('?')); }
    // The target after its first "?", or empty.
    std::string_view Query() const {
        std::size_t q = target.find('?');
        return q == std::string::npos ? std::string_view() : std::string_view(target).substr(q + 1);
    }
};

struct HttpResponse {
    int status = 200;
    std::string content_type = "text/plain; charset=utf-8";
    // Shared, so a kept answer (the online table, the page) goes out without a copy.
    std::shared_ptr<const std::string> body;
    // Headers besides Connection, Content-Length and Content-Type.
    std::vector<std::pair<std::string, std::string>> headers;
    // Why, for the log line (never the submission's text).
    std::string log_reason;

    // A plain-text answer whose body is one line: `line` and a newline.
    static HttpResponse Text(int status, const std::string& line, std::string log_reason = {});
    HttpResponse& Header(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};

// "OK", "Bad Request", ...; "Unknown" for a status this server never sends.
const char* ReasonPhrase(int status);

// The status line and the headers, names in alphabetical order, ending with the empty line. A HEAD
// answer has the same head as the GET answer and no body.
std::string ResponseHead(const HttpResponse& response);

// The security headers every page carries: no inline script, no guessing at content types, no
// full address of this server sent on to other sites.
void AddPageSecurityHeaders(HttpResponse& response);

} // namespace scoreserver
