// Catalogue search figures on a large demo catalogue: one client's median search as a multiple of the
// empty-call floor, and 16 concurrent clients' searches per second and 99th percentile beside the
// same figures for 16 clients of empty calls (what the machine allows at all), on SQLite and, when
// TEZVAL_TEST_POSTGRES is set, on PostgreSQL; then a number from inside a code and one 500-line quick-order
// list resolved (HizliSiparisCoz), each against the same floor. Prints figures; asserts nothing.
// BENCH_PRODUCTS sets the catalogue size (default 200000).
#include "figures.h"
#include "support/test_server.h"

#include "hizlisiparis.h"
#include "records.h"
#include "store/store.h"
#include "wire.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using bench::Clock;
using bench::millis;
using bench::percentile;
const QString kWorkstation = QStringLiteral("BENCH-ARAMA");



// What dealers type: part codes as printed and without their hyphen, OEM numbers, description words.
QStringList searchTexts(store::Store& s)
{
    QStringList texts;
    QSqlQuery q = store::exec(s.db(), QStringLiteral(
        "SELECT BARKOD, OEM1, ADI, MARKA FROM STOK WHERE STOK_STOKNO % 997 = 0 ORDER BY STOK_STOKNO"));
    while (q.next() && texts.size() < 400) {
        const QString barkod = q.value(0).toString();
        texts << barkod << QString(barkod).remove(u'-') << q.value(1).toString()
              << q.value(2).toString().section(u' ', 0, 0) + u' ' + q.value(3).toString();
    }
    q.finish();
    return texts;
}

// A dealer's quick-order list: part codes as printed, without their hyphen and in small letters, OEM
// numbers, and now and then a code the catalogue does not have.
QString quickOrderList(store::Store& s, int lines)
{
    QStringList codes;
    QSqlQuery n = store::exec(s.db(), QStringLiteral("SELECT COUNT(*) FROM STOK"));
    const int step = n.next() ? std::max(1, n.value(0).toInt() / (lines + 20)) : 1;
    n.finish();
    QSqlQuery q = store::exec(s.db(), QStringLiteral("SELECT BARKOD, OEM1 FROM STOK WHERE STOK_STOKNO % %1 = 0 "
                                                     "ORDER BY STOK_STOKNO").arg(step));
    while (q.next() && codes.size() < lines) {
        const QString barkod = q.value(0).toString();
        switch (codes.size() % 5) {
        case 0: codes << barkod; break;
        case 1: codes << QString(barkod).remove(u'-').toLower(); break;
        case 2: codes << q.value(1).toString(); break;
        case 3: codes << QStringLiteral("YOK-%1").arg(codes.size()); break;
        default: codes << barkod.left(3) + u' ' + barkod.mid(4); break;
        }
    }
    q.finish();
    return hizli::KodlariYaz(codes);
}

// Searches for the number printed inside a part code ("57070" of "FRE-SS57070").
QStringList fragmentTexts(store::Store& s)
{
    QStringList texts;
    QSqlQuery q = store::exec(s.db(), QStringLiteral("SELECT BARKOD FROM STOK WHERE STOK_STOKNO % 991 = 0 ORDER BY STOK_STOKNO"));
    while (q.next() && texts.size() < 200) {
        const QString barkod = q.value(0).toString();
        texts << barkod.mid(barkod.indexOf(u'-') + 3);
    }
    q.finish();
    return texts;
}

std::string body(const QString& text, const TSonucBilgisi& who)
{
    wire::MessageWriter w("_parameters");
    w.text(text);
    w.record(&who);
    return w.finish();
}

struct Figures {
    double floorMs = 0, oneMs = 0, perSecond = 0, p99Ms = 0;
    double fragmentMs = 0, fragmentRows = 0; // a number from inside a code, one client (median)
    double quickOrderMs = 0;                 // one 500-line quick-order list resolved (median)
    int quickOrderRows = 0;
    double floorPerSecond = 0, floorP99Ms = 0; // 16 clients of empty calls: the machine's ceiling
    double rowsPerSearch = 0;
    int failures = 0;
};

struct Concurrent {
    double perSecond = 0, p99Ms = 0;
    int failures = 0;
};

// 16 clients on kept-alive connections, 200 calls each, started together.
Concurrent concurrently(srvtest::TestServer& server, const std::string& key, const std::string& op,
                        const std::vector<std::string>& bodies)
{
    constexpr int kClients = 16, kPerClient = 200;
    std::vector<double> all;
    std::mutex m;
    std::atomic<int> ready{0}, failed{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kClients; ++t)
        threads.emplace_back([&, t] {
            srvtest::HttpConnection c(server.port());
            std::vector<double> mine;
            ++ready;
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < kPerClient; ++i) {
                const auto t0 = Clock::now();
                const srvtest::Reply r = c.post(op, bodies[std::size_t(t * 37 + i) % bodies.size()], key);
                mine.push_back(millis(Clock::now() - t0));
                if (r.status != 200)
                    ++failed;
            }
            std::lock_guard lock(m);
            all.insert(all.end(), mine.begin(), mine.end());
        });
    while (ready < kClients)
        std::this_thread::yield();
    const auto t0 = Clock::now();
    go = true;
    for (auto& th : threads)
        th.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return {double(all.size()) / seconds, percentile(all, 0.99), failed};
}

Figures measure(srvtest::TestServer& server, const std::string& key, const TSonucBilgisi& who, const QStringList& texts)
{
    Figures f;
    std::vector<std::string> bodies;
    for (const QString& t : texts)
        bodies.push_back(body(t, who));
    const std::string empty = R"({"_parameters":[]})";
    {
        srvtest::HttpConnection c(server.port());
        for (int i = 0; i < 200; ++i) // warm-up: statement caches, page cache
            c.post("KayanYaziGetir", empty, key);
        std::vector<double> v;
        for (int i = 0; i < 1000; ++i) {
            const auto t0 = Clock::now();
            const srvtest::Reply r = c.post("KayanYaziGetir", empty, key);
            v.push_back(millis(Clock::now() - t0));
            if (r.status != 200) // a refused call is no floor
                ++f.failures;
        }
        f.floorMs = percentile(v, 0.5);
        for (const std::string& b : bodies)
            c.post("StokAraGetir", b, key);
        v.clear();
        for (std::size_t i = 0; i < bodies.size() * 2; ++i) {
            const auto t0 = Clock::now();
            const srvtest::Reply r = c.post("StokAraGetir", bodies[i % bodies.size()], key);
            v.push_back(millis(Clock::now() - t0));
            if (r.status != 200)
                ++f.failures;
            else if (i < bodies.size())
                f.rowsPerSearch += wire::MessageReader::parse(r.body, "result").table(0).rowCount();
        }
        f.rowsPerSearch /= double(bodies.size());
        f.oneMs = percentile(v, 0.5);
    }
    {
        srvtest::HttpConnection c(server.port());
        std::vector<double> v;
        const QStringList fragments = fragmentTexts(server.store());
        for (int round = 0; round < 2; ++round)
            for (const QString& t : fragments) {
                const auto t0 = Clock::now();
                const srvtest::Reply r = c.post("StokAraGetir", body(t, who), key);
                if (round == 1)
                    v.push_back(millis(Clock::now() - t0));
                if (r.status != 200)
                    ++f.failures;
                else if (round == 0)
                    f.fragmentRows += wire::MessageReader::parse(r.body, "result").table(0).rowCount();
            }
        f.fragmentMs = percentile(v, 0.5);
        f.fragmentRows /= double(std::max<qsizetype>(1, fragments.size()));

        wire::MessageWriter w("_parameters");
        w.integer(who.FCARINO);
        w.text(quickOrderList(server.store(), 500));
        const std::string list = w.finish();
        v.clear();
        for (int i = 0; i < 21; ++i) {
            const auto t0 = Clock::now();
            const srvtest::Reply r = c.post("HizliSiparisCoz", list, key);
            if (i > 0) // the first prepares the statement
                v.push_back(millis(Clock::now() - t0));
            if (r.status != 200)
                ++f.failures;
            else
                f.quickOrderRows = wire::MessageReader::parse(r.body, "result").table(0).rowCount();
        }
        f.quickOrderMs = percentile(v, 0.5);
    }
    const Concurrent floor = concurrently(server, key, "KayanYaziGetir", {empty});
    f.floorPerSecond = floor.perSecond;
    f.floorP99Ms = floor.p99Ms;
    const Concurrent search = concurrently(server, key, "StokAraGetir", bodies);
    f.perSecond = search.perSecond;
    f.p99Ms = search.p99Ms;
    f.failures += floor.failures + search.failures;
    return f;
}

void run(const char* engine, int products)
{
    srvtest::Options o;
    o.workstations = {{kWorkstation, 0}};
    o.demoProducts = products;
    o.threads = std::max(2, int(std::thread::hardware_concurrency()));
    o.handlers = [](srv::Dispatcher& d) {
        // The floor: a call that passes every check and answers a tiny text without touching the database.
        d.handle("KayanYaziGetir", [](srv::Call& c) { c.out.text(QStringLiteral("ok")); });
    };
    const auto t0 = Clock::now();
    srvtest::TestServer server(o);
    const double fillSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const std::string key = server.signIn(0);
    TSonucBilgisi who;
    who.FSirano = server.userOf(0);
    who.FCARINO = server.carinoOf(0);
    const QStringList texts = searchTexts(server.store());
    const Figures f = measure(server, key, who, texts);
    std::printf("%s: %d products (demo fill %.0f s), %lld search texts, %.1f rows per search on average\n", engine,
                products, fillSeconds, static_cast<long long>(texts.size()), f.rowsPerSearch);
    std::printf("  empty call floor (median, one client):   %.3f ms\n", f.floorMs);
    std::printf("  search, one client (median):             %.3f ms = %.1f x the floor (target at most 4 x)\n", f.oneMs,
                f.oneMs / f.floorMs);
    std::printf("  16 clients: %.0f searches/s (target at least 1500), p99 %.2f ms = %.1f x the floor (target under 30 ms)\n",
                f.perSecond, f.p99Ms, f.p99Ms / f.floorMs);
    std::printf("  16 clients of empty calls (the ceiling):  %.0f calls/s, p99 %.2f ms\n", f.floorPerSecond, f.floorP99Ms);
    std::printf("  a number from inside a code (median):     %.3f ms = %.1f x the floor, %.1f rows\n", f.fragmentMs,
                f.fragmentMs / f.floorMs, f.fragmentRows);
    std::printf("  quick order of 500 lines (median):        %.1f ms = %.0f x the floor, %d rows (target well under 1000 ms)\n",
                f.quickOrderMs, f.quickOrderMs / f.floorMs, f.quickOrderRows);
    if (f.failures)
        std::printf("  %d calls failed\n", f.failures);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // figures appear as they are measured, also into a file
    const int products = std::getenv("BENCH_PRODUCTS") ? std::atoi(std::getenv("BENCH_PRODUCTS")) : 200000;
    qputenv("TEZVAL_TEST_ENGINE", "sqlite");
    run("SQLite", products);
    if (!qEnvironmentVariableIsEmpty("TEZVAL_TEST_POSTGRES")) {
        qputenv("TEZVAL_TEST_ENGINE", "postgresql");
        run("PostgreSQL", products);
    } else {
        std::printf("PostgreSQL: not measured (TEZVAL_TEST_POSTGRES not set)\n");
    }
    return 0;
}
