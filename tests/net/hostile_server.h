// A score server on 127.0.0.1 that misbehaves on purpose: its first
// connections get one hostile answer, every later one a valid online table
// (the server "recovers"). Each connection is served on its own thread, so a
// connection held open never blocks the next. Every hostile answer is bounded
// in bytes and ends when the client goes away or the server is destroyed.
// Header-only: the in-process tests and the end-to-end tests both use it.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace td_net_test {

enum class Hostility {
    kGarbage,     // bytes that are no status line, then the end
    kEndlessHead, // a status line, then header lines that never end (up to 32 MiB)
    kHugeBody,    // a valid head, then 100 MiB of body
    kResetInBody, // a valid head and part of the table, then a reset
    kSilent,      // accepts, reads the request, never answers and never closes
    kByteByByte,  // the valid table, one byte at a time
};

inline const char* HostilityName(Hostility h) {
    switch (h) {
    case Hostility::kGarbage:
        return "Garbage";
    case Hostility::kEndlessHead:
        return "EndlessHead";
    case Hostility::kHugeBody:
        return "HugeBody";
    case Hostility::kResetInBody:
        return "ResetInBody";
    case Hostility::kSilent:
        return "Silent";
    case Hostility::kByteByByte:
        return "ByteByByte";
    }
    return "?";
}

inline void PrintTo(Hostility h, std::ostream* os) {
    *os << HostilityName(h);
}

// A valid answer: "OnlineScores", then per game type two leading pieces and
// five places of name, score and two unread pieces. Place k of type t is
// named first + t + k and scores base * t + k.
inline std::string OnlineTable(const std::string& first, int base) {
    std::string text = "OnlineScores";
    for (int t = 1; t <= 3; ++t) {
        text += t == 1 ? "{lead" : "{lead{lead";
        for (int k = 0; k < 5; ++k)
            text += "{" + first + std::to_string(t) + std::to_string(k) + "{" + std::to_string(base * t + k) +
                    "{x{x";
    }
    return text;
}

class HostileServer {
public:
    // The first `hostile` connections get the hostile answer; the rest the table
    // OnlineTable(name, base).
    HostileServer(Hostility how, int hostile, std::string name = "Good", int base = 1000)
        : how_(how), hostile_(hostile), table_(OnlineTable(name, base)) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        bind(listen_, reinterpret_cast<sockaddr*>(&a), len);
        listen(listen_, 16);
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~HostileServer() {
        stop_ = true;
        acceptor_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::thread& t : connections_)
            t.join();
        close(listen_);
    }
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& table() const { return table_; }
    // Requests read so far (complete heads).
    int requests() const { return requests_; }
    // Valid tables sent in full.
    int answered() const { return answered_; }
    // Hostile answers that have ended (the bytes ran out, the client left or was reset).
    int hostileDone() const { return hostileDone_; }

    // Waits up to timeoutMs for a count to reach n.
    static bool WaitFor(const std::atomic<int>& count, int n, int timeoutMs) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (count < n) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    bool WaitForRequests(int n, int timeoutMs = 15000) { return WaitFor(requests_, n, timeoutMs); }
    bool WaitForAnswered(int n, int timeoutMs = 15000) { return WaitFor(answered_, n, timeoutMs); }
    bool WaitForHostileDone(int n, int timeoutMs = 15000) { return WaitFor(hostileDone_, n, timeoutMs); }

private:
    bool Readable(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, ms) > 0;
    }

    void Accept() {
        int index = 0;
        while (!stop_) {
            if (!Readable(listen_, 50)) continue;
            int c = accept(listen_, nullptr, nullptr);
            if (c < 0) continue;
            int one = 1;
            setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            const bool hostile = index++ < hostile_;
            std::lock_guard<std::mutex> lock(mutex_);
            connections_.emplace_back([this, c, hostile] { Serve(c, hostile); });
        }
    }

    // The request head, up to its blank line.
    bool ReadRequest(int c) {
        std::string r;
        char buf[4096];
        while (!stop_ && r.find("\r\n\r\n") == std::string::npos && r.size() < 65536) {
            if (!Readable(c, 50)) continue;
            ssize_t n = recv(c, buf, sizeof(buf), 0);
            if (n <= 0) return false;
            r.append(buf, static_cast<size_t>(n));
        }
        if (r.find("\r\n\r\n") == std::string::npos) return false;
        ++requests_;
        return true;
    }

    // False once the client has gone or the server is ending.
    bool Send(int c, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            if (stop_) return false;
            pollfd p{c, POLLOUT, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            ssize_t n = send(c, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    void Serve(int c, bool hostile) {
        if (!ReadRequest(c)) {
            close(c);
            return;
        }
        if (!hostile) {
            if (Send(c, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + table_)) ++answered_;
            close(c);
            return;
        }
        Hostile(c);
        ++hostileDone_;
    }

    void Hostile(int c) {
        const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
        switch (how_) {
        case Hostility::kGarbage:
            Send(c, std::string("\x16\x03\x01") + '\0' + "\xff garbage, no status line\r\n\r\n" + table_);
            break;
        case Hostility::kEndlessHead: {
            const std::string lines = [] {
                std::string s;
                for (int i = 0; i < 512; ++i)
                    s += "X-Filler: " + std::string(54, 'y') + "\r\n";
                return s;
            }();
            bool ok = Send(c, "HTTP/1.0 200 OK\r\n");
            for (size_t sent = 0; ok && sent < (32u << 20); sent += lines.size())
                ok = Send(c, lines);
            break;
        }
        case Hostility::kHugeBody: {
            const std::string chunk(1 << 16, 'z');
            bool ok = Send(c, head + table_);
            for (size_t sent = 0; ok && sent < (100u << 20); sent += chunk.size())
                ok = Send(c, chunk);
            break;
        }
        case Hostility::kResetInBody: {
            Send(c, head + table_.substr(0, table_.size() / 2));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            linger l{1, 0};
            setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
            break;
        }
        case Hostility::kSilent: {
            // Until the client gives up (reads as the end) or the server ends.
            char buf[256];
            while (!stop_) {
                if (!Readable(c, 50)) continue;
                if (recv(c, buf, sizeof(buf), 0) <= 0) break;
            }
            break;
        }
        case Hostility::kByteByByte: {
            const std::string all = head + table_;
            bool ok = true;
            for (size_t i = 0; ok && i < all.size(); ++i) {
                ok = Send(c, all.substr(i, 1));
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
            break;
        }
        }
        close(c);
    }

    Hostility how_;
    int hostile_;
    std::string table_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> answered_{0};
    std::atomic<int> hostileDone_{0};
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

} // namespace td_net_test
