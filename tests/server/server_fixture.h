// A score server on a free loopback port inside the test, over an SQLite file in a temporary folder,
// with two ways to talk to it: the game's own HTTP client pumped by the game's event pump, and a raw
// socket that sees the answer's exact bytes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <thread>

#include "net/net.h"
#include "server/http_server.h"
#include "tests/net/net_test_support.h"
#include "tests/server/game_submission.h"
#include "tests/server/pg_store_kind.h"
#include "tests/server/store_fixture.h"

namespace server_test {

// The game's listener: keeps the completed request.
class Listener : public Object, public virtual c_IOnHttpRequestComplete {
public:
    c_HttpRequest* done = nullptr;
    int p_OnHttpRequestComplete(c_HttpRequest* request) override {
        done = request;
        return 0;
    }
};

struct GameAnswer {
    bool completed = false;
    int status = -1;
    std::string text;
};

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartScrambler();
        db = folder.Path() + "/scores.sqlite";
        if (ServerSuiteOnPostgres()) {
            std::string skip;
            db = PostgresKind().fresh(&skip);
            if (db.empty()) GTEST_SKIP() << skip;
        }
        options.port = 0;
        options.rate_limit = 0;
        Start();
    }
    void TearDown() override { Stop(); }

    void Start() {
        store = scoreserver::OpenStore(db);
        server = std::make_unique<scoreserver::ScoreServer>(*store, options, log);
        server->Bind();
        serving = std::thread([this] { server->Run(); });
    }
    void Stop() {
        if (!server) return;
        server->Stop();
        serving.join();
        server.reset();
        store.reset();
    }
    void Restart() {
        Stop();
        Start();
    }

    // Sends the bytes on a new connection and reads until the server closes it (5 s at most); to the
    // public port, or another one.
    std::string Raw(const std::string& request, int port = 0) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port ? port : server->Port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval timeout{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::string answer;
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            errno = 0;
            for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
                answer.append(buffer, static_cast<std::size_t>(n));
            closed = errno != EAGAIN && errno != EWOULDBLOCK;
        }
        close(fd);
        return answer;
    }
    // A GET as the game's client writes it, by hand.
    std::string RawGet(const std::string& target) {
        return Raw("GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    }

    // The game's own client sends a GET to this path and query and waits for its completion.
    GameAnswer GameGet(const std::string& path_and_query) {
        std::string url = "http://127.0.0.1:" + std::to_string(server->Port()) + path_and_query;
        Listener* listener = new Listener;
        c_HttpRequest* request =
            (new c_HttpRequest)
                ->m_new2("GET", String::FromUtf8(url.data(), static_cast<int>(url.size())), listener);
        request->p_Send();
        GameAnswer answer;
        answer.completed = td_net_test::PumpUntil([&] { return listener->done != nullptr; }, 10000);
        answer.status = request->p_Status();
        answer.text = request->p_ResponseText().ToUtf8();
        return answer;
    }
    // The game's exchange for one player.
    GameAnswer GameSubmit(const Player& p) {
        return GameGet("/Scores.php?Game=0520&Score=" + EscapedSubmission(p));
    }

    TempFolder folder;
    std::string db;
    scoreserver::ServerOptions options;
    scoreserver::Log log{scoreserver::LogLevel::Warn};
    std::unique_ptr<scoreserver::ScoreStore> store;
    std::unique_ptr<scoreserver::ScoreServer> server;
    std::thread serving;
    bool closed = false; // the last Raw answer ended with the server closing the connection
};

} // namespace server_test
