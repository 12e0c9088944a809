// Program entry of the server: reads the command line, prepares the database, serves until SIGTERM or SIGINT.
#include "admin/komutlar.h"
#include "demo/demo.h"
#include "http/dispatch.h"
#include "http/options.h"
#include "http/server.h"
#include "mail/outbox.h"
#include "store/store.h"

#include <QGuiApplication>
#include <QFile>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

namespace {

// Shows the port the server reports after binding, not the one in the endpoint.
std::string show(const srv::Endpoint& e, unsigned short boundPort)
{
    return e.host + ':' + std::to_string(boundPort);
}

} // namespace

// Exit codes: 2 for a command-line error, 0 for help or a signalled stop, 1 for any exception
// during setup or serving, and otherwise whatever an administration command returns.
int main(int argc, char** argv)
{
    srv::CommandLine cl;
    try {
        cl = srv::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const srv::CommandLineError& e) {
        std::fprintf(stderr, "tezval-sunucu: %s\n\n%s", e.what(), srv::usage().c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(srv::usage().c_str(), stdout);
        return 0;
    }
    // A client that disconnects mid-answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // The PDF reports need fonts, which Qt keeps with a graphics platform; offscreen needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built only after QT_QPA_PLATFORM is set, because the platform is chosen when the application
    // is constructed.
    QGuiApplication app(argc, argv); // lets Qt find its database drivers beside the program too

    try {
        store::Store store(cl.db);
        // The schema is brought up to date before the demo fill, the workstation bindings and the
        // administration commands use it.
        store.migrate();
        if (cl.demo) {
            demo::Options o;
            o.size = cl.demoSize;
            o.products = cl.demoProducts;
            o.version = cl.demoVersion;
            if (cl.web)
                o.webAddress = srv::webAddress(*cl.web);
            demo::fill(store, o);
        }
        // The account each binding yields is written back into the command-line entry, whether it
        // comes through a representative or a fixed account.
        for (auto& w : cl.workstations)
            w.carino = w.representative > 0 ? demo::bindRepresentative(store, w.identity, w.representative)
                                            : demo::bindWorkstation(store, w.identity, w.carino);
        // A value here means an administration command ran; the process exits with it and never
        // starts serving.
        if (const std::optional<int> ended = admin::runCommands(store, cl))
            return *ended;

        const auto logLine = [](const QString& line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); };
        std::unique_ptr<mail::Outbox> outbox;
        // Without a relay there is no Outbox at all, and requests stay in ISTEK until a later
        // start with --smtp.
        if (cl.smtp.url.isEmpty()) {
            logLine(QStringLiteral("tezval-sunucu: posta aktarıcısı tanımlı değil (--smtp); istekler giden kutusunda kalır"));
        } else {
            mail::RelaySettings rs;
            rs.url = cl.smtp.url;
            rs.from = cl.smtp.from;
            rs.to = cl.smtp.to;
            rs.user = cl.smtp.user;
            // The file's content is trimmed, so a trailing newline is not part of the password; an
            // unreadable file aborts startup with exit code 1.
            if (!cl.smtp.passwordFile.isEmpty()) {
                QFile f(cl.smtp.passwordFile);
                if (!f.open(QIODevice::ReadOnly))
                    throw std::runtime_error("aktarıcı şifre dosyası okunamadı: " + cl.smtp.passwordFile.toStdString());
                rs.password = QString::fromUtf8(f.readAll()).trimmed();
            }
            rs.attempts = cl.smtp.attempts;
            rs.backoff = std::chrono::seconds(cl.smtp.backoffSeconds);
            if (!rs.user.isEmpty())
                logLine(QStringLiteral("tezval-sunucu: posta aktarıcısına kullanıcı adıyla bağlanılır; TLS zorunlu "
                                       "(STARTTLS sunmayan aktarıcıya kullanıcı adı ve şifre gönderilmez)"));
            // The outbox is created here but starts relaying only after the server has started.
            outbox = std::make_unique<mail::Outbox>(store, rs, logLine);
        }

        srv::Dispatcher dispatcher;
        srv::registerMethods(dispatcher);
        srv::ServerOptions options;
        options.listen = cl.listen;
        options.web = cl.web;
        options.threads = cl.threads;
        options.limits.maxConnectionsPerAddress = std::size_t(cl.connectionsPerAddress);
        options.setupFile = cl.setupFile;
        options.setupSignatureFile = cl.setupSignatureFile;
        // Only a setup file without a signature triggers this notice; a signature alone is passed
        // on silently.
        if (!cl.setupFile.isEmpty() && cl.setupSignatureFile.isEmpty())
            logLine(QStringLiteral("tezval-sunucu: kurulum programının imzası yok (--setup-imza ya da %1.sig); programlar "
                                   "güncellemeyi indirir ama başlatmaz")
                        .arg(cl.setupFile));
        options.trustedProxies = cl.trustedProxies;
        srv::Server server(store, dispatcher, options);

        boost::asio::io_context signalLoop;
        // The signal set is installed before serving starts, so SIGINT and SIGTERM reach asio
        // instead of ending the process. The empty handler is enough: completing the wait leaves
        // signalLoop without work, so run() returns.
        boost::asio::signal_set stopSignals(signalLoop, SIGINT, SIGTERM);
        stopSignals.async_wait([](const boost::system::error_code&, int) {});

        server.start();
        if (outbox)
            outbox->start();
        std::string line = "tezval-sunucu: dinleniyor " + show(cl.listen, server.port());
        if (cl.web)
            line += " (web " + show(*cl.web, server.webPort()) + ")";
        std::printf("%s\n", line.c_str());
        if (cl.demo)
            for (const auto& w : cl.workstations) {
                // The current password is looked up from the store; an empty one means the demo
                // password has been changed, so no password is printed.
                const demo::Credentials c = demo::credentialsFor(store, w.identity);
                std::printf("tezval-sunucu: iş istasyonu %s -> cari %d, kullanıcı adı \"%s\", şifre %s\n",
                            w.identity.toUtf8().constData(), c.carino, c.user.toUtf8().constData(),
                            c.password.isEmpty() ? "(demodaki şifre değiştirilmiş)"
                                                 : ('"' + c.password.toStdString() + '"').c_str());
            }
        std::fflush(stdout);

        signalLoop.run(); // returns once a stop signal has arrived
        std::fprintf(stderr, "tezval-sunucu: durduruluyor\n");
        // The outbox stops first and joins its thread after any delivery under way, and then the
        // server stops.
        if (outbox)
            outbox->stop();
        server.stop();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tezval-sunucu: %s\n", e.what());
        return 1;
    }
}
