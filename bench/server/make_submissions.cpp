// Writes valid score submissions for the server's load test, one request target per line: players
// with random names and bests and distinct identities, each sent as the game sends it (its own
// submission text, scrambler and escape table, and its client's two-slash path).
//   server_load_submissions <count> > submissions.txt
#include <cstdlib>
#include <iostream>
#include <random>

#include "tests/server/game_submission.h"

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (count <= 0 || count > 10000000) {
        std::cerr << "usage: server_load_submissions <count (1..10000000)>\n";
        return 2;
    }
    server_test::StartScrambler();
    std::mt19937 rng(520);
    for (long i = 0; i < count; ++i) {
        server_test::Player p = server_test::RandomPlayer(rng);
        p.id_b = static_cast<int>(i); // distinct identities whatever the draw
        std::cout << server_test::Target(server_test::EscapedSubmission(p)) << '\n';
    }
    return std::cout ? 0 : 1;
}
