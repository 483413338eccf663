// Connections on Asio: each I/O thread runs an I/O context of its own, and each connection lives on
// one of them, taken in turn at accept time, so a connection's handlers never run at once and need no
// strand, and work handed back to a connection from another thread wakes its one thread through the
// reactor, never through a condition variable (whose signal may wait for other threads to be
// scheduled, holding up every connection behind it). A connection has one timer, reads into its
// RequestReader and writes its answer with one gathered write. Refusals made at accept time (the
// connection caps) never allocate a connection: a short answer is written straight to the new socket.
#include "server/http_service.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

namespace scoreserver {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

namespace {

// Bytes read and thrown away after a refusal, so the client sees the answer and not a reset.
constexpr std::size_t kDrainMost = 65536;

} // namespace

class Connection;

struct HttpService::Impl {
    Impl(const ConnectionLimits& limits, RefusalLog refusal_log)
        : limits(limits), refusal_log(std::move(refusal_log)), work(asio::make_work_guard(io)) {}
    // The I/O context of the next connection.
    asio::io_context& NextContext() {
        if (more.empty()) return io;
        std::size_t at = next_context++ % (more.size() + 1);
        return at == 0 ? io : *more[at - 1];
    }
    ~Impl() {
        // The acceptors go before the I/O context, whose handlers (and the connections they hold)
        // go before the sites and the registry the connections leave on the way out.
        for (auto& site : sites)
            site->acceptor.reset();
    }

    // A listening address with its own caps and counts: a crowd on the public port never locks the
    // operator out of the metrics.
    struct Site {
        std::unique_ptr<tcp::acceptor> acceptor;
        Handler handler;
        ConnectionCounts counts;
        std::unordered_map<std::string, int> per_address; // guarded by the service's mutex
        explicit Site(asio::io_context& io) : acceptor(std::make_unique<tcp::acceptor>(io)) {}
    };

    void Accept(Site& site);
    void Accepted(Site& site, asio::io_context& context, tcp::socket socket);
    // Takes a place for a connection from this address; false (and the answer) when a cap is reached.
    bool Admit(Site& site, const std::string& address, HttpResponse& refusal);
    void Leave(Site& site, const std::string& address);
    void Refused(const std::string& method, const std::string& target, const HttpResponse& response) {
        if (refusal_log) refusal_log(method, target, response);
    }

    ConnectionLimits limits;
    RefusalLog refusal_log;
    std::atomic<bool> stopping{false};
    std::mutex mutex; // guards the table below and the sites' tables of addresses
    std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;

    std::vector<std::unique_ptr<Site>> sites;
    // The first I/O context (the listening sockets' too), and one more per further I/O thread.
    asio::io_context io{1};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::vector<std::unique_ptr<asio::io_context>> more;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> more_work;
    std::size_t next_context = 0; // on the first context's thread only
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(HttpService::Impl* service, HttpService::Impl::Site& site, asio::io_context& context,
               tcp::socket socket, std::string address)
        : service_(service), site_(site), context_(context), socket_(std::move(socket)),
          timer_(socket_.get_executor()), reader_(service_->limits.head), address_(std::move(address)) {}

    ~Connection() {
        service_->Leave(site_, address_);
        std::lock_guard<std::mutex> lock(service_->mutex);
        service_->connections.erase(this);
    }

    void Start() {
        {
            std::lock_guard<std::mutex> lock(service_->mutex);
            service_->connections.emplace(this, weak_from_this());
        }
        Arm(Clock::now() + service_->limits.idle_deadline);
        Read();
    }

    asio::any_io_executor Executor() { return socket_.get_executor(); }

    // On stop: a connection still waiting for its request, or only being drained, is closed; one
    // being answered finishes.
    void Shutdown() {
        asio::post(socket_.get_executor(), [self = shared_from_this()] {
            if (self->phase_ == Phase::Reading || self->phase_ == Phase::Draining) self->Close();
        });
    }

private:
    enum class Phase { Reading, Answering, Writing, Draining, Closed };

    void Arm(Clock::time_point at) {
        timer_.expires_at(at);
        timer_.async_wait([self = shared_from_this()](error_code ec) {
            if (!ec) self->TimedOut();
        });
    }

    void Read() {
        std::size_t room = 0;
        char* to = reader_.Space(room);
        socket_.async_read_some(asio::buffer(to, room),
                                [self = shared_from_this()](error_code ec, std::size_t n) { self->OnRead(ec, n); });
    }

    void OnRead(error_code ec, std::size_t n) {
        if (phase_ != Phase::Reading) return;
        if (ec) {
            // The client went away (or reset): nobody to answer.
            Close();
            return;
        }
        bool first = reader_.Received() == 0;
        RequestReader::State state = reader_.Commit(n);
        if (state == RequestReader::State::NeedMore) {
            // The whole head has its deadline from its first byte, however slowly the rest comes.
            if (first) Arm(Clock::now() + service_->limits.head_deadline);
            Read();
            return;
        }
        if (state == RequestReader::State::Refused) {
            site_.counts.bad_heads++;
            service_->Refused(reader_.ShownMethod(), reader_.ShownTarget(), reader_.Refusal());
            Write(reader_.Refusal(), false, true);
            return;
        }
        phase_ = Phase::Answering;
        timer_.cancel();
        work_.emplace(asio::make_work_guard(context_));
        HttpRequest request = reader_.Request();
        request.client = address_;
        head_only_ = request.IsHead();
        site_.handler(request, [self = shared_from_this()](HttpResponse response) {
            asio::post(self->socket_.get_executor(), [self, response = std::move(response)]() mutable {
                self->work_.reset();
                if (self->phase_ == Phase::Answering) self->Write(response, self->head_only_, false);
            });
        });
    }

    void TimedOut() {
        if (phase_ == Phase::Reading) {
            bool idle = reader_.Received() == 0;
            (idle ? site_.counts.idle_timeouts : site_.counts.head_timeouts)++;
            auto seconds = [](std::chrono::milliseconds ms) {
                return std::to_string((ms.count() + 999) / 1000) + " s";
            };
            HttpResponse response =
                idle ? HttpResponse::Text(408, "no request within " + seconds(service_->limits.idle_deadline),
                                          "no request in time")
                     : HttpResponse::Text(408,
                                          "request head not complete within " +
                                              seconds(service_->limits.head_deadline),
                                          "request head too slow");
            service_->Refused(idle ? "-" : reader_.ShownMethod(), idle ? "" : reader_.ShownTarget(), response);
            error_code ignored;
            socket_.cancel(ignored);
            Write(response, false, true);
        } else if (phase_ == Phase::Writing || phase_ == Phase::Draining) {
            // A client that does not take its answer, or keeps sending after it.
            Close();
        }
    }

    // Sends the answer; `linger` when the client may have sent more than was read (a refused or
    // unfinished head), which is then read and dropped so the close does not reset the connection
    // before the answer is read.
    void Write(const HttpResponse& response, bool head_only, bool linger) {
        phase_ = Phase::Writing;
        linger_ = linger;
        head_ = ResponseHead(response);
        body_ = head_only ? nullptr : response.body;
        Arm(Clock::now() + service_->limits.idle_deadline);
        std::vector<asio::const_buffer> buffers{asio::buffer(head_)};
        if (body_ && !body_->empty()) buffers.push_back(asio::buffer(*body_));
        asio::async_write(socket_, buffers, [self = shared_from_this()](error_code ec, std::size_t) {
            if (self->phase_ != Phase::Writing) return;
            if (ec) {
                self->Close();
                return;
            }
            self->Written();
        });
    }

    void Written() {
        error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        if (!linger_ && socket_.available(ignored) == 0) {
            Close();
            return;
        }
        phase_ = Phase::Draining;
        drain_ = std::make_unique<char[]>(kDrainBuffer);
        Drain();
    }

    void Drain() {
        socket_.async_read_some(asio::buffer(drain_.get(), kDrainBuffer),
                                [self = shared_from_this()](error_code ec, std::size_t n) {
                                    if (self->phase_ != Phase::Draining) return;
                                    self->drained_ += n;
                                    if (ec || self->drained_ > kDrainMost)
                                        self->Close();
                                    else
                                        self->Drain();
                                });
    }

    void Close() {
        phase_ = Phase::Closed;
        error_code ignored;
        timer_.cancel();
        socket_.close(ignored);
        drain_.reset();
    }

    static constexpr std::size_t kDrainBuffer = 2048;

    HttpService::Impl* service_;
    HttpService::Impl::Site& site_;
    asio::io_context& context_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    RequestReader reader_;
    std::string address_;
    Phase phase_ = Phase::Reading;
    bool head_only_ = false;
    bool linger_ = false;
    std::string head_;
    std::shared_ptr<const std::string> body_;
    std::unique_ptr<char[]> drain_;
    std::size_t drained_ = 0;
    // Keeps the service running while a request is answered elsewhere.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
};

void HttpService::Impl::Accept(Site& site) {
    asio::io_context& context = NextContext();
    site.acceptor->async_accept(context, [this, &site, &context](error_code ec, tcp::socket socket) {
        if (!site.acceptor->is_open()) return;
        if (!ec) {
            Accepted(site, context, std::move(socket));
        } else if (ec == asio::error::operation_aborted) {
            return;
        } else if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space) {
            // Out of file descriptors: the clients wait in the accept queue until some close.
            auto timer = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(50));
            timer->async_wait([this, &site, timer](error_code) {
                if (site.acceptor->is_open()) Accept(site);
            });
            return;
        }
        Accept(site);
    });
}

void HttpService::Impl::Accepted(Site& site, asio::io_context& context, tcp::socket socket) {
    site.counts.accepted++;
    error_code ec;
    tcp::endpoint peer = socket.remote_endpoint(ec);
    if (ec) return; // already gone
    std::string address = peer.address().to_string();
    HttpResponse refusal;
    if (!Admit(site, address, refusal)) {
        // Written at once without waiting: a short answer fits the new socket's send buffer. What the
        // client already sent is read first, so the close does not reset the connection under it.
        Refused("-", "", refusal);
        std::string bytes = ResponseHead(refusal) + *refusal.body;
        int fd = socket.native_handle();
        (void)::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        char scrap[2048];
        for (std::size_t total = 0; total < kDrainMost;) {
            ssize_t n = ::recv(fd, scrap, sizeof scrap, MSG_DONTWAIT);
            if (n <= 0) break;
            total += static_cast<std::size_t>(n);
        }
        socket.close(ec);
        return;
    }
    auto connection = std::make_shared<Connection>(this, site, context, std::move(socket), address);
    asio::post(connection->Executor(), [connection] { connection->Start(); });
}

bool HttpService::Impl::Admit(Site& site, const std::string& address, HttpResponse& refusal) {
    std::lock_guard<std::mutex> lock(mutex);
    if (site.counts.open >= limits.max_connections) {
        site.counts.refused_total_cap++;
        refusal = HttpResponse::Text(503, "too many open connections, try again shortly", "connection cap");
        refusal.Header("Retry-After", "1");
        return false;
    }
    int& mine = site.per_address[address];
    if (mine >= limits.max_connections_per_address) {
        site.counts.refused_address_cap++;
        refusal = HttpResponse::Text(429, "too many open connections from your address", "address connection cap");
        refusal.Header("Retry-After", "1");
        return false;
    }
    ++mine;
    site.counts.open++;
    return true;
}

void HttpService::Impl::Leave(Site& site, const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = site.per_address.find(address);
    if (it != site.per_address.end() && --it->second <= 0) site.per_address.erase(it);
    site.counts.open--;
}

HttpService::HttpService(const ConnectionLimits& limits, RefusalLog refusal_log)
    : impl_(std::make_unique<Impl>(limits, std::move(refusal_log))) {}

HttpService::~HttpService() {
    Stop();
}

int HttpService::Listen(const std::string& host, int port, Handler handler) {
    auto site = std::make_unique<Impl::Site>(impl_->io);
    site->handler = std::move(handler);
    error_code ec;
    tcp::resolver resolver(impl_->io);
    auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || found.empty()) throw std::runtime_error("cannot listen on " + host + ": " + ec.message());
    tcp::endpoint endpoint = found.begin()->endpoint();
    tcp::acceptor& a = *site->acceptor;
    a.open(endpoint.protocol(), ec);
    if (!ec) a.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) {
        // Accepted sockets inherit TCP_CORK: the answer's head and body wait in the kernel and leave
        // with the closing FIN, one segment, never a body waiting on a delayed acknowledgement.
        int on = 1;
        ::setsockopt(a.native_handle(), IPPROTO_TCP, TCP_CORK, &on, sizeof on);
        a.bind(endpoint, ec);
    }
    if (!ec) a.listen(SOMAXCONN, ec);
    if (ec) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message());
    int bound = a.local_endpoint().port();
    impl_->Accept(*site);
    impl_->sites.push_back(std::move(site));
    return bound;
}

void HttpService::Run(int io_threads) {
    // Made before any handler runs: the accept handlers read the list on the first context's thread.
    for (int i = 1; i < io_threads; ++i) {
        impl_->more.push_back(std::make_unique<asio::io_context>(1));
        impl_->more_work.push_back(asio::make_work_guard(*impl_->more.back()));
    }
    std::vector<std::thread> threads;
    for (auto& context : impl_->more)
        threads.emplace_back([&context] { context->run(); });
    impl_->io.run();
    for (std::thread& t : threads)
        t.join();
}

void HttpService::Stop() {
    if (impl_->stopping.exchange(true)) return;
    Impl* impl = impl_.get();
    asio::post(impl->io, [impl] {
        error_code ignored;
        for (auto& site : impl->sites)
            site->acceptor->close(ignored);
        std::vector<std::shared_ptr<Connection>> open;
        {
            std::lock_guard<std::mutex> lock(impl->mutex);
            for (auto& [raw, weak] : impl->connections)
                if (auto c = weak.lock()) open.push_back(std::move(c));
        }
        for (auto& c : open)
            c->Shutdown();
        impl->work.reset();
        impl->more_work.clear();
    });
}

const ConnectionCounts& HttpService::Counts(int site) const {
    return impl_->sites.at(static_cast<std::size_t>(site))->counts;
}

} // namespace scoreserver
