// Serving the web build from a folder: every file with its type and a strong ETag, revalidation, gzip
// for clients that take it (the same bytes once inflated), a new version of a file seen at once, and
// nothing outside the folder reachable whatever the path or the links inside it.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "server/web_root.h"

namespace {

using scoreserver::AcceptsGzip;
using scoreserver::WebAnswer;
using scoreserver::WebContentType;
using scoreserver::WebRoot;

// Scans the header pairs in order for an exact, case-sensitive name and takes the first match. An
// absent header gives "", which the tests use to check that Content-Encoding was not sent.
std::string Header(const WebAnswer& a, const std::string& name) {
    for (const auto& [n, v] : a.headers)
        if (n == name) return v;
    return "";
}

// windowBits 15 + 16 makes zlib accept only a gzip wrapper. A raw deflate body, or a truncated
// one, stops the loop with a result other than Z_STREAM_END and fails the expectation. Output is
// gathered in 64 KiB chunks while inflate keeps returning Z_OK.
std::string Inflate(const std::string& gz) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
    std::string out;
    char buffer[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    z.avail_in = static_cast<uInt>(gz.size());
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    EXPECT_EQ(result, Z_STREAM_END);
    inflateEnd(&z);
    return out;
}

// A build folder beside a secret that must stay out of reach, with links in and out.
class WebRootTest : public ::testing::Test {
protected:
    // site-other.txt shares the folder's name as a prefix, so a containment check done by string
    // prefix would reach it through sibling-link. out-link is a relative link to the secret and
    // out-dir an absolute link to the base. in-link.js stays inside the folder. The PNG holds fake
    // bytes, since only the extension sets the type. WebRoot is built last, so it sees the
    // finished folder.
    void SetUp() override {
        char pattern[] = "/tmp/td-web-root-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base = pattern;
        site = base + "/site";
        ASSERT_EQ(mkdir(site.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((site + "/sub").c_str(), 0755), 0);
        Write(base + "/secret.txt", "outside\n");
        Write(base + "/site-other.txt", "sibling with a shared prefix\n");
        Write(site + "/index.html", "<!DOCTYPE html><title>game</title>" + std::string(2000, ' ') + "\n");
        Write(site + "/tumbledrift.js", "var Module = {};" + std::string(5000, ';'));
        wasm = std::string("\0asm\1\0\0\0", 8) + std::string(4000, '\0');
        Write(site + "/tumbledrift.wasm", wasm);
        Write(site + "/sub/index.html", "<p>sub</p>");
        Write(site + "/picture.png", "\x89PNG not really");
        Write(site + "/.hidden", "hidden");
        ASSERT_EQ(symlink("../secret.txt", (site + "/out-link").c_str()), 0);
        ASSERT_EQ(symlink(base.c_str(), (site + "/out-dir").c_str()), 0);
        ASSERT_EQ(symlink("../site-other.txt", (site + "/sibling-link").c_str()), 0);
        ASSERT_EQ(symlink("tumbledrift.js", (site + "/in-link.js").c_str()), 0);
        ASSERT_EQ(mkfifo((site + "/pipe").c_str(), 0644), 0);
        root = std::make_unique<WebRoot>(site);
    }
    // The single quotes keep the mkdtemp path one shell argument.
    void TearDown() override { std::system(("rm -rf '" + base + "'").c_str()); }

    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    WebAnswer Get(const std::string& path, const std::string& accept = "", const std::string& inm = "") {
        return root->Answer(path, accept, inm);
    }

    std::string base, site, wasm;
    std::unique_ptr<WebRoot> root;
};

// "/play/" and "/play/index.html" give the same bytes, and "/play/sub/" gives sub/index.html, so a
// folder path ending in a slash serves its index.html. %2E decodes to '.', which lets the escaped
// name reach tumbledrift.js.
TEST_F(WebRootTest, FilesComeWithTheirTypesAndRevalidation) {
    WebAnswer page = Get("/play/");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
    EXPECT_EQ(page.body->substr(0, 15), "<!DOCTYPE html>");
    EXPECT_EQ(Header(page, "Cache-Control"), "no-cache");
    EXPECT_EQ(Header(page, "ETag").front(), '"');
    EXPECT_NE(Header(page, "Content-Security-Policy").find("'wasm-unsafe-eval'"), std::string::npos);
    EXPECT_EQ(Header(page, "Content-Encoding"), "");

    EXPECT_EQ(*Get("/play/index.html").body, *page.body);
    WebAnswer code = Get("/play/tumbledrift.wasm");
    ASSERT_EQ(code.status, 200);
    EXPECT_EQ(code.content_type, "application/wasm");
    EXPECT_EQ(*code.body, wasm);
    EXPECT_EQ(Get("/play/tumbledrift.js").content_type, "text/javascript; charset=utf-8");
    EXPECT_EQ(Get("/play/sub/").body->substr(0, 3), "<p>");
    EXPECT_EQ(Get("/play/in-link.js").status, 200) << "a link inside the folder is followed";
    EXPECT_EQ(Get("/play/tumbledrift%2Ejs").status, 200) << "escaped names are decoded";
}

TEST_F(WebRootTest, TheBarePathRedirects) {
    WebAnswer a = Get("/play");
    EXPECT_EQ(a.status, 301);
    EXPECT_EQ(Header(a, "Location"), "/play/");
}

// "br, gzip;q=0.8" still gets gzip, because gzip has a nonzero weight. Vary is sent on the plain
// form too, so a cache keys both forms on Accept-Encoding. The last EXPECT_EQ compares the body
// pointers themselves, so a second gzip request must return the very same stored buffer.
TEST_F(WebRootTest, GzipForClientsThatTakeItAndTheSameBytesInflated) {
    WebAnswer plain = Get("/play/tumbledrift.wasm");
    WebAnswer packed = Get("/play/tumbledrift.wasm", "br, gzip;q=0.8");
    ASSERT_EQ(packed.status, 200);
    EXPECT_EQ(Header(packed, "Content-Encoding"), "gzip");
    EXPECT_EQ(Header(packed, "Vary"), "Accept-Encoding");
    EXPECT_EQ(Header(plain, "Vary"), "Accept-Encoding");
    EXPECT_LT(packed.body->size(), plain.body->size());
    EXPECT_EQ(Inflate(*packed.body), wasm);
    EXPECT_NE(Header(packed, "ETag"), Header(plain, "ETag")) << "each form has its own tag";
    EXPECT_EQ(Get("/play/tumbledrift.wasm", "gzip").body, packed.body) << "compressed once and kept";
    // A PNG is compressed already: never gzipped.
    EXPECT_EQ(Header(Get("/play/picture.png", "gzip"), "Content-Encoding"), "");
}

// Runs once for the plain form and once for the gzip form. An If-None-Match list matches when any
// member matches, and a W/ prefix still matches. The 304 repeats the tag with an empty body; an
// unrelated tag gets the full 200.
TEST_F(WebRootTest, AMatchingTagGetsNotModified) {
    for (const char* accept : {"", "gzip"}) {
        std::string tag = Header(Get("/play/tumbledrift.js", accept), "ETag");
        WebAnswer again = Get("/play/tumbledrift.js", accept, "\"other\", " + tag);
        EXPECT_EQ(again.status, 304) << accept;
        EXPECT_TRUE(again.body->empty());
        EXPECT_EQ(Header(again, "ETag"), tag);
        EXPECT_EQ(Get("/play/tumbledrift.js", accept, "W/" + tag).status, 304) << "weak comparison";
        EXPECT_EQ(Get("/play/tumbledrift.js", accept, "\"other\"").status, 200);
    }
}

// The rename swaps the file in one step, as a build does. Sending the old tag must now give a 200
// with a new tag, and the gzip body must inflate to the new text, so no stale compressed copy is
// served. 26 is the length of "var Module = {version: 2};".
TEST_F(WebRootTest, ANewBuildIsServedAtOnceWithANewTag) {
    WebAnswer old = Get("/play/tumbledrift.js", "gzip");
    // Written anew as a build would: a new file renamed over the old one.
    Write(site + "/tumbledrift.js.new", "var Module = {version: 2};" + std::string(5000, ';'));
    ASSERT_EQ(rename((site + "/tumbledrift.js.new").c_str(), (site + "/tumbledrift.js").c_str()), 0);
    WebAnswer fresh = Get("/play/tumbledrift.js", "gzip", Header(old, "ETag"));
    ASSERT_EQ(fresh.status, 200) << "the old tag no longer matches";
    EXPECT_NE(Header(fresh, "ETag"), Header(old, "ETag"));
    EXPECT_EQ(Inflate(*fresh.body).substr(0, 26), "var Module = {version: 2};");
}

// Warm reads ahead, yet a gzip answer afterwards must still inflate to the exact wasm bytes.
TEST_F(WebRootTest, WarmingReadsTheFolderWithoutChangingAnswers) {
    root->Warm();
    WebAnswer a = Get("/play/tumbledrift.wasm", "gzip");
    EXPECT_EQ(Inflate(*a.body), wasm);
}

// label names each instantiated test, and PrintTo puts it in failure messages instead of gtest's
// byte dump of the struct.
struct RefusedCase {
    const char* label;
    const char* path;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.label;
}

class WebRootRefused : public WebRootTest, public ::testing::WithParamInterface<RefusedCase> {};

// Every refusal gives the same 404 body, so the reply never shows which rule refused the path or
// any file's contents.
TEST_P(WebRootRefused, IsNotFoundAndShowsNothingOutside) {
    WebAnswer a = Get(GetParam().path, "gzip");
    EXPECT_EQ(a.status, 404) << GetParam().path;
    EXPECT_EQ(*a.body, "not found\n");
}

// Dot segments are refused even when they resolve inside the folder (DotDotInside, Dot).
// "/play/sub" without a slash is a 404, unlike the bare "/play" redirect. A cut-short escape, %00
// and %5C are refused. "/playground/" must not pass as "/play".
INSTANTIATE_TEST_SUITE_P(
    Paths, WebRootRefused,
    ::testing::Values(
        RefusedCase{"DotDot", "/play/../secret.txt"}, RefusedCase{"EscapedDotDot", "/play/%2e%2e/secret.txt"},
        RefusedCase{"EscapedSlashDotDot", "/play/sub%2F..%2F..%2Fsecret.txt"},
        RefusedCase{"DotDotInside", "/play/sub/../index.html"}, RefusedCase{"Dot", "/play/./index.html"},
        RefusedCase{"DoubleSlash", "/play//etc/passwd"}, RefusedCase{"Backslash", "/play/..%5Csecret.txt"},
        RefusedCase{"Nul", "/play/index.html%00.png"}, RefusedCase{"MalformedEscape", "/play/index%2"},
        RefusedCase{"HiddenName", "/play/.hidden"}, RefusedCase{"LinkOut", "/play/out-link"},
        RefusedCase{"LinkToSiblingWithSharedPrefix", "/play/sibling-link"},
        RefusedCase{"FolderLinkOut", "/play/out-dir/secret.txt"}, RefusedCase{"Fifo", "/play/pipe"},
        RefusedCase{"Folder", "/play/sub"}, RefusedCase{"Missing", "/play/nothing.js"},
        RefusedCase{"OtherPrefix", "/playground/index.html"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

// The constructor checks its folder: a path that does not exist and a regular file both throw
// std::runtime_error.
TEST(WebRootFolder, AMissingFolderOrAFileIsRefusedAtStart) {
    EXPECT_THROW(WebRoot("/nonexistent/td-web-root"), std::runtime_error);
    EXPECT_THROW(WebRoot("/etc/hostname"), std::runtime_error);
}

// Only the last path part counts, with the extension matched case-insensitively ("b.JS").
// "dir.d/file" therefore has no extension, and unknown or missing extensions give
// application/octet-stream.
TEST(WebContentTypes, ByExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"index.html", "text/html; charset=utf-8"},
        {"a/b.JS", "text/javascript; charset=utf-8"},
        {"x.wasm", "application/wasm"},
        {"x.data", "application/octet-stream"},
        {"style.css", "text/css; charset=utf-8"},
        {"icon.png", "image/png"},
        {"no-extension", "application/octet-stream"},
        {"dir.d/file", "application/octet-stream"},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(WebContentType(name), type) << name;
}

// Matching is case-insensitive and x-gzip counts as gzip. A weight of zero in any spelling
// refuses. "*" accepts unless its own weight is zero, and an explicit "gzip;q=0" overrides it. The
// token must match whole, so "gzipx" is refused.
TEST(AcceptEncoding, GzipWhenNamedOrStarredWithWeight) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},         {"gzip", true},           {"gzip, deflate, br", true},
        {"GZip", true},      {"x-gzip", true},         {"br;q=1.0, gzip;q=0.5", true},
        {"gzip;q=0", false}, {"gzip; q=0.000", false}, {"*", true},
        {"*;q=0", false},    {"*, gzip;q=0", false},   {"identity", false},
        {"gzipx", false},
    };
    for (const auto& [value, accepted] : cases)
        EXPECT_EQ(AcceptsGzip(value), accepted) << "'" << value << "'";
}

} // namespace
