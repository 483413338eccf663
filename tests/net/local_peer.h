// Test peers on this machine only: a scripted TCP server on 127.0.0.1 with a
// port the system picks, a port that refuses connections, and a pump loop
// with a bound. Header-only so that the end-to-end tests can use it too.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace td_net_test {

// How a peer answers each connection.
struct PeerScript {
    // Read the request head (and a body as long as its Content-Length) before answering.
    bool readRequest = true;
    // Written one piece at a time, with a pause between pieces.
    std::vector<std::string> reply;
    int pauseMs = 20;
    // After the reply: close (the client reads the end), reset (the client
    // reads an error), or hold the connection open until the peer ends.
    enum End { kClose, kReset, kHold } end = kClose;
};

inline int BoundLoopbackSocket(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

// A port that is bound but not listening: connecting to it is refused.
class RefusingPort {
public:
    RefusingPort() { fd_ = BoundLoopbackSocket(&port_); }
    ~RefusingPort() { close(fd_); }
    int port() const { return port_; }

private:
    int fd_;
    int port_;
};

class LocalPeer {
public:
    explicit LocalPeer(PeerScript script) : script_(std::move(script)) {
        listen_ = BoundLoopbackSocket(&port_);
        listen(listen_, 8);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalPeer() {
        stop_ = true;
        thread_.join();
        close(listen_);
    }
    LocalPeer(const LocalPeer&) = delete;
    LocalPeer& operator=(const LocalPeer&) = delete;

    int port() const { return port_; }
    int accepted() const { return accepted_; }

    // The bytes of the next request read, waiting up to timeoutMs ("" if none came).
    std::string Request(int timeoutMs = 10000) {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !requests_.empty(); });
        if (requests_.empty()) return std::string();
        std::string r = requests_.front();
        requests_.erase(requests_.begin());
        return r;
    }

private:
    // Waits for fd to become readable, giving up when the peer is asked to end.
    bool WaitReadable(int fd) {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) return true;
        }
        return false;
    }

    void Serve() {
        while (WaitReadable(listen_)) {
            int c = accept(listen_, nullptr, nullptr);
            if (c < 0) continue;
            ++accepted_;
            int one = 1;
            setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            Answer(c);
        }
    }

    void Answer(int c) {
        if (script_.readRequest) {
            std::string r = ReadRequest(c);
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(r);
            cv_.notify_all();
        }
        for (size_t i = 0; i < script_.reply.size(); ++i) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(script_.pauseMs));
            const std::string& piece = script_.reply[i];
            if (send(c, piece.data(), piece.size(), MSG_NOSIGNAL) < 0) break;
        }
        if (script_.end == PeerScript::kReset) {
            linger l{1, 0};
            setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
        } else if (script_.end == PeerScript::kHold) {
            while (!stop_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        close(c);
    }

    // The head up to its blank line, then as many body bytes as it announces
    // (at most 64 KiB in all; a client that stops sending ends it).
    std::string ReadRequest(int c) {
        std::string r;
        size_t want = std::string::npos;
        char buf[4096];
        while (r.size() < 65536 && (want == std::string::npos || r.size() < want)) {
            if (!WaitReadable(c)) break;
            ssize_t n = recv(c, buf, sizeof(buf), 0);
            if (n <= 0) break;
            r.append(buf, static_cast<size_t>(n));
            size_t end = r.find("\r\n\r\n");
            if (want == std::string::npos && end != std::string::npos) {
                size_t body = 0;
                size_t cl = r.find("Content-Length: ");
                if (cl != std::string::npos && cl < end) body = std::stoul(r.substr(cl + 16));
                want = end + 4 + body;
            }
        }
        return r;
    }

    PeerScript script_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// Runs the pump (about once a millisecond) until done() or timeoutMs; true if done.
inline bool PumpUntil(const std::function<void()>& pump, const std::function<bool()>& done,
                      int timeoutMs = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace td_net_test
