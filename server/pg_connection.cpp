// Connections, results and messages of the PostgreSQL store.
#include "server/pg_connection.h"

#include <cctype>
#include <utility>
#include <vector>

#include "server/store.h"

namespace scoreserver {
namespace {

// Where the passwords sit in a URL: the user part's password and every password= setting.
std::vector<std::pair<size_t, size_t>> PasswordSpans(const std::string& url) {
    std::vector<std::pair<size_t, size_t>> spans;
    const size_t scheme = url.find("://");
    if (scheme != std::string::npos) {
        // libpq's user part ends at the first '@' before the host's '/'.
        const size_t start = scheme + 3;
        const size_t slash = url.find_first_of("/?", start);
        const size_t at = url.find('@', start);
        if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
            const size_t colon = url.find(':', start);
            if (colon != std::string::npos && colon < at) spans.emplace_back(colon + 1, at);
        }
    }
    for (size_t p = url.find('?'); p != std::string::npos; p = url.find('&', p + 1)) {
        if (url.compare(p + 1, 9, "password=") != 0) continue;
        const size_t value = p + 10;
        const size_t end = url.find('&', value);
        spans.emplace_back(value, end == std::string::npos ? url.size() : end);
    }
    return spans;
}

std::string PercentDecoded(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool escape = text[i] == '%' && i + 2 < text.size() &&
                            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                            std::isxdigit(static_cast<unsigned char>(text[i + 2]));
        if (escape) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// libpq's messages end in a newline and may quote a piece of the URL, password included.
std::string CleanMessage(const char* message, const std::string& url) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    for (const auto& span : PasswordSpans(url)) {
        const std::string raw = url.substr(span.first, span.second - span.first);
        for (const std::string& secret : {raw, PercentDecoded(raw)}) {
            if (secret.empty()) continue;
            for (size_t p = text.find(secret); p != std::string::npos; p = text.find(secret, p + 3))
                text.replace(p, secret.size(), "***");
        }
    }
    return text;
}

} // namespace

PGconn* ConnectPostgres(const std::string& url) {
    // Settings before the URL are defaults the URL may override. The keepalive and send limits
    // make a database that went away silently show up as a lost connection within seconds,
    // instead of a request thread waiting for hours.
    const char* keywords[] = {
        "connect_timeout",  "application_name", "keepalives_idle", "keepalives_interval",
        "keepalives_count", "tcp_user_timeout", "dbname",          nullptr};
    const char* values[] = {"5", "tumbledrift-scores", "10", "5", "3", "15000", url.c_str(), nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (!conn) throw StoreError("PostgreSQL: out of memory opening a connection");
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string message = PostgresMessage(conn, url);
        PQfinish(conn);
        throw StoreError("PostgreSQL: cannot connect to " + RedactedPostgresUrl(url) + ": " + message);
    }
    return conn;
}

std::string PostgresMessage(PGconn* conn, const std::string& url) {
    return CleanMessage(PQerrorMessage(conn), url);
}

std::string RedactedPostgresUrl(const std::string& url) {
    std::string text = url;
    const auto spans = PasswordSpans(url);
    for (auto span = spans.rbegin(); span != spans.rend(); ++span)
        text.replace(span->first, span->second - span->first, "***");
    return text;
}

} // namespace scoreserver
