// Order balances over the real server: the open lines of an account, cancelling a balance, setting its
// quantity within what is open, account type 2's price changes, and the record of who changed what.
#include "katalog_testing.h"

#include <cmath>
#include <functional>

namespace {

using ktest::Who;

class Bakiye : public ktest::Seeded<Bakiye> {
public: // Seeded calls it
    static void seed(store::Store& s) { ktest::addProducts(s, {{92001, "BKY-100", "Bakiye amortisör", "", 150}}); }

protected:
    // One order line of the dealer: 5 ordered at the dealer's price, 2 delivered, 3 open.
    struct Line {
        int sirano = 0;      // the order line (STOKHAR_NO of the balances)
        int sepetsirano = 0; // the basket line it came from (SIRANO of the balances)
        int idno = 0;
    };
    static Line partlyDelivered()
    {
        const Who& d = dealer;
        const int account = ktest::kDealer;
        EXPECT_EQ(result(call("SepetHepsiniSil", {ktest::session(d, account)}, d)).integer(0), 1);
        EXPECT_EQ(result(call("SepetEkle2", {ktest::session(d, account), account, 92001, QString(), QString(), 5.0, 20.0, 0.0,
                                             0.0, d.user, 0, 0.0, 0.0, 0.0},
                              d))
                      .integer(0),
                  1);
        EXPECT_TRUE(result(call("SiparisKaydet", {ktest::session(d, account), account, 1, 3, QStringLiteral("Bakiye"), d.user, 6}, d))
                        .boolean(0));
        Line l;
        store::Store& s = server->store();
        l.sirano = ktest::scalar(s, QStringLiteral("SELECT MAX(SIRANO) FROM SIPARISSATIR WHERE STOKNO = 92001")).toInt();
        l.sepetsirano = ktest::scalar(s, QStringLiteral("SELECT SEPETSIRANO FROM SIPARISSATIR WHERE SIRANO = ?"), {l.sirano}).toInt();
        l.idno = ktest::scalar(s, QStringLiteral("SELECT IDNO FROM SIPARISSATIR WHERE SIRANO = ?"), {l.sirano}).toInt();
        ktest::run(s, QStringLiteral("UPDATE SIPARISSATIR SET TESLIMEDILEN = 2, KALAN = 3 WHERE SIRANO = ?"), {l.sirano});
        ktest::run(s, QStringLiteral("UPDATE STOK SET ALINANSIPARIS = ALINANSIPARIS - 2 WHERE STOK_STOKNO = 92001"));
        return l;
    }
    static std::vector<ktest::Value> args(const Who& who, const Line& l, double n)
    {
        return {ktest::session(who, who.account), 92001, l.sepetsirano, l.sirano, n, n, QStringLiteral("BKY-100")};
    }
    static double lineValue(const Line& l, const char* column)
    {
        return ktest::scalar(server->store(), QStringLiteral("SELECT %1 FROM SIPARISSATIR WHERE SIRANO = ?").arg(QLatin1String(column)),
                             {l.sirano})
            .toDouble();
    }
    static double ordered()
    {
        return ktest::scalar(server->store(), QStringLiteral("SELECT ALINANSIPARIS FROM STOK WHERE STOK_STOKNO = 92001")).toDouble();
    }
    static int changes(const Line& l)
    {
        return ktest::scalar(server->store(), QStringLiteral("SELECT COUNT(*) FROM BAKIYEHAREKET WHERE SIPARISSATIRNO = ?"), {l.sirano})
            .toInt();
    }
    // The last recorded change of the line: kind, user, balance before and after, price after.
    struct Change {
        int tur = 0, user = 0;
        double eskiKalan = 0, yeniKalan = 0, yeniFiyat = 0;
        QString when;
    };
    static Change lastChange(const Line& l)
    {
        QSqlQuery q = store::prepare(server->store().db(), QStringLiteral(
            "SELECT TUR, KULLANICINO, ESKIKALAN, YENIKALAN, YENIFIYAT, ZAMAN FROM BAKIYEHAREKET WHERE SIPARISSATIRNO = ? "
            "ORDER BY SIRANO DESC"));
        q.addBindValue(l.sirano);
        store::exec(q);
        Change c;
        if (q.next())
            c = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(),
                 q.value(5).toString()};
        return c;
    }
    static int rowOf(const wire::Table& t, const Line& l)
    {
        for (int i = 0; i < t.rowCount(); ++i)
            if (t.value(i, QStringLiteral("STOKHAR_NO")).toInt() == l.sirano)
                return i;
        return -1;
    }
};

// Every open line of the account and only those; the stock figures for representatives only.
TEST_F(Bakiye, OpenLinesOfTheAccount)
{
    const Line l = partlyDelivered();
    const wire::Table mine = table("BakiyelerVer2", {ktest::kDealer}, dealer);
    EXPECT_EQ(mine.rowCount(), ktest::scalar(server->store(), QStringLiteral("SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS O "
                                                                             "ON O.IDNO = L.IDNO WHERE O.CARINO = ? AND L.KALAN > 0"),
                                             {ktest::kDealer})
                                   .toInt());
    for (int i = 0; i < mine.rowCount(); ++i) {
        EXPECT_GT(mine.value(i, QStringLiteral("KALAN")).toDouble(), 0);
        EXPECT_EQ(mine.value(i, QStringLiteral("CARINO")).toInt(), ktest::kDealer);
        EXPECT_TRUE(mine.value(i, QStringLiteral("ELDEKI")).toString().isEmpty());
        EXPECT_DOUBLE_EQ(mine.value(i, QStringLiteral("ALINANSIPARIS")).toDouble(), 0);
    }
    const int row = rowOf(mine, l);
    ASSERT_GE(row, 0);
    EXPECT_EQ(mine.value(row, QStringLiteral("SIRANO")).toInt(), l.sepetsirano);
    EXPECT_EQ(mine.value(row, QStringLiteral("IDNO")).toInt(), l.idno);
    EXPECT_DOUBLE_EQ(mine.value(row, QStringLiteral("MIKTAR")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(mine.value(row, QStringLiteral("TESLIMEDILEN")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(mine.value(row, QStringLiteral("KALAN")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(mine.value(row, QStringLiteral("ILKFIYAT")).toDouble(), 150);

    const wire::Table his = table("BakiyelerVer2", {ktest::kDealer}, representative);
    const int hisRow = rowOf(his, l);
    ASSERT_GE(hisRow, 0);
    EXPECT_EQ(his.value(hisRow, QStringLiteral("ELDEKI")).toString(), QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(his.value(hisRow, QStringLiteral("ALINANSIPARIS")).toDouble(), ordered());
    EXPECT_EQ(call("BakiyelerVer2", {ktest::kDealer}, stranger).status, 403);
}

// The open quantity is set within what was ordered less what was delivered for a dealer, beyond it by
// a representative; each change is recorded, and the product's ordered figure follows.
TEST_F(Bakiye, QuantityChangesWithinWhatIsOpen)
{
    const Line l = partlyDelivered();
    const double before = ordered();
    struct Refused {
        const char* what;
        double n;
    };
    for (const Refused& r : {Refused{"zero", 0}, Refused{"below one", 0.5}, Refused{"negative", -3},
                             Refused{"more than ordered less delivered", 4}}) {
        const srvtest::Reply reply = call("BakiyeDegistir", args(dealer, l, r.n), dealer);
        EXPECT_EQ(reply.status, 400) << r.what;
        EXPECT_FALSE(wire::errorText(reply.body).isEmpty()) << r.what;
    }
    EXPECT_DOUBLE_EQ(lineValue(l, "KALAN"), 3);
    EXPECT_EQ(changes(l), 0);

    // Another dealer, or a pair of numbers that do not belong together, finds no line.
    EXPECT_EQ(result(call("BakiyeDegistir", args(stranger, l, 1), stranger)).integer(0), 0);
    Line wrong = l;
    wrong.sepetsirano += 1;
    EXPECT_EQ(result(call("BakiyeDegistir", args(dealer, wrong, 1), dealer)).integer(0), 0);
    EXPECT_DOUBLE_EQ(lineValue(l, "KALAN"), 3);

    EXPECT_EQ(result(call("BakiyeDegistir", args(dealer, l, 1), dealer)).integer(0), 1);
    EXPECT_DOUBLE_EQ(lineValue(l, "KALAN"), 1);
    EXPECT_DOUBLE_EQ(ordered(), before - 2);
    Change c = lastChange(l);
    EXPECT_EQ(c.tur, 2);
    EXPECT_EQ(c.user, dealer.user);
    EXPECT_DOUBLE_EQ(c.eskiKalan, 3);
    EXPECT_DOUBLE_EQ(c.yeniKalan, 1);
    EXPECT_FALSE(c.when.isEmpty());

    EXPECT_EQ(result(call("BakiyeDegistir", args(dealer, l, 3), dealer)).integer(0), 1) << "back up to what is open";
    EXPECT_EQ(result(call("BakiyeDegistir", args(representative, l, 10), representative)).integer(0), 1);
    EXPECT_DOUBLE_EQ(lineValue(l, "KALAN"), 10);
    EXPECT_DOUBLE_EQ(ordered(), before + 7);
    c = lastChange(l);
    EXPECT_EQ(c.user, representative.user);
    EXPECT_EQ(changes(l), 3);
}

// A representative may raise a balance beyond what was ordered, but only to a quantity a whole-number
// column holds: one far beyond would swallow the product's other ordered units when taken back.
TEST_F(Bakiye, QuantitiesStaySane)
{
    const Line l = partlyDelivered();
    const double before = ordered();
    for (const double n : {1e308, 2147483648.0, -1e308}) {
        const srvtest::Reply reply = call("BakiyeDegistir", args(representative, l, n), representative);
        EXPECT_EQ(reply.status, 400) << n;
        EXPECT_EQ(wire::errorText(reply.body), QStringLiteral("Yeni bakiye en az 1, en çok 2147483647 olmalıdır.")) << n;
    }
    EXPECT_DOUBLE_EQ(lineValue(l, "KALAN"), 3);
    EXPECT_EQ(ordered(), before);
    EXPECT_EQ(result(call("BakiyeDegistir", args(representative, l, 2147483647.0), representative)).integer(0), 1);
    EXPECT_EQ(ordered(), before - 3 + 2147483647.0);
    EXPECT_EQ(result(call("BakiyeDegistir", args(representative, l, 3), representative)).integer(0), 1);
    EXPECT_EQ(ordered(), before) << "there and back leaves the product's ordered figure exact";

    // A basket line is held to the same bound.
    const srvtest::Reply basket = call("SepetEkle2", {ktest::session(dealer, ktest::kDealer), ktest::kDealer, 92001, QString(),
                                                      QString(), 1e308, 20.0, 0.0, 0.0, dealer.user, 0, 0.0, 0.0, 0.0},
                                       dealer);
    EXPECT_EQ(basket.status, 400);
    EXPECT_EQ(wire::errorText(basket.body), QStringLiteral("Miktar sıfırdan büyük ve en çok 2147483647 olmalıdır."));
}

// Cancelling closes the balance: the line leaves the list and cannot be changed any more.
TEST_F(Bakiye, CancellingClosesTheLine)
{
    const Line l = partlyDelivered();
    const double before = ordered();
    EXPECT_EQ(result(call("BakiyeDuzenle", args(stranger, l, 3), stranger)).integer(0), 0);
    EXPECT_DOUBLE_EQ(lineValue(l, "KALAN"), 3);

    EXPECT_EQ(result(call("BakiyeDuzenle", args(dealer, l, 3), dealer)).integer(0), 1);
    EXPECT_DOUBLE_EQ(lineValue(l, "KALAN"), 0);
    EXPECT_DOUBLE_EQ(lineValue(l, "TESLIMEDILEN"), 2) << "what was delivered stays";
    EXPECT_DOUBLE_EQ(ordered(), before - 3);
    const Change c = lastChange(l);
    EXPECT_EQ(c.tur, 1);
    EXPECT_DOUBLE_EQ(c.eskiKalan, 3);
    EXPECT_DOUBLE_EQ(c.yeniKalan, 0);
    EXPECT_EQ(rowOf(table("BakiyelerVer2", {ktest::kDealer}, dealer), l), -1);

    EXPECT_EQ(result(call("BakiyeDuzenle", args(dealer, l, 3), dealer)).integer(0), 0);
    EXPECT_EQ(result(call("BakiyeDegistir", args(dealer, l, 2), dealer)).integer(0), 0);
    EXPECT_EQ(changes(l), 1);
}

// Account type 2 sets a price and one discount rate: the line's amounts and its order's totals are
// computed again. Bad values are refused; other account types change nothing.
TEST_F(Bakiye, PriceChangesByAccountTypeTwoOnly)
{
    ASSERT_EQ(ktest::scalar(server->store(), QStringLiteral("SELECT MUSTERITIPI FROM KULLANICI WHERE SIRANO = ?"), {representative.user})
                  .toInt(),
              2);
    const Line l = partlyDelivered();
    const auto price = [&](const Who& who, double fiyat, double ind) {
        std::vector<ktest::Value> a = args(who, l, 5);
        std::get<int>(a[1]) = 0;
        a.push_back(fiyat);
        a.push_back(ind);
        return call("BakiyeFiyatDegistir", a, who);
    };
    struct Refused {
        const char* what;
        double fiyat, ind;
    };
    for (const Refused& r : {Refused{"price 0", 0, 10}, Refused{"negative price", -5, 10}, Refused{"rate below 0", 100, -1},
                             Refused{"rate above 100", 100, 101}}) {
        const srvtest::Reply reply = price(representative, r.fiyat, r.ind);
        EXPECT_EQ(reply.status, 400) << r.what;
        EXPECT_FALSE(wire::errorText(reply.body).isEmpty()) << r.what;
    }
    // A price that is no number at all cannot be written by the writer; it goes as raw JSON.
    std::vector<ktest::Value> a = args(representative, l, 5);
    a.push_back(12345.0);
    a.push_back(10.0);
    std::string text = srvtest::parameters(a);
    text.replace(text.find("12345"), 5, "1e999");
    EXPECT_EQ(server->post("BakiyeFiyatDegistir", text, representative.key).status, 400);
    EXPECT_EQ(result(price(dealer, 200, 10)).integer(0), 0) << "a dealer";
    EXPECT_EQ(result(price(stranger, 200, 10)).integer(0), 0);
    EXPECT_DOUBLE_EQ(lineValue(l, "BIRIMFIYAT"), 150);
    EXPECT_EQ(changes(l), 0);

    EXPECT_EQ(result(price(representative, 200, 10)).integer(0), 1);
    EXPECT_DOUBLE_EQ(lineValue(l, "BIRIMFIYAT"), 200);
    EXPECT_DOUBLE_EQ(lineValue(l, "ILKFIYAT"), 150);
    EXPECT_DOUBLE_EQ(lineValue(l, "INDIRIMORANI1"), 10);
    EXPECT_DOUBLE_EQ(lineValue(l, "INDIRIMORANI2"), 0);
    EXPECT_DOUBLE_EQ(lineValue(l, "TUTAR"), 1000);
    EXPECT_DOUBLE_EQ(lineValue(l, "NETTUTAR"), 900);
    EXPECT_DOUBLE_EQ(lineValue(l, "KDVLITUTAR"), 1080);
    EXPECT_DOUBLE_EQ(lineValue(l, "KALAN"), 3);
    EXPECT_DOUBLE_EQ(ktest::scalar(server->store(), QStringLiteral("SELECT NETTUTAR FROM SIPARIS WHERE IDNO = ?"), {l.idno}).toDouble(), 900);
    const Change c = lastChange(l);
    EXPECT_EQ(c.tur, 3);
    EXPECT_DOUBLE_EQ(c.yeniFiyat, 200);
    EXPECT_EQ(c.user, representative.user);
}

// A representative of account type 1 changes no price, not even for his own dealer.
TEST_F(Bakiye, ARepresentativeOfTypeOneChangesNoPrice)
{
    store::Store& s = server->store();
    const int user = ktest::scalar(s, QStringLiteral("SELECT k.SIRANO FROM KULLANICI k JOIN CARI c ON c.SATICINO = k.SATICINO "
                                                     "WHERE k.MUSTERITIPI = 1 AND c.CARINO = ?"),
                                   {ktest::kStranger})
                         .toInt();
    ASSERT_GT(user, 0);
    ktest::run(s, QStringLiteral("INSERT INTO BILGISAYAR (BILGISAYARID, KULLANICINO, ADI, KAYITTARIHI) VALUES ('WS-BAKIYE-T1', ?, 'TEST', '2026-01-01')"),
               {user});
    const demo::Credentials who = demo::credentialsFor(s, QStringLiteral("WS-BAKIYE-T1"));
    const Who typeOne{user, ktest::kStranger,
                      server->buyukGetir(QStringLiteral("WS-BAKIYE-T1"), srvtest::basicAuthorization(who.user, who.password)).sessionKey};
    ASSERT_EQ(typeOne.key.size(), 64u);
    QSqlQuery q = store::exec(s.db(), QStringLiteral("SELECT L.SIRANO, L.SEPETSIRANO, L.BIRIMFIYAT FROM SIPARISSATIR L JOIN SIPARIS O "
                                                     "ON O.IDNO = L.IDNO WHERE O.CARINO = %1 AND L.KALAN > 0 ORDER BY L.SIRANO")
                                          .arg(ktest::kStranger));
    ASSERT_TRUE(q.next());
    const Line l{q.value(0).toInt(), q.value(1).toInt(), 0};
    const double fiyat = q.value(2).toDouble();
    q.finish();
    std::vector<ktest::Value> a = args(typeOne, l, 1);
    a.push_back(fiyat + 50);
    a.push_back(0.0);
    EXPECT_EQ(result(call("BakiyeFiyatDegistir", a, typeOne)).integer(0), 0);
    EXPECT_DOUBLE_EQ(lineValue(l, "BIRIMFIYAT"), fiyat);
    // The quantity is his to set, above what is open too.
    EXPECT_EQ(result(call("BakiyeDegistir", args(typeOne, l, 99), typeOne)).integer(0), 1);
    EXPECT_DOUBLE_EQ(lineValue(l, "KALAN"), 99);
}

} // namespace
