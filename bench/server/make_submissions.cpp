// Valid score submissions for the server's load test: players with random names and bests and
// distinct identities, each as the game sends it (its own submission text, scrambler and escape table,
// and its client's two-slash path).
//   server_load_submissions <count>               one request target per line on standard output
//   server_load_submissions <count> --send PORT   sends each once to 127.0.0.1:PORT (HTTP/1.0, four
//                                                 connections at a time) and says how many got 200
//   server_load_submissions <count> --mix LINES   LINES request targets of a day's traffic on the same
//                                                 players: 95% the bests each player last sent (the game
//                                                 sends them again after most runs, unchanged), 5% a new
//                                                 best, and one page (GET /) in a hundred
#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <netinet/in.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/server/game_submission.h"

namespace {

// One GET on a new connection, read until the server closes it; true on a 200 answer.
bool Send(int port, const std::string& target) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    const std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[2048];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return answer.rfind("HTTP/1.1 200 ", 0) == 0 || answer.rfind("HTTP/1.0 200 ", 0) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    const bool sending = argc == 4 && std::strcmp(argv[2], "--send") == 0;
    const bool mixing = argc == 4 && std::strcmp(argv[2], "--mix") == 0;
    const int port = sending ? std::atoi(argv[3]) : 0;
    const long lines = mixing ? std::strtol(argv[3], nullptr, 10) : 0;
    if (count <= 0 || count > 10000000 || (argc > 2 && !sending && !mixing) ||
        (sending && (port <= 0 || port > 65535)) || (mixing && (lines <= 0 || lines > 10000000))) {
        std::cerr << "usage: server_load_submissions <count (1..10000000)> [--send PORT | --mix LINES]\n";
        return 2;
    }
    server_test::StartScrambler();
    std::mt19937 rng(520);
    std::vector<std::string> targets;
    std::vector<server_test::Player> players;
    for (long i = 0; i < count; ++i) {
        server_test::Player p = server_test::RandomPlayer(rng);
        p.id_b = static_cast<int>(i); // distinct identities whatever the draw
        targets.push_back(server_test::Target(server_test::EscapedSubmission(p)));
        players.push_back(p);
    }
    if (mixing) {
        std::uniform_int_distribution<long> any_player(0, count - 1);
        std::uniform_int_distribution<int> percent(0, 99), type(0, kZampGameTypes - 1), step(1, 1000);
        for (long line = 0; line < lines; ++line) {
            const int draw = percent(rng);
            const long i = any_player(rng);
            if (draw == 0) {
                std::cout << "/\n";
                continue;
            }
            if (draw <= 5) {
                // A new best on a type with room below the score cap; the player's later
                // resubmissions carry it.
                server_test::Player& p = players[static_cast<std::size_t>(i)];
                const int t = type(rng);
                if (p.best[t] < 2000000000) {
                    p.best[t] += step(rng);
                    targets[static_cast<std::size_t>(i)] =
                        server_test::Target(server_test::EscapedSubmission(p));
                }
            }
            std::cout << targets[static_cast<std::size_t>(i)] << '\n';
        }
        return std::cout ? 0 : 1;
    }
    if (!sending) {
        for (const std::string& t : targets)
            std::cout << t << '\n';
        return std::cout ? 0 : 1;
    }
    std::atomic<size_t> next{0}, ok{0};
    std::vector<std::thread> senders;
    for (int s = 0; s < 4; ++s)
        senders.emplace_back([&] {
            for (size_t i; (i = next++) < targets.size();)
                ok += Send(port, targets[i]);
        });
    for (std::thread& t : senders)
        t.join();
    std::cout << "sent " << targets.size() << ", answered 200: " << ok << '\n';
    return ok == targets.size() ? 0 : 1;
}
