// The connection over HTTPS: certificates made for the test with openssl, a small TLS server on
// loopback presenting them. A good certificate carries calls; an untrusted one and one made out to
// another host end the open with the certificate message, and an https setting never falls back to
// plain HTTP. The update download, made through Qt, refuses an untrusted certificate too.
#include "app/ayar.h"
#include "kit/net/connection.h"
#include "kit/ui/shell.h"
#include "remote_testing.h"
#include "requests/dosyaindiru.h"

#include <QProcess>
#include <QTemporaryDir>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// Runs openssl with args in dir; fails the test with its output when it does not succeed.
void openssl(const QString& dir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    ASSERT_TRUE(p.waitForFinished(30000)) << "openssl did not finish";
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

// A test authority and three server certificates: one it signed for this machine's loopback names,
// one it signed for another host, and one that signed itself.
struct Certificates {
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    void make()
    {
        ASSERT_TRUE(dir.isValid());
        const QString d = dir.path();
        const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                             QStringLiteral("-days"), QStringLiteral("2")};
        openssl(d, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                       QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=Tezval Deneme Yetkilisi"),
                                   QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                   QStringLiteral("ca.pem")});
        const auto server = [&](const QString& name, const QString& cn, const QString& names, bool signedByCa) {
            QStringList a{QStringLiteral("req"), QStringLiteral("-x509")};
            a << ec << QStringLiteral("-subj") << (QStringLiteral("/CN=") + cn) << QStringLiteral("-addext")
              << (QStringLiteral("subjectAltName=") + names) << QStringLiteral("-keyout") << (name + QStringLiteral(".key"))
              << QStringLiteral("-out") << (name + QStringLiteral(".pem"));
            if (signedByCa)
                a << QStringLiteral("-CA") << QStringLiteral("ca.pem") << QStringLiteral("-CAkey") << QStringLiteral("ca.key");
            openssl(d, a);
        };
        server(QStringLiteral("iyi"), QStringLiteral("localhost"), QStringLiteral("DNS:localhost,IP:127.0.0.1"), true);
        server(QStringLiteral("baska"), QStringLiteral("baska.example"), QStringLiteral("DNS:baska.example"), true);
        server(QStringLiteral("kendi"), QStringLiteral("localhost"), QStringLiteral("DNS:localhost,IP:127.0.0.1"), false);
    }
};

// Answers every request with {"result":["ok"]} over TLS, one connection at a time, until destroyed.
class TlsServer {
public:
    TlsServer(const QString& certificate, const QString& key)
        : ctx_(asio::ssl::context::tls_server), acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0))
    {
        ctx_.use_certificate_chain_file(certificate.toStdString());
        ctx_.use_private_key_file(key.toStdString(), asio::ssl::context::pem);
        thread_ = std::thread([this] { serve(); });
    }
    ~TlsServer()
    {
        stop_ = true;
        boost::system::error_code ignored;
        tcp::socket poke(io_);
        poke.connect(acceptor_.local_endpoint(), ignored); // wakes the blocking accept
        thread_.join();
    }
    int port() const { return acceptor_.local_endpoint().port(); }
    int served() const { return served_; }

private:
    void serve()
    {
        while (!stop_) {
            boost::system::error_code ec;
            tcp::socket socket(io_);
            acceptor_.accept(socket, ec);
            if (ec || stop_)
                continue;
            asio::ssl::stream<tcp::socket> tls(std::move(socket), ctx_);
            tls.handshake(asio::ssl::stream_base::server, ec);
            if (ec)
                continue; // the client refused the certificate, or spoke plain HTTP
            boost::beast::flat_buffer buffer;
            for (;;) {
                http::request<http::string_body> req;
                http::read(tls, buffer, req, ec);
                if (ec)
                    break;
                // Counted before the answer goes out, so a client holding the answer sees the count.
                ++served_;
                http::response<http::string_body> res(http::status::ok, 11);
                res.set(http::field::content_type, "application/json; charset=utf-8");
                res.keep_alive(true);
                res.body() = R"({"result":["ok"]})";
                res.prepare_payload();
                http::write(tls, res, ec);
                if (ec)
                    break;
            }
        }
    }

    asio::io_context io_;
    asio::ssl::context ctx_;
    tcp::acceptor acceptor_;
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    std::thread thread_;
};

class Tls : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        certs_ = new Certificates;
        certs_->make();
    }
    static void TearDownTestSuite()
    {
        delete certs_;
        certs_ = nullptr;
    }

    static std::unique_ptr<TlsServer> serverWith(const QString& name)
    {
        return std::make_unique<TlsServer>(certs_->path(name + QStringLiteral(".pem")),
                                           certs_->path(name + QStringLiteral(".key")));
    }
    static std::unique_ptr<kit::Connection> https(const QString& host, int port)
    {
        auto c = std::make_unique<kit::Connection>();
        c->setHostName(host);
        c->setPort(port);
        c->setUsesTls(true);
        c->setCaFile(certs_->path(QStringLiteral("ca.pem")));
        return c;
    }

    static Certificates* certs_;
};
Certificates* Tls::certs_ = nullptr;

TEST_F(Tls, ATrustedCertificateForTheHostCarriesCalls)
{
    ASSERT_FALSE(HasFatalFailure());
    const auto server = serverWith(QStringLiteral("iyi"));
    for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        const auto c = https(host, server->port());
        ASSERT_NO_THROW(c->open()) << host.toStdString();
        EXPECT_EQ(c->call("KayanYaziGetir", R"({"_parameters":[]})"), R"({"result":["ok"]})");
        c->close(); // the test server serves one connection at a time
        // A clone keeps the protocol and the authority, so background work speaks TLS too.
        const auto copy = c->clone();
        EXPECT_TRUE(copy->usesTls());
        ASSERT_NO_THROW(copy->open());
        EXPECT_EQ(copy->call("KayanYaziGetir", {}), R"({"result":["ok"]})");
    }
    EXPECT_EQ(server->served(), 8); // each open's check and each call
}

TEST_F(Tls, CertificatesThatDoNotVerifyEndTheOpenWithTheMessage)
{
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const char* what;
        QString certificate;
        QString host;
        bool systemStoreOnly = false;
    };
    const Case cases[] = {
        {"self-signed, not trusted", QStringLiteral("kendi"), QStringLiteral("127.0.0.1")},
        {"self-signed, by name", QStringLiteral("kendi"), QStringLiteral("localhost")},
        {"trusted authority, another host name", QStringLiteral("baska"), QStringLiteral("localhost")},
        {"trusted authority, another host than this address", QStringLiteral("baska"), QStringLiteral("127.0.0.1")},
        {"the test authority is not in the system store", QStringLiteral("iyi"), QStringLiteral("localhost"), true},
    };
    for (const Case& k : cases) {
        const auto server = serverWith(k.certificate);
        const auto c = https(k.host, server->port());
        if (k.systemStoreOnly)
            c->setCaFile({});
        try {
            c->open();
            ADD_FAILURE() << k.what << ": opened";
        } catch (const kit::CertificateError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("Sunucunun güvenlik sertifikası doğrulanamadı. Bağlantı kurulmadı."))
                << k.what;
        } catch (const std::exception& e) {
            ADD_FAILURE() << k.what << ": " << e.what();
        }
        EXPECT_FALSE(c->isOpen()) << k.what;
        EXPECT_THROW(c->call("KayanYaziGetir", {}), kit::ConnectionError) << k.what;
        EXPECT_EQ(server->served(), 0) << k.what << ": a request went out";
    }
}

// A plain HTTP server behind an https setting: the handshake fails and nothing is sent in clear.
TEST_F(Tls, NoFallbackToPlainHttp)
{
    ASSERT_FALSE(HasFatalFailure());
    asio::io_context io;
    tcp::acceptor plain(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    std::string received;
    std::thread peer([&] {
        tcp::socket s(io);
        plain.accept(s);
        // Whatever the client sends first must be a TLS record, never an HTTP request line.
        char buf[5] = {};
        boost::system::error_code ec;
        const std::size_t n = asio::read(s, asio::buffer(buf), ec);
        received.assign(buf, n);
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
        asio::write(s, asio::buffer(answer), ec);
    });
    const auto c = https(QStringLiteral("127.0.0.1"), plain.local_endpoint().port());
    c->setConnectTimeout(std::chrono::milliseconds(3000));
    try {
        c->open();
        ADD_FAILURE() << "opened";
    } catch (const kit::CertificateError& e) {
        ADD_FAILURE() << "not a certificate problem: " << e.what();
    } catch (const kit::ConnectionError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("güvenli bağlantı kurulamadı"))) << e.what();
    }
    peer.join();
    ASSERT_EQ(received.size(), 5u);
    EXPECT_EQ(received[0], '\x16') << "a TLS handshake record";
    EXPECT_NE(received.substr(0, 4), "GET ");
    EXPECT_FALSE(c->isOpen());
}

// The setup program from a host whose certificate no authority vouches for: the download fails with
// the error dialog, and nothing is started.
TEST_F(Tls, TheUpdateDownloadRefusesAnUntrustedCertificate)
{
    ASSERT_FALSE(HasFatalFailure());
    const auto server = serverWith(QStringLiteral("kendi"));
    testing_remote::DialogRecorder dialogs;
    int ends = 0;
    kit::setEndHook([&] { ++ends; });
    bool started = false;
    kit::setShellHook([&](const QString&, const QStringList&) { return started = true; });

    Tdosyaindir d(3, ProgramAyari::varsayilan());
    d.adres = QStringLiteral("https://127.0.0.1:%1/exe/TezvalSetup.exe").arg(server->port());
    d.GuncellemeIndir();
    kit::setShellHook({});
    kit::setEndHook({});

    EXPECT_FALSE(started);
    EXPECT_EQ(server->served(), 0) << "the request went out over an unverified connection";
    ASSERT_EQ(dialogs.count(), 1);
    // Qt names the failed handshake ("SSL handshake failed: ..."), not some other fault.
    EXPECT_TRUE(dialogs.seen().front().text.startsWith(QStringLiteral("Hata Oluştu !\r\nHata: SSL handshake failed")))
        << dialogs.seen().front().text.toStdString();
    EXPECT_EQ(ends, 1);
}

} // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
