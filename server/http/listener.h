// HTTP/1.1 listener: accepts connections and reads requests within limits, then hands each to a router.
#pragma once

#include <QString>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/core/file.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace srv {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;
using HttpStatus = boost::beast::http::status;

// A file answered from disk a piece at a time, so that an answer never holds the whole file in memory.
struct FileAnswer {
    HttpResponse head;          // status and header fields; its body stays empty, the length is the file's
    boost::beast::file file;    // open for reading, at its start
    std::uint64_t size = 0;
    std::shared_ptr<void> hold; // let go once the answer has ended, however it ended
};
using Answer = std::variant<HttpResponse, FileAnswer>;

// Delivers the answer to a request; may be called from any thread, exactly once.
using Respond = std::function<void(Answer)>;
// Decides the answer to one request from the peer's address. It may answer at once or hand the work
// to another thread.
using Router = std::function<void(HttpRequest, const std::string& peer, Respond)>;

// Who a request comes from, as far as its header tells; decided before any room is kept for its body.
enum class Standing {
    Anonymous, // no credentials worth the name: a small body, within the anonymous share of the budget
    SigningIn, // credentials in the sign-in's form, not checked yet: a small body, outside that share
    Known,     // the valid session key of a signed-in caller: the full body limit
};
struct Vetting {
    Standing standing = Standing::Anonymous;
    std::string address; // whose share the body counts against: the caller behind a trusted proxy
};
// Looks at a request's header (its body not read yet) and calls done exactly once, from any thread.
// The header is only valid during the call.
using Vet = std::function<void(const HttpRequest& head, const std::string& peer, std::function<void(Vetting)> done)>;

struct Limits {
    std::size_t headerBytes = 16 * 1024;
    std::uint64_t bodyBytes = 16 * 1024 * 1024;     // a signed-in caller's request body
    std::uint64_t anonymousBodyBytes = 64 * 1024;   // any other body: a sign-in, a form
    std::chrono::milliseconds readTimeout{30000}; // a whole request, from its first byte; also each piece of an answer
    std::chrono::milliseconds idleTimeout{60000}; // a kept-alive connection waiting for its next request
    std::size_t maxConnections = 1024;            // connections beyond this are closed as they arrive
    // One address's share of the connections, so that one host cannot hold every slot. Behind a
    // reverse proxy every connection comes from the proxy: raise it there to maxConnections.
    std::size_t maxConnectionsPerAddress = 64;
    // Connections that have not shown a signed-in caller's key. When they hold their whole share (or
    // every connection is taken), the oldest of them that is not being answered is closed to make room
    // for a newcomer, so idle or slow strangers never keep a client out.
    std::size_t maxAnonymousConnections = 512;
    // Request bodies being received or handled, all connections together; a request whose body
    // would pass it gets 503 at once, before its body is read.
    std::uint64_t bodyBudgetBytes = 64 * 1024 * 1024;
    std::uint64_t anonymousBodyBudgetBytes = 8 * 1024 * 1024; // the anonymous bodies among them
    std::uint64_t bodyBytesPerAddress = 32 * 1024 * 1024;     // one address's bodies in flight
    std::uint64_t unsignedBodyBytesPerAddress = 512 * 1024;   // one address's bodies from callers not signed in
};

// What a caller reads when the server itself failed; the reason goes to the log, never to the caller.
inline const QString kServerFault = QStringLiteral("Sunucuda beklenmeyen bir hata oluştu. Lütfen biraz sonra tekrar deneyin.");

// An answer to req with its version and keep-alive, the length set.
HttpResponse makeResponse(const HttpRequest& req, HttpStatus status, std::string body, std::string_view contentType);
// The JSON error answer {"error":text}.
HttpResponse errorResponse(const HttpRequest& req, HttpStatus status, const QString& text);
// 405 with the Allow header naming the one method the path takes.
HttpResponse methodNotAllowed(const HttpRequest& req, std::string_view allowed);
// The path part of the request target, without the query.
std::string_view targetPath(const HttpRequest& req);

class Listener {
public:
    // name tags the log lines; log false keeps the listener quiet. Without vet every request is
    // anonymous and counts against its socket's address.
    Listener(boost::asio::io_context& io, std::string name, Router router, Limits limits, bool log, Vet vet = {});
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Binds and starts accepting; throws boost::system::system_error when the address cannot be bound.
    void listen(const boost::asio::ip::tcp::endpoint& at);
    boost::asio::ip::tcp::endpoint endpoint() const;

    // Stops accepting and closes every connection after the answer it is working on, if any.
    void stop();
    std::size_t connections() const;
    // Open connections that have not shown a signed-in caller's key.
    std::size_t anonymousConnections() const;
    // Body bytes reserved by requests in progress, now and at most so far.
    std::uint64_t bodyBytesInFlight() const;
    std::uint64_t bodyBytesPeak() const;
    // Waits until no connection is left; false when the time ran out first.
    bool waitUntilIdle(std::chrono::milliseconds limit) const;

private:
    struct Impl;
    std::shared_ptr<Impl> d_;
};

} // namespace srv
