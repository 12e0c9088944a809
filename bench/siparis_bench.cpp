// Order figures: one SiparisKaydet that turns a 200-line basket into an order, as a multiple of the
// empty-call floor measured in the same run, on SQLite and, when TEZVAL_TEST_POSTGRES is set, on
// PostgreSQL. Prints figures; asserts nothing. BENCH_LINES sets the basket size (default 200).
#include "figures.h"
#include "support/test_server.h"

#include "records.h"
#include "store/store.h"
#include "wire.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using bench::Clock;
using bench::millis;
using bench::percentile;
const QString kWorkstation = QStringLiteral("BENCH-SIPARIS");

// A basket of `lines` selected lines of different products, written straight into the table: filling
// it is not what is measured.
void fillBasket(store::Store& s, int carino, int user, int lines)
{
    store::inTransaction(s, [&](QSqlDatabase& db) {
        QSqlQuery q = store::prepare(db, QStringLiteral(
            "INSERT INTO SEPET (CARINO, STOKNO, BARKOD, STOKADI, MIKTAR, BIRIMFIYAT, KDV, TUTAR, NETBIRIMFIYAT, NETTUTAR, "
            "VERGITUTARI, KDVLITUTAR, SEC, VERENIDNO, VEREN, VERILISTARIHI) "
            "SELECT ?, STOK_STOKNO, BARKOD, ADI, 2, LISTEFIYAT1, KDV, 2 * LISTEFIYAT1, LISTEFIYAT1, 2 * LISTEFIYAT1, "
            "0.4 * LISTEFIYAT1, 2.4 * LISTEFIYAT1, 1, ?, 'bench', ? FROM STOK WHERE AKTIF = 1 ORDER BY STOK_STOKNO LIMIT ?"));
        q.addBindValue(carino);
        q.addBindValue(user);
        q.addBindValue(store::timeText(QDateTime::currentDateTime()));
        q.addBindValue(lines);
        store::exec(q);
    });
}

std::string orderBody(const TSonucBilgisi& who, int round)
{
    wire::MessageWriter w("_parameters");
    w.record(&who);
    w.integer(who.FCARINO);
    w.integer(2);
    w.integer(1);
    w.text(QStringLiteral("Bench %1").arg(round));
    w.integer(who.FSirano);
    w.integer(1);
    return w.finish();
}

void run(const char* engine, int lines)
{
    srvtest::Options o;
    o.workstations = {{kWorkstation, 0}};
    o.demoProducts = std::max(2000, lines);
    o.threads = 2;
    o.handlers = [](srv::Dispatcher& d) {
        // The floor: a call that passes every check and answers a tiny text without touching the database.
        d.handle("KayanYaziGetir", [](srv::Call& c) { c.out.text(QStringLiteral("ok")); });
    };
    srvtest::TestServer server(o);
    const std::string key = server.signIn(0);
    TSonucBilgisi who;
    who.FSirano = server.userOf(0);
    who.FCARINO = server.carinoOf(0);
    store::exec(server.store().db(), QStringLiteral("DELETE FROM SEPET WHERE CARINO = %1").arg(who.FCARINO));
    // The throwaway cluster runs without autovacuum, which keeps a real server's planner statistics;
    // without them PostgreSQL plans the fresh demo tables blind.
    if (!server.store().isSqlite())
        store::exec(server.store().db(), QStringLiteral("ANALYZE SIPARIS, SIPARISSATIR, SEPET, STOK, CARI"));

    srvtest::HttpConnection c(server.port());
    const std::string empty = R"({"_parameters":[]})";
    for (int i = 0; i < 200; ++i) // warm-up: statement caches, page cache
        c.post("KayanYaziGetir", empty, key);
    std::vector<double> floor;
    for (int i = 0; i < 1000; ++i) {
        const auto t0 = Clock::now();
        c.post("KayanYaziGetir", empty, key);
        floor.push_back(millis(Clock::now() - t0));
    }

    constexpr int kRounds = 40;
    std::vector<double> orders;
    int failures = 0;
    for (int round = 0; round < kRounds + 3; ++round) {
        fillBasket(server.store(), who.FCARINO, who.FSirano, lines);
        const std::string body = orderBody(who, round);
        const auto t0 = Clock::now();
        const srvtest::Reply r = c.post("SiparisKaydet", body, key);
        const double ms = millis(Clock::now() - t0);
        if (r.status != 200 || !wire::MessageReader::parse(r.body, "result").boolean(0))
            ++failures;
        if (round >= 3) // the first rounds warm the statements up
            orders.push_back(ms);
    }
    const int made = srvtest::scalar(server.store(), QStringLiteral("SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO "
                                                                    "WHERE O.VERENINNOTU LIKE 'Bench %'"))
                         .toInt();
    const double floorMs = percentile(floor, 0.5), orderMs = percentile(orders, 0.5);
    std::printf("%s: %d-line basket, %d orders (%d order lines written)\n", engine, lines, kRounds + 3, made);
    std::printf("  empty call floor (median):        %.3f ms\n", floorMs);
    std::printf("  SiparisKaydet (median):           %.3f ms = %.1f x the floor (p90 %.3f ms; target under 4 ms)\n", orderMs, orderMs / floorMs,
                percentile(orders, 0.9));
    if (failures)
        std::printf("  %d sends failed\n", failures);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int lines = std::getenv("BENCH_LINES") ? std::max(1, std::atoi(std::getenv("BENCH_LINES"))) : 200;
    qputenv("TEZVAL_TEST_ENGINE", "sqlite");
    run("SQLite", lines);
    if (!qEnvironmentVariableIsEmpty("TEZVAL_TEST_POSTGRES")) {
        qputenv("TEZVAL_TEST_ENGINE", "postgresql");
        run("PostgreSQL", lines);
    } else {
        std::printf("PostgreSQL: not measured (TEZVAL_TEST_POSTGRES not set)\n");
    }
    return 0;
}
