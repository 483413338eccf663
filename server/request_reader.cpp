// The request line and the header lines are checked by Boost.Beast's parser; what it refuses gets a
// one-line reason here. The head is parsed once it is whole: the parser looks for its end in what
// has arrived and reads it in one pass.
#include "server/request_reader.h"

#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <cstring>

namespace scoreserver {

namespace http = boost::beast::http;
using boost::beast::error_code;
using boost::beast::string_view;

class RequestReader::Parser : public http::basic_parser<true> {
public:
    explicit Parser(const HeadLimits& limits) : max_lines_(limits.max_header_lines) {
        header_limit(static_cast<std::uint32_t>(limits.max_head_bytes));
    }
    std::string method, target, accept_encoding, if_none_match;
    bool too_many_lines = false;

private:
    void on_request_impl(http::verb, string_view method_text, string_view target_text, int, error_code&) override {
        method.assign(method_text.data(), method_text.size());
        target.assign(target_text.data(), target_text.size());
    }
    void on_response_impl(int, string_view, int, error_code& ec) override { ec = http::error::bad_version; }
    void on_field_impl(http::field name, string_view, string_view value, error_code& ec) override {
        if (++lines_ > max_lines_) {
            too_many_lines = true;
            ec = http::error::header_limit;
            return;
        }
        if (name == http::field::accept_encoding) Join(accept_encoding, value);
        if (name == http::field::if_none_match) Join(if_none_match, value);
    }
    static void Join(std::string& to, string_view value) {
        if (!to.empty()) to += ", ";
        to.append(value.data(), value.size());
    }
    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    std::size_t on_body_impl(string_view body, error_code&) override { return body.size(); }
    void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code&) override {
        return body.size();
    }
    void on_finish_impl(error_code&) override {}

    int max_lines_;
    int lines_ = 0;
};

RequestReader::RequestReader(const HeadLimits& limits) : limits_(limits), parser_(std::make_unique<Parser>(limits)) {}

RequestReader::~RequestReader() = default;

char* RequestReader::Space(std::size_t& size) {
    // Grows in steps: most heads are a few hundred bytes, and a client that sends nothing costs little.
    if (used_ == buffer_.size() && buffer_.size() < limits_.max_head_bytes)
        buffer_.resize(std::min(limits_.max_head_bytes, std::max<std::size_t>(buffer_.size() * 2, 1024)));
    size = buffer_.size() - used_;
    return size == 0 ? nullptr : buffer_.data() + used_;
}

RequestReader::State RequestReader::Commit(std::size_t size) {
    if (state_ != State::NeedMore || size == 0) return state_;
    used_ += size;
    received_ += size;
    return Parse();
}

RequestReader::State RequestReader::Feed(const char* data, std::size_t size) {
    while (size > 0 && state_ == State::NeedMore) {
        std::size_t room = 0;
        char* to = Space(room);
        if (to == nullptr) break;
        std::size_t n = std::min(room, size);
        std::memcpy(to, data, n);
        data += n;
        size -= n;
        Commit(n);
    }
    return state_;
}

RequestReader::State RequestReader::Parse() {
    error_code ec;
    // The parser takes the request line as soon as it is whole, and the header lines once the
    // head's end has arrived; what it has taken is not given to it again.
    parsed_ += parser_->put(boost::asio::buffer(buffer_.data() + parsed_, used_ - parsed_), ec);
    if (ec == http::error::need_more) {
        if (used_ < limits_.max_head_bytes) return state_;
        ec = http::error::header_limit;
    }
    if (ec && ec != http::error::header_limit && NulInHead())
        return Refuse(400, "NUL byte in the request head", "malformed request");
    if (ec == http::error::header_limit) {
        if (parser_->too_many_lines)
            return Refuse(431, "too many header lines (at most " + std::to_string(limits_.max_header_lines) + ")",
                          "too many header lines");
        if (std::memchr(buffer_.data(), '\n', used_) == nullptr)
            return Refuse(414, "request line too long", "request line too long");
        return Refuse(431, "request head too large (at most " + std::to_string(limits_.max_head_bytes) + " bytes)",
                      "request head too large");
    }
    // The parser takes HTTP/1.0 and HTTP/1.1 only; any other version fails here.
    if (ec == http::error::bad_version)
        return Refuse(400, "malformed request line: no HTTP/1.0 or HTTP/1.1 version", "malformed request");
    if (ec == http::error::bad_method || ec == http::error::bad_target)
        return Refuse(400, "malformed request line", "malformed request");
    if (ec) return Refuse(400, "malformed header line", "malformed request");
    if (!parser_->is_header_done()) return state_;
    request_.method = parser_->method;
    request_.target = parser_->target;
    request_.accept_encoding = parser_->accept_encoding;
    request_.if_none_match = parser_->if_none_match;
    Release();
    state_ = State::Complete;
    return state_;
}

RequestReader::State RequestReader::Refuse(int status, const std::string& reason, const std::string& log_reason) {
    refusal_ = HttpResponse::Text(status, reason, log_reason);
    shown_method_ = ShownMethod();
    shown_target_ = ShownTarget();
    Release();
    state_ = State::Refused;
    return state_;
}

namespace {

std::string Printable(std::string_view text, std::size_t most) {
    std::string out;
    for (char c : text.substr(0, most))
        out += c > 32 && c < 127 ? c : '?';
    return out.empty() ? "-" : out;
}

} // namespace

bool RequestReader::NulInHead() const {
    std::string_view b(buffer_.data(), used_);
    return b.substr(0, b.find("\r\n\r\n")).find('\0') != std::string_view::npos;
}

void RequestReader::Release() {
    std::string().swap(buffer_);
    used_ = 0;
    parsed_ = 0;
}

std::string RequestReader::ShownMethod() const {
    if (state_ == State::Complete) return Printable(request_.method, 16);
    if (state_ == State::Refused) return shown_method_;
    std::string_view b(buffer_.data(), used_);
    return Printable(b.substr(0, b.find_first_of(" \r\n")), 16);
}

std::string RequestReader::ShownTarget() const {
    if (state_ == State::Complete) return request_.target;
    if (state_ == State::Refused) return shown_target_;
    std::string_view b(buffer_.data(), used_);
    std::size_t line_end = b.find_first_of("\r\n");
    std::size_t space = b.find(' ');
    if (space == std::string_view::npos || space > line_end) return "";
    std::string_view rest = b.substr(space + 1);
    return std::string(rest.substr(0, rest.find_first_of(" \r\n")));
}

} // namespace scoreserver
