/*
 * Relays TCP connections from a loopback listening port to a target loopback port, so a test can
 * cut every connection and later bring the relay back. Listen binds and starts an acceptor thread
 * running Serve, which connects each client to the target and hands the pair to a Pump thread. Cut
 * stops the acceptor, then shuts down, joins and closes everything Serve recorded under mutex_.
 * Resume only listens again after a Cut. PortOf and WithPort read and rewrite the port in a
 * connection URL.
 */
#include "tests/server/pg_forwarder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace td_test {
namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Copies bytes both ways until either side closes.
void Pump(int a, int b) {
    // An infinite timeout: the loop ends only when a side closes or errors, or when Cut shuts both
    // sockets down.
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buffer[16384];
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = recv(fds[i].fd, buffer, sizeof buffer, 0);
            if (n <= 0) goto done;
            // send may write only part of the buffer, so it repeats; MSG_NOSIGNAL keeps a closed
            // peer from raising SIGPIPE in the test process.
            for (ssize_t sent = 0; sent < n;) {
                const ssize_t k = send(fds[1 - i].fd, buffer + sent, n - sent, MSG_NOSIGNAL);
                if (k <= 0) goto done;
                sent += k;
            }
        }
    }
done:
    // Ends the other direction too; the descriptors are closed by Cut, not here.
    shutdown(a, SHUT_RDWR);
    shutdown(b, SHUT_RDWR);
}

// The host-and-port part of a URL: [begin, end).
std::pair<size_t, size_t> HostPort(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?", start);
    if (end == std::string::npos) end = url.size();
    const size_t at = url.find('@', start);
    if (at != std::string::npos && at < end) start = at + 1;
    return {start, end};
}

} // namespace

PgForwarder::PgForwarder(int target_port) : target_port_(target_port) {
    Listen();
}

PgForwarder::~PgForwarder() {
    Cut();
}

void PgForwarder::Listen() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // On Resume port_ already holds the first bound port, so the relay returns on the same port
    // and URLs built from it keep working.
    sockaddr_in address = Loopback(port_);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0) {
        close(listener);
        throw std::runtime_error("forwarder: cannot listen on port " + std::to_string(port_));
    }
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    listener_ = listener;
    // The listener is passed by value because Cut resets listener_ while Serve may still be
    // running.
    acceptor_ = std::thread([this, listener] { Serve(listener); });
}

void PgForwarder::Serve(int listener) {
    for (;;) {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0) {
            if (errno == EINTR) continue;
            // Cut's shutdown of the listener makes accept fail here, which ends this thread.
            return; // the listener was shut down
        }
        const int server = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in target = Loopback(target_port_);
        if (connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
            close(server);
            close(client);
            continue;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        open_sockets_.push_back(client);
        open_sockets_.push_back(server);
        threads_.emplace_back(Pump, client, server);
    }
}

void PgForwarder::Cut() {
    // A negative listener_ means already cut, so a Cut followed by the destructor only clears
    // connections.
    if (listener_ >= 0) {
        shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        close(listener_);
        listener_ = -1;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Shutdown wakes each Pump's poll, so the joins below return.
    for (int fd : open_sockets_)
        shutdown(fd, SHUT_RDWR);
    for (std::thread& t : threads_)
        t.join();
    for (int fd : open_sockets_)
        close(fd);
    open_sockets_.clear();
    threads_.clear();
}

void PgForwarder::Resume() {
    if (listener_ < 0) Listen();
}

int PortOf(const std::string& url) {
    const auto span = HostPort(url);
    const size_t colon = url.rfind(':', span.second);
    // No colon inside the host part means no port, so the PostgreSQL default applies: "h" gives
    // 5432, "h:5433" gives 5433.
    if (colon == std::string::npos || colon < span.first) return 5432;
    return std::stoi(url.substr(colon + 1, span.second - colon - 1));
}

std::string WithPort(const std::string& url, int port) {
    const auto span = HostPort(url);
    const size_t colon = url.rfind(':', span.second);
    const size_t host_end = colon == std::string::npos || colon < span.first ? span.second : colon;
    return url.substr(0, host_end) + ":" + std::to_string(port) + url.substr(span.second);
}

} // namespace td_test
