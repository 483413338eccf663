// Serving the web build: safe paths, file versions, types, ETags and gzip.
#include "server/web_root.h"

#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace scoreserver {

// One version of a file: what identifies it on disk, its bytes, their ETag and gzip form.
struct WebRoot::Version {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    std::string content_type;
    // Shared pointers let an answer's body share these bytes with the cached version, and keep
    // them alive after versions_ replaces that version.
    std::shared_ptr<const std::string> bytes;
    std::shared_ptr<const std::string> gzipped; // null when gzip does not make it smaller
    std::string etag;                           // of the bytes; the gzip form's ends in "-gz"
    std::string gzip_etag;

    // Compares device, inode, size and modification time to the nanosecond with a fresh fstat. A
    // file replaced by rename (new inode) or rewritten in place (new size or time) fails the test,
    // and Load reads it again.
    bool Same(const struct stat& st) const {
        return st.st_dev == device && st.st_ino == inode && st.st_size == size &&
               st.st_mtim.tv_sec == modified.tv_sec && st.st_mtim.tv_nsec == modified.tv_nsec;
    }
};

namespace {

// A one-line text answer: the line plus a newline is the body, while the reason goes only to
// log_reason.
WebAnswer Plain(int status, const char* line, const char* reason) {
    WebAnswer a;
    a.status = status;
    a.body = std::make_shared<const std::string>(std::string(line) + "\n");
    a.log_reason = reason;
    return a;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The name under the folder, percent-decoded and checked segment by segment; false when it may not be
// served. An empty name or one ending in "/" names that folder's index.html.
bool SafeName(std::string_view encoded, std::string& name) {
    name.clear();
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        char c = encoded[i];
        if (c == '%') {
            // Both hex digits must be present and valid. A "%" in the last two places, or one
            // followed by non-hex such as "%zz", gives -1 and refuses the whole name.
            int high = i + 1 < encoded.size() ? HexValue(encoded[i + 1]) : -1;
            int low = i + 2 < encoded.size() ? HexValue(encoded[i + 2]) : -1;
            if (high < 0 || low < 0) return false;
            // Decoding comes before the segment checks, so "%2e%2e" becomes ".." and is refused
            // below, and "%2f" acts as a separator.
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // A NUL would end the name early in realpath and open, which take C strings; backslashes
        // are refused outright.
        if (c == '\0' || c == '\\') return false;
        name += c;
    }
    // For example, "" becomes "index.html" and "docs/" becomes "docs/index.html".
    if (name.empty() || name.back() == '/') name += "index.html";
    std::size_t start = 0;
    // The loop runs while start <= size so that the segment after the last "/" is checked too. A
    // name like "a//b" yields an empty segment and is refused.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string_view segment = std::string_view(name).substr(start, end - start);
        // Empty, ".", ".." and hidden names are never parts of the build.
        if (segment.empty() || segment.front() == '.') return false;
        start = end + 1;
    }
    return true;
}

// Only these types are tried with gzip; others, such as PNG and JPEG, are always served as read.
bool Compressible(std::string_view type) {
    return type.rfind("text/", 0) == 0 || type == "application/wasm" || type == "application/octet-stream" ||
           type == "application/json" || type == "image/svg+xml";
}

// The gzip form of `bytes`, or null when it would not be smaller.
std::shared_ptr<const std::string> Gzip(const std::string& bytes) {
    z_stream z{};
    // Window bits of 15 + 16 ask zlib for a gzip wrapper instead of a raw zlib stream. Level 9 and
    // memory level 9 are zlib's highest, and the cost is paid once per file version.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return nullptr;
    // deflateBound gives room for the whole output, so one deflate call with Z_FINISH is expected
    // to end the stream. Any other result returns null.
    std::string out(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&z, Z_FINISH);
    std::size_t produced = z.total_out;
    deflateEnd(&z);
    // For example, a 100-byte file whose gzip form is 100 bytes or more gets null, and is then
    // served plain.
    if (result != Z_STREAM_END || produced >= bytes.size()) return nullptr;
    out.resize(produced);
    return std::make_shared<const std::string>(std::move(out));
}

// FNV-1a, 64 bits: an ETag only has to change when the bytes do.
std::string Etag(const std::string& bytes) {
    // These are the FNV-1a 64-bit offset basis and prime. The tag is the hash as 16 hex digits, a
    // dash, then the byte count in hex; a 255-byte file's tag ends in "-ff".
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    char text[48];
    std::snprintf(text, sizeof text, "%016llx-%llx", static_cast<unsigned long long>(h),
                  static_cast<unsigned long long>(bytes.size()));
    return text;
}

// Whether If-None-Match lists `etag` (quoted, weak or not) or is "*".
bool Matches(std::string_view if_none_match, const std::string& etag) {
    std::size_t start = 0;
    // Each comma-separated item is trimmed of spaces and tabs, and a "W/" prefix is dropped, so a
    // weak tag matches by its quoted value.
    while (start < if_none_match.size()) {
        std::size_t end = if_none_match.find(',', start);
        if (end == std::string_view::npos) end = if_none_match.size();
        std::string_view tag = if_none_match.substr(start, end - start);
        while (!tag.empty() && (tag.front() == ' ' || tag.front() == '\t'))
            tag.remove_prefix(1);
        while (!tag.empty() && (tag.back() == ' ' || tag.back() == '\t'))
            tag.remove_suffix(1);
        if (tag.substr(0, 2) == "W/") tag.remove_prefix(2);
        if (tag == "*") return true;
        // The item must be exactly the etag in double quotes. For etag abc, "abc" matches, but abc
        // without quotes and "abc-gz" do not.
        if (tag.size() == etag.size() + 2 && tag.front() == '"' && tag.back() == '"' &&
            tag.substr(1, etag.size()) == etag)
            return true;
        start = end + 1;
    }
    return false;
}

bool ReadAll(int fd, std::size_t size, std::string& out) {
    out.assign(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, out.data() + done, size - done);
        // Interrupted reads are retried. End of file or an error before size bytes arrive (the
        // file shrank) fails the load.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    char extra;
    return ::read(fd, &extra, 1) == 0; // the file did not grow while it was read
}

// ASCII-only lowering, independent of the locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

std::string WebContentType(std::string_view name) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".webmanifest", "application/manifest+json"},
    };
    std::size_t dot = name.rfind('.');
    std::size_t slash = name.rfind('/');
    // The dot must come after the last slash, so a dotted folder gives no extension. "v1.2/app"
    // falls to octet-stream, while "App.JS" matches ".js" after lowering.
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        std::string extension = Lower(name.substr(dot));
        for (const auto& [ext, type] : kTypes)
            if (extension == ext) return type;
    }
    return "application/octet-stream";
}

bool AcceptsGzip(std::string_view accept_encoding) {
    std::string value = Lower(accept_encoding);
    std::size_t start = 0;
    bool star = false, gzip = false, gzip_refused = false;
    while (start < value.size()) {
        std::size_t end = value.find(',', start);
        if (end == std::string::npos) end = value.size();
        std::string item = value.substr(start, end - start);
        start = end + 1;
        std::size_t semi = item.find(';');
        std::string coding = item.substr(0, semi);
        coding.erase(0, coding.find_first_not_of(" \t"));
        coding.erase(coding.find_last_not_of(" \t") + 1);
        bool refused = false;
        if (semi != std::string::npos) {
            std::string params = item.substr(semi + 1);
            std::size_t q = params.find("q=");
            // A q value read as 0 or below refuses the coding. "gzip;q=0" sets gzip_refused and
            // "gzip;q=0.5" counts as accepted; a value strtod cannot read becomes 0 and also
            // refuses.
            if (q != std::string::npos) refused = std::strtod(params.c_str() + q + 2, nullptr) <= 0;
        }
        if (coding == "gzip" || coding == "x-gzip") (refused ? gzip_refused : gzip) = true;
        if (coding == "*" && !refused) star = true;
    }
    // An accepting gzip item wins even if another item refuses gzip. "*" only counts when gzip was
    // never refused, so "*, gzip;q=0" gives false.
    return gzip || (star && !gzip_refused);
}

// Added to every file answer, 304s included. 'wasm-unsafe-eval' allows compiling WebAssembly while
// other eval stays barred, and frame-ancestors 'none' forbids framing the page.
void AddGameSecurityHeaders(std::vector<std::pair<std::string, std::string>>& headers) {
    headers.emplace_back("Content-Security-Policy",
                         "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' "
                         "'unsafe-inline'; img-src 'self' data: blob:; media-src 'self' blob:; "
                         "connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'; "
                         "frame-ancestors 'none'");
    headers.emplace_back("X-Content-Type-Options", "nosniff");
    headers.emplace_back("Referrer-Policy", "no-referrer");
}

WebRoot::WebRoot(const std::string& dir) : dir_(dir) {
    // The root is resolved once. real_dir_ is the prefix every path Find resolves must begin with,
    // so both sides are resolved the same way. The constructor throws on a missing, non-folder or
    // unreadable root.
    char* real = ::realpath(dir.c_str(), nullptr);
    if (!real) throw std::runtime_error("web root " + dir + ": " + std::strerror(errno));
    real_dir_ = real;
    std::free(real);
    struct stat st {};
    if (::stat(real_dir_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::runtime_error("web root " + dir + " is not a folder");
    if (::access(real_dir_.c_str(), R_OK | X_OK) != 0)
        throw std::runtime_error("web root " + dir + " cannot be read");
}

// Loads the top-level entries through Find so their versions are cached before the first request.
// Failures are ignored, and subfolders come to nothing because Load refuses anything that is not a
// regular file.
void WebRoot::Warm() {
    DIR* folder = ::opendir(real_dir_.c_str());
    if (!folder) return;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(folder))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    ::closedir(folder);
    const char* why = nullptr;
    for (const std::string& name : names)
        Find(name, why);
}

std::shared_ptr<const WebRoot::Version> WebRoot::Load(int fd, const std::string& resolved,
                                                      const std::string& content_type) {
    struct stat st {};
    // The stat is taken on the open descriptor, so it describes the very file that will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    {
        // A cached version is reused only when both the file's identity and the content type still
        // match. Two names of different types that resolve to the same file therefore replace each
        // other's cache entry. The lock is released before reading and gzipping.
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = versions_.find(resolved);
        if (it != versions_.end() && it->second->Same(st) && it->second->content_type == content_type)
            return it->second;
    }
    // Files over kMaxFileBytes are not served at all.
    if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes) return nullptr;
    auto version = std::make_shared<Version>();
    version->device = st.st_dev;
    version->inode = st.st_ino;
    version->size = st.st_size;
    version->modified = st.st_mtim;
    version->content_type = content_type;
    std::string bytes;
    if (!ReadAll(fd, static_cast<std::size_t>(st.st_size), bytes)) return nullptr;
    version->etag = Etag(bytes);
    version->gzip_etag = version->etag + "-gz";
    if (Compressible(version->content_type)) version->gzipped = Gzip(bytes);
    version->bytes = std::make_shared<const std::string>(std::move(bytes));
    // Two threads may load the same file at once. Each returns its own version, and the last
    // assignment stays cached.
    std::lock_guard<std::mutex> lock(mutex_);
    versions_[resolved] = version;
    return version;
}

std::shared_ptr<const WebRoot::Version> WebRoot::Find(const std::string& name, const char*& why) {
    // Every symbolic link resolved; what lies outside the folder is not there for this server.
    std::string joined = real_dir_ + "/" + name;
    char* real = ::realpath(joined.c_str(), nullptr);
    why = "not found";
    if (!real) return nullptr;
    std::string resolved = real;
    std::free(real);
    // The compared prefix includes the trailing slash, so a sibling such as /srv/web2 is not taken
    // for /srv/web, and the root itself never matches.
    if (resolved.compare(0, real_dir_.size() + 1, real_dir_ + "/") != 0) {
        why = "outside the web root";
        return nullptr;
    }
    // O_NOFOLLOW refuses a link swapped in after realpath. O_NONBLOCK keeps the open of a FIFO
    // from blocking; Load then rejects it as not a regular file.
    int fd = ::open(resolved.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    // The type comes from the requested name, not the resolved path, so a link is typed by the
    // extension it was asked for by.
    std::shared_ptr<const Version> version = Load(fd, resolved, WebContentType(name));
    ::close(fd);
    if (!version) why = "not a servable file";
    return version;
}

WebAnswer WebRoot::Answer(std::string_view path, std::string_view accept_encoding,
                          std::string_view if_none_match) {
    if (path == kPlayPath) {
        WebAnswer a = Plain(301, "moved to /play/", "play redirect");
        a.headers.emplace_back("Location", kPlayPrefix);
        return a;
    }
    // sizeof counts the terminating NUL, so one is taken away.
    constexpr std::size_t kPrefixLength = sizeof kPlayPrefix - 1;
    if (path.substr(0, kPrefixLength) != kPlayPrefix) return Plain(404, "not found", "not found");
    std::string name;
    if (!SafeName(path.substr(kPrefixLength), name)) return Plain(404, "not found", "refused path");
    const char* why = nullptr;
    std::shared_ptr<const Version> version = Find(name, why);
    if (!version) return Plain(404, "not found", why);

    // Gzip is sent only when a smaller gzip form exists and the client accepts it. The ETag
    // follows that choice, so a cached plain copy never validates a gzip answer, or the reverse.
    const bool gzip = version->gzipped && AcceptsGzip(accept_encoding);
    const std::string& etag = gzip ? version->gzip_etag : version->etag;
    WebAnswer a;
    a.content_type = version->content_type;
    a.headers.emplace_back("Cache-Control", "no-cache");
    a.headers.emplace_back("ETag", "\"" + etag + "\"");
    // Vary is sent whenever a gzip form exists, whichever form this answer carries, because
    // another client could get the other form.
    if (version->gzipped) a.headers.emplace_back("Vary", "Accept-Encoding");
    AddGameSecurityHeaders(a.headers);
    // This check runs after the headers are built, so a 304 carries the same ETag, caching and
    // security headers as a full answer, but no Content-Encoding.
    if (Matches(if_none_match, etag)) {
        a.status = 304;
        a.body = std::make_shared<const std::string>();
        a.log_reason = "not modified";
        return a;
    }
    if (gzip) a.headers.emplace_back("Content-Encoding", "gzip");
    a.body = gzip ? version->gzipped : version->bytes;
    a.log_reason = gzip ? "file gzip" : "file";
    return a;
}

} // namespace scoreserver
