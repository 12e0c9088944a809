// The application server: routes operation calls to the worker pool and runs both listeners.
#include "http/server.h"

#include "http/dispatch.h"
#include "store/store.h"
#include "web/kurulum.h"
#include "web/site.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/http/verb.hpp>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace srv {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::beast::http::verb;

namespace {

constexpr std::string_view kJson = "application/json; charset=utf-8";
constexpr std::string_view kOperationPrefix = "/datasnap/rest/TServerMethods1/";
constexpr std::string_view kHealthPath = "/saglik";

// The balancer's question: can this process reach its database? Asked on a worker, since the answer
// may take as long as the database does.
void answerHealth(HttpRequest req, store::Store& store, net::thread_pool& workers, Respond respond)
{
    // The request and the callback are moved into the task so both outlive the network handler,
    // and the answer is sent from the worker thread; the store is captured by reference and must
    // outlive the pool.
    net::post(workers, [&store, req = std::move(req), respond = std::move(respond)] {
        try {
            // Any throw from getting the connection or running the trivial query lands in the
            // catch and turns into 503, so the balancer sees the database as down.
            QSqlDatabase db = store.db();
            store::exec(db, QStringLiteral("SELECT 1"));
            HttpResponse res = makeResponse(req, HttpStatus::ok, R"({"durum":"hazir"})", kJson);
            // no-store keeps a proxy from replaying an old "hazir" after the database goes away.
            res.set(boost::beast::http::field::cache_control, "no-store");
            respond(std::move(res));
        } catch (const std::exception& e) {
            // The cause goes only to standard error; the caller gets a generic message without the
            // database's text.
            std::fprintf(stderr, "tezval-sunucu: sağlık denetimi: veritabanına ulaşılamıyor: %s\n", e.what());
            HttpResponse res = errorResponse(req, HttpStatus::service_unavailable, QStringLiteral("Veritabanına ulaşılamıyor"));
            res.set(boost::beast::http::field::cache_control, "no-store");
            respond(std::move(res));
        }
    });
}

// Beast gives an empty value for a missing field, so an absent header reads as an empty view; the
// view points into req and is valid only while req lives.
std::string_view header(const HttpRequest& req, std::string_view name)
{
    const auto v = req[boost::beast::string_view(name.data(), name.size())];
    return std::string_view(v.data(), v.size());
}

std::string trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

// The operation a path names ("/datasnap/rest/TServerMethods1/Op", a slash after it allowed); nothing
// for a path outside the operations.
std::optional<std::string_view> operationOf(std::string_view path)
{
    // A path shorter than the prefix yields a shorter substring, which compares unequal, so no
    // bounds check is needed.
    if (path.substr(0, kOperationPrefix.size()) != kOperationPrefix)
        return std::nullopt;
    // E.g. "/datasnap/rest/TServerMethods1/GetStock/" gives "GetStock"; the bare prefix gives an
    // empty name.
    std::string_view op = path.substr(kOperationPrefix.size());
    if (!op.empty() && op.back() == '/')
        op.remove_suffix(1);
    return op;
}

// A call's standing before its body is read: a signed-in caller's live key, a sign-in with credentials
// of the right form, or anonymous. The key is looked up on a worker through the dispatcher's session
// cache, so a forged key of the right form gets no more than no key, and the call then finds it at
// once.
Vet operationsVet(const Dispatcher& dispatcher, store::Store& store, net::thread_pool& workers,
                  std::vector<std::string> trustedProxies)
{
    // dispatcher, store and workers are held by reference and must outlive the listener; the proxy
    // list is owned by the lambda.
    return [&dispatcher, &store, &workers, trustedProxies = std::move(trustedProxies)](
               const HttpRequest& head, const std::string& socketPeer, std::function<void(Vetting)> done) {
        // Every call starts anonymous, with the address already resolved through any trusted
        // proxy.
        Vetting v{Standing::Anonymous, callerAddress(head, socketPeer, trustedProxies)};
        const auto op = operationOf(targetPath(head));
        // A non-POST or an unknown operation is answered at once as anonymous, with no worker
        // trip.
        const Operation* operation = !op || head.method() != verb::post ? nullptr : dispatcher.find(*op);
        if (!operation)
            return done(std::move(v));
        const std::string_view authorization = header(head, "Authorization");
        // For a sign-in only the form of the Basic credentials is checked here; whether they are
        // right is left to the call itself.
        if (operation->decl->signIn) {
            if (basicCredentials(authorization))
                v.standing = Standing::SigningIn;
            return done(std::move(v));
        }
        // Copied into a string because the view points into head, which need not live until the
        // worker runs.
        std::string key(bearerKey(authorization));
        if (key.empty())
            return done(std::move(v));
        // done is called from the worker thread, not the network thread.
        net::post(workers, [&dispatcher, &store, key = std::move(key), v = std::move(v), done = std::move(done)]() mutable {
            try {
                if (dispatcher.knowsKey(store, key))
                    v.standing = Standing::Known;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "tezval-sunucu: oturum anahtarı denetlenemedi: %s\n", e.what());
            }
            done(std::move(v));
        });
    };
}

// The client checks the server with GET /datasnap/ on open; calls are POSTs under kOperationPrefix.
Router operationsRouter(const Dispatcher& dispatcher, store::Store& store, net::thread_pool& workers,
                        std::vector<std::string> trustedProxies)
{
    return [&dispatcher, &store, &workers, trustedProxies = std::move(trustedProxies)](
               HttpRequest req, const std::string& socketPeer, Respond respond) {
        const std::string_view path = targetPath(req);
        // The health path is matched before anything else, and only GET or HEAD reach the database
        // check.
        if (path == kHealthPath) {
            if (req.method() != verb::get && req.method() != verb::head)
                return respond(methodNotAllowed(req, "GET"));
            return answerHealth(std::move(req), store, workers, std::move(respond));
        }
        // Computed here, on the network thread, before req is moved into the worker task.
        const std::string peer = callerAddress(req, socketPeer, trustedProxies);
        // Both spellings are accepted because the client's open check may send either.
        if (path == "/datasnap" || path == "/datasnap/") {
            if (req.method() != verb::get)
                return respond(methodNotAllowed(req, "GET"));
            return respond(makeResponse(req, HttpStatus::ok, R"({"server":"tezval-sunucu"})", kJson));
        }
        if (const auto name = operationOf(path)) {
            // Copied because name is a view into req's target, and req is moved into the task
            // below.
            std::string op(*name);
            // A wrong method on an operation path gets 405 naming POST rather than 404.
            if (req.method() != verb::post)
                return respond(methodNotAllowed(req, "POST"));
            // Database work leaves the network threads, so a slow query holds up no other connection.
            net::post(workers, [&dispatcher, &store, op = std::move(op), req = std::move(req), peer = QString::fromStdString(peer),
                                 respond = std::move(respond)] {
                try {
                    // Missing Authorization or Idempotency-Key headers give empty views, passed on
                    // as they are.
                    const auto auth = req[boost::beast::http::field::authorization];
                    const auto once = req["Idempotency-Key"];
                    // The Request's views point into req, which the task owns for the whole call.
                    Dispatcher::Answer a = dispatcher.dispatch(Request{op, req.body(), std::string_view(auth.data(), auth.size()),
                                                                       peer, std::string_view(once.data(), once.size())},
                                                               store);
                    // The dispatcher's numeric status is cast straight to the HTTP status.
                    HttpResponse res = makeResponse(req, HttpStatus(a.status), std::move(a.body), kJson);
                    // The header is set only when the dispatcher returned a non-empty key.
                    if (!a.sessionKey.empty())
                        res.set("X-Session-Key", a.sessionKey);
                    // Answers carry account data and keys: no cache on the way may keep them.
                    res.set(boost::beast::http::field::cache_control, "no-store");
                    respond(std::move(res));
                } catch (const std::exception& e) {
                    // The operation name and cause go to standard error; the caller gets only the
                    // generic kServerFault with 500.
                    std::fprintf(stderr, "tezval-sunucu: %s: %s\n", op.c_str(), e.what());
                    respond(errorResponse(req, HttpStatus::internal_server_error, kServerFault));
                }
            });
            // The response is sent later from the worker; nothing more happens on this thread.
            return;
        }
        // Any other path gets 404 with the path echoed in the message.
        respond(errorResponse(req, HttpStatus::not_found,
                              QStringLiteral("Bulunamadı: ") + QString::fromUtf8(path.data(), qsizetype(path.size()))));
    };
}

// passive asks for an address to bind to, and numeric_service because the port is always a number;
// the first result is used.
tcp::endpoint resolve(net::io_context& io, const Endpoint& e)
{
    tcp::resolver resolver(io);
    const auto results = resolver.resolve(e.host, std::to_string(e.port), tcp::resolver::passive | tcp::resolver::numeric_service);
    if (results.empty())
        throw std::runtime_error(e.host + ": adres çözümlenemedi");
    return results.begin()->endpoint();
}

std::string describe(const Endpoint& e) { return e.host + ':' + std::to_string(e.port); }

} // namespace

std::string callerAddress(const HttpRequest& req, const std::string& peer, const std::vector<std::string>& trustedProxies)
{
    // The socket peer must match a list entry exactly as a string; anyone else's forwarding
    // headers are ignored.
    if (std::find(trustedProxies.begin(), trustedProxies.end(), peer) == trustedProxies.end())
        return peer;
    // X-Real-IP wins; X-Forwarded-For is read only when it is absent or blank.
    std::string forwarded = trimmed(header(req, "X-Real-IP"));
    if (forwarded.empty()) {
        // The proxy appends the address it saw; what stands before it came from the caller.
        const std::string_view list = header(req, "X-Forwarded-For");
        const auto comma = list.rfind(',');
        forwarded = trimmed(comma == std::string_view::npos ? list : list.substr(comma + 1));
    }
    boost::system::error_code ec;
    const auto a = net::ip::make_address(forwarded, ec);
    // An empty or unparsable forwarded value falls back to the proxy's own address.
    if (ec)
        return peer;
    if (a.is_v6() && a.to_v6().is_v4_mapped())
        return net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6()).to_string();
    return a.to_string();
}

struct Server::Impl {
    // The worker pool gets at least one thread even when threads is zero or negative.
    Impl(store::Store& s, const Dispatcher& d, ServerOptions o)
        : store(s), dispatcher(d), options(std::move(o)), workers(std::size_t(std::max(1, options.threads)))
    {
    }

    void listen(std::unique_ptr<Listener>& slot, const char* name, Router router, const Endpoint& at, Vet vet = {})
    {
        // The listener is placed in its slot before binding; a bind failure is rethrown naming the
        // address.
        slot = std::make_unique<Listener>(io, name, std::move(router), options.limits, options.log, std::move(vet));
        try {
            slot->listen(resolve(io, at));
        } catch (const std::exception& e) {
            throw std::runtime_error(describe(at) + " dinlenemiyor: " + e.what());
        }
    }

    // After a handler throws, the loop logs it and re-enters run; it returns only when run ends
    // normally, after the work guard is released or io is stopped.
    void runIo()
    {
        for (;;) {
            try {
                io.run();
                return;
            } catch (const std::exception& e) {
                // A handler that throws must not take the whole server down with it.
                std::fprintf(stderr, "tezval-sunucu: ağ iş parçacığında hata: %s\n", e.what());
            }
        }
    }

    store::Store& store;
    const Dispatcher& dispatcher;
    ServerOptions options;
    net::io_context io;
    // While set, io.run keeps returning no matter how idle the context is; stop() resets it.
    std::optional<net::executor_work_guard<net::io_context::executor_type>> keepRunning;
    net::thread_pool workers;
    // Declared after io, so both listeners are destroyed before the context they use.
    std::unique_ptr<Listener> api;
    std::unique_ptr<Listener> web;
    std::vector<std::thread> ioThreads;
    // Serialises start() and stop(), which both read and write running.
    std::mutex lifecycle;
    bool running = false;
};

Server::Server(store::Store& store, const Dispatcher& dispatcher, ServerOptions options)
    : d_(std::make_unique<Impl>(store, dispatcher, std::move(options)))
{
}

// Stopping here joins every thread before Impl and its members go.
Server::~Server() { stop(); }

void Server::start()
{
    std::lock_guard lock(d_->lifecycle);
    // A second start() is a no-op.
    if (d_->running)
        return;
    auto& o = d_->options;
    // The router and the vet each get their own copy of the proxy list.
    d_->listen(d_->api, "api", operationsRouter(d_->dispatcher, d_->store, d_->workers, o.trustedProxies), o.listen,
               operationsVet(d_->dispatcher, d_->store, d_->workers, o.trustedProxies));
    if (o.web)
        d_->listen(d_->web, "web",
                   siteRouter(WebContext{d_->store, d_->workers, o.setupFile, o.setupSignatureFile,
                                         std::make_shared<DownloadPlaces>(o.setupDownloads, o.setupDownloadsPerAddress)}),
                   *o.web);
    // Placed before the threads start so run does not return at once for lack of work.
    d_->keepRunning.emplace(d_->io.get_executor());
    for (int i = 0; i < std::max(1, o.ioThreads); ++i)
        d_->ioThreads.emplace_back([this] { d_->runIo(); });
    // Set only after both listeners bound; a throw from listen leaves running false.
    d_->running = true;
}

unsigned short Server::port() const { return d_->api ? d_->api->endpoint().port() : 0; }

const Listener* Server::api() const { return d_->api.get(); }

unsigned short Server::webPort() const { return d_->web ? d_->web->endpoint().port() : 0; }

void Server::stop()
{
    std::lock_guard lock(d_->lifecycle);
    if (!d_->running)
        return;
    // Cleared first, so a concurrent or later stop() returns at once.
    d_->running = false;
    std::vector<Listener*> listeners;
    for (auto* l : {d_->api.get(), d_->web.get()})
        if (l)
            listeners.push_back(l);
    // Both listeners stop accepting before any waiting, so neither takes new connections while the
    // other drains.
    for (auto* l : listeners)
        l->stop();
    // One deadline for all listeners: with a grace of 10000 ms and an api that takes 7000 ms to
    // drain, the web host gets about 3000 ms.
    const auto deadline = std::chrono::steady_clock::now() + d_->options.shutdownGrace;
    bool drained = true;
    for (auto* l : listeners) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The wait is called before the &&, so every listener is waited on even after one has
        // timed out; a past deadline clamps to zero.
        drained = l->waitUntilIdle(std::max(left, std::chrono::milliseconds(0))) && drained;
    }
    d_->keepRunning.reset();
    if (!drained) {
        std::fprintf(stderr, "tezval-sunucu: bekleme süresi doldu, açık bağlantılar kapatılıyor\n");
        // Only when some connection outlived the grace is the context stopped, abandoning its
        // handlers.
        d_->io.stop();
    }
    for (auto& t : d_->ioThreads)
        t.join();
    d_->ioThreads.clear();
    // Waits for every posted database task, after the network threads have been joined.
    d_->workers.join();
}

} // namespace srv
