// Concurrent writes through two server processes over one PostgreSQL database: many clients change one
// basket line, one order line's balance and one account's basket while others send that account's
// orders; afterwards nothing is lost or doubled.
#include "katalog_testing.h"

#include "tutar.h"

#include <QProcess>
#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace {

using ktest::Who;
using Clock = std::chrono::steady_clock;

constexpr int kDealer = ktest::kDealer;
// Fixture products, one per kind of writer, so that each writer's lines can be told apart afterwards.
constexpr int kAdded[] = {94001, 94002, 94003}; // each added by its own client, quantity = index + 1
constexpr int kDeleted = 94004;                 // added and deleted again by one client
constexpr int kToggled = 94005;                 // added and its selection switched by one client
constexpr int kShared = 94006;                  // the one basket line many clients change (never selected)
constexpr int kBalance = 94007;                 // the order line whose balance many clients change
constexpr int kPriced = 94008;                  // a second line of that order, repriced with the first
constexpr double kOrdered = 1000;               // the balance line's quantity
const QString kNote = QStringLiteral("Eşzamanlı");

// A tezval-sunucu process on a free loopback port; stopped when it goes.
class ServerProcess {
public:
    explicit ServerProcess(const QString& url)
    {
        p_.setProcessChannelMode(QProcess::SeparateChannels);
        p_.setStandardErrorFile(QProcess::nullDevice());
        p_.start(QStringLiteral(TEZVAL_SUNUCU), {QStringLiteral("--db"), url, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                                 QStringLiteral("--web"), QStringLiteral("off"), QStringLiteral("--threads"),
                                                 QStringLiteral("4")});
        static const QRegularExpression listening(QStringLiteral("dinleniyor 127\\.0\\.0\\.1:(\\d+)"));
        QByteArray out;
        while (port_ == 0 && p_.waitForReadyRead(30000)) {
            out += p_.readAllStandardOutput();
            if (const auto m = listening.match(QString::fromUtf8(out)); m.hasMatch())
                port_ = m.captured(1).toUShort();
        }
    }
    ~ServerProcess()
    {
        p_.terminate();
        if (!p_.waitForFinished(15000))
            p_.kill();
        p_.waitForFinished(5000);
    }
    unsigned short port() const { return port_; }

private:
    QProcess p_;
    unsigned short port_ = 0;
};

// What the clients were told: the answers 1 (true) per kind, and every answer that was not 200.
struct Tally {
    std::atomic<int> added[std::size(kAdded)] = {};
    std::atomic<int> deletedAdds{0}, deleteCalls{0}, deletes{0}, toggledAdds{0}, toggles{0}, sends{0};
    std::atomic<int> sharedChanges{0}, repriced{0}, balanceChanges{0}, priceChanges[2] = {};
    std::atomic<int> failures{0};
    std::atomic<int> lostPrices{0}; // the shared line found without the price its last change was answered 1 for
    std::mutex m;
    std::vector<std::string> failed;
    void fail(const char* op, const srvtest::Reply& r)
    {
        ++failures;
        std::lock_guard lock(m);
        if (failed.size() < 10)
            failed.push_back(std::string(op) + " " + std::to_string(r.status) + " " + r.body);
    }
};

struct OrderLine {
    int sirano = 0, sepetsirano = 0;
    double kalan = 0, fiyat = 0; // before the race
};

class Eszamanli : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (testdb::chosenEngine() != testdb::Engine::Postgresql)
            GTEST_SKIP() << "row locks and two server processes over one database are PostgreSQL's";
        TEZVAL_SKIP_WITHOUT_DATABASE();
        db_ = std::make_unique<testdb::Database>();
        s_ = std::make_unique<store::Store>(db_->url());
        s_->migrate();
        demo::fill(*s_, {});
        ktest::addProducts(*s_, {{kAdded[0], "ES-1", "Eş bir"}, {kAdded[1], "ES-2", "Eş iki"}, {kAdded[2], "ES-3", "Eş üç"},
                                 {kDeleted, "ES-SIL", "Eş silinen"}, {kToggled, "ES-SEC", "Eş seçilen"},
                                 {kShared, "ES-ORTAK", "Eş ortak"}, {kBalance, "ES-BAKIYE", "Eş bakiye"},
                                 {kPriced, "ES-FIYAT", "Eş fiyat"}});
        demo::bindWorkstation(*s_, QStringLiteral("ES-BAYI"), kDealer);
        const int repUser = scalar(QStringLiteral("SELECT k.SIRANO FROM KULLANICI k JOIN CARI c ON c.SATICINO = k.SATICINO "
                                                  "WHERE k.MUSTERITIPI = 2 AND c.CARINO = ?"), {kDealer}).toInt();
        ASSERT_GT(repUser, 0) << "the dealer's representative of account type 2";
        ktest::run(*s_, QStringLiteral("INSERT INTO BILGISAYAR (BILGISAYARID, KULLANICINO, ADI, KAYITTARIHI) "
                                       "VALUES ('ES-TEMSILCI', ?, 'TEST', '2026-01-01')"), {repUser});

        a_ = std::make_unique<ServerProcess>(db_->url());
        b_ = std::make_unique<ServerProcess>(db_->url());
        ASSERT_NE(a_->port(), 0) << "the first server process did not start";
        ASSERT_NE(b_->port(), 0) << "the second server process did not start";
        dealer_ = signIn(QStringLiteral("ES-BAYI"), kDealer);
        rep_ = signIn(QStringLiteral("ES-TEMSILCI"), 0);
        ASSERT_EQ(dealer_.key.size(), 64u);
        ASSERT_EQ(rep_.key.size(), 64u);
    }

    Who signIn(const QString& workstation, int account)
    {
        const demo::Credentials c = demo::credentialsFor(*s_, workstation);
        wire::MessageWriter w("_parameters");
        w.text(workstation);
        const srvtest::Reply r = srvtest::HttpConnection(a_->port())
                                     .request("POST", "/datasnap/rest/TServerMethods1/BuyukGetir", w.finish(),
                                              srvtest::basicAuthorization(c.user, c.password));
        const int user = scalar(QStringLiteral("SELECT KULLANICINO FROM BILGISAYAR WHERE BILGISAYARID = ?"), {workstation}).toInt();
        return {user, account ? account : c.carino, r.sessionKey};
    }

    QVariant scalar(const QString& sql, const QVariantList& values = {}) { return srvtest::scalar(*s_, sql, values); }

    static std::vector<ktest::Value> addArgs(const Who& who, int stokno, double quantity)
    {
        return {ktest::session(who, kDealer), kDealer, stokno, QString(), QString(), quantity, 20.0, 0.0, 0.0, who.user, 0, 0.0, 0.0, 0.0};
    }
    static std::vector<ktest::Value> changeArgs(const Who& who, int sirano, double quantity, double price)
    {
        return {ktest::session(who, kDealer), kDealer, kShared, QString(), QString(), quantity, 20.0, price, 0.0, who.user, sirano,
                0.0, 0.0, 0.0};
    }
    static std::vector<ktest::Value> sendArgs(const Who& who)
    {
        return {ktest::session(who, kDealer), kDealer, 1, 3, kNote, who.user, 6};
    }
    static std::vector<ktest::Value> balanceArgs(const Who& who, int stokno, const OrderLine& l, double n)
    {
        return {ktest::session(who, who.account), stokno, l.sepetsirano, l.sirano, n, n, QString()};
    }

    // One call; the answer's first value (0 for an answer without one), or -1 and a recorded failure
    // for an answer other than 200.
    static int call(srvtest::HttpConnection& c, const char* op, const std::vector<ktest::Value>& values, const Who& who, Tally& t)
    {
        const srvtest::Reply r = c.post(op, srvtest::parameters(values), who.key);
        if (r.status != 200) {
            t.fail(op, r);
            return -1;
        }
        const wire::MessageReader m = wire::MessageReader::parse(r.body, "result");
        if (m.size() == 0)
            return 0;
        return std::string_view(op) == "SiparisKaydet" ? int(m.boolean(0)) : m.integer(0);
    }

    // The dealer's basket line of a product added last, 0 when none is left.
    int newestLine(int stokno)
    {
        return scalar(QStringLiteral("SELECT COALESCE(MAX(SIRANO), 0) FROM SEPET WHERE CARINO = ? AND STOKNO = ?"), {kDealer, stokno})
            .toInt();
    }
    OrderLine orderLine(int stokno)
    {
        QSqlQuery q = store::prepare(s_->db(), QStringLiteral(
            "SELECT SIRANO, SEPETSIRANO, KALAN, BIRIMFIYAT FROM SIPARISSATIR WHERE STOKNO = ? ORDER BY SIRANO DESC"));
        q.addBindValue(stokno);
        store::exec(q);
        if (!q.next())
            return {};
        return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble()};
    }
    // What a product's lines hold in the dealer's basket and orders together: their count and quantity.
    std::pair<int, double> everywhere(int stokno)
    {
        QSqlQuery q = store::prepare(s_->db(), QStringLiteral(
            "SELECT COUNT(*), COALESCE(SUM(MIKTAR), 0) FROM (SELECT MIKTAR FROM SEPET WHERE CARINO = ? AND STOKNO = ? UNION ALL "
            "SELECT L.MIKTAR FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO WHERE O.CARINO = ? AND L.STOKNO = ?) A"));
        for (const QVariant& v : {QVariant(kDealer), QVariant(stokno), QVariant(kDealer), QVariant(stokno)})
            q.addBindValue(v);
        store::exec(q);
        q.next();
        return {q.value(0).toInt(), q.value(1).toDouble()};
    }

    std::unique_ptr<testdb::Database> db_;
    std::unique_ptr<store::Store> s_;
    std::unique_ptr<ServerProcess> a_, b_;
    Who dealer_, rep_;
};

TEST_F(Eszamanli, WritersOfOneDealerLoseAndDoubleNothingAcrossTwoProcesses)
{
    Tally t;
    // The order whose balance and prices change, sent before the race.
    {
        srvtest::HttpConnection c(a_->port());
        ASSERT_EQ(call(c, "SepetEkle2", addArgs(dealer_, kBalance, kOrdered), dealer_, t), 1);
        ASSERT_EQ(call(c, "SepetEkle2", addArgs(dealer_, kPriced, 10), dealer_, t), 1);
        ASSERT_EQ(call(c, "SiparisKaydet", sendArgs(dealer_), dealer_, t), 1);
        ++t.sends;
    }
    const OrderLine balance = orderLine(kBalance), priced = orderLine(kPriced);
    // The shared basket line: not selected, so no send takes it; the representative prices it.
    double lastPrice = 100;
    {
        srvtest::HttpConnection c(b_->port());
        ASSERT_EQ(call(c, "SepetEkle2", addArgs(dealer_, kShared, 1), dealer_, t), 1);
        ASSERT_EQ(call(c, "SepetSecimGuncelle", {newestLine(kShared), 0}, dealer_, t), 0);
        ASSERT_EQ(call(c, "SepetGuncelle2", changeArgs(rep_, newestLine(kShared), 1, lastPrice), rep_, t), 1);
    }
    const int shared = newestLine(kShared);
    ASSERT_GT(shared, 0);
    ASSERT_EQ(t.failures.load(), 0);
    ASSERT_GT(balance.sirano, 0);
    ASSERT_GT(priced.sirano, 0);

    // Every client alternates between the two processes by its number, for a few seconds.
    const auto end = Clock::now() + std::chrono::seconds(3);
    std::vector<std::thread> clients;
    int number = 0;
    const auto client = [&](std::function<void(srvtest::HttpConnection&, std::mt19937&)> step) {
        const unsigned short port = number % 2 ? b_->port() : a_->port();
        clients.emplace_back([&, port, step, seed = number++] {
            srvtest::HttpConnection c(port);
            std::mt19937 random(seed);
            while (Clock::now() < end)
                step(c, random);
        });
    };
    for (std::size_t i = 0; i < std::size(kAdded); ++i)
        client([&, i](srvtest::HttpConnection& c, std::mt19937&) {
            if (call(c, "SepetEkle2", addArgs(dealer_, kAdded[i], double(i + 1)), dealer_, t) == 1)
                ++t.added[i];
        });
    client([&](srvtest::HttpConnection& c, std::mt19937&) {
        if (call(c, "SepetEkle2", addArgs(dealer_, kDeleted, 1), dealer_, t) == 1)
            ++t.deletedAdds;
        // The senders take many of these lines first; then the delete answers 0.
        if (const int line = newestLine(kDeleted)) {
            const int answer = call(c, "SepetSatirSil", {ktest::session(dealer_, kDealer), line, QString()}, dealer_, t);
            t.deleteCalls += answer >= 0 ? 1 : 0;
            t.deletes += answer == 1 ? 1 : 0;
        }
    });
    client([&](srvtest::HttpConnection& c, std::mt19937&) {
        if (call(c, "SepetEkle2", addArgs(dealer_, kToggled, 1), dealer_, t) == 1)
            ++t.toggledAdds;
        if (const int line = newestLine(kToggled)) {
            call(c, "SepetSecimGuncelle", {line, 0}, dealer_, t);
            call(c, "SepetSecimGuncelle", {line, 1}, dealer_, t);
            ++t.toggles;
        }
    });
    for (int i = 0; i < 2; ++i)
        client([&](srvtest::HttpConnection& c, std::mt19937&) {
            if (call(c, "SiparisKaydet", sendArgs(dealer_), dealer_, t) == 1)
                ++t.sends;
        });
    // The dealers change the shared line's quantity and keep its price; the representative sets a new
    // price each time, and first checks that the one he was last answered 1 for is still there.
    for (int i = 0; i < 2; ++i)
        client([&](srvtest::HttpConnection& c, std::mt19937& random) {
            if (call(c, "SepetGuncelle2", changeArgs(dealer_, shared, double(1 + random() % 50), 0), dealer_, t) == 1)
                ++t.sharedChanges;
        });
    client([&](srvtest::HttpConnection& c, std::mt19937& random) {
        if (scalar(QStringLiteral("SELECT BIRIMFIYAT FROM SEPET WHERE SIRANO = ?"), {shared}).toDouble() != lastPrice)
            ++t.lostPrices;
        const double price = lastPrice + 1;
        if (call(c, "SepetGuncelle2", changeArgs(rep_, shared, double(1 + random() % 50), price), rep_, t) == 1) {
            lastPrice = price;
            ++t.repriced;
        }
    });
    for (int i = 0; i < 2; ++i)
        client([&](srvtest::HttpConnection& c, std::mt19937& random) {
            const double n = double(1 + random() % int(kOrdered));
            if (call(c, "BakiyeDegistir", balanceArgs(dealer_, kBalance, balance, n), dealer_, t) == 1)
                ++t.balanceChanges;
        });
    client([&](srvtest::HttpConnection& c, std::mt19937& random) {
        const bool first = random() % 2;
        const double price = double(50 + random() % 100);
        if (call(c, "BakiyeFiyatDegistir",
                 [&] {
                     auto a = balanceArgs(rep_, first ? kBalance : kPriced, first ? balance : priced, 1);
                     a.push_back(price);
                     a.push_back(double(random() % 20));
                     return a;
                 }(),
                 rep_, t) == 1)
            ++t.priceChanges[first ? 0 : 1];
    });
    for (std::thread& c : clients)
        c.join();
    std::printf("answered 1: lines added %d %d %d, deleted %d of %d added, selection switched %d, sends %d, shared line %d + %d "
                "repriced, balance %d, balance prices %d %d; failures %d\n",
                t.added[0].load(), t.added[1].load(), t.added[2].load(), t.deletes.load(), t.deletedAdds.load(),
                t.toggles.load(), t.sends.load(), t.sharedChanges.load(), t.repriced.load(), t.balanceChanges.load(),
                t.priceChanges[0].load(), t.priceChanges[1].load(), t.failures.load());

    {
        std::lock_guard lock(t.m);
        for (const std::string& f : t.failed)
            ADD_FAILURE() << "an answer other than 200: " << f;
    }
    EXPECT_EQ(t.failures.load(), 0);
    // Each kind of writer was answered 1 at least once, so the checks below are about something.
    for (const auto& n : t.added)
        EXPECT_GT(n.load(), 0);
    EXPECT_GT(t.deleteCalls.load(), 0);
    EXPECT_GT(t.toggles.load(), 0);
    EXPECT_GT(t.sends.load(), 1);
    EXPECT_GT(t.sharedChanges.load(), 0);
    EXPECT_GT(t.repriced.load(), 0);
    EXPECT_GT(t.balanceChanges.load(), 0);

    // A line that became an order left the basket; each product's lines are what its writer was
    // answered 1 for, in the basket or in an order.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SIPARISSATIR L JOIN SEPET S ON S.SIRANO = L.SEPETSIRANO")).toInt(), 0)
        << "lines both in the basket and in an order";
    for (std::size_t i = 0; i < std::size(kAdded); ++i)
        EXPECT_EQ(everywhere(kAdded[i]).second, double(i + 1) * t.added[i].load()) << "product " << kAdded[i];
    EXPECT_EQ(everywhere(kDeleted).first, t.deletedAdds.load() - t.deletes.load());
    EXPECT_EQ(everywhere(kToggled).first, t.toggledAdds.load());
    EXPECT_EQ(everywhere(kShared).first, 1);

    // Every order answered true is there with lines, and its header is the total of its lines.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE CARINO = ? AND VERENINNOTU = ?"), {kDealer, kNote}).toInt(),
              t.sends.load());
    QSqlQuery orders = store::prepare(s_->db(), QStringLiteral("SELECT IDNO, TUTAR, NETTUTAR, VERGI FROM SIPARIS WHERE VERENINNOTU = ?"));
    orders.addBindValue(kNote);
    store::exec(orders);
    while (orders.next()) {
        QSqlQuery lines = store::prepare(s_->db(), QStringLiteral(
            "SELECT TUTAR, INDIRIMTUTAR, VERGITUTARI FROM SIPARISSATIR WHERE IDNO = ? ORDER BY SIRANO"));
        lines.addBindValue(orders.value(0));
        store::exec(lines);
        para::Toplayici sum;
        int count = 0;
        for (; lines.next(); ++count)
            sum.ekle(lines.value(0).toDouble(), lines.value(1).toDouble(), lines.value(2).toDouble());
        const para::Toplamlar total = sum.sonuc();
        EXPECT_GT(count, 0) << "order " << orders.value(0).toInt();
        EXPECT_NEAR(orders.value(1).toDouble(), total.toplam, 1e-6) << "order " << orders.value(0).toInt();
        EXPECT_NEAR(orders.value(2).toDouble(), total.net, 1e-6) << "order " << orders.value(0).toInt();
        EXPECT_NEAR(orders.value(3).toDouble(), total.vergi, 1e-6) << "order " << orders.value(0).toInt();
    }

    // The shared line kept every price the representative was answered 1 for.
    EXPECT_EQ(t.lostPrices.load(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT BIRIMFIYAT FROM SEPET WHERE SIRANO = ?"), {shared}).toDouble(), lastPrice);

    // Each balance change starts from where the one before it ended, and there is one per answer 1.
    for (const auto& [line, first] : {std::pair{balance, true}, std::pair{priced, false}}) {
        QSqlQuery q = store::prepare(s_->db(), QStringLiteral(
            "SELECT TUR, ESKIKALAN, YENIKALAN, ESKIFIYAT, YENIFIYAT FROM BAKIYEHAREKET WHERE SIPARISSATIRNO = ? ORDER BY SIRANO"));
        q.addBindValue(line.sirano);
        store::exec(q);
        double kalan = line.kalan, fiyat = line.fiyat;
        int quantities = 0, prices = 0, breaks = 0;
        while (q.next()) {
            breaks += q.value(1).toDouble() != kalan || q.value(3).toDouble() != fiyat ? 1 : 0;
            kalan = q.value(2).toDouble();
            fiyat = q.value(4).toDouble();
            (q.value(0).toInt() == 2 ? quantities : prices) += 1;
        }
        EXPECT_EQ(breaks, 0) << "changes of line " << line.sirano << " that started from a value another change had replaced";
        EXPECT_EQ(quantities, first ? t.balanceChanges.load() : 0);
        EXPECT_EQ(prices, t.priceChanges[first ? 0 : 1].load());
        EXPECT_EQ(scalar(QStringLiteral("SELECT KALAN FROM SIPARISSATIR WHERE SIRANO = ?"), {line.sirano}).toDouble(), kalan);
    }
    // The products' ordered-not-delivered figure is what their open order lines hold.
    QSqlQuery open = store::prepare(s_->db(), QStringLiteral(
        "SELECT T.STOK_STOKNO, T.ALINANSIPARIS, (SELECT COALESCE(SUM(L.KALAN), 0) FROM SIPARISSATIR L WHERE L.STOKNO = T.STOK_STOKNO) "
        "FROM STOK T WHERE T.STOK_STOKNO BETWEEN 94001 AND 94008"));
    store::exec(open);
    while (open.next())
        EXPECT_EQ(open.value(1).toDouble(), open.value(2).toDouble()) << "product " << open.value(0).toInt();
}

} // namespace
