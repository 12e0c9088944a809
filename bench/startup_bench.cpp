// Start-up times of the client against an in-process demo server: from process start to the sign-in
// dialog on screen, from pressing "Giriş" to the main window on screen, and to the start-up content
// (news line, banners, advertisement count, notification counts) fetched, against a server with the
// demo's promotions and one with none. Prints its figures.
#include "app/tabpainter.h"
#include "app/unit1.h"
#include "demo/demo.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "app/girisformu.h"
#include "store/store.h"
#include "support/test_server.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kIstasyon = QStringLiteral("BENCH-ISTASYON");

qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }

// The measured program: a real client process up to its main window.
int child(int argc, char** argv, int port, const QString& user, const QString& pass)
{
    QApplication app(argc, argv);
    kit::applyStyle(app, new TTabColorControlStyleHook(QStyleFactory::create(QStringLiteral("Fusion"))));
    ProgramAyari ayar = ProgramAyari::varsayilan();
    ayar.sunucuHost = QStringLiteral("127.0.0.1");
    ayar.sunucuPort = port;
    ayar.kimlikKaynagi = KimlikKaynaklari{[] { return kIstasyon; }, [] { return QString(); }};
    qint64 pressed = 0;
    kit::setEndHook([] { std::_Exit(3); });
    kit::setModalHook([&](QDialog& d) {
        auto* g = qobject_cast<Tgirisform*>(&d);
        if (!g) {
            d.reject();
            return;
        }
        std::printf("dialog %lld\n", static_cast<long long>(now()));
        g->adi->setText(user);
        g->sifre->setText(pass);
        pressed = now();
        g->Button1->click();
    });
    TForm1 form(ayar);
    form.FormCreate();
    form.show();
    QApplication::processEvents();
    const qint64 window = now();
    // The window is usable from here; the start-up content arrives behind it.
    while (!form.baslangicBitti)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    std::printf("pressed %lld\nwindow %lld\ncontent %lld\n", static_cast<long long>(pressed), static_cast<long long>(window),
                static_cast<long long>(now()));
    std::fflush(stdout);
    return 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--child")
        return child(argc, argv, std::atoi(argv[2]), QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4]));

    QCoreApplication app(argc, argv);
    srvtest::Options o;
    o.workstations = {{kIstasyon, 0}};
    srvtest::TestServer server(o);
    // The same demo without any announcement, advertisement, banner or news text.
    srvtest::TestServer bare(o);
    for (const char* table : {"DUYURU", "BANNER", "KAYANYAZI"})
        srvtest::scalar(bare.store(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // The stored password is a hash: the demo's plain one comes from its seed.
    const demo::Credentials c = demo::credentialsFor(server.store(), kIstasyon);
    if (c.user.isEmpty() || c.password.isEmpty()) {
        std::fprintf(stderr, "no demo user bound\n");
        return 1;
    }
    const QString user = c.user, pass = c.password;

    const int runs = 7;
    std::vector<double> toDialog, toWindow, bareProcess, toContent, toContentBare, toWindowBare;
    // One client run against a server: false when the child failed.
    const auto runChild = [&](const srvtest::TestServer& s, qint64& start, qint64& dialog, qint64& pressed, qint64& window,
                              qint64& content) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        start = now();
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::number(s.port()), user, pass});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            std::fprintf(stderr, "child failed: %s\n", p.readAllStandardError().constData());
            return false;
        }
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            if (w.size() != 2)
                continue;
            (w[0] == "dialog" ? dialog : w[0] == "pressed" ? pressed : w[0] == "window" ? window : content) = w[1].toLongLong();
        }
        return true;
    };
    for (int i = 0; i < runs; ++i) {
        // A process that does nothing, for the floor of starting any program here.
        QProcess none;
        const qint64 b0 = now();
        none.start(QStringLiteral("/bin/true"), {});
        none.waitForFinished();
        bareProcess.push_back(double(now() - b0));

        qint64 start = 0, dialog = 0, pressed = 0, window = 0, content = 0;
        if (!runChild(bare, start, dialog, pressed, window, content))
            return 1;
        toWindowBare.push_back(double(window - pressed));
        toContentBare.push_back(double(content - pressed));
        if (!runChild(server, start, dialog, pressed, window, content))
            return 1;
        toContent.push_back(double(content - pressed));
        toDialog.push_back(double(dialog - start));
        toWindow.push_back(double(window - pressed));
    }
    std::printf("runs: %d (offscreen platform unless QT_QPA_PLATFORM is set)\n", runs);
    std::printf("empty process start and exit:        median %6.1f ms\n", median(bareProcess));
    std::printf("process start -> sign-in dialog shown: median %6.1f ms (target < 1000)\n", median(toDialog));
    std::printf("\"Giriş\" pressed -> main window shown:   median %6.1f ms (target < 1000)\n", median(toWindow));
    std::printf("\"Giriş\" pressed -> start-up content fetched, demo promotions: median %6.1f ms (target < 1000)\n",
                median(toContent));
    std::printf("\"Giriş\" pressed -> start-up content fetched, no promotions:   median %6.1f ms (window shown %6.1f ms)\n",
                median(toContentBare), median(toWindowBare));
    std::printf("content with promotions / without: %.2f\n", median(toContentBare) > 0 ? median(toContent) / median(toContentBare) : 0.0);
    return 0;
}
