// Write scaling on PostgreSQL: 16 clients adding basket lines and sending orders, each for a dealer of
// its own, against the same 16 clients all acting for one dealer, in one run, as write calls per second
// and their ratio. Prints figures; asserts nothing. BENCH_SECONDS sets each phase's length (default 5),
// BENCH_CLIENTS the number of clients (default 16).
#include "figures.h"
#include "support/parameters.h"
#include "support/test_server.h"

#include "records.h"
#include "store/store.h"
#include "wire.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using bench::Clock;

struct Actor {
    TSonucBilgisi who; // the session record: the dealer's user and account
    std::string key;
    int stokno = 0; // the product this client orders, its own in both phases
};

struct Figures {
    int changes = 0, sends = 0, orders = 0, failures = 0;
    double seconds = 0;
    double writesPerSecond() const { return (changes + sends) / seconds; }
};

// Every client adds two lines and sends the basket, again and again, until the phase ends.
Figures phase(const srvtest::TestServer& server, const std::vector<Actor>& actors, double seconds)
{
    std::atomic<int> changes{0}, sends{0}, orders{0}, failures{0};
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (const Actor& a : actors)
        threads.emplace_back([&, a] {
            srvtest::HttpConnection c(server.port());
            const int user = a.who.FSirano, carino = a.who.FCARINO;
            const std::string add = srvtest::parameters({a.who, carino, a.stokno, QString(), QString(), 1.0, 20.0, 0.0, 0.0, user,
                                                         0, 0.0, 0.0, 0.0});
            const std::string send = srvtest::parameters({a.who, carino, 1, 3, QStringLiteral("Yazma"), user, 6});
            while (Clock::now() < end) {
                for (int i = 0; i < 2; ++i) {
                    const srvtest::Reply r = c.post("SepetEkle2", add, a.key);
                    (r.status == 200 ? changes : failures) += 1;
                }
                const srvtest::Reply r = c.post("SiparisKaydet", send, a.key);
                if (r.status != 200) {
                    ++failures;
                    continue;
                }
                ++sends;
                if (wire::MessageReader::parse(r.body, "result").boolean(0))
                    ++orders;
            }
        });
    for (std::thread& t : threads)
        t.join();
    return {changes, sends, orders, failures, std::chrono::duration<double>(Clock::now() - start).count()};
}

// The throwaway cluster runs without autovacuum: the baskets' dead rows are cleared between phases, so
// that neither phase pays for the other's.
void tidy(store::Store& s)
{
    store::exec(s.db(), QStringLiteral("VACUUM ANALYZE SEPET, SIPARIS, SIPARISSATIR, STOK, CARI"));
}

void print(const char* name, const Figures& f)
{
    std::printf("  %-34s %8.0f writes/s  (%6.0f basket lines/s, %6.0f sends/s, %6.0f orders/s%s)\n", name, f.writesPerSecond(),
                f.changes / f.seconds, f.sends / f.seconds, f.orders / f.seconds,
                f.failures ? (", " + std::to_string(f.failures) + " failed").c_str() : "");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("TEZVAL_TEST_POSTGRES")) {
        std::printf("yazma_bench: PostgreSQL only; run it under scripts/test-postgres\n");
        return 0;
    }
    qputenv("TEZVAL_TEST_ENGINE", "postgresql");
    const double seconds = std::getenv("BENCH_SECONDS") ? std::max(1.0, std::atof(std::getenv("BENCH_SECONDS"))) : 5.0;
    const int clients = std::getenv("BENCH_CLIENTS") ? std::clamp(std::atoi(std::getenv("BENCH_CLIENTS")), 1, 20) : 16;

    srvtest::Options o;
    o.demoSize = 2; // 20 dealers
    for (int i = 0; i < clients; ++i)
        o.workstations.push_back({QStringLiteral("BENCH-YAZMA-%1").arg(i), 1501 + i});
    o.threads = clients; // a worker, and so a database connection, per client
    srvtest::TestServer server(o);
    store::Store& s = server.store();
    store::exec(s.db(), QStringLiteral("DELETE FROM SEPET"));

    std::vector<Actor> own, one;
    QSqlQuery products = store::exec(s.db(), QStringLiteral("SELECT STOK_STOKNO FROM STOK WHERE AKTIF = 1 ORDER BY STOK_STOKNO LIMIT %1").arg(clients));
    for (int i = 0; i < clients && products.next(); ++i) {
        Actor a;
        a.who.FSirano = server.userOf(i);
        a.who.FCARINO = server.carinoOf(i);
        a.key = server.signIn(i);
        a.stokno = products.value(0).toInt();
        own.push_back(a);
    }
    products.finish();
    // One dealer: every client signed in as the first dealer's user, each still with its own product.
    for (const Actor& a : own) {
        Actor b = a;
        b.who = own.front().who;
        b.key = own.front().key;
        one.push_back(b);
    }
    tidy(s);

    phase(server, own, 1); // warm-up: connections, statement caches, page cache
    tidy(s);
    const Figures single = phase(server, one, seconds);
    tidy(s);
    const Figures spread = phase(server, own, seconds);

    std::printf("PostgreSQL: %d clients, %.0f s each phase, every client: 2 basket lines then a send, on %u cores\n", clients,
                seconds, std::thread::hardware_concurrency());
    print("all clients for one dealer:", single);
    print("each client for its own dealer:", spread);
    std::printf("  own dealers / one dealer:          %.2f x the write calls per second\n",
                spread.writesPerSecond() / single.writesPerSecond());
    return 0;
}
