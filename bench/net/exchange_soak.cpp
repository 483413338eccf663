// Runs many HTTP exchanges, one after another as the game makes them, against
// a small score server on 127.0.0.1 inside this program, and prints at
// intervals what must stay flat: the event pump's sources, the open file
// handles, the process's resident memory and heap in use, and the collector's
// live bytes (all objects now, and the survivors of its last sweep).
//
//   net_exchange_soak [exchanges = 10000] [interval = 1000] [max seconds = 900]
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "net/net.h"

namespace {

// [SECTION] The server: answers every request with a table of about 1 KiB, then closes.

class Server {
public:
    Server() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd_, 64) != 0) {
            std::perror("server");
            std::exit(1);
        }
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        std::string body = "OnlineScores";
        for (int t = 1; t <= 3; ++t) {
            body += t == 1 ? "{lead" : "{lead{lead";
            for (int k = 0; k < 5; ++k)
                body += "{Player " + std::to_string(k) + "{" + std::to_string(9000 - 100 * k) + "{x{x";
        }
        while (body.size() < 1024)
            body += "{pad";
        answer_ = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
        thread_ = std::thread([this] { Serve(); });
    }
    ~Server() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    int port() const { return port_; }
    const std::string& body() const { return answer_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(c, buf, sizeof(buf), 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            send(c, answer_.data(), answer_.size(), MSG_NOSIGNAL);
            close(c);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::string answer_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// [SECTION] The client side, as the game holds it

class Listener : public Object, public virtual c_IOnHttpRequestComplete {
public:
    int completed = 0;
    int answered = 0; // completions with the whole table
    size_t expected = 0;
    int p_OnHttpRequestComplete(c_HttpRequest* request) override {
        ++completed;
        if (static_cast<size_t>(request->p_ResponseText().Length()) == expected) ++answered;
        return 0;
    }
};

// The game keeps its listener and its last request in collected fields.
Listener* g_listener;
c_HttpRequest* g_request;
void MarkRoots() {
    gc_mark_q(g_listener);
    gc_mark_q(g_request);
}

long ResidentKiB() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof(line), f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

int OpenHandles() {
    DIR* d = opendir("/proc/self/fd");
    if (!d) return -1;
    int n = 0;
    while (readdir(d))
        ++n;
    closedir(d);
    return n - 3; // ".", ".." and the directory's own handle
}

// Live bytes right after the last sweep: what the collector found reachable.
int g_survivors = 0;

// One update of the game as far as the network sees it: the pump, then the collector's step.
void Update() {
    bb_asyncevent_UpdateAsyncEvents();
    const int newBefore = gc_new_bytes;
    gc_collect_step();
    if (gc_new_bytes < newBefore) g_survivors = gc_alloced_bytes;
}

} // namespace

int main(int argc, char** argv) {
    const int exchanges = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int interval = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int maxSeconds = argc > 3 ? std::atoi(argv[3]) : 900;
    gc_init_lists();
    bb_asyncevent_init();
    gc_register_roots(MarkRoots);
    gc_mark();
    Server server;
    const std::string url =
        "http://127.0.0.1:" + std::to_string(server.port()) + "/Scores.php?Game=0520&Score=x";
    gc_assign(g_listener, new Listener);
    g_listener->expected = server.body().size() - server.body().find("OnlineScores");

    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::printf("%9s %8s %8s %9s %9s %11s %11s %8s %8s\n", "exchanges", "sources", "handles", "rss_kib",
                "heap_kib", "gc_live_b", "gc_kept_b", "seconds", "ms_each");
    auto report = [&](int done, double last, int since) {
        std::printf("%9d %8d %8d %9ld %9zu %11d %11d %8.1f %8.3f\n", done,
                    bb_asyncevent__sources->p_Length2(), OpenHandles(), ResidentKiB(),
                    mallinfo2().uordblks / 1024, gc_alloced_bytes, g_survivors, seconds(),
                    since > 0 ? 1000.0 * (seconds() - last) / since : 0.0);
        std::fflush(stdout);
    };
    report(0, 0, 0);
    double last = 0;
    int done = 0;
    for (; done < exchanges && seconds() < maxSeconds; ++done) {
        const int before = g_listener->completed;
        // A new request per exchange, as the game makes one.
        gc_assign(g_request, (new c_HttpRequest)->m_new2("GET", url.c_str(), g_listener));
        g_request->p_Send();
        while (g_listener->completed == before) {
            Update();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if ((done + 1) % interval == 0) {
            report(done + 1, last, interval);
            last = seconds();
        }
    }
    // The last sockets leave once their workers are gone.
    for (int i = 0; i < 200; ++i) {
        Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("settled:\n");
    report(done, last, 0);
    std::printf("%d exchanges, %d answered in full\n", g_listener->completed, g_listener->answered);
    return g_listener->answered == done ? 0 : 1;
}
