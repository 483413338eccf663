// The game's web build served from a folder at /play/: each file with its type, revalidated by a
// strong ETag on every load ("Cache-Control: no-cache"), so a page never runs code or data of an older
// build than its own; gzip-compressed for a client that accepts it, compressed once per version of a
// file and kept. Nothing outside the folder is ever served: the path is decoded strictly, "." and ".."
// segments, hidden names, backslashes and NULs are refused, and a name that resolves (through
// symbolic links) outside the folder is not found.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scoreserver {

// What a request for a file gets; the HTTP layer sends it as it is (a HEAD request without the body).
struct WebAnswer {
    int status = 200;
    std::string content_type = "text/plain; charset=utf-8";
    std::shared_ptr<const std::string> body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string log_reason;
};

// The path the game is served at, and the same without its slash (which redirects there).
constexpr char kPlayPrefix[] = "/play/";
constexpr char kPlayPath[] = "/play";

class WebRoot {
public:
    // Files larger than this are not served.
    static constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

    // Throws std::runtime_error when `dir` is not a folder that can be read.
    explicit WebRoot(const std::string& dir);
    WebRoot(const WebRoot&) = delete;
    WebRoot& operator=(const WebRoot&) = delete;

    // The folder, as given.
    const std::string& Dir() const { return dir_; }

    // Reads and compresses every file directly in the folder, so a first visit waits on neither.
    void Warm();

    // The answer for a request whose target's path is `path` ("/play", or "/play/" and a name), with
    // the request's Accept-Encoding and If-None-Match header values (empty when absent). Thread-safe.
    WebAnswer Answer(std::string_view path, std::string_view accept_encoding, std::string_view if_none_match);

private:
    struct Version;
    // The file `name` (decoded and checked) names in the folder, or null with the reason in `why`.
    std::shared_ptr<const Version> Find(const std::string& name, const char*& why);
    // The version of the file `fd` (opened at `resolved`) now holds, read and compressed when new.
    std::shared_ptr<const Version> Load(int fd, const std::string& resolved, const std::string& content_type);

    std::string dir_;
    std::string real_dir_; // the folder with every symbolic link resolved
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Version>> versions_; // by resolved path
};

// The Content-Type a file is served with, by its name's extension.
std::string WebContentType(std::string_view name);

// Whether an Accept-Encoding header value accepts gzip (named, or "*", with a non-zero weight).
bool AcceptsGzip(std::string_view accept_encoding);

// The headers every answer under /play/ carries: the game's page runs its own script and WebAssembly
// (which needs 'wasm-unsafe-eval') and fetches only from this server; nothing inline, no frames.
void AddGameSecurityHeaders(std::vector<std::pair<std::string, std::string>>& headers);

} // namespace scoreserver
