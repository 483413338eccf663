// Holds a number of hostile connections open against a score server on loopback, for the benchmark
// of what they cost the server (bench/server/hostile_load.sh): half send a request head one byte a
// second and never finish it, half send nothing at all. Each comes from 127.0.0.2 and up, 25 to an
// address, and connects again as soon as the server closes it, so the count stays up. Prints one
// line a second: how many are open, how many the server closed, and the statuses it answered with.
//   server_hostile_clients PORT COUNT SECONDS
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Hostile {
    int fd = -1;
    int host = 0;
    bool slow = false;
    std::string answer;
    Clock::time_point next_drip;
};

int Connect(int host, int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7f000000u | static_cast<uint32_t>(host));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: server_hostile_clients PORT COUNT SECONDS\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    const int seconds = std::atoi(argv[3]);
    rlimit r{};
    getrlimit(RLIMIT_NOFILE, &r);
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);

    std::vector<Hostile> clients(static_cast<std::size_t>(count));
    std::map<std::string, long> statuses;
    long closed_by_server = 0, connect_failures = 0;
    const Clock::time_point start = Clock::now(), end = start + std::chrono::seconds(seconds);
    Clock::time_point next_report = start + std::chrono::seconds(1);
    std::vector<pollfd> fds;
    while (Clock::now() < end) {
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Hostile& c = clients[i];
            if (c.fd >= 0) continue;
            c.host = 2 + static_cast<int>(i / 25);
            c.slow = i % 2 == 0;
            c.fd = Connect(c.host, port);
            if (c.fd < 0) {
                connect_failures++;
                continue;
            }
            c.answer.clear();
            if (c.slow) {
                const char head[] = "GET /scores.json HTTP/1.1\r\nHost: x\r\n";
                send(c.fd, head, sizeof head - 1, MSG_NOSIGNAL);
                c.next_drip = now + std::chrono::seconds(1);
            }
        }
        fds.clear();
        for (Hostile& c : clients)
            if (c.fd >= 0) fds.push_back({c.fd, POLLIN, 0});
        poll(fds.data(), fds.size(), 100);
        for (Hostile& c : clients) {
            if (c.fd < 0) continue;
            if (c.slow && Clock::now() >= c.next_drip) {
                send(c.fd, "X", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                c.next_drip += std::chrono::seconds(1);
            }
            char buffer[2048];
            ssize_t n;
            while ((n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
                c.answer.append(buffer, static_cast<std::size_t>(n));
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                statuses[c.answer.substr(0, c.answer.find("\r\n"))]++;
                closed_by_server++;
                close(c.fd);
                c.fd = -1;
            }
        }
        if (Clock::now() >= next_report) {
            next_report += std::chrono::seconds(1);
            long open = 0;
            for (const Hostile& c : clients)
                open += c.fd >= 0;
            std::printf("open=%ld closed_by_server=%ld connect_failures=%ld", open, closed_by_server,
                        connect_failures);
            for (const auto& [status, n] : statuses)
                std::printf(" [%s]=%ld", status.empty() ? "no answer" : status.c_str(), n);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
