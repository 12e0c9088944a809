// Representative figures: the customer selection's search over a representative with 2,000 dealers
// (server median as a multiple of the empty-call floor, same run) and report 7 over a year for a
// representative with 50 dealers (time inside the server, PDF included). SQLite, and PostgreSQL when
// TEZVAL_TEST_POSTGRES is set. Prints figures; asserts nothing.
#include "figures.h"
#include "support/parameters.h"
#include "support/test_server.h"

#include "auth/password.h"
#include "http/dispatch.h"
#include "records.h"
#include "store/store.h"
#include "wire.h"

#include <QDate>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <cstdio>
#include <mutex>
#include <vector>

namespace {

using srvtest::parameters;

using bench::Clock;
using bench::millis;
using bench::percentile;

// The plain password for every user added here: it is stored hashed and sent in basic
// authorization on sign-in.
const QString kPassword = QStringLiteral("BENCH26");
// Dealers cycle through the eight cities by i % 8 and the five trades by i % 5.
const char* const kCities[] = {"ANKARA", "İZMİR", "BURSA", "KONYA", "ADANA", "SAMSUN", "TRABZON", "ESKİŞEHİR"};
const char* const kTrades[] = {"Oto Yedek Parça", "Otomotiv", "Oto Market", "Motor Parçaları", "Fren Sistemleri"};

// saticino is the new representative's number, user his KULLANICI row, account the CARINO of his
// first dealer, and identity the workstation his user is bound to.
struct Rep {
    int saticino = 0, user = 0, account = 0;
    QString identity, name;
};

// A representative with n dealers of his own; each dealer gets a year of statement rows.
Rep addRepresentative(store::Store& s, const QString& identity, int n, int movementsPerDealer)
{
    // Everything is written in one transaction. New keys continue from the maxima read in a single
    // query: a MAX of 12 makes SATICINO 13. On an empty table MAX is NULL, which toInt turns into
    // 0, so numbering starts at 1.
    return store::inTransaction(s, [&](QSqlDatabase& db) {
        Rep r;
        r.identity = identity;
        QSqlQuery q = store::exec(db, QStringLiteral("SELECT MAX(SATICINO), (SELECT MAX(CARINO) FROM CARI), "
                                                     "(SELECT MAX(SIRANO) FROM KULLANICI), (SELECT MAX(IDNO) FROM CARIHAREKET) FROM SATICI"));
        q.next();
        r.saticino = q.value(0).toInt() + 1;
        int carino = q.value(1).toInt();
        r.user = q.value(2).toInt() + 1;
        int idno = q.value(3).toInt();
        q.finish();
        r.name = QStringLiteral("Bench Temsilci %1").arg(r.saticino);
        QSqlQuery sat = store::prepare(db, QStringLiteral("INSERT INTO SATICI (SATICINO, ADI) VALUES (?, ?)"));
        sat.addBindValue(r.saticino);
        sat.addBindValue(r.name);
        store::exec(sat);
        QSqlQuery cari = store::prepare(db, QStringLiteral(
            "INSERT INTO CARI (CARINO, CARIKOD, CARIADI, YETKILI, ILCE, IL, SATICINO, VADE) VALUES (?, ?, ?, ?, ?, ?, ?, 60)"));
        QSqlQuery har = store::prepare(db, QStringLiteral(
            "INSERT INTO CARIHAREKET (IDNO, CARINO, TARIH, TURADI, EVRAK, BORC, ALACAK, VADE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const QDate today = QDate::currentDate();
        for (int i = 0; i < n; ++i) {
            ++carino;
            if (i == 0)
                r.account = carino;
            const QString city = QString::fromUtf8(kCities[i % 8]);
            cari.addBindValue(carino);
            // The account code is the representative number and a four-digit index: representative
            // 13 and i = 123 give "B13.0123".
            cari.addBindValue(QStringLiteral("B%1.%2").arg(r.saticino).arg(i, 4, 10, QLatin1Char('0')));
            // The city's first letter is kept and the rest lowercased, then the trade and index
            // are added: i = 0 gives "Ankara Oto Yedek Parça 0".
            cari.addBindValue(QStringLiteral("%1 %2 %3").arg(city.left(1) + city.mid(1).toLower(), QString::fromUtf8(kTrades[i % 5])).arg(i));
            cari.addBindValue(QStringLiteral("Yetkili %1").arg(i));
            cari.addBindValue(QStringLiteral("Merkez"));
            cari.addBindValue(city);
            cari.addBindValue(r.saticino);
            store::exec(cari);
            for (int m = 0; m < movementsPerDealer; ++m) {
                // Rows are spread back over a year. With 12 movements they fall 0, 30, 60 … 334
                // days ago; with 240, the last falls 363 days ago. max(1, …) guards the division
                // when there are no movements.
                const QDate d = today.addDays(-(m * 365 / std::max(1, movementsPerDealer)));
                const int kind = m % 4; // sales, sales, collection, return
                har.addBindValue(++idno);
                har.addBindValue(carino);
                har.addBindValue(store::dateText(d));
                har.addBindValue(kind < 2 ? QStringLiteral("Satış Faturası") : kind == 2 ? QStringLiteral("Tahsilat")
                                                                                       : QStringLiteral("Satış İade Faturası"));
                har.addBindValue(QStringLiteral("BN%1").arg(idno));
                // Sales debit 1000 + m, collections credit 1500 and returns credit 120. Only sales
                // get a due date, 60 days after the row's date.
                har.addBindValue(kind < 2 ? 1000.0 + m : 0.0);
                har.addBindValue(kind == 2 ? 1500.0 : kind == 3 ? 120.0 : 0.0);
                har.addBindValue(kind < 2 ? store::dateText(d.addDays(60)) : QString(QStringLiteral("")));
                store::exec(har);
            }
        }
        // The representative's own user has type 1 and his SATICINO, and is tied to his first
        // dealer's account.
        QSqlQuery k = store::prepare(db, QStringLiteral(
            "INSERT INTO KULLANICI (SIRANO, CARINO, KULLANICIADI, SIFRE, MUSTERITIPI, SATICINO) VALUES (?, ?, ?, ?, 1, ?)"));
        k.addBindValue(r.user);
        k.addBindValue(r.account);
        k.addBindValue(QStringLiteral("BENCHTEMSILCI%1").arg(r.saticino));
        k.addBindValue(auth::hashPassword(kPassword));
        k.addBindValue(r.saticino);
        store::exec(k);
        // Binds the workstation identity to the new user; keyOf later signs in with this identity.
        QSqlQuery b = store::prepare(db, QStringLiteral(
            "INSERT INTO BILGISAYAR (BILGISAYARID, KULLANICINO, ADI, KAYITTARIHI) VALUES (?, ?, 'BENCH', '2026-01-01')"));
        b.addBindValue(identity);
        b.addBindValue(r.user);
        store::exec(b);
        // Runs after the keys above were written explicitly, inside the same transaction.
        s.syncKeySequences(db);
        return r;
    });
}

// Each body is posted once first as a warm-up, which is neither timed nor checked. Then the rounds
// cycle through the bodies by i % size. A non-200 reply is counted in failures but its time still
// enters the median.
double median(srvtest::HttpConnection& c, const std::string& op, const std::vector<std::string>& bodies,
              const std::string& key, int rounds, int* failures)
{
    for (const std::string& b : bodies) // warm-up
        c.post(op, b, key);
    std::vector<double> v;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        const srvtest::Reply r = c.post(op, bodies[std::size_t(i) % bodies.size()], key);
        v.push_back(millis(Clock::now() - t0));
        if (r.status != 200)
            ++*failures;
    }
    return percentile(v, 0.5);
}

void run(const char* engine)
{
    // reportMs is written from the server's handler and read from here, so both sides take the
    // lock.
    std::mutex m;
    std::vector<double> reportMs; // inside the server
    srvtest::Options o;
    o.demoProducts = 300;
    // KayanYaziGetir is replaced by a call that only answers "ok", which serves as the empty-call
    // floor. RaporGetir is wrapped around its existing handler, captured by value, to time the
    // work inside the server.
    o.handlers = [&](srv::Dispatcher& d) {
        d.handle("KayanYaziGetir", [](srv::Call& c) { c.out.text(QStringLiteral("ok")); });
        srv::Handler report = d.find("RaporGetir")->handler;
        d.handle("RaporGetir", [&, report](srv::Call& c) {
            const auto t0 = Clock::now();
            report(c);
            std::lock_guard lock(m);
            reportMs.push_back(millis(Clock::now() - t0));
        });
    };
    srvtest::TestServer server(o);
    // The fill time covers both representatives and, on PostgreSQL, the VACUUM ANALYZE.
    const auto fill0 = Clock::now();
    // 2000 dealers × 12 rows = 24,000 statement rows, and 50 × 240 = 12,000.
    const Rep big = addRepresentative(server.store(), QStringLiteral("BENCH-TEMSILCI-2000"), 2000, 12);
    const Rep year = addRepresentative(server.store(), QStringLiteral("BENCH-TEMSILCI-50"), 50, 240);
    if (!server.store().isSqlite())
        store::exec(server.store().db(), QStringLiteral("VACUUM (ANALYZE) CARI, CARIHAREKET, SIPARIS, SEPET"));
    const double fillSeconds = std::chrono::duration<double>(Clock::now() - fill0).count();
    const auto keyOf = [&](const Rep& r) {
        return server.buyukGetir(r.identity, srvtest::basicAuthorization(QStringLiteral("BENCHTEMSILCI%1").arg(r.saticino), kPassword))
            .sessionKey;
    };
    const std::string bigKey = keyOf(big), yearKey = keyOf(year);
    // The session record sent with each CariAra carries the big representative's user and account.
    TSonucBilgisi bil;
    bil.FSirano = big.user;
    bil.FCARINO = big.account;

    int failures = 0;
    srvtest::HttpConnection c(server.port());
    const double floorMs = median(c, "KayanYaziGetir", {R"({"_parameters":[]})"}, bigKey, 1000, &failures);
    std::vector<std::string> searches;
    // "%1" becomes the representative number, so "B%1.0123" matches an account code written by
    // addRepresentative. The 400 rounds cycle through the eight texts, 50 calls each.
    for (const char* t : {"ankara", "İZMİR OTO", "B%1.0123", "market 17", "yetkili 1999", "trabzon fren", "eskişehir", "bursa motor 5"})
        searches.push_back(parameters({bil, QString::fromUtf8(t).replace(QStringLiteral("%1"), QString::number(big.saticino))}));
    const double searchMs = median(c, "CariAra", searches, bigKey, 400, &failures);
    const double allMs = median(c, "CariAra", {parameters({bil, QString()})}, bigKey, 40, &failures);

    const QDate today = QDate::currentDate();
    // Cleared so that reportMs holds only the report 7 calls that follow.
    reportMs.clear();
    // Report 7 for the year representative's user and account, over day counts from a year ago to
    // today.
    const std::string report7 = parameters({7, 7, year.user, year.account, QStringLiteral("."),
                                             wire::toDayCount(today.addYears(-1)), wire::toDayCount(today)});
    srvtest::HttpConnection y(server.port());
    const double report7CallMs = median(y, "RaporGetir", {report7}, yearKey, 20, &failures);
    std::vector<double> inside;
    {
        std::lock_guard lock(m);
        // begin() + 1 drops the warm-up call that median makes before its 20 timed rounds.
        inside.assign(reportMs.begin() + 1, reportMs.end()); // without the warm-up
    }
    // One more call, made after the copy above, so it is left out of inside. Its result gives the
    // PDF size, which is 0 if the call fails.
    const srvtest::Reply one = y.post("RaporGetir", report7, yearKey);
    const qint64 pdfBytes = one.status == 200 ? wire::MessageReader::parse(one.body, "result").largeint(0) : 0;

    std::printf("%s: representatives with 2000 dealers (12 statement rows each) and 50 dealers (240 rows each); fill %.1f s\n",
                engine, fillSeconds);
    std::printf("  empty call floor (median):                 %.3f ms\n", floorMs);
    std::printf("  CariAra, a search over 2000 dealers:       %.3f ms = %.1f x the floor\n", searchMs, searchMs / floorMs);
    std::printf("  CariAra, all 2000 dealers (empty text):    %.2f ms = %.1f x the floor (target under 25 ms)\n", allMs, allMs / floorMs);
    std::printf("  RaporGetir 7, a year of 50 dealers:        %.2f ms in the server (median), %.2f ms the call, PDF %lld bytes\n",
                percentile(inside, 0.5), report7CallMs, static_cast<long long>(pdfBytes));
    if (failures)
        std::printf("  %d calls failed\n", failures);
}

} // namespace

int main(int argc, char** argv)
{
    // The reports draw with the fonts of a graphics platform, as the server program does.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Line buffering makes each printed line appear as soon as it is written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The engine variable is set before each run, and the TestServer is built inside that run.
    qputenv("TEZVAL_TEST_ENGINE", "sqlite");
    run("SQLite");
    if (!qEnvironmentVariableIsEmpty("TEZVAL_TEST_POSTGRES")) {
        qputenv("TEZVAL_TEST_ENGINE", "postgresql");
        run("PostgreSQL");
    } else {
        std::printf("PostgreSQL: not measured (TEZVAL_TEST_POSTGRES not set)\n");
    }
    return 0;
}
