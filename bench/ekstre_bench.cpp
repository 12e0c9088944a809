// The account statement against the in-process server: a statement of 5,000 movements from showing
// the tab to the filled, balanced and painted grid, next to the bare remote call, in the same run.
#include "account/ekstresekmesi.h"
#include "anaform.h"
#include "app/sekmeyukle.h"
#include "app/unit1.h"
#include "core/ekstre.h"
#include "core/tablehelpers.h"
#include "figures.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "remote/proxim.h"
#include "store/store.h"
#include "support/test_server.h"

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

#include <cstdio>

namespace {

const QString kIstasyon = QStringLiteral("BENCH-EKSTRE");
constexpr int kHareket = 5000;

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenTurkish();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;

    srvtest::Options o;
    o.workstations = {{kIstasyon, 0}};
    srvtest::TestServer server(o);
    const int carino = server.carinoOf(0);
    // The dealer's statement grows to 5,000 movements: invoices and collections over five years.
    store::inTransaction(server.store(), [&](QSqlDatabase& db) {
        QSqlQuery del = store::prepare(db, QStringLiteral("SELECT COUNT(*) FROM CARIHAREKET WHERE CARINO = ?"));
        del.addBindValue(carino);
        store::exec(del);
        const int var = del.next() ? del.value(0).toInt() : 0;
        QSqlQuery q = store::prepare(db, QStringLiteral(
            "INSERT INTO CARIHAREKET (CARINO, TARIH, TURADI, EVRAK, BORC, ALACAK, VADE, ACIKLAMA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const QDate start = QDate::currentDate().addYears(-5);
        for (int i = var; i < kHareket; ++i) {
            const bool fatura = i % 3 != 2;
            const QDate day = start.addDays(i * 1825 / kHareket);
            q.addBindValue(carino);
            q.addBindValue(day.toString(Qt::ISODate));
            q.addBindValue(fatura ? QStringLiteral("Toptan Satış Faturası") : QStringLiteral("Tahsilat"));
            q.addBindValue(QStringLiteral("BN%1").arg(i, 6, 10, QLatin1Char('0')));
            q.addBindValue(fatura ? 1000.0 + (i * 37 % 900) : 0.0);
            q.addBindValue(fatura ? 0.0 : 1900.0 + (i * 53 % 400));
            q.addBindValue(fatura ? day.addDays(60).toString(Qt::ISODate) : QStringLiteral(""));
            q.addBindValue(fatura ? QStringLiteral("") : QStringLiteral("Havale ile ödeme"));
            store::exec(q);
        }
    });

    bench::AnaForm ana(server, kIstasyon);
    TForm1& form = ana.form;

    std::vector<double> bare, full, load, balance, paint;
    int rows = 0;
    for (int i = 0; i < rounds; ++i) {
        {
            // The bare call on an open clone: request, server work, answer read to the end.
            auto k = form.oturum().bagc->clone();
            k->open();
            const auto t0 = bench::Clock::now();
            TServerMethods1Client p(*k);
            const wire::Table t = p.CariEkstreVer(carino)->table();
            bare.push_back(bench::millis(bench::Clock::now() - t0));
            if (t.rowCount() < kHareket)
                std::printf("short statement: %d rows\n", t.rowCount());
            // The client's own work on it, without the grid: the local table, then the balance.
            kit::Table yerel;
            const auto t1 = bench::Clock::now();
            yerel.loadReader(t);
            const auto t2 = bench::Clock::now();
            BakiyeHesapla(yerel);
            kit::SayiBicimle(yerel);
            balance.push_back(bench::millis(bench::Clock::now() - t2));
            load.push_back(bench::millis(t2 - t1));
        }
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sstoklistesi());
        QApplication::processEvents();
        // Showing the tab: clone opened, call, local table, running balance, formats, re-attached
        // grid, column widths, and the first screen of rows painted.
        const auto t0 = bench::Clock::now();
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sccariekstre());
        bench::bekle([&] { return !SekmeYukleniyor(e2e::Ana(form).ekstreSekmesi()->cxGrid5); });
        const auto t1 = bench::Clock::now();
        e2e::Ana(form).ekstreSekmesi()->cxGrid5->view()->viewport()->repaint();
        full.push_back(bench::millis(bench::Clock::now() - t0));
        paint.push_back(bench::millis(bench::Clock::now() - t1));
        rows = e2e::Ana(form).ekstreSekmesi()->EKSTRE.rowCount();
    }
    const double b = bench::percentile(bare, 0.5), f = bench::percentile(full, 0.5);
    std::printf("statement: %d movements, %d rounds\n", rows, rounds);
    std::printf("  bare CariEkstreVer call (median)         %8.1f ms\n", b);
    std::printf("  of which the local table's load          %8.2f ms, balance and formats %.2f ms\n",
                bench::percentile(load, 0.5), bench::percentile(balance, 0.5));
    std::printf("  tab shown to the painted grid (median)   %8.1f ms  = %.2fx the bare call  (target < 150 ms)\n", f, f / b);
    std::printf("  of which the first screen's painting     %8.2f ms\n", bench::percentile(paint, 0.5));
    std::printf("  tab shown to the painted grid (p90)      %8.1f ms\n", bench::percentile(full, 0.9));
    return 0;
}
