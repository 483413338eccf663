// The score server over real loopback connections: the game's own client and raw sockets.
#include <condition_variable>
#include <mutex>
#include <random>

#include "server/answers.h"
#include "server/submission.h"
#include "tests/server/server_fixture.h"
#include "tests/server/answer_pieces.h"

namespace {

using namespace server_test;

using server_test::Pieces;

// What the game reads for place k (0..4) of game type t (1..3): name and score pieces.
std::string NamePiece(const std::vector<std::string>& p, int t, int k) {
    // Each game type takes 22 pieces: a leading piece and the difficulty label, then five places
    // of four pieces each (name, score, awards, place number). Place k's name is at 22*(t-1)+2+4k;
    // for Normal's first place (t=2, k=0) that is 24. An index past the answer yields "<missing>",
    // so a short answer fails the comparison instead of reading out of range.
    std::size_t i = 22 * (t - 1) + 2 + 4 * k;
    return i < p.size() ? p[i] : "<missing>";
}
// The score sits one piece after the name, at 22*(t-1)+3+4k; for Hard's fifth place (t=3, k=4)
// that is 63.
std::string ScorePiece(const std::vector<std::string>& p, int t, int k) {
    std::size_t i = 22 * (t - 1) + 3 + 4 * k;
    return i < p.size() ? p[i] : "<missing>";
}

// Pads the name with spaces to the game's 13 characters, and gives two awards only on Easy and
// only when Easy has a score. id_b sets the identity apart, so players built with different id_b
// values are separate entries rather than one player's resubmissions.
Player Named(const std::string& name, int easy, int normal = 0, int hard = 0, int id_b = 1) {
    Player p;
    p.name = name + std::string(13 - name.size(), ' ');
    p.best[0] = easy;
    p.best[1] = normal;
    p.best[2] = hard;
    p.awards[0] = easy > 0 ? 2 : 0;
    p.id_b = id_b;
    return p;
}

using ScoreExchange = ServerTest;

// Ann's submission is answered before Bob's exists, so only the second answer shows both. Easy
// ranks Bob's 500 above Ann's 300. Normal holds only Ann's 40 and Hard only Bob's 7. An unfilled
// place has an empty name and a score of "0".
TEST_F(ScoreExchange, TheGameClientSubmitsAndReadsTheOnlineTable) {
    GameAnswer first = GameSubmit(Named("Ann", 300, 40, 0, 1));
    ASSERT_TRUE(first.completed);
    EXPECT_EQ(first.status, 200);
    GameAnswer second = GameSubmit(Named("Bob", 500, 0, 7, 2));
    ASSERT_TRUE(second.completed);
    std::vector<std::string> p = Pieces(second.text);
    ASSERT_EQ(p[0], "OnlineScores");
    EXPECT_EQ(NamePiece(p, 1, 0), "Bob          ");
    EXPECT_EQ(ScorePiece(p, 1, 0), "500");
    EXPECT_EQ(NamePiece(p, 1, 1), "Ann          ");
    EXPECT_EQ(ScorePiece(p, 1, 1), "300");
    EXPECT_EQ(NamePiece(p, 1, 2), "");
    EXPECT_EQ(ScorePiece(p, 1, 2), "0");
    EXPECT_EQ(NamePiece(p, 2, 0), "Ann          ");
    EXPECT_EQ(ScorePiece(p, 2, 0), "40");
    EXPECT_EQ(NamePiece(p, 3, 0), "Bob          ");
    EXPECT_EQ(ScorePiece(p, 3, 0), "7");
    EXPECT_EQ(ScorePiece(p, 3, 4), "0");
}

// Checks the whole answer byte for byte. Each unfilled place is "{0{0{n{" (empty name, score 0,
// awards 0, place n). Content-Length is taken from the expected body, so any extra or missing byte
// shows up twice.
TEST_F(ScoreExchange, TheAnswerBytesExactly) {
    Player ann = Named("Ann", 300);
    std::string answer = RawGet("//Scores.php?Game=0520&Score=" + EscapedSubmission(ann));
    const std::string empty_places = "{0{0{1{{0{0{2{{0{0{3{{0{0{4{{0{0{5{";
    const std::string body = "OnlineScores{Easy{Ann          {300{2{1{{0{0{2{{0{0{3{{0{0{4{{0{0{5{"
                             "2{Normal{" +
                             empty_places + "3{Hard{" + empty_places;
    EXPECT_EQ(answer,
              "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
                  "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body);
    EXPECT_TRUE(closed) << "the server must close the connection after the answer";
}

// A client that asks to keep the connection alive still gets Connection: close and a body bounded
// by Content-Length rather than chunked, and the server closes afterwards.
TEST_F(ScoreExchange, AnHttp11ClientIsAnsweredAndClosedToo) {
    std::string answer = Raw("GET /Scores.php?Game=0520&Score=" + EscapedSubmission(Named("Cid", 1)) +
                             " HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos);
    EXPECT_EQ(answer.find("Transfer-Encoding"), std::string::npos);
    EXPECT_TRUE(closed);
}

// '{' is the answer's separator, so each one in the name comes back as '('. The piece count stays
// at 67: three boards of 22 pieces, plus the empty piece after the final '{'.
TEST_F(ScoreExchange, ANameWithTheSeparatorCannotBreakTheTable) {
    GameAnswer a = GameSubmit(Named("{a{b{", 900));
    ASSERT_TRUE(a.completed);
    std::vector<std::string> p = Pieces(a.text);
    EXPECT_EQ(p.size(), 67u);
    EXPECT_EQ(NamePiece(p, 1, 0), "(a(b(        ");
    EXPECT_EQ(ScorePiece(p, 1, 0), "900");
}

// The fixed seed makes the 60 random players the same on every run. Setting id_b to the loop count
// gives each of them its own identity.
TEST_F(ScoreExchange, RandomSubmissionsSurviveTheWire) {
    // Every character a scrambled text can carry reaches the parser as the game wrote it.
    std::mt19937 rng(99);
    for (int n = 0; n < 60; ++n) {
        Player p = RandomPlayer(rng);
        p.id_b = n;
        std::string answer = RawGet("//Scores.php?Game=0520&Score=" + EscapedSubmission(p));
        ASSERT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << "player " << n << ": " << answer;
    }
    // A few more of them go through the game's own client, which must also read the table's header
    // piece.
    for (int n = 0; n < 5; ++n) {
        Player p = RandomPlayer(rng);
        GameAnswer a = GameSubmit(p);
        ASSERT_TRUE(a.completed);
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.text.rfind("OnlineScores{", 0), 0u);
    }
}

// target builds the request target from a good escaped submission; reason is the exact one-line
// body the server must send back.
struct Refusal {
    const char* name;
    std::string (*target)(const std::string& good); // from a good escaped submission
    const char* reason;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

// Cut drops the last three escaped characters, which removes the end mark. BadIdentity scrambles a
// plain text whose 17-character identity ends in a letter instead of digits. TooLong pads a valid
// target with 2000 bytes.
const Refusal kRefusals[] = {
    {"WrongGame", [](const std::string& g) { return "//Scores.php?Game=0521&Score=" + g; }, "unknown game"},
    {"Cut", [](const std::string& g) { return "//Scores.php?Game=0520&Score=" + g.substr(0, g.size() - 3); },
     "end mark missing"},
    {"BadIdentity",
     [](const std::string&) {
         return "//Scores.php?Game=0520&Score=" +
                ScrambleAndEscape("2026121312345678X{Ann          {0520{0001{0000{"
                                  "5{0{0{0{0{0{ZAMP{");
     },
     "bad identity"},
    {"NotAScore", [](const std::string&) { return std::string("//Scores.php?Game=0520&Score=hello"); },
     "bad identity"},
    {"TooLong",
     [](const std::string& g) { return "//Scores.php?Game=0520&Score=" + g + std::string(2000, 'x'); },
     "request target too long"},
};

class RefusedOverHttp : public ServerTest, public ::testing::WithParamInterface<Refusal> {};

// After each refusal the Easy board in the JSON must still be empty, which shows the refused
// submission wrote nothing.
TEST_P(RefusedOverHttp, Is400WithTheReasonAndStoresNothing) {
    std::string answer = RawGet(GetParam().target(EscapedSubmission(Named("Ann", 300))));
    EXPECT_EQ(answer.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << answer;
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), std::string(GetParam().reason) + "\n");
    EXPECT_TRUE(closed);
    std::string json = RawGet("/scores.json");
    EXPECT_NE(json.find("{\"difficulty\":\"Easy\",\"entries\":[]}"), std::string::npos) << json;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedOverHttp, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// A path that only begins with the game's route is still a 404. A POST gets a 405 whatever its
// path.
TEST_F(ScoreExchange, OtherPathsAndMethods) {
    EXPECT_EQ(RawGet("/nope").rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);
    EXPECT_EQ(RawGet("/Scores.phpx?Game=0520").rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);
    EXPECT_EQ(
        Raw("POST / HTTP/1.0\r\nContent-Length: 0\r\n\r\n").rfind("HTTP/1.1 405 Method Not Allowed\r\n", 0),
        0u);
    EXPECT_TRUE(closed);
}

// Cid's Easy score is 0, so Easy's third place stays empty after the restart: a zero best never
// enters a board.
TEST_F(ScoreExchange, ARestartKeepsEveryScore) {
    ASSERT_EQ(GameSubmit(Named("Ann", 300, 0, 0, 1)).status, 200);
    ASSERT_EQ(GameSubmit(Named("Bob", 200, 80, 0, 2)).status, 200);
    ASSERT_EQ(GameSubmit(Named("Cid", 0, 0, 5, 3)).status, 200);
    Restart();
    // A player with no scores yet still gets the table.
    GameAnswer a = GameSubmit(Named("Dee", 0, 0, 0, 4));
    ASSERT_TRUE(a.completed);
    std::vector<std::string> p = Pieces(a.text);
    EXPECT_EQ(NamePiece(p, 1, 0), "Ann          ");
    EXPECT_EQ(NamePiece(p, 1, 1), "Bob          ");
    EXPECT_EQ(NamePiece(p, 1, 2), "");
    EXPECT_EQ(ScorePiece(p, 2, 0), "80");
    EXPECT_EQ(NamePiece(p, 3, 0), "Cid          ");
}

// With a limit of 1, two requests pass as a burst and the third from the same address is refused,
// and the connection is still closed.
TEST_F(ScoreExchange, TheRateLimitPerAddress) {
    options.rate_limit = 1; // bursts of two
    Restart();
    const std::string target = "//Scores.php?Game=0520&Score=" + EscapedSubmission(Named("Ann", 3));
    EXPECT_EQ(RawGet(target).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_EQ(RawGet(target).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    std::string third = RawGet(target);
    EXPECT_EQ(third.rfind("HTTP/1.1 429 Too Many Requests\r\n", 0), 0u) << third;
    EXPECT_TRUE(closed);
}

TEST_F(ScoreExchange, TheLeaderboardPageAndItsJson) {
    ASSERT_EQ(GameSubmit(Named("<b>&\"x'", 70, 0, 0, 1)).status, 200);
    ASSERT_EQ(GameSubmit(Named("Back\\slash", 60, 0, 0, 2)).status, 200);
    std::string page = RawGet("/");
    EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_NE(page.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos);
    EXPECT_NE(page.find("<td class=\"name\">&lt;b&gt;&amp;&quot;x&#39;</td><td class=\"score\">70</td>"),
              std::string::npos)
        << page;
    // The raw name must never reach the page unescaped.
    EXPECT_EQ(page.find("<b>&"), std::string::npos);
    for (const char* heading : {"<h2>Easy</h2>", "<h2>Normal</h2>", "<h2>Hard</h2>"})
        EXPECT_NE(page.find(heading), std::string::npos) << heading;

    std::string json = RawGet("/scores.json");
    EXPECT_NE(json.find("Content-Type: application/json\r\n"), std::string::npos);
    EXPECT_NE(json.find("{\"place\":1,\"name\":\"\\u003cb\\u003e\\u0026\\\"x'\",\"score\":70,\"awards\":2}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"place\":2,\"name\":\"Back\\\\slash\",\"score\":60,\"awards\":2}"),
              std::string::npos)
        << json;
}

// Rebuilds the server around an info-level log so that each request writes one line to the
// captured stderr. A good submission, a 40-character cut one and a malformed request line must
// give exactly three lines. None of them may contain the start of the escaped submission.
TEST_F(ScoreExchange, OneLogLinePerRequestWithoutTheSubmission) {
    Stop();
    scoreserver::Log info(scoreserver::LogLevel::Info);
    store = scoreserver::OpenStore(db);
    server = std::make_unique<scoreserver::ScoreServer>(*store, options, info);
    server->Bind();
    serving = std::thread([this] { server->Run(); });
    const std::string escaped = EscapedSubmission(Named("Ann", 3));
    ::testing::internal::CaptureStderr();
    RawGet("//Scores.php?Game=0520&Score=" + escaped);
    RawGet("//Scores.php?Game=0520&Score=" + escaped.substr(0, 40));
    std::string malformed = Raw("HELLO\r\n\r\n");
    Stop();
    EXPECT_EQ(malformed.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << malformed;
    std::string lines = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(lines.find(" info 200 GET //Scores.php "), std::string::npos) << lines;
    EXPECT_NE(lines.find(" info 400 GET //Scores.php "), std::string::npos) << lines;
    EXPECT_NE(lines.find("ms submission cut short\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find(" info 400 HELLO - malformed request\n"), std::string::npos) << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3) << lines;
    EXPECT_EQ(lines.find(escaped.substr(0, 12)), std::string::npos) << "the submission reached the log";
}

// Bob's HEAD must return the head a GET would get, byte for byte, with its Content-Length, but no
// body. Since Bob is not recorded, that head matches the one Ann's GET got. A bad submission gets
// the same 400 under HEAD.
TEST_F(ScoreExchange, HeadAnswersAsGetWouldAndRecordsNothing) {
    std::string get = RawGet("//Scores.php?Game=0520&Score=" + EscapedSubmission(Named("Ann", 300, 0, 0, 1)));
    ASSERT_EQ(get.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << get;
    // Bob's HEAD gets the head a GET would get before it records him: the boards hold Ann alone.
    std::string head = Raw("HEAD //Scores.php?Game=0520&Score=" + EscapedSubmission(Named("Bob", 500, 0, 0, 2)) +
                           " HTTP/1.0\r\n\r\n");
    EXPECT_EQ(head, get.substr(0, get.find("\r\n\r\n") + 4)) << "the same head, and no body";
    EXPECT_TRUE(closed);
    std::string json = RawGet("/scores.json");
    EXPECT_NE(json.find("\"name\":\"Ann\""), std::string::npos) << json;
    EXPECT_EQ(json.find("\"name\":\"Bob\""), std::string::npos) << "the HEAD recorded Bob: " << json;
    std::string bad = Raw("HEAD //Scores.php?Game=0520&Score=hello HTTP/1.0\r\n\r\n");
    EXPECT_EQ(bad.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << bad;
}

// Requests for unknown paths count against the limit too. The third one gets a Retry-After of one
// second and a one-line reason.
TEST_F(ScoreExchange, TheRateLimitSaysWhenToComeBack) {
    options.rate_limit = 1;
    Restart();
    RawGet("/nope");
    RawGet("/nope");
    std::string third = RawGet("/nope");
    EXPECT_EQ(third.rfind("HTTP/1.1 429 Too Many Requests\r\n", 0), 0u) << third;
    EXPECT_NE(third.find("\r\nRetry-After: 1\r\n"), std::string::npos) << third;
    EXPECT_EQ(third.substr(third.find("\r\n\r\n") + 4), "too many requests\n");
}

// The HTML page and the JSON carry a policy without script-src, plus nosniff and no-referrer. The
// game's plain-text answer carries no such headers.
TEST_F(ScoreExchange, PagesCarryTheSecurityHeadersAndTheGameAnswerDoesNot) {
    for (const char* path : {"/", "/scores.json"}) {
        std::string answer = RawGet(path);
        EXPECT_NE(answer.find("\r\nContent-Security-Policy: default-src 'none'; style-src 'unsafe-inline';"),
                  std::string::npos)
            << path << ": " << answer;
        EXPECT_EQ(answer.find("script-src"), std::string::npos) << path;
        EXPECT_NE(answer.find("\r\nX-Content-Type-Options: nosniff\r\n"), std::string::npos) << path;
        EXPECT_NE(answer.find("\r\nReferrer-Policy: no-referrer\r\n"), std::string::npos) << path;
    }
    std::string game = RawGet("//Scores.php?Game=0520&Score=" + EscapedSubmission(Named("Ann", 3)));
    EXPECT_EQ(game.find("Content-Security-Policy"), std::string::npos) << game;
}

// The parser's own refusals, each with a status and a one-line reason.
struct Malformed {
    const char* name;
    std::string request;
    const char* status_line;
    const char* reason;
};

void PrintTo(const Malformed& m, std::ostream* os) {
    *os << m.name;
}

// The explicit length of 37 keeps the embedded NUL: 27 bytes of request line, 8 of "X: a\0b\r\n"
// and the final 2. The long header line (30000 bytes) passes the 16384-byte head limit, and 65
// header lines pass the limit of 64.
const Malformed kMalformed[] = {
    {"NulByte", std::string("GET /scores.json HTTP/1.0\r\nX: a\0b\r\n\r\n", 37), "HTTP/1.1 400 Bad Request",
     "NUL byte in the request head"},
    {"Http09", "GET /\r\n\r\n", "HTTP/1.1 400 Bad Request", "malformed request line"},
    {"Http20", "GET / HTTP/2.0\r\n\r\n", "HTTP/1.1 400 Bad Request",
     "malformed request line: no HTTP/1.0 or HTTP/1.1 version"},
    {"NotAVersion", "GET / HTTP/x.y\r\n\r\n", "HTTP/1.1 400 Bad Request",
     "malformed request line: no HTTP/1.0 or HTTP/1.1 version"},
    {"HeaderWithoutColon", "GET / HTTP/1.0\r\nHost\r\n\r\n", "HTTP/1.1 400 Bad Request", "malformed header line"},
    {"LongHeaderLine", "GET / HTTP/1.0\r\nX: " + std::string(30000, 'a') + "\r\n\r\n",
     "HTTP/1.1 431 Request Header Fields Too Large", "request head too large (at most 16384 bytes)"},
    {"LongRequestLine", "GET /" + std::string(20000, 'a') + " HTTP/1.0\r\n\r\n", "HTTP/1.1 414 URI Too Long",
     "request line too long"},
    {"ManyHeaders", "GET / HTTP/1.0\r\n" + [] {
         std::string lines;
         for (int i = 0; i < 65; ++i)
             lines += "X: y\r\n";
         return lines;
     }() + "\r\n",
     "HTTP/1.1 431 Request Header Fields Too Large", "too many header lines (at most 64)"},
};

class MalformedOverHttp : public ServerTest, public ::testing::WithParamInterface<Malformed> {};

// Every refusal must carry Connection: close, and the server must close the connection afterwards.
TEST_P(MalformedOverHttp, GetsAStatusAndAOneLineReason) {
    std::string answer = Raw(GetParam().request);
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), GetParam().status_line) << answer;
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), std::string(GetParam().reason) + "\n");
    EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos);
    EXPECT_TRUE(closed);
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedOverHttp, ::testing::ValuesIn(kMalformed),
                         [](const ::testing::TestParamInfo<Malformed>& info) { return info.param.name; });

// Bytes 33 to 126 are every printable character except the space. The high bytes include an
// invalid UTF-8 0xff. Each target must reach routing unchanged and get a 404.
TEST_F(ScoreExchange, TheTargetReachesTheRoutesAsSent) {
    // Every printable byte the game's escaped text may hold, and what the old reader let through
    // besides ('#', quotes, bytes above 127), reach the routes untouched: here the 404 of a path
    // no route has.
    std::string every;
    for (int c = 33; c < 127; ++c)
        every += static_cast<char>(c);
    for (const std::string& target : {"/x" + every, std::string("/a#b\"c'd"), std::string("/\xc3\xa9\xff")}) {
        std::string answer = RawGet(target);
        EXPECT_EQ(answer.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << target << ": " << answer;
    }
}

// Port 0 lets the system choose the metrics port, which MetricsPort reads back. The series are
// checked after one Easy submission and one 404, and the metrics request itself is the single open
// connection on the metrics address.
TEST_F(ScoreExchange, HealthAndMetricsOnTheirOwnAddress) {
    options.metrics_host = "127.0.0.1";
    options.metrics_port = 0;
    Restart();
    ASSERT_GT(server->MetricsPort(), 0);
    ASSERT_EQ(GameSubmit(Named("Ann", 300)).status, 200);
    EXPECT_EQ(RawGet("/metrics").rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << "never on the public port";
    std::string health = RawGet("/healthz");
    EXPECT_EQ(health.substr(health.find("\r\n\r\n") + 4), "ok\n") << health;
    std::string metrics = Raw("GET /metrics HTTP/1.0\r\n\r\n", server->MetricsPort());
    EXPECT_EQ(metrics.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << metrics;
    for (const char* series : {"tumbledrift_http_requests_total{route=\"scores\",status=\"200\"} 1",
                               "tumbledrift_http_requests_total{route=\"none\",status=\"404\"} 1",
                               "tumbledrift_http_request_duration_seconds_count{route=\"scores\"} 1",
                               "tumbledrift_store_errors_total 0", "tumbledrift_connections_open{address=\"metrics\"} 1",
                               "tumbledrift_answer_cache_misses_total ", "tumbledrift_connections_refused_total{reason=\"head_timeout\"} 0"})
        EXPECT_NE(metrics.find(series), std::string::npos) << series << "\n" << metrics;
    std::string health_there = Raw("GET /healthz HTTP/1.0\r\n\r\n", server->MetricsPort());
    EXPECT_EQ(health_there.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << health_there;
}

// A store whose writes wait at a gate the test holds shut, counting the writes that wait there.
class GatedStore : public scoreserver::ScoreStore {
public:
    // Wraps a real store and holds only Record at the gate. Every read passes straight through, so
    // anything answered without a write never waits.
    explicit GatedStore(scoreserver::ScoreStore& inner) : inner_(inner) {}

    // Only a write that arrives while the gate is shut counts in held_. The notify wakes
    // WaitUntilHeld before this write goes to sleep on the same condition. The lock is released
    // before the inner write, so Open and other callers are not blocked by it.
    void Record(const scoreserver::Submission& submission) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (shut_) {
                ++held_;
                changed_.notify_all();
                changed_.wait(lock, [this] { return !shut_; });
            }
        }
        inner_.Record(submission);
    }
    bool KnownUnchanged(const scoreserver::Submission& submission, uint64_t& boards_revision) override {
        return inner_.KnownUnchanged(submission, boards_revision);
    }
    std::vector<scoreserver::BoardEntry> Top(int game_type, int limit) override {
        return inner_.Top(game_type, limit);
    }
    uint64_t BoardsRevision() override { return inner_.BoardsRevision(); }
    uint64_t BoardsRevisionAtHand() override { return inner_.BoardsRevisionAtHand(); }
    std::string Health() override { return inner_.Health(); }

    // Needs no notify: nothing waits for the gate to close.
    void Shut() {
        std::lock_guard<std::mutex> lock(mutex_);
        shut_ = true;
    }
    // Wakes every held write; each then goes on to the inner store.
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        shut_ = false;
        changed_.notify_all();
    }
    // Returns once at least `writes` writes have reached the shut gate, so the test knows a write
    // is in progress before it sends its other requests.
    void WaitUntilHeld(int writes) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return held_ >= writes; });
    }

private:
    scoreserver::ScoreStore& inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool shut_ = false;
    int held_ = 0;
};

// The server over a gated store, with a single request thread: one write held at the gate holds
// every request that waits on the store.
class HeldWrite : public ServerTest {
protected:
    // Replaces the fixture's server with one over the gated store. With a single request thread,
    // any request that waited on the store would hold up every request after it.
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped()) return;
        Stop();
        store = scoreserver::OpenStore(db);
        gated = std::make_unique<GatedStore>(*store);
        options.threads = 1;
        server = std::make_unique<scoreserver::ScoreServer>(*gated, options, log);
        server->Bind();
        serving = std::thread([this] { server->Run(); });
    }
    // The gate must open before the join: a write still held would keep the writer thread waiting,
    // and the join would never return.
    void TearDown() override {
        if (gated) gated->Open();
        if (writer.joinable()) writer.join();
        Stop();
    }

    std::unique_ptr<GatedStore> gated;
    std::thread writer;
};

// The game sends its bests again after most runs: those answers, and the leaderboard page, come from
// memory and must not queue behind a new best waiting for its commit (a slow disk, a busy database).
TEST_F(HeldWrite, AnswersFromMemoryDoNotWaitForAWriteInProgress) {
    // Parses Ann's target the way the server does, so the test can ask the store directly whether
    // her bests are already known as stored.
    const std::string ann = Target(EscapedSubmission(Named("Ann", 300, 0, 0, 1)));
    const scoreserver::ParseOutcome parsed = scoreserver::ParseSubmissionTarget(ann, options.limits);
    ASSERT_TRUE(parsed.ok) << parsed.reason;
    // Until the store knows Ann's bests as stored (at once on SQLite; on PostgreSQL once its own news
    // came back).
    for (int round = 0; round < 200 && !store->KnownUnchanged(parsed.submission); ++round)
        ASSERT_EQ(RawGet(ann).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    ASSERT_TRUE(store->KnownUnchanged(parsed.submission));
    RawGet(ann); // the online table kept as the boards are now
    RawGet("/");

    // From here on, Bob's new best stops at the gate, and with one request thread that ties up the
    // server's store path.
    gated->Shut();
    std::string bob_answer;
    writer = std::thread([&] { bob_answer = RawGet(Target(EscapedSubmission(Named("Bob", 500, 0, 0, 2)))); });
    // Waits for Bob's write to reach the gate, so the requests below are sent while it is
    // certainly held.
    gated->WaitUntilHeld(1);

    // Ann's resubmission and the page must be answered from memory while Bob's write is held. If
    // either waited on the store, this call would block until the test timed out.
    const std::string again = RawGet(ann);
    EXPECT_EQ(again.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << again;
    EXPECT_NE(again.find("Ann"), std::string::npos) << again;
    const std::string page = RawGet("/");
    EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page;
    EXPECT_NE(page.find("Ann"), std::string::npos) << page;

    // Once the gate opens, Bob's write completes, and his answer must already show him on the
    // board.
    gated->Open();
    writer.join();
    EXPECT_EQ(bob_answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << bob_answer;
    EXPECT_NE(bob_answer.find("Bob"), std::string::npos) << "answered once written: " << bob_answer;
}

} // namespace
