// The quick order window on a large demo catalogue: a 500-line list pasted into the real window,
// resolved by the server and shown in the grid, as a multiple of the empty call (open, call, close
// through the client's call helper) measured in the same run; beside it a one-line list, a 2000-line
// list, and the longest pause of the window's event loop while a list is checked. On SQLite and, when
// TEZVAL_TEST_POSTGRES is set, on PostgreSQL. Prints figures; asserts nothing.
// BENCH_PRODUCTS sets the catalogue size (default 200000).
#include "anaform.h"
#include "figures.h"

#include "basket/hizlisiparis.h"
#include "basket/sepetsekmesi.h"
#include "core/table.h"
#include "kit/data/grid.h"
#include "session/cagri.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

using bench::Clock;
using bench::millis;
using bench::percentile;
const QString kWorkstation = QStringLiteral("BENCH-HIZLI");

// Lines as dealers' lists hold them: codes as printed, without their hyphen, with blanks for it, OEM
// numbers; every 25th line a code no product has.
QString liste(store::Store& s, int satir)
{
    QStringList out;
    QSqlQuery q = store::exec(s.db(), QStringLiteral(
        "SELECT BARKOD, OEM1 FROM STOK WHERE STOK_STOKNO % 97 = 0 ORDER BY STOK_STOKNO"));
    int i = 0;
    while (q.next() && out.size() < satir) {
        const QString barkod = q.value(0).toString();
        const QString miktar = QString::number(i % 9 + 1);
        switch (i % 5) {
        case 0: out << barkod + u'\t' + miktar; break;
        case 1: out << QString(barkod).remove(u'-') + u';' + miktar; break;
        case 2: out << QString(barkod).replace(u'-', u' ') + u'\t' + miktar; break;
        case 3: out << q.value(1).toString() + u'\t' + miktar; break;
        default: out << (i % 25 == 4 ? QStringLiteral("YOK-%1").arg(i) : barkod) + u' ' + miktar; break;
        }
        ++i;
    }
    q.finish();
    return out.join(u'\n');
}

struct Olcum {
    double ms = 0;        // paste, check, grid filled and painted
    double enUzunDurak = 0; // the event loop's longest pause meanwhile
    int satir = 0, bulunan = 0;
};

Olcum olc(THizliSiparis& d, const QString& metin)
{
    Olcum o;
    QElapsedTimer son;
    son.start();
    QTimer nabiz;
    QObject::connect(&nabiz, &QTimer::timeout, [&] {
        o.enUzunDurak = std::max(o.enUzunDurak, double(son.nsecsElapsed()) / 1e6);
        son.restart();
    });
    nabiz.start(2);
    const auto t0 = Clock::now();
    d.metin->setPlainText(metin);
    d.kontrolButonu->click();
    bench::bekle([&] { return !d.kontrolSuruyor(); });
    d.izgara->repaint();
    o.ms = millis(Clock::now() - t0);
    nabiz.stop();
    o.satir = d.liste.rowCount();
    const int c = d.liste.fieldIndex(QStringLiteral("DURUMU"));
    for (int r = 0; r < d.liste.rowCount(); ++r)
        if (d.liste.integer(r, c) == THizliSiparis::Bulundu || d.liste.integer(r, c) == THizliSiparis::StokYok)
            ++o.bulunan;
    return o;
}

void run(const char* engine, int products)
{
    srvtest::Options o;
    o.workstations = {{kWorkstation, 0}};
    o.demoProducts = products;
    o.handlers = [](srv::Dispatcher& d) {
        // The floor: a call that passes every check and answers a tiny text without touching the database.
        d.handle("KayanYaziGetir", [](srv::Call& c) { c.out.text(QStringLiteral("ok")); });
    };
    const auto t0 = Clock::now();
    srvtest::TestServer server(o);
    const double fillSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    bench::AnaForm ana(server, kWorkstation);
    bench::bekle([&] { return ana.form.baslangicBitti; });

    // The empty call as every call of the window makes it: a connection opened, one call, closed.
    std::vector<double> bos;
    int yanitlanan = 0;
    for (int i = 0; i < 300; ++i) {
        std::unique_ptr<kit::Connection> kopya = ana.form.oturum().bagc->clone();
        const auto t = Clock::now();
        {
            Cagri cagri(*kopya, Acilis::Sessiz);
            if (cagri && cagri->KayanYaziGetir() == u"ok")
                ++yanitlanan;
        }
        if (i >= 100)
            bos.push_back(millis(Clock::now() - t));
    }
    const double bosMs = percentile(bos, 0.5);

    THizliSiparis d(ana.form.oturum(), *e2e::Ana(ana.form).sepetSekmesi(), &ana.form);
    d.resize(1366, 768);
    d.show();
    const QString tek = liste(server.store(), 1);
    const QString besyuz = liste(server.store(), 500);
    const QString ikibin = liste(server.store(), 2000);
    olc(d, besyuz); // warm-up: statement caches, page cache
    std::vector<double> birSatir, besyuzSatir, durak;
    Olcum son;
    for (int i = 0; i < 10; ++i) {
        birSatir.push_back(olc(d, tek).ms);
        son = olc(d, besyuz);
        besyuzSatir.push_back(son.ms);
        durak.push_back(son.enUzunDurak);
    }
    const Olcum buyuk = olc(d, ikibin);

    std::printf("%s: %d products (demo fill %.0f s)\n", engine, products, fillSeconds);
    std::printf("  empty call (open, call, close; median):  %.3f ms (%d of 300 answered)\n", bosMs, yanitlanan);
    std::printf("  1-line list, checked and shown (median):  %.1f ms = %.1f x the empty call\n",
                percentile(birSatir, 0.5), percentile(birSatir, 0.5) / bosMs);
    std::printf("  500-line list, checked and shown (median of 10): %.1f ms = %.1f x the empty call (target under 1 s); "
                "%d of %d lines found\n",
                percentile(besyuzSatir, 0.5), percentile(besyuzSatir, 0.5) / bosMs, son.bulunan, son.satir);
    std::printf("  longest pause of the window's event loop meanwhile (median of 10): %.1f ms\n", percentile(durak, 0.5));
    std::printf("  2000-line list, checked and shown: %.1f ms, longest pause %.1f ms; %d of %d lines found\n", buyuk.ms,
                buyuk.enUzunDurak, buyuk.bulunan, buyuk.satir);
    d.close();
}

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenTurkish();
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int products = std::getenv("BENCH_PRODUCTS") ? std::atoi(std::getenv("BENCH_PRODUCTS")) : 200000;
    bench::herMotorda([products](const char* motor) { run(motor, products); });
    return 0;
}
