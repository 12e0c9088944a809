// Accept loop, connection cap and the per-connection HTTP session with its limits and time-outs.
#include "http/listener.h"

#include "wire.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <array>
#include <atomic>
#include <map>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace srv {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = net::ip::tcp;

HttpResponse makeResponse(const HttpRequest& req, HttpStatus status, std::string body, std::string_view contentType)
{
    HttpResponse res(status, req.version() ? req.version() : 11);
    res.set(bhttp::field::server, "tezval-sunucu");
    res.set(bhttp::field::content_type, beast::string_view(contentType.data(), contentType.size()));
    res.keep_alive(req.keep_alive());
    res.body() = std::move(body);
    res.prepare_payload();
    return res;
}

HttpResponse errorResponse(const HttpRequest& req, HttpStatus status, const QString& text)
{
    return makeResponse(req, status, wire::errorBody(text), "application/json; charset=utf-8");
}

HttpResponse methodNotAllowed(const HttpRequest& req, std::string_view allowed)
{
    HttpResponse res = errorResponse(req, HttpStatus::method_not_allowed,
                                     QStringLiteral("Bu adres yalnız %1 kabul eder").arg(QLatin1String(allowed)));
    res.set(bhttp::field::allow, beast::string_view(allowed.data(), allowed.size()));
    return res;
}

std::string_view targetPath(const HttpRequest& req)
{
    const std::string_view target(req.target().data(), req.target().size());
    return target.substr(0, target.find('?'));
}

namespace {

class Session;

constexpr std::size_t kFilePiece = 64 * 1024; // what a file answer reads and sends at a time

// The peer's address as text; an IPv4 address seen through an IPv6 socket is written as IPv4.
std::string peerAddress(const tcp::socket& socket)
{
    beast::error_code ec;
    const tcp::endpoint e = socket.remote_endpoint(ec);
    if (ec)
        return "?";
    const net::ip::address a = e.address();
    if (a.is_v6() && a.to_v6().is_v4_mapped())
        return net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6()).to_string();
    return a.to_string();
}

// Room kept for one request's body, given back when the request is done with.
struct BodyRoom {
    std::uint64_t bytes = 0;
    Standing standing = Standing::Anonymous;
    std::string address;
};

// What a listener shares with its sessions; it outlives both, whichever goes last.
struct Shared {
    Router router;
    Vet vet;
    Limits limits;
    std::string name;
    bool log = false;

    struct Entry {
        std::weak_ptr<Session> session;
        std::string address;
        std::uint64_t age = 0;  // its place in the order of arrival
        bool anonymous = true;  // has not shown a signed-in caller's key
        bool leaving = false;   // chosen to make room, its close on its way
    };
    struct Bodies {
        std::uint64_t all = 0;
        std::uint64_t unsignedBytes = 0; // from callers not signed in
    };

    mutable std::mutex m;
    mutable std::condition_variable idle;
    std::unordered_map<const Session*, Entry> live;
    std::map<std::uint64_t, const Session*> anonymousByAge; // oldest first
    std::uint64_t arrivals = 0;
    std::size_t leaving = 0;
    std::unordered_map<std::string, std::size_t> perAddress;
    std::unordered_map<std::string, Bodies> bodiesPerAddress;
    std::uint64_t bodyInFlight = 0;
    std::uint64_t anonymousInFlight = 0;
    std::uint64_t bodyPeak = 0;
    bool stopping = false;

    enum class Admission { Taken, Full, AddressFull };
    // Counts a new connection in, or says why not; evicted is the connection that makes room for it.
    Admission add(const std::shared_ptr<Session>& s, const std::string& address, std::shared_ptr<Session>& evicted);
    void remove(const Session* s);
    void markKnown(const Session* s)
    {
        std::lock_guard lock(m);
        auto it = live.find(s);
        if (it == live.end() || !it->second.anonymous)
            return;
        it->second.anonymous = false;
        if (!it->second.leaving)
            anonymousByAge.erase(it->second.age);
    }
    // A connection chosen to make room turned out busy or signed in: it stays.
    void kept(const Session* s)
    {
        std::lock_guard lock(m);
        auto it = live.find(s);
        if (it == live.end() || !it->second.leaving)
            return;
        it->second.leaving = false;
        --leaving;
        if (it->second.anonymous)
            anonymousByAge.emplace(it->second.age, s);
    }

    enum class Room { Taken, Full, AnonymousFull, AddressFull };
    Room reserveBody(const BodyRoom& r)
    {
        std::lock_guard lock(m);
        const bool anonymous = r.standing == Standing::Anonymous;
        const bool signedIn = r.standing == Standing::Known;
        if (bodyInFlight + r.bytes > limits.bodyBudgetBytes)
            return Room::Full;
        if (anonymous && anonymousInFlight + r.bytes > limits.anonymousBodyBudgetBytes)
            return Room::AnonymousFull;
        Bodies& mine = bodiesPerAddress[r.address];
        if (mine.all + r.bytes > limits.bodyBytesPerAddress ||
            (!signedIn && mine.unsignedBytes + r.bytes > limits.unsignedBodyBytesPerAddress)) {
            if (mine.all == 0)
                bodiesPerAddress.erase(r.address);
            return Room::AddressFull;
        }
        mine.all += r.bytes;
        if (!signedIn)
            mine.unsignedBytes += r.bytes;
        bodyInFlight += r.bytes;
        if (anonymous)
            anonymousInFlight += r.bytes;
        bodyPeak = std::max(bodyPeak, bodyInFlight);
        return Room::Taken;
    }
    void releaseBody(const BodyRoom& r)
    {
        std::lock_guard lock(m);
        bodyInFlight -= std::min(bodyInFlight, r.bytes);
        if (r.standing == Standing::Anonymous)
            anonymousInFlight -= std::min(anonymousInFlight, r.bytes);
        if (auto it = bodiesPerAddress.find(r.address); it != bodiesPerAddress.end()) {
            it->second.all -= std::min(it->second.all, r.bytes);
            if (r.standing != Standing::Known)
                it->second.unsignedBytes -= std::min(it->second.unsignedBytes, r.bytes);
            if (it->second.all == 0)
                bodiesPerAddress.erase(it);
        }
    }
    bool isStopping() const
    {
        std::lock_guard lock(m);
        return stopping;
    }
};

// Log texts keep to one line and a sane length whatever the client sent.
std::string printable(std::string_view s)
{
    std::string r(s.substr(0, 200));
    for (char& c : r)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    if (s.size() > 200)
        r += "...";
    return r;
}

// A request the parser rejected, as opposed to a connection that ended or timed out.
bool isProtocolError(const beast::error_code& ec)
{
    static const auto& httpErrors = bhttp::make_error_code(bhttp::error::bad_method).category();
    return ec && ec.category() == httpErrors && ec != bhttp::error::end_of_stream && ec != bhttp::error::partial_message;
}

const QString kBusy = QStringLiteral("Sunucu şu anda çok yoğun, lütfen biraz sonra tekrar deneyin");

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, std::shared_ptr<Shared> shared, std::string address)
        : stream_(std::move(socket)), buffer_(shared->limits.headerBytes + 64 * 1024), shared_(std::move(shared)),
          address_(std::move(address))
    {
    }
    ~Session()
    {
        releaseBody();
        shared_->remove(this);
    }

    void start()
    {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->awaitRequest(); });
    }

    // Asks the connection to end: at once when it is between requests, after its answer otherwise.
    void shutdown()
    {
        net::post(stream_.get_executor(), [self = shared_from_this()] {
            self->stopping_ = true;
            // A request whose header came before the stop is answered; only one still arriving is dropped.
            if (self->state_ == State::Waiting || (self->state_ == State::Reading && !self->arrived_))
                self->close();
        });
    }

    // Closes the connection to make room for a newcomer, unless meanwhile it showed a signed-in
    // caller's key or is being answered.
    void evict()
    {
        net::post(stream_.get_executor(), [self = shared_from_this()] {
            if (self->state_ == State::Closed)
                return;
            if (self->known_ || self->answering_) {
                self->shared_->kept(self.get());
                return;
            }
            if (self->shared_->log)
                std::fprintf(stderr, "%s %s: connection closed to make room for a newcomer\n", self->shared_->name.c_str(),
                             self->address_.c_str());
            self->close();
        });
    }

    // Being answered: the request was read and its answer is not written yet. Read under the shared
    // lock from the acceptor, hence atomic.
    bool answering() const { return answering_; }

private:
    enum class State { Waiting, Reading, Processing, Writing, Draining, Closed };

    void awaitRequest()
    {
        answering_ = false;
        if (stopping_ || shared_->isStopping())
            return close();
        state_ = State::Waiting;
        if (buffer_.size() > 0) // a pipelined request is already here
            return readRequest();
        // Waiting for a first byte runs under the idle time-out; the request itself under the read time-out.
        stream_.expires_after(shared_->limits.idleTimeout);
        stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->buffer_.commit(n);
            if (ec)
                return self->close();
            self->readRequest();
        });
    }

    void readRequest()
    {
        state_ = State::Reading;
        arrived_ = false;
        parser_.emplace();
        parser_->header_limit(std::uint32_t(shared_->limits.headerBytes));
        parser_->body_limit(std::max(shared_->limits.bodyBytes, shared_->limits.anonymousBodyBytes));
        stream_.expires_after(shared_->limits.readTimeout);
        // The header first: who sends the body decides its limit and its room, kept from its announced
        // length before it is read.
        bhttp::async_read_header(stream_, buffer_, *parser_,
                                 [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec)
    {
        if (ec)
            return onRead(ec);
        // Vetting the caller takes a worker's turn: a stop meanwhile must not drop what already came.
        arrived_ = !stopping_ && !shared_->isStopping();
        if (!shared_->vet)
            return onVetted(Vetting{Standing::Anonymous, address_});
        auto done = [self = shared_from_this()](Vetting v) {
            net::post(self->stream_.get_executor(), [self, v = std::move(v)]() mutable { self->onVetted(std::move(v)); });
        };
        try {
            shared_->vet(parser_->get(), address_, std::move(done));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s %s: request not vetted: %s\n", shared_->name.c_str(), address_.c_str(), e.what());
            onVetted(Vetting{Standing::Anonymous, address_});
        }
    }

    // The caller's standing is known: a connection that showed a signed-in caller's key keeps its
    // place; a body gets its limit and its room, or the request is refused before a byte of it is read.
    void onVetted(Vetting v)
    {
        if (state_ != State::Reading) // closed meanwhile: made room, stopped or timed out
            return;
        if (v.standing == Standing::Known && !known_) {
            known_ = true;
            shared_->markKnown(this);
        }
        if (parser_->is_done()) // no body
            return onRead({});
        const Limits& l = shared_->limits;
        const std::uint64_t limit = v.standing == Standing::Known ? l.bodyBytes : l.anonymousBodyBytes;
        const auto announced = parser_->content_length();
        if (announced && *announced > limit)
            return refuse(HttpStatus::payload_too_large, QStringLiteral("İstek gövdesi çok büyük"));
        parser_->body_limit(limit);
        BodyRoom room{announced ? *announced : limit, v.standing, std::move(v.address)};
        if (const Shared::Room r = shared_->reserveBody(room); r != Shared::Room::Taken) {
            if (shared_->log)
                std::fprintf(stderr, "%s %s: no room for a body of %llu bytes (%s), 503\n", shared_->name.c_str(),
                             room.address.c_str(), static_cast<unsigned long long>(room.bytes),
                             r == Shared::Room::Full            ? "all bodies in flight"
                             : r == Shared::Room::AnonymousFull ? "the anonymous share"
                                                                : "this address's share");
            return refuse(HttpStatus::service_unavailable, kBusy);
        }
        reserved_ = std::move(room);
        bhttp::async_read(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code ec2, std::size_t) { self->onRead(ec2); });
    }

    void releaseBody()
    {
        if (reserved_.bytes) {
            shared_->releaseBody(reserved_);
            reserved_ = {};
        }
    }

    void onRead(beast::error_code ec)
    {
        if (ec == bhttp::error::header_limit || ec == net::error::no_buffer_space || ec == bhttp::error::buffer_overflow)
            return refuse(HttpStatus::request_header_fields_too_large, QStringLiteral("İstek başlığı çok büyük"));
        if (ec == bhttp::error::body_limit)
            return refuse(HttpStatus::payload_too_large, QStringLiteral("İstek gövdesi çok büyük"));
        if (isProtocolError(ec))
            return refuse(HttpStatus::bad_request, QStringLiteral("Geçersiz HTTP isteği: ") + QString::fromStdString(ec.message()));
        if (ec) // the peer left, went quiet past its time, or the server is stopping
            return close();
        if (!arrived_) // a request that arrives once stopping began is not taken on
            return close();

        state_ = State::Processing;
        answering_ = true;
        HttpRequest req = parser_->release();
        parser_.reset();
        method_ = std::string(req.method_string());
        target_ = printable(req.target());
        started_ = std::chrono::steady_clock::now();
        Respond respond = [self = shared_from_this()](Answer a) {
            net::post(self->stream_.get_executor(), [self, a = std::move(a)]() mutable { self->write(std::move(a)); });
        };
        try {
            shared_->router(std::move(req), address_, std::move(respond));
        } catch (const std::exception& e) {
            // The router failed before handing the request on, so no answer is on its way. What went
            // wrong is for the log, not for the caller.
            std::fprintf(stderr, "%s %s %s: %s\n", shared_->name.c_str(), method_.c_str(), target_.c_str(), e.what());
            write(errorResponse(HttpRequest(), HttpStatus::internal_server_error, kServerFault));
        }
    }

    // Answers a request that broke a limit or the protocol, then ends the connection.
    void refuse(HttpStatus status, const QString& text)
    {
        method_ = "-";
        target_ = "-";
        started_ = std::chrono::steady_clock::now();
        HttpResponse res = errorResponse(HttpRequest(), status, text);
        res.keep_alive(false);
        draining_ = true;
        write(std::move(res));
    }

    void write(Answer a)
    {
        releaseBody(); // the answer is made: the request's body is done with
        if (state_ == State::Closed)
            return; // a file answer dropped here lets go of what it holds
        state_ = State::Writing;
        stream_.expires_after(shared_->limits.readTimeout);
        if (auto* f = std::get_if<FileAnswer>(&a))
            return writeFile(std::move(*f));
        res_.emplace(std::get<HttpResponse>(std::move(a)));
        if (stopping_ || shared_->isStopping())
            res_->keep_alive(false);
        status_ = res_->result_int();
        keepAlive_ = res_->keep_alive();
        bytes_ = res_->body().size();
        bhttp::async_write(stream_, *res_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->written(ec);
        });
    }

    // The header as usual, then the file a piece at a time: one piece in memory per answer, and the
    // write time-out per piece, so a slow reader is served and one who stopped reading is let go.
    void writeFile(FileAnswer f)
    {
        file_.emplace(std::move(f));
        file_->head.content_length(file_->size);
        if (stopping_ || shared_->isStopping())
            file_->head.keep_alive(false);
        status_ = file_->head.result_int();
        keepAlive_ = file_->head.keep_alive();
        bytes_ = file_->size;
        fileLeft_ = file_->size;
        head_.emplace(file_->head);
        bhttp::async_write_header(stream_, *head_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec)
                return self->written(ec);
            self->sendPiece();
        });
    }

    void sendPiece()
    {
        if (fileLeft_ == 0 || !file_)
            return written({});
        if (!piece_)
            piece_ = std::make_unique<char[]>(kFilePiece);
        beast::error_code ec;
        const std::size_t n = file_->file.read(piece_.get(), std::size_t(std::min<std::uint64_t>(fileLeft_, kFilePiece)), ec);
        if (ec || n == 0) {
            // The file changed under the answer; its length is promised, so the connection must end.
            std::fprintf(stderr, "%s %s: file answer broken off: %s\n", shared_->name.c_str(), target_.c_str(),
                         ec ? ec.message().c_str() : "the file is shorter than announced");
            return written(net::error::broken_pipe);
        }
        stream_.expires_after(shared_->limits.readTimeout);
        net::async_write(stream_, net::buffer(piece_.get(), n), [self = shared_from_this()](beast::error_code ec2, std::size_t sent) {
            if (ec2)
                return self->written(ec2);
            self->fileLeft_ -= std::min<std::uint64_t>(self->fileLeft_, sent);
            self->sendPiece();
        });
    }

    void written(beast::error_code ec)
    {
        logAnswer(ec);
        res_.reset();
        head_.reset();
        file_.reset();
        if (ec)
            return close();
        if (draining_)
            return drain();
        if (!keepAlive_)
            return close();
        awaitRequest();
    }

    void logAnswer(beast::error_code ec) const
    {
        if (!shared_->log)
            return;
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_);
        std::fprintf(stderr, "%s %s %s %u %llu B %lld us%s%s\n", shared_->name.c_str(), method_.c_str(), target_.c_str(),
                     status_, static_cast<unsigned long long>(bytes_), static_cast<long long>(us.count()),
                     ec ? " write failed: " : "", ec ? ec.message().c_str() : "");
    }

    // After refusing a request the client may still be sending it; reading a bounded amount before
    // closing lets it see the answer instead of a reset connection.
    void drain()
    {
        state_ = State::Draining;
        answering_ = false;
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(std::chrono::seconds(2));
        drainSome();
    }

    void drainSome()
    {
        stream_.async_read_some(net::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->drained_ += n;
            if (ec || self->drained_ > 1024 * 1024)
                return self->close();
            self->drainSome();
        });
    }

    void close()
    {
        if (state_ == State::Closed)
            return;
        state_ = State::Closed;
        answering_ = false;
        releaseBody();
        file_.reset(); // its hold goes now; a piece being sent stays in piece_ until its write returns
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    std::optional<HttpResponse> res_;
    std::optional<FileAnswer> file_;
    std::optional<bhttp::response_serializer<bhttp::string_body>> head_;
    std::unique_ptr<char[]> piece_;
    std::uint64_t fileLeft_ = 0;
    unsigned status_ = 0;
    std::uint64_t bytes_ = 0;
    bool keepAlive_ = false;
    std::shared_ptr<Shared> shared_;
    State state_ = State::Waiting;
    std::atomic<bool> answering_{false};
    bool known_ = false;
    bool stopping_ = false;
    bool arrived_ = false; // the current request's header came before stopping began
    bool draining_ = false;
    std::size_t drained_ = 0;
    std::array<char, 16 * 1024> scratch_{};
    std::string address_;
    BodyRoom reserved_;
    std::string method_;
    std::string target_;
    std::chrono::steady_clock::time_point started_;
};

Shared::Admission Shared::add(const std::shared_ptr<Session>& s, const std::string& address, std::shared_ptr<Session>& evicted)
{
    std::lock_guard lock(m);
    if (stopping)
        return Admission::Full;
    std::size_t& mine = perAddress[address];
    if (mine >= limits.maxConnectionsPerAddress) {
        if (mine == 0)
            perAddress.erase(address);
        return Admission::AddressFull;
    }
    if (live.size() - leaving >= limits.maxConnections || anonymousByAge.size() >= limits.maxAnonymousConnections) {
        // The oldest stranger that is only waiting or sending makes room; one being answered stays.
        for (auto it = anonymousByAge.begin(); it != anonymousByAge.end(); ++it) {
            Entry& e = live.at(it->second);
            auto candidate = e.session.lock();
            if (!candidate || candidate->answering())
                continue;
            e.leaving = true;
            ++leaving;
            anonymousByAge.erase(it);
            evicted = std::move(candidate);
            break;
        }
        if (!evicted) {
            if (mine == 0)
                perAddress.erase(address);
            return Admission::Full;
        }
    }
    ++mine;
    const std::uint64_t age = arrivals++;
    live.emplace(s.get(), Entry{s, address, age, true, false});
    anonymousByAge.emplace(age, s.get());
    return Admission::Taken;
}

void Shared::remove(const Session* s)
{
    std::lock_guard lock(m);
    auto it = live.find(s);
    if (it == live.end())
        return;
    if (it->second.leaving)
        --leaving;
    else if (it->second.anonymous)
        anonymousByAge.erase(it->second.age);
    if (auto a = perAddress.find(it->second.address); a != perAddress.end() && --a->second == 0)
        perAddress.erase(a);
    live.erase(it);
    if (live.empty())
        idle.notify_all();
}

} // namespace

struct Listener::Impl : std::enable_shared_from_this<Listener::Impl> {
    Impl(net::io_context& io, std::shared_ptr<Shared> s) : io(io), acceptor(net::make_strand(io)), retry(acceptor.get_executor()), shared(std::move(s)) {}

    void accept()
    {
        acceptor.async_accept(net::make_strand(io), [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted || !self->acceptor.is_open())
                return;
            if (ec) {
                // Out of descriptors or a similar passing fault: pause briefly instead of spinning.
                if (self->shared->log)
                    std::fprintf(stderr, "%s accept failed: %s\n", self->shared->name.c_str(), ec.message().c_str());
                self->retry.expires_after(std::chrono::milliseconds(100));
                self->retry.async_wait([self](beast::error_code) {
                    if (self->acceptor.is_open())
                        self->accept();
                });
                return;
            }
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored); // without it every answer waits on delayed acks
            std::string address = peerAddress(socket);
            auto session = std::make_shared<Session>(std::move(socket), self->shared, address);
            std::shared_ptr<Session> evicted;
            switch (self->shared->add(session, address, evicted)) {
            case Shared::Admission::Taken:
                if (evicted)
                    evicted->evict();
                session->start();
                break;
            case Shared::Admission::Full:
                if (self->shared->log)
                    std::fprintf(stderr, "%s connection refused: limit of %zu open connections\n",
                                 self->shared->name.c_str(), self->shared->limits.maxConnections);
                break;
            case Shared::Admission::AddressFull:
                if (self->shared->log)
                    std::fprintf(stderr, "%s connection from %s refused: its share of %zu connections is taken\n",
                                 self->shared->name.c_str(), address.c_str(), self->shared->limits.maxConnectionsPerAddress);
                break;
            }
            self->accept();
        });
    }

    net::io_context& io;
    tcp::acceptor acceptor;
    net::steady_timer retry;
    std::shared_ptr<Shared> shared;
    tcp::endpoint bound;
};

Listener::Listener(net::io_context& io, std::string name, Router router, Limits limits, bool log, Vet vet)
{
    auto shared = std::make_shared<Shared>();
    shared->router = std::move(router);
    shared->vet = std::move(vet);
    shared->limits = limits;
    shared->name = std::move(name);
    shared->log = log;
    d_ = std::make_shared<Impl>(io, std::move(shared));
}

Listener::~Listener() = default;

void Listener::listen(const tcp::endpoint& at)
{
    auto& a = d_->acceptor;
    a.open(at.protocol());
    a.set_option(net::socket_base::reuse_address(true));
    a.bind(at);
    a.listen(net::socket_base::max_listen_connections);
    d_->bound = a.local_endpoint();
    net::dispatch(a.get_executor(), [d = d_] { d->accept(); });
}

tcp::endpoint Listener::endpoint() const { return d_->bound; }

void Listener::stop()
{
    std::vector<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard lock(d_->shared->m);
        d_->shared->stopping = true;
        for (const auto& [_, entry] : d_->shared->live)
            if (auto s = entry.session.lock())
                sessions.push_back(std::move(s));
    }
    net::post(d_->acceptor.get_executor(), [d = d_] {
        beast::error_code ignored;
        d->acceptor.close(ignored);
        d->retry.cancel();
    });
    for (const auto& s : sessions)
        s->shutdown();
}

std::size_t Listener::connections() const
{
    std::lock_guard lock(d_->shared->m);
    return d_->shared->live.size();
}

std::size_t Listener::anonymousConnections() const
{
    std::lock_guard lock(d_->shared->m);
    return d_->shared->anonymousByAge.size();
}

std::uint64_t Listener::bodyBytesInFlight() const
{
    std::lock_guard lock(d_->shared->m);
    return d_->shared->bodyInFlight;
}

std::uint64_t Listener::bodyBytesPeak() const
{
    std::lock_guard lock(d_->shared->m);
    return d_->shared->bodyPeak;
}

bool Listener::waitUntilIdle(std::chrono::milliseconds limit) const
{
    std::unique_lock lock(d_->shared->m);
    return d_->shared->idle.wait_for(lock, limit, [&] { return d_->shared->live.empty(); });
}

} // namespace srv
