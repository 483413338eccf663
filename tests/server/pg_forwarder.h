// A loopback TCP forwarder that a test can cut: the store connects through it, and Cut() closes
// every forwarded connection and stops listening, as a database that went away would look.
// Resume() listens again on the same port.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace td_test {

class PgForwarder {
public:
    // Forwards 127.0.0.1:<Port()> to 127.0.0.1:target_port.
    explicit PgForwarder(int target_port);
    ~PgForwarder();
    PgForwarder(const PgForwarder&) = delete;
    PgForwarder& operator=(const PgForwarder&) = delete;

    int Port() const { return port_; }
    void Cut();
    void Resume();

private:
    void Listen();
    void Serve(int listener);

    const int target_port_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<int> open_sockets_;
    std::vector<std::thread> threads_;
    int listener_ = -1;
    std::thread acceptor_;
};

// The port of a postgresql:// URL (5432 when it names none).
int PortOf(const std::string& url);
// The URL with its port replaced.
std::string WithPort(const std::string& url, int port);

} // namespace td_test
