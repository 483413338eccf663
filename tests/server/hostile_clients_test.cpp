// Hostile clients against the real server on loopback: hundreds of slow, idle or oversized request
// heads from many client addresses (127.0.0.2 and up, so the per-address cap hides nothing), while a
// normal client from 127.0.0.1 asks for the scores. Every hostile connection must end with the
// server's refusal (a status and a one-line reason), the normal client must get its 200 every time,
// and the server's resident memory must stay bounded. The deadlines are shortened so the refusals
// come quickly; the tests wait on the server's answers, never on the clock.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

#include "tests/server/server_process.h"
#include "tests/server/store_fixture.h"

namespace {

using server_test::ServerProcess;
using server_test::TempFolder;

// A connection from 127.0.0.<host> to the server, non-blocking once connected; -1 when refused.
int ConnectFrom(int host, int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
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

std::string StatusLine(const std::string& answer) {
    return answer.substr(0, answer.find("\r\n"));
}

std::string Body(const std::string& answer) {
    std::size_t at = answer.find("\r\n\r\n");
    return at == std::string::npos ? "" : answer.substr(at + 4);
}

// One hostile client: what it sends at first, what it keeps sending, and what it got.
struct Hostile {
    int fd = -1;
    std::string to_send; // sent as fast as the server takes it
    std::string drip;    // then one byte of this per round, as long as the server keeps reading
    std::size_t dripped = 0;
    std::string answer;
    bool closed = false;
};

// Sends and reads on every hostile connection until the server has closed each of them (or a bound
// of 60 s, which only a broken server reaches); `sample` runs once per round.
void Pump(std::vector<Hostile>& clients, const std::function<void()>& sample) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<pollfd> fds;
    while (std::chrono::steady_clock::now() < give_up) {
        fds.clear();
        for (Hostile& c : clients) {
            if (c.closed) continue;
            short events = POLLIN;
            if (!c.to_send.empty()) events |= POLLOUT;
            fds.push_back({c.fd, events, 0});
        }
        if (fds.empty()) return;
        sample();
        // The poll's time-out paces the drip: a byte per round keeps a slow head alive under a
        // per-read time-out, which must not be what bounds it.
        poll(fds.data(), fds.size(), 20);
        for (Hostile& c : clients) {
            if (c.closed) continue;
            if (!c.to_send.empty()) {
                ssize_t n = send(c.fd, c.to_send.data(), c.to_send.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) c.to_send.erase(0, static_cast<std::size_t>(n));
            } else if (c.dripped < c.drip.size()) {
                if (send(c.fd, c.drip.data() + c.dripped, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) c.dripped++;
            }
            char buffer[4096];
            for (;;) {
                ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0) {
                    c.answer.append(buffer, static_cast<std::size_t>(n));
                    continue;
                }
                if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                    c.closed = true;
                    close(c.fd);
                }
                break;
            }
        }
    }
}

// Asks for the JSON from 127.0.0.1, one request after the other, until told to stop; keeps every
// status line.
class NormalClient {
public:
    explicit NormalClient(int port) : port_(port) {
        thread_ = std::thread([this] {
            while (!stop_) {
                std::string status = StatusLine(Get());
                std::lock_guard<std::mutex> lock(mutex_);
                statuses_.push_back(status);
                done_++;
            }
        });
    }
    ~NormalClient() { Stop(); }
    int Done() const { return done_; }
    // Waits until it has had `count` answers.
    void WaitFor(int count) {
        while (done_ < count && !stop_)
            std::this_thread::yield();
    }
    std::vector<std::string> Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return statuses_;
    }

private:
    std::string Get() {
        int fd = ConnectFrom(1, port_);
        if (fd < 0) return "connect failed";
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        timeval timeout{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        const std::string request = "GET /scores.json HTTP/1.0\r\n\r\n";
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        std::string answer;
        char buffer[4096];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
        close(fd);
        return answer.empty() ? "no answer" : answer;
    }

    int port_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> done_{0};
    std::mutex mutex_;
    std::vector<std::string> statuses_;
};

struct Attack {
    const char* name;
    int connections;
    std::string to_send;
    std::string drip;
    const char* status;      // the refusal's status line
    const char* reason_from; // the start of its one-line body
    // The deadlines, in seconds: short for the one the attack is about, long for the other, so a
    // slow machine cannot make one stand in for the other.
    const char* head_timeout = "60";
    const char* idle_timeout = "60";
};

void PrintTo(const Attack& a, std::ostream* os) {
    *os << a.name;
}

std::string ManyLines(int count, std::size_t each) {
    std::string out = "GET /scores.json HTTP/1.1\r\n";
    for (int i = 0; i < count; ++i)
        out += "X-" + std::to_string(i) + ": " + std::string(each, 'v') + "\r\n";
    return out + "\r\n";
}

const Attack kAttacks[] = {
    {"SlowHeads", 300, "GET /scores.json HTTP/1.1\r\nHost: x\r\n", "", "HTTP/1.1 408 Request Timeout",
     "request head not complete within 1 s", "1"},
    {"DrippingHeads", 60, "GET /scores.json HTTP/1.1\r\n", std::string(4000, 'a'), "HTTP/1.1 408 Request Timeout",
     "request head not complete within 1 s", "1"},
    {"IdleConnections", 300, "", "", "HTTP/1.1 408 Request Timeout", "no request within 1 s", "60", "1"},
    {"HugeHeads", 20, ManyLines(200, 8192), "", "HTTP/1.1 431 Request Header Fields Too Large",
     "request head too large"},
    {"ManyHeaderLines", 60, ManyLines(100, 4), "", "HTTP/1.1 431 Request Header Fields Too Large",
     "too many header lines"},
    {"HugeRequestLine", 20, "GET /" + std::string(1 << 20, 'a') + " HTTP/1.0\r\n\r\n", "",
     "HTTP/1.1 414 URI Too Long", "request line too long"},
    {"NulBytes", 60, std::string("GET /scores.json HTTP/1.0\r\nX: a\0b\r\n\r\n", 37), "",
     "HTTP/1.1 400 Bad Request", "NUL byte in the request head"},
};

class HostileClients : public ::testing::TestWithParam<Attack> {
protected:
    void SetUp() override {
        server_ = std::make_unique<ServerProcess>(std::vector<std::string>{
            "--listen", "127.0.0.1:0", "--metrics-listen", "none", "--db", folder_.Path() + "/s.sqlite",
            "--rate-limit", "0", "--log-level", "info", "--head-timeout", GetParam().head_timeout,
            "--idle-timeout", GetParam().idle_timeout});
        port_ = server_->Port();
        ASSERT_GT(port_, 0) << server_->Err();
    }

    TempFolder folder_;
    std::unique_ptr<ServerProcess> server_;
    int port_ = -1;
};

TEST_P(HostileClients, AreRefusedWithAReasonWhileANormalClientIsServed) {
    const Attack& attack = GetParam();
    NormalClient warm_up(port_);
    warm_up.WaitFor(20);
    warm_up.Stop();
    const long idle_rss = server_->RssKiB();
    ASSERT_GT(idle_rss, 0);

    std::vector<Hostile> clients(static_cast<std::size_t>(attack.connections));
    for (std::size_t i = 0; i < clients.size(); ++i) {
        // Twenty connections an address, from 127.0.0.2 on: under the per-address cap.
        clients[i].fd = ConnectFrom(2 + static_cast<int>(i / 20), port_);
        ASSERT_GE(clients[i].fd, 0) << "connection " << i;
        clients[i].to_send = attack.to_send;
        clients[i].drip = attack.drip;
    }
    NormalClient normal(port_);
    long peak_rss = idle_rss;
    Pump(clients, [&] {
            peak_rss = std::max(peak_rss, server_->RssKiB());
    });
    // Some were answered while the slow ones were open; a few more after the quick refusals.
    normal.WaitFor(normal.Done() + 5);
    std::vector<std::string> statuses = normal.Stop();

    for (std::size_t i = 0; i < clients.size(); ++i) {
        ASSERT_TRUE(clients[i].closed) << "connection " << i << " still open";
        EXPECT_EQ(StatusLine(clients[i].answer), attack.status) << "connection " << i;
        std::string body = Body(clients[i].answer);
        EXPECT_EQ(body.rfind(attack.reason_from, 0), 0u) << "connection " << i << ": " << body;
        EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 1) << body;
    }
    for (const std::string& s : statuses)
        ASSERT_EQ(s, "HTTP/1.1 200 OK");
    EXPECT_LT(peak_rss - idle_rss, 32 * 1024) << "resident memory grew from " << idle_rss << " KiB";
}

INSTANTIATE_TEST_SUITE_P(Attacks, HostileClients, ::testing::ValuesIn(kAttacks),
                         [](const ::testing::TestParamInfo<Attack>& info) { return info.param.name; });

// A GET from 127.0.0.<host>, read until the server closes.
std::string GetFrom(int host, int port, const std::string& target) {
    int fd = ConnectFrom(host, port);
    if (fd < 0) return "connect failed";
    std::vector<Hostile> one(1);
    one[0].fd = fd;
    one[0].to_send = "GET " + target + " HTTP/1.0\r\n\r\n";
    Pump(one, [] {});
    return one[0].answer;
}

// The figure of a metric series in the metrics text ("name{labels}"), or -1.
double Metric(int metrics_port, const std::string& series) {
    std::string text = Body(GetFrom(1, metrics_port, "/metrics"));
    std::size_t at = text.find("\n" + series + " ");
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + series.size() + 2);
}

// Waits until the server says it holds `count` public connections.
bool WaitForOpen(ServerProcess& server, int metrics_port, double count) {
    for (int i = 0; i < 2000; ++i) {
        if (Metric(metrics_port, "tumbledrift_connections_open{address=\"public\"}") == count) return true;
    }
    return false;
}

TEST(ConnectionCaps, RefuseWithAReasonAndLetEveryoneBackAfter) {
    TempFolder folder;
    ServerProcess server({"--listen", "127.0.0.1:0", "--metrics-listen", "127.0.0.1:0", "--db",
                          folder.Path() + "/s.sqlite", "--rate-limit", "0", "--log-level", "info",
                          "--max-connections", "40", "--max-per-address", "4", "--idle-timeout", "120",
                          "--head-timeout", "120"});
    int port = server.Port();
    ASSERT_GT(port, 0) << server.Err();
    ASSERT_TRUE(server.WaitFor("metrics and health on ")) << server.Err();
    const std::string said = server.Err();
    int metrics = std::atoi(said.c_str() + said.find(':', said.find("metrics and health on ")) + 1);
    ASSERT_GT(metrics, 0) << server.Err();

    std::vector<int> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(ConnectFrom(2, port));
    ASSERT_TRUE(WaitForOpen(server, metrics, 4));
    std::string fifth = GetFrom(2, port, "/scores.json");
    EXPECT_EQ(StatusLine(fifth), "HTTP/1.1 429 Too Many Requests");
    EXPECT_NE(fifth.find("\r\nRetry-After: 1\r\n"), std::string::npos) << fifth;
    EXPECT_EQ(Body(fifth), "too many open connections from your address\n");
    EXPECT_EQ(StatusLine(GetFrom(1, port, "/scores.json")), "HTTP/1.1 200 OK") << "another address is let in";
    ASSERT_TRUE(WaitForOpen(server, metrics, 4));

    for (int host = 3; held.size() < 40; ++host)
        for (int i = 0; i < 4 && held.size() < 40; ++i)
            held.push_back(ConnectFrom(host, port));
    ASSERT_TRUE(WaitForOpen(server, metrics, 40));
    std::string over = GetFrom(50, port, "/scores.json");
    EXPECT_EQ(StatusLine(over), "HTTP/1.1 503 Service Unavailable");
    EXPECT_NE(over.find("\r\nRetry-After: 1\r\n"), std::string::npos) << over;
    EXPECT_EQ(Body(over), "too many open connections, try again shortly\n");
    EXPECT_GE(Metric(metrics, "tumbledrift_connections_refused_total{reason=\"total_cap\"}"), 1);
    EXPECT_GE(Metric(metrics, "tumbledrift_connections_refused_total{reason=\"address_cap\"}"), 1);

    for (int fd : held)
        close(fd);
    ASSERT_TRUE(WaitForOpen(server, metrics, 0));
    EXPECT_EQ(StatusLine(GetFrom(1, port, "/scores.json")), "HTTP/1.1 200 OK");
}

} // namespace
