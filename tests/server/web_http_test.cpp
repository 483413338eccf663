// The score server's two ways in for the browser, over real loopback connections: the browser form of
// a submission (/submit?...) answered byte for byte as the raw target the desktop sends, and the web
// build served at /play/ from --web-root, with its types, compression, revalidation and a folder that
// cannot be left.
#include <fstream>
#include <random>
#include <sys/stat.h>

#include "net/browser_form.h"
#include "tests/server/server_fixture.h"

namespace {

using namespace server_test;

// The reply cut into its status line, header block and body. Header looks for "\r\n" + name + ":
// ", so the name must match exactly, case included, and must start a line after the status line; a
// missing header gives "". Example: with head "HTTP/1.1 304 Not Modified\r\nETag: \"t\"\r\n",
// Header("ETag") returns "\"t\"", and Header("Content-Length") returns "", which is what the 304
// check relies on.
struct Answer {
    std::string status_line, head, body;
    std::string Header(const std::string& name) const {
        std::string key = "\r\n" + name + ": ";
        std::size_t at = head.find(key);
        if (at == std::string::npos) return "";
        at += key.size();
        return head.substr(at, head.find("\r\n", at) - at);
    }
};

// The head keeps the CRLF that ends the last header (end + 2), so Header finds a closing "\r\n"
// for the last value too. The body starts after the blank line (end + 4). A reply with no blank
// line becomes all head with an empty body.
Answer Split(const std::string& raw) {
    Answer a;
    std::size_t end = raw.find("\r\n\r\n");
    a.head = raw.substr(0, end == std::string::npos ? raw.size() : end + 2);
    a.body = end == std::string::npos ? "" : raw.substr(end + 4);
    a.status_line = raw.substr(0, raw.find("\r\n"));
    return a;
}

// Builds the web root inside the fixture's folder before the base SetUp runs. secret.txt sits
// beside site, not in it, so escaping paths have something to leak. index.html is padded with 3000
// spaces and the wasm file with 5000 zero bytes, so compression visibly shrinks them.
class BrowserWays : public ServerTest {
protected:
    void SetUp() override {
        site = folder.Path() + "/site";
        mkdir(site.c_str(), 0755);
        std::ofstream(site + "/index.html")
            << "<!DOCTYPE html><title>Tumbledrift</title>" << std::string(3000, ' ');
        std::ofstream(site + "/tumbledrift.wasm", std::ios::binary)
            << std::string("\0asm\1\0\0\0", 8) << std::string(5000, '\0');
        std::ofstream(folder.Path() + "/secret.txt") << "outside";
        options.web_root = site;
        ServerTest::SetUp();
    }
    // A bare HTTP/1.1 request. Each extra header line in `headers` must end in "\r\n"; the final
    // "\r\n" closes the header block.
    Answer Get(const std::string& target, const std::string& headers = "") {
        return Split(Raw("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n"));
    }
    std::string site;
};

// Uses 40 random players from fixed seed 19, so a failure repeats on every run. The browser form
// and the raw target must give the same reply byte for byte, headers included. Its body starts
// with the 13 characters "OnlineScores{".
TEST_F(BrowserWays, TheBrowserFormIsAnsweredExactlyAsTheRawTarget) {
    std::mt19937 rng(19);
    for (int n = 0; n < 40; ++n) {
        Player p = RandomPlayer(rng);
        const std::string raw = Target(EscapedSubmission(p));
        const std::string by_browser = RawGet(BrowserFormTarget(raw));
        const std::string by_desktop = RawGet(raw);
        ASSERT_EQ(Split(by_browser).status_line, "HTTP/1.1 200 OK") << by_browser;
        EXPECT_EQ(by_browser, by_desktop) << "name '" << p.name << "'";
        EXPECT_EQ(Split(by_browser).body.substr(0, 13), "OnlineScores{");
    }
}

// Each case tests one refusal: an escape with non-hex digits, a raw '*', no query at all, and a
// well-formed form wrapping a target that is not a submission. The body is the reason plus a
// newline.
TEST_F(BrowserWays, AMalformedBrowserFormIs400WithItsReason) {
    const std::pair<std::string, std::string> cases[] = {
        {"/submit?%2F%2FScores.php%3FGame%3D0520%26Score%3D%zz",
         "malformed percent escape in the browser form"},
        {"/submit?%2F%2FScores.php%3FGame%3D0520*", "unencoded character in the browser form"},
        {"/submit", "browser form without a target"},
        {BrowserFormTarget("/scores.json"), "browser form does not hold a score submission"},
    };
    for (const auto& [target, reason] : cases) {
        Answer a = Split(RawGet(target));
        EXPECT_EQ(a.status_line, "HTTP/1.1 400 Bad Request") << target;
        EXPECT_EQ(a.body, reason + "\n") << target;
    }
}

TEST_F(BrowserWays, TheGameIsServedAtPlay) {
    Answer page = Get("/play/");
    EXPECT_EQ(page.status_line, "HTTP/1.1 200 OK");
    EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(page.Header("Cache-Control"), "no-cache");
    EXPECT_NE(page.Header("Content-Security-Policy").find("script-src 'self' 'wasm-unsafe-eval'"),
              std::string::npos);
    EXPECT_EQ(page.body.substr(0, 15), "<!DOCTYPE html>");

    Answer code = Get("/play/tumbledrift.wasm", "Accept-Encoding: gzip, deflate\r\n");
    EXPECT_EQ(code.Header("Content-Type"), "application/wasm");
    EXPECT_EQ(code.Header("Content-Encoding"), "gzip");
    // 5008 is the wasm file's size (the 8-byte header plus 5000 zeros), so a smaller body shows
    // gzip really packed it.
    EXPECT_LT(code.body.size(), 5008u);
    // Revalidates with the tag of the gzipped form under the same Accept-Encoding, since each form
    // carries its own tag.
    Answer again = Get("/play/tumbledrift.wasm",
                       "Accept-Encoding: gzip\r\nIf-None-Match: " + code.Header("ETag") + "\r\n");
    EXPECT_EQ(again.status_line, "HTTP/1.1 304 Not Modified");
    EXPECT_TRUE(again.body.empty());
    EXPECT_EQ(again.Header("Content-Length"), "") << "a 304 stands for the kept file";

    EXPECT_EQ(Get("/play").Header("Location"), "/play/");
    // The same step up out of the folder, spelled plainly, with escaped dots and with an escaped
    // slash. Each must be a 404 whose body never holds the secret's contents.
    for (const char* escape : {"/play/../secret.txt", "/play/%2e%2e/secret.txt", "/play/..%2fsecret.txt"}) {
        Answer a = Get(escape);
        EXPECT_EQ(a.status_line, "HTTP/1.1 404 Not Found") << escape;
        EXPECT_EQ(a.body.find("outside"), std::string::npos) << escape;
    }
    EXPECT_NE(Get("/").body.find("<a href=\"/play/\">"), std::string::npos)
        << "the leaderboard links to the game";
}

// With a burst of 2, ten page loads all pass and /scores.json still gets a 200 afterwards, so the
// page loads spent none of the burst.
TEST_F(BrowserWays, PageLoadsDoNotCountAgainstTheRateLimit) {
    Stop();
    options.rate_limit = 1; // a burst of 2
    Start();
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Get("/play/").status_line, "HTTP/1.1 200 OK") << "request " << i;
    EXPECT_EQ(Get("/scores.json").status_line, "HTTP/1.1 200 OK");
}

using WithoutWebRoot = ServerTest;

TEST_F(WithoutWebRoot, NoGameAndNoLinkToIt) {
    // 22 is the length of "HTTP/1.1 404 Not Found".
    EXPECT_EQ(RawGet("/play/").substr(0, 22), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(RawGet("/").find("<a href=\"/play/\">"), std::string::npos);
}

} // namespace
