// Connection to the application server over a blocking Boost.Beast HTTP/1.1 client.
#include "kit/net/connection.h"

#include "wire.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#ifdef _WIN32
#include <windows.h>
#include <wincrypt.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace kit {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// The text is stored as UTF-8 through toStdString, so text() gets the same QString back by
// decoding what() as UTF-8.
Error::Error(const QString& text) : std::runtime_error(text.toStdString()) {}

// A certificate failure always carries the fixed message from the header, never OpenSSL's own
// reason, so callers can show it to the user as it is.
CertificateError::CertificateError() : ConnectionError(kSertifikaDogrulanamadi) {}

namespace {

// One 64 KiB header cap for the opening probe and for every post, so a server that keeps sending
// header lines ends the read with an error instead of growing the buffer.
constexpr std::uint32_t kHeaderLimit = 64 * 1024;

// Setting names read and written through param and setParam. Matching ignores case, so a setting
// stored under another spelling of the same name is still found.
const QString kConnectTimeout = QStringLiteral("ConnectTimeout");
const QString kReadTimeout = QStringLiteral("CommunicationTimeout");
const QString kProtocol = QStringLiteral("CommunicationProtocol");
const QString kCaFile = QStringLiteral("CAFile");

// The Beast deadline gets a fixed phrase, since its own message names no cause a user would
// understand. Every other code gets its system message, decoded as local 8-bit text.
QString systemText(const error_code& ec)
{
    if (ec == beast::error::timeout)
        return QStringLiteral("zaman aşımı");
    return QString::fromLocal8Bit(ec.message());
}

// Text that is not an integer, or is zero or negative, yields the fallback. For the connect
// time-out, "abc", "0" and "-5" all give 5000 ms, while "2500" gives 2500 ms.
std::chrono::milliseconds msParam(const QString& v, std::chrono::milliseconds fallback)
{
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok && n > 0 ? std::chrono::milliseconds(n) : fallback;
}

// Resolves with an empty service name because only the addresses are wanted; open adds the port
// itself. Every address found is returned as text.
std::vector<std::string> systemLookup(const std::string& host)
{
    asio::io_context ioc;
    tcp::resolver resolver(ioc);
    error_code ec;
    const auto found = resolver.resolve(host, std::string(), ec);
    if (ec)
        throw ConnectionError(systemText(ec));
    std::vector<std::string> out;
    for (const auto& e : found)
        out.push_back(e.endpoint().address().to_string());
    return out;
}

// Guards the hook, because setHostLookup can run on another thread while lookUp copies it.
std::mutex lookupMutex;
HostLookup& lookupHook()
{
    // A function-local static, built on first use. It stays empty, and so selects the system
    // lookup, until setHostLookup installs a function.
    static HostLookup h;
    return h;
}

// The system's lookup has no time-out of its own (it may wait on name servers for minutes), so it
// runs on a helper thread, which is left to finish by itself when the wait is given up.
std::vector<std::string> lookUp(const std::string& host, std::chrono::milliseconds timeout, const QString& failed)
{
    // The hook is copied under the lock, so the helper thread owns its own copy. A later
    // setHostLookup never changes a lookup that is already running.
    HostLookup lookup;
    {
        std::lock_guard lock(lookupMutex);
        lookup = lookupHook() ? lookupHook() : HostLookup(systemLookup);
    }
    // Shared through a shared_ptr by the waiting caller and the detached thread. The thread may
    // still write here after the caller has given up and thrown, and whichever side finishes last
    // frees it.
    struct Result {
        std::mutex m;
        std::condition_variable done;
        bool ended = false;
        std::vector<std::string> addresses;
        QString error;
    };
    auto r = std::make_shared<Result>();
    // host and the lookup are captured by value because the caller's frame can be gone before a
    // given-up lookup ends.
    std::thread([r, lookup, host] {
        std::vector<std::string> addresses;
        QString error;
        try {
            addresses = lookup(host);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // The results and ended are written under the mutex before notify_all, so the predicate
        // wait below cannot miss the end.
        std::lock_guard lock(r->m);
        r->addresses = std::move(addresses);
        r->error = std::move(error);
        r->ended = true;
        r->done.notify_all();
    }).detach();
    std::unique_lock lock(r->m);
    // False only when the time-out passes with ended still false. For example, with a 5000 ms
    // connect time-out and a name server that stays silent for a minute, this throws after about 5
    // s while the thread keeps waiting on its own.
    if (!r->done.wait_for(lock, timeout, [&] { return r->ended; }))
        throw ConnectionError(failed + QStringLiteral("sunucu adı zaman aşımı içinde çözülemedi"));
    // A non-empty error means the lookup threw. An empty address list with no error is passed on,
    // and open reports it as an unresolved name.
    if (!r->error.isEmpty())
        throw ConnectionError(failed + r->error);
    return std::move(r->addresses);
}

// The authorities the desktop trusts: on Windows its own root store (OpenSSL's default paths name a
// folder of the build machine there), read once for the process since every call opens a connection;
// elsewhere OpenSSL's default paths.
#ifdef _WIN32
X509_STORE* desktopAuthorities()
{
    // Built once per process, and static initialisation makes the first call thread-safe. It is
    // null when the root store cannot be opened or the OpenSSL store cannot be made, and then
    // useSystemAuthorities reports an error.
    static X509_STORE* const trusted = []() -> X509_STORE* {
        HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
        if (!store)
            return nullptr;
        X509_STORE* s = X509_STORE_new();
        for (PCCERT_CONTEXT c = s ? CertEnumCertificatesInStore(store, nullptr) : nullptr; c;
             c = CertEnumCertificatesInStore(store, c)) {
            const unsigned char* der = c->pbCertEncoded;
            // Certificates that do not parse are skipped. X509_STORE_add_cert takes its own
            // reference, so the parsed copy is freed right away.
            if (X509* x = d2i_X509(nullptr, &der, long(c->cbCertEncoded))) {
                X509_STORE_add_cert(s, x);
                X509_free(x);
            }
        }
        CertCloseStore(store, 0);
        return s;
    }();
    return trusted;
}
#endif

// Reports failure through ec in the same way as the asio call, so open handles both platforms with
// one check.
void useSystemAuthorities(asio::ssl::context& ctx, error_code& ec)
{
#ifdef _WIN32
    X509_STORE* trusted = desktopAuthorities();
    if (!trusted) {
        // Any non-zero code works here: it only has to make open's check fire.
        ec = error_code(ERROR_FILE_NOT_FOUND, boost::system::system_category());
        return;
    }
    // set1 adds a reference to the shared store, so each context uses the process-wide store
    // without copying it.
    SSL_CTX_set1_cert_store(ctx.native_handle(), trusted);
#else
    ctx.set_default_verify_paths(ec);
#endif
}

} // namespace

// An empty function makes lookupHook() test false, so lookUp falls back to systemLookup.
void setHostLookup(HostLookup lookup)
{
    std::lock_guard lock(lookupMutex);
    lookupHook() = std::move(lookup);
}

// The socket with its private event loop: every operation is started asynchronously and the loop is
// run until it ends, which gives blocking calls that the stream's deadline can interrupt. Over TLS the
// same socket sits under an OpenSSL stream; the deadline is always the TCP layer's.
struct Connection::Link {
    // Only one thread runs this loop. tlsContext is declared before tls, so it is destroyed after
    // the stream that uses it. Once open is done, exactly one of plain and tls is engaged.
    asio::io_context ioc{1};
    std::optional<asio::ssl::context> tlsContext;
    std::optional<beast::tcp_stream> plain;
    std::optional<beast::ssl_stream<beast::tcp_stream>> tls;
    // Kept across exchanges, so bytes read past the end of one answer stay for the next one on the
    // kept-alive connection.
    beast::flat_buffer buffer;
    std::string hostHeader;

    // May only be called once open has engaged plain or tls.
    beast::tcp_stream& tcp() { return tls ? beast::get_lowest_layer(*tls) : *plain; }

    template <class Body>
    error_code exchange(http::request<Body>& req, http::response_parser<http::string_body>& parser,
                        std::chrono::milliseconds timeout)
    {
        // Picks the engaged stream. The template lets open send an empty body and post send a
        // string body.
        return tls ? exchangeOn(*tls, req, parser, timeout) : exchangeOn(*plain, req, parser, timeout);
    }

    template <class Stream, class Request>
    error_code exchangeOn(Stream& stream, Request& req, http::response_parser<http::string_body>& parser,
                          std::chrono::milliseconds timeout)
    {
        // The handlers write result by reference. This works because run() returns only after the
        // whole chain of handlers has finished.
        error_code result;
        // One deadline covers the write, the header and the body together. With 60000 ms, a server
        // that sends its header after 50 s and then takes 15 s for the body times out.
        tcp().expires_after(timeout);
        http::async_write(stream, req, [&](const error_code& ec, std::size_t) {
            if (ec) {
                result = ec;
                return;
            }
            // The header on its own first: in eager mode this Beast version skips the body limit
            // when the header and the body arrive in one read.
            http::async_read_header(stream, buffer, parser, [&](const error_code& ec2, std::size_t) {
                // When the parser is done right after the header, there is no body (for example
                // Content-Length: 0), so no second read is started.
                if (ec2 || parser.is_done()) {
                    result = ec2;
                    return;
                }
                http::async_read(stream, buffer, parser, [&](const error_code& ec3, std::size_t) { result = ec3; });
            });
        });
        // The previous connect or exchange left the loop stopped. Without restart, run() would
        // return at once and no operation would run.
        ioc.restart();
        ioc.run();
        return result;
    }

    // Errors are ignored because drop also runs on sockets that are already broken, and from the
    // destructor.
    void drop()
    {
        error_code ignored;
        tcp().socket().shutdown(tcp::socket::shutdown_both, ignored);
        tcp().socket().close(ignored);
    }
};

// Defaults: plain HTTP on port 9090 with context "datasnap/", a 5 s connect and a 60 s read
// time-out. HostName is empty, so open fails until a host is set.
Connection::Connection()
    : params_{
          {QStringLiteral("DriverName"), QStringLiteral("DataSnap")},
          {QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip")},
          {QStringLiteral("HostName"), QString()},
          {QStringLiteral("Port"), QStringLiteral("9090")},
          {QStringLiteral("DatasnapContext"), QStringLiteral("datasnap/")},
          {QStringLiteral("DSProxyHost"), QString()},
          {QStringLiteral("DSProxyPort"), QStringLiteral("8090")},
          {QStringLiteral("Filters"), QStringLiteral("{}")},
          {kConnectTimeout, QStringLiteral("5000")},
          {kReadTimeout, QStringLiteral("60000")},
      }
{
}

Connection::~Connection() { close(); }

// Scans in order and ignores case, so the first match wins. A setting that is unset and one set to
// an empty value both return an empty string.
QString Connection::param(const QString& name) const
{
    for (const auto& [n, v] : params_)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// An existing setting is changed in place, keeping its first spelling and its position. New names
// are appended, which keeps the insertion order that paramNames reports.
void Connection::setParam(const QString& name, const QString& value)
{
    for (auto& [n, v] : params_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    params_.emplace_back(name, value);
}

QStringList Connection::paramNames() const
{
    QStringList names;
    for (const auto& p : params_)
        names << p.first;
    return names;
}

// Surrounding spaces are trimmed: " 443 " gives 443, while "0", "70000" and "http" give 0, which
// open rejects.
int Connection::port() const
{
    bool ok = false;
    const int p = param(QStringLiteral("Port")).trimmed().toInt(&ok);
    return ok && p > 0 && p < 65536 ? p : 0;
}

std::chrono::milliseconds Connection::connectTimeout() const
{
    return msParam(param(kConnectTimeout), std::chrono::milliseconds(5000));
}
void Connection::setConnectTimeout(std::chrono::milliseconds t) { setParam(kConnectTimeout, QString::number(t.count())); }

std::chrono::milliseconds Connection::readTimeout() const
{
    return msParam(param(kReadTimeout), std::chrono::milliseconds(60000));
}
void Connection::setReadTimeout(std::chrono::milliseconds t) { setParam(kReadTimeout, QString::number(t.count())); }

bool Connection::usesTls() const
{
    // Only "https", ignoring case and spaces, selects TLS. Any other value, including the default
    // "tcp/ip" or an unset setting, means plain HTTP.
    return param(kProtocol).trimmed().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

void Connection::setUsesTls(bool on) { setParam(kProtocol, on ? QStringLiteral("https") : QStringLiteral("tcp/ip")); }

QString Connection::caFile() const
{
    const QString given = param(kCaFile);
    // An empty setting falls back to the build-time file. Only when that is also empty does open
    // use the system's authorities.
    return given.isEmpty() ? QStringLiteral(TEZVAL_CA_FILE) : given;
}

void Connection::setCaFile(const QString& path) { setParam(kCaFile, path); }

// Uses the raw port text rather than port(), so messages show what was configured even when it is
// invalid.
QString Connection::address() const
{
    return hostName() + QLatin1Char(':') + param(QStringLiteral("Port")).trimmed();
}

// Slashes are made even: "datasnap" and "/datasnap/" both become "/datasnap/", and an empty
// context becomes "/". With op "X" the result is "/datasnap/rest/TServerMethods1/X". An empty op
// gives the bare context, which open's probe uses.
std::string Connection::methodPath(std::string_view op) const
{
    QString context = param(QStringLiteral("DatasnapContext"));
    if (!context.endsWith(QLatin1Char('/')))
        context += QLatin1Char('/');
    if (!context.startsWith(QLatin1Char('/')))
        context.prepend(QLatin1Char('/'));
    std::string path = context.toStdString();
    if (!op.empty()) {
        path += "rest/TServerMethods1/";
        path += op;
    }
    return path;
}

void Connection::open()
{
    // Dropping the old link first means a failed open leaves the connection closed.
    close();
    const QString failed = address() + QStringLiteral(" sunucusuna bağlanılamadı: ");
    const int p = port();
    if (p == 0)
        throw ConnectionError(failed + QStringLiteral("geçersiz port numarası"));
    const std::string host = hostName().trimmed().toStdString();
    if (host.empty())
        throw ConnectionError(failed + QStringLiteral("sunucu adı verilmedi"));

    // Built locally and moved into link_ only at the end, so any throw on the way destroys it and
    // isOpen stays false.
    auto link = std::make_unique<Link>();
    error_code ec;
    std::vector<tcp::endpoint> endpoints;
    const auto ip = asio::ip::make_address(host, ec);
    // A numeric address skips the lookup. The ec of a host name is overwritten by the steps below.
    const bool numericHost = !ec;
    if (numericHost) {
        endpoints.emplace_back(ip, std::uint16_t(p));
    } else {
        // The lookup shares the connect time-out. Returned addresses that do not parse are
        // skipped.
        for (const std::string& address : lookUp(host, connectTimeout(), failed)) {
            const auto a = asio::ip::make_address(address, ec);
            if (!ec)
                endpoints.emplace_back(a, std::uint16_t(p));
        }
        if (endpoints.empty())
            throw ConnectionError(failed + QStringLiteral("sunucu adı çözülemedi"));
    }

    if (usesTls()) {
        // Only a certificate that chains to a trusted authority and names this very host will do;
        // a failure ends the open, it never falls back to plain HTTP.
        link->tlsContext.emplace(asio::ssl::context::tls_client);
        auto& ctx = *link->tlsContext;
        // With SSLv2, SSLv3, TLS 1.0 and TLS 1.1 turned off, only TLS 1.2 or newer can be
        // negotiated.
        ctx.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                        asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
        ctx.set_verify_mode(asio::ssl::verify_peer);
        const QString ca = caFile();
        // caFile() has already applied the build-time fallback, so empty here means both the
        // setting and the built-in file are empty.
        if (ca.isEmpty())
            useSystemAuthorities(ctx, ec);
        else
            ctx.load_verify_file(ca.toStdString(), ec);
        if (ec)
            throw ConnectionError(failed + QStringLiteral("güvenilen sertifika dosyası okunamadı (%1)").arg(ca));
        link->tls.emplace(link->ioc, ctx);
        SSL* ssl = link->tls->native_handle();
        // verify_peer alone checks only the chain. These calls also tie the certificate to this
        // host: an address literal is checked against the certificate's IP entries, and a name is
        // sent as SNI and matched against the certificate's names.
        if (numericHost) {
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
        } else {
            SSL_set_tlsext_host_name(ssl, host.c_str());
            SSL_set1_host(ssl, host.c_str());
        }
    } else {
        link->plain.emplace(link->ioc);
    }

    // async_connect tries the endpoints in order, and a single deadline spans all the attempts
    // together.
    link->tcp().expires_after(connectTimeout());
    link->tcp().async_connect(endpoints, [&](const error_code& e, const tcp::endpoint&) { ec = e; });
    // No restart is needed here because this loop has never run before.
    link->ioc.run();
    if (ec)
        throw ConnectionError(failed + systemText(ec));
    // Without it every small request waits for the peer's delayed acknowledgement.
    link->tcp().socket().set_option(tcp::no_delay(true), ec);

    if (link->tls) {
        link->tcp().expires_after(connectTimeout());
        link->tls->async_handshake(asio::ssl::stream_base::client, [&](const error_code& e) { ec = e; });
        link->ioc.restart();
        link->ioc.run();
        if (ec) {
            // A failed verification is told apart from other handshake failures, so the user gets
            // the fixed certificate message.
            if (SSL_get_verify_result(link->tls->native_handle()) != X509_V_OK)
                throw CertificateError();
            throw ConnectionError(failed + QStringLiteral("güvenli bağlantı kurulamadı (") + systemText(ec) +
                                  QLatin1Char(')'));
        }
    }
    // The port is always included in the Host header, on every request.
    link->hostHeader = host + ':' + std::to_string(p);

    // Probe: an HTTP/1.1 GET on the bare context path, with a small body limit, timed by the
    // connect time-out. Only a 200 answer that keeps the connection alive lets open succeed.
    http::request<http::empty_body> req{http::verb::get, methodPath({}), 11};
    req.set(http::field::host, link->hostHeader);
    req.keep_alive(true);
    http::response_parser<http::string_body> parser;
    parser.header_limit(kHeaderLimit);
    parser.body_limit(64 * 1024);
    ec = link->exchange(req, parser, connectTimeout());
    if (ec)
        throw ConnectionError(failed + systemText(ec));
    if (parser.get().result_int() != 200)
        throw ConnectionError(failed + QStringLiteral("sunucu beklenen yanıtı vermedi (HTTP %1)")
                                           .arg(parser.get().result_int()));
    if (!parser.get().keep_alive())
        throw ConnectionError(failed + QStringLiteral("sunucu bağlantıyı açık tutmadı"));
    // Only here does the connection become open.
    link_ = std::move(link);
}

void Connection::close()
{
    if (link_) {
        link_->drop();
        link_.reset();
    }
}

// Also false once the socket has been closed.
bool Connection::isOpen() const { return link_ && link_->tcp().socket().is_open(); }

// SessionKey is a setting, so it is copied. The link, the credentials, the issued key and the
// one-off header are not.
std::unique_ptr<Connection> Connection::clone() const
{
    auto c = std::make_unique<Connection>();
    c->params_ = params_;
    c->loginPrompt_ = loginPrompt_;
    c->maxResponseBytes_ = maxResponseBytes_;
    return c;
}

void Connection::setCredentials(const QString& user, const QString& password)
{
    user_ = user;
    password_ = password;
    // A separate flag, so an empty user and password still send a Basic header.
    hasCredentials_ = true;
}

void Connection::setNextCallHeader(const QString& name, const QString& value)
{
    nextHeader_ = {name.toStdString(), value.toStdString()};
}

std::string Connection::post(const std::string& path, std::string requestBody)
{
    // Taken before any check, so the header is used up even when the call throws because the
    // connection is not open.
    const auto once = std::exchange(nextHeader_, {});
    if (!isOpen())
        throw ConnectionError(QStringLiteral("Sunucu bağlantısı açık değil (") + address() + QLatin1Char(')'));

    http::request<http::string_body> req{http::verb::post, path, 11};
    req.set(http::field::host, link_->hostHeader);
    req.set(http::field::content_type, "application/json; charset=utf-8");
    // A session key always wins over credentials. For example, user "a" with password "b" sends
    // "Basic " plus the base64 of "a:b".
    if (const QString key = sessionKey(); !key.isEmpty())
        req.set(http::field::authorization, "Bearer " + key.toStdString());
    else if (hasCredentials_)
        req.set(http::field::authorization,
                "Basic " + QByteArray(user_.toUtf8() + ':' + password_.toUtf8()).toBase64().toStdString());
    if (!once.first.empty())
        req.set(once.first, once.second);
    req.keep_alive(true);
    req.body() = std::move(requestBody);
    // Sets Content-Length from the body.
    req.prepare_payload();

    http::response_parser<http::string_body> parser;
    parser.header_limit(kHeaderLimit);
    // The body limit defaults to 256 MiB; a larger answer fails with body_limit and closes the
    // connection.
    parser.body_limit(maxResponseBytes_);
    const auto timeout = readTimeout();
    const error_code ec = link_->exchange(req, parser, timeout);
    if (ec) {
        // The stream is in an unknown state now; the next open starts afresh.
        close();
        QString why;
        if (ec == beast::error::timeout)
            why = QStringLiteral("%1 saniye içinde yanıt gelmedi").arg(double(timeout.count()) / 1000.0);
        else if (ec == http::error::body_limit)
            why = QStringLiteral("yanıt %1 bayt sınırını aşıyor").arg(maxResponseBytes_);
        else if (ec == http::error::end_of_stream)
            why = QStringLiteral("sunucu bağlantıyı kapattı");
        else
            why = systemText(ec);
        throw ConnectionError(address() + QStringLiteral(" sunucusuyla bağlantı koptu: ") + why);
    }

    auto res = parser.release();
    // The answer has been read in full, so it is still returned or raised. The next post, however,
    // throws until open is called again.
    if (!res.keep_alive())
        close();
    if (res.result_int() == 200) {
        // Only a 200 answer may set a key. Once adopted as a setting, later posts send Bearer
        // instead of Basic, and clones made afterwards carry the key.
        const auto issued = res["X-Session-Key"];
        if (!issued.empty()) {
            issuedKey_ = QString::fromLatin1(issued.data(), qsizetype(issued.size()));
            setSessionKey(issuedKey_);
        }
    }
    if (res.result_int() != 200) {
        // Prefers the server's own error text from the body; if there is none, it falls back to a
        // generic message with the status.
        QString text = wire::errorText(res.body());
        if (text.isEmpty())
            text = QStringLiteral("Sunucu hatası (HTTP %1)").arg(res.result_int());
        throw RemoteError(res.result_int(), text);
    }
    return std::move(res.body());
}

} // namespace kit
