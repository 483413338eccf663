// Closed-loop load client for the score server's load test, standing in for wrk: each connection
// sends one request, reads the answer until the server closes (as the game's HTTP/1.0 client does),
// then opens the next. A request's time runs from the connect call to the end of the answer, so it
// holds every wait a player sees: the handshake, the accept queue, the server's work and the close.
// Every request's time is kept, so the percentiles are exact and their mean can be checked against
// the connections kept busy (mean time x rate <= connections).
//   server_load_client <port> <targets-file> <connections> <seconds> [threads]
// The targets file has one request target per line (server_load_submissions writes them); each
// connection starts at its own place in it. Ends with one line:
//   load: requests=N seconds=S rps=R p50_ms=.. p99_ms=.. max_ms=.. mean_ms=.. non2xx=N
//         connect_errors=N read_errors=N write_errors=N timeouts=N
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTimeout = std::chrono::seconds(5);

struct Counts {
    long non2xx = 0, connect_errors = 0, read_errors = 0, write_errors = 0, timeouts = 0;
    std::vector<double> times_ms;
};

struct Connection {
    int fd = -1;
    std::size_t next = 0;                 // the next request
    const std::string* request = nullptr; // the one in flight
    std::size_t written = 0;
    std::string answer;
    Clock::time_point started;
    bool connected = false;
};

class Worker {
public:
    Worker(int port, const std::vector<std::string>& requests, int connections, std::size_t first,
           Clock::time_point stop_at)
        : port_(port), requests_(requests), stop_at_(stop_at), connections_(static_cast<std::size_t>(connections)) {
        for (std::size_t i = 0; i < connections_.size(); ++i)
            connections_[i].next = (first + i * 7919) % requests_.size();
    }

    Counts Run() {
        epoll_ = epoll_create1(0);
        for (Connection& c : connections_)
            Open(c);
        std::vector<epoll_event> events(connections_.size());
        while (Clock::now() < stop_at_) {
            const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 100);
            for (int i = 0; i < n; ++i)
                Ready(*static_cast<Connection*>(events[static_cast<std::size_t>(i)].data.ptr),
                      events[static_cast<std::size_t>(i)].events);
            const Clock::time_point now = Clock::now();
            for (Connection& c : connections_)
                if (c.fd >= 0 && now - c.started > kTimeout) {
                    ++counts_.timeouts;
                    Reopen(c);
                }
        }
        for (Connection& c : connections_)
            if (c.fd >= 0) close(c.fd);
        close(epoll_);
        return std::move(counts_);
    }

private:
    void Open(Connection& c) {
        c.request = &requests_[c.next];
        c.next = (c.next + 1) % requests_.size();
        c.written = 0;
        c.answer.clear();
        c.connected = false;
        c.started = Clock::now();
        c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (c.fd < 0 ||
            (connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS)) {
            ++counts_.connect_errors;
            if (c.fd >= 0) close(c.fd);
            c.fd = -1;
            return;
        }
        epoll_event e{};
        e.events = EPOLLOUT | EPOLLIN;
        e.data.ptr = &c;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &e);
    }

    void Reopen(Connection& c) {
        if (c.fd >= 0) close(c.fd);
        c.fd = -1;
        if (Clock::now() < stop_at_) Open(c);
    }

    void Ready(Connection& c, uint32_t events) {
        if (!c.connected) {
            int error = 0;
            socklen_t length = sizeof error;
            getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error != 0) {
                ++counts_.connect_errors;
                return Reopen(c);
            }
            c.connected = true;
        }
        const std::string& request = *c.request;
        if ((events & EPOLLOUT) && c.written < request.size()) {
            const ssize_t n = send(c.fd, request.data() + c.written, request.size() - c.written, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN) {
                ++counts_.write_errors;
                return Reopen(c);
            }
            if (n > 0) c.written += static_cast<std::size_t>(n);
            if (c.written == request.size()) {
                epoll_event e{};
                e.events = EPOLLIN;
                e.data.ptr = &c;
                epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &e);
            }
        }
        if (!(events & (EPOLLIN | EPOLLHUP | EPOLLERR))) return;
        char buffer[16384];
        for (;;) {
            const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                c.answer.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EAGAIN) return;
            if (n < 0 || c.written < request.size()) {
                ++counts_.read_errors;
                return Reopen(c);
            }
            break; // the server closed: the answer is whole
        }
        counts_.times_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c.started).count());
        if (c.answer.compare(0, 13, "HTTP/1.1 200 ") != 0 && c.answer.compare(0, 13, "HTTP/1.0 200 ") != 0)
            ++counts_.non2xx;
        Reopen(c);
    }

    const int port_;
    const std::vector<std::string>& requests_; // whole, formatted once
    const Clock::time_point stop_at_;
    std::vector<Connection> connections_;
    int epoll_ = -1;
    Counts counts_;
};

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const std::size_t rank = static_cast<std::size_t>(p / 100.0 * static_cast<double>(sorted.size()));
    return sorted[std::min(rank, sorted.size() - 1)];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc > 6) {
        std::cerr << "usage: server_load_client <port> <targets-file> <connections> <seconds> [threads]\n";
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int connections = std::atoi(argv[3]);
    const int seconds = std::atoi(argv[4]);
    const int threads = argc == 6 ? std::atoi(argv[5]) : 1;
    std::vector<std::string> requests;
    std::ifstream in(argv[2]);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) requests.push_back("GET " + line + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    if (port <= 0 || port > 65535 || connections < 1 || seconds < 1 || threads < 1 || threads > connections ||
        requests.empty()) {
        std::cerr << "server_load_client: bad arguments or no targets in " << argv[2] << "\n";
        return 2;
    }
    const Clock::time_point start = Clock::now();
    const Clock::time_point stop_at = start + std::chrono::seconds(seconds);
    std::vector<Counts> results(static_cast<std::size_t>(threads));
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        const int mine = connections / threads + (t < connections % threads ? 1 : 0);
        running.emplace_back([&, t, mine] {
            Worker worker(port, requests, mine, static_cast<std::size_t>(t) * 104729, stop_at);
            results[static_cast<std::size_t>(t)] = worker.Run();
        });
    }
    for (std::thread& t : running)
        t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    Counts all;
    for (Counts& r : results) {
        all.non2xx += r.non2xx;
        all.connect_errors += r.connect_errors;
        all.read_errors += r.read_errors;
        all.write_errors += r.write_errors;
        all.timeouts += r.timeouts;
        all.times_ms.insert(all.times_ms.end(), r.times_ms.begin(), r.times_ms.end());
    }
    std::sort(all.times_ms.begin(), all.times_ms.end());
    double sum = 0;
    for (double t : all.times_ms)
        sum += t;
    const double answered = static_cast<double>(all.times_ms.size());
    std::printf("load: requests=%zu seconds=%.1f rps=%.0f p50_ms=%.3f p99_ms=%.3f max_ms=%.3f mean_ms=%.3f "
                "non2xx=%ld connect_errors=%ld read_errors=%ld write_errors=%ld timeouts=%ld\n",
                all.times_ms.size(), elapsed, answered / elapsed, Percentile(all.times_ms, 50),
                Percentile(all.times_ms, 99), all.times_ms.empty() ? 0.0 : all.times_ms.back(),
                answered > 0 ? sum / answered : 0.0, all.non2xx, all.connect_errors, all.read_errors,
                all.write_errors, all.timeouts);
    return 0;
}
