// Account operations over the real server: the statement, an invoice's lines and totals, a payment's
// entries and its card receipt, the balance text and the overdue warning; each refused to a caller
// outside the account.
#include "katalog_testing.h"

#include "methods/cari.h"

#include <QDate>

namespace {

using ktest::Who;

// A dealer of the representative of kDealer whose movements the tests write themselves.
constexpr int kOwn = 99101;
// Its movements: an invoice long overdue, a collection with a card receipt, an invoice not yet due.
constexpr int kInvoice = 990001, kCollection = 990002, kLater = 990003;
constexpr int kReceipt = 99501;

const QByteArray kPdf = QByteArray("%PDF-1.4\n% dekont\n") + QByteArray(3000, 'x') + QByteArray("\n%%EOF\n");

QString day(int fromToday) { return QDate::currentDate().addDays(fromToday).toString(Qt::ISODate); }

class Cari : public ktest::Seeded<Cari> {
public: // Seeded calls it
    static void seed(store::Store& s)
    {
        ktest::addProducts(s, {{93001, "CRI-100", "Ekstre fren diski", "OEM-CRI", 250}});
        const int saticino = ktest::scalar(s, QStringLiteral("SELECT SATICINO FROM CARI WHERE CARINO = ?"), {ktest::kDealer}).toInt();
        ktest::run(s, QStringLiteral("INSERT INTO CARI (CARINO, CARIKOD, CARIADI, SATICINO, VADE, VADEKONTROLGUN) "
                                     "VALUES (?, 'TST-101', 'Ekstre & Ödeme Oto Ltd. Şti.', ?, 30, 5)"),
                   {kOwn, saticino});
        auto hareket = [&](int idno, const QString& tarih, const char* tur, double borc, double alacak, const QString& vade) {
            ktest::run(s, QStringLiteral("INSERT INTO CARIHAREKET (IDNO, CARINO, TARIH, TURADI, EVRAK, BORC, ALACAK, VADE) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {idno, kOwn, tarih, QString::fromUtf8(tur), QStringLiteral("EV%1").arg(idno), borc, alacak,
                        vade.isNull() ? QString::fromLatin1("") : vade});
        };
        hareket(kInvoice, day(-90), "Toptan Satış Faturası", 1200, 0, day(-60));
        hareket(kCollection, day(-40), "Tahsilat", 0, 500, QString());
        hareket(kLater, day(-10), "Toptan Satış Faturası", 300, 0, day(20));
        ktest::run(s, QStringLiteral("INSERT INTO FATURA (IDNO, CARINO, EVRAKNO, TARIH, EVRAKCINSI, SATICINO, VADE, TOPLAM, "
                                     "TOPLAMINDIRIM, MATRAH, KDVTUTAR, KDVDAHIL) VALUES (?, ?, 'TZV-T1', ?, ?, ?, 30, 1100, 100, 1000, 200, 1200)"),
                   {kInvoice, kOwn, day(-90), QStringLiteral("Toptan Satış Faturası"), saticino});
        for (int i = 0; i < 2; ++i)
            ktest::run(s, QStringLiteral("INSERT INTO STOKHAR (FATURAIDNO, STOKHAR_CARINO, STOKHAR_STOKNO, STOKHAR_HAREKETTARIHI, "
                                         "STOKHAR_MIKTAR, STOKHAR_TLBIRIMFIYATI, STOKHAR_TLTUTAR, STOKHAR_NETTLTUTAR, STOKHAR_VADE) "
                                         "VALUES (?, ?, 93001, ?, ?, 250, ?, ?, 30)"),
                       {kInvoice, kOwn, day(-90), double(i + 1), 250.0 * (i + 1), 250.0 * (i + 1)});
        ktest::run(s, QStringLiteral("INSERT INTO SANALPOS (SIRANO, CARINO, TARIH, TUTAR, DEKONT) VALUES (?, ?, ?, 500, ?)"),
                   {kReceipt, kOwn, day(-40), kPdf});
        ktest::run(s, QStringLiteral("INSERT INTO TAHSILAT (IDNO, TARIH, TURU, CINS, VADE, TUTAR, EVRAKNO, SANALPOSNO) "
                                     "VALUES (?, ?, 'Tahsilat', 'Kredi Kartı', ?, 500, 'MKB-T1', ?)"),
                   {kCollection, day(-40), day(-40), kReceipt});
    }

protected:
    static int firstOf(const char* sql, int carino)
    {
        return ktest::scalar(server->store(), QString::fromUtf8(sql), {carino}).toInt();
    }
};

TEST_F(Cari, StatementInTheServersOrderWithTheClientsColumns)
{
    const wire::Table t = table("CariEkstreVer", {kOwn}, representative);
    ASSERT_EQ(t.rowCount(), 3);
    for (const char* name : {"CARINO", "TARIH", "TURADI", "EVRAK", "BORC", "ALACAK", "KUR", "BAKIYE", "D", "IDNO", "ACIKLAMA"})
        EXPECT_GE(t.columnIndex(QString::fromLatin1(name)), 0) << name;
    const int idno = t.columnIndex(QStringLiteral("IDNO"));
    EXPECT_EQ(t.cell(0, idno).toInt(), kInvoice);
    EXPECT_EQ(t.cell(1, idno).toInt(), kCollection);
    EXPECT_EQ(t.cell(2, idno).toInt(), kLater);
    EXPECT_DOUBLE_EQ(t.value(1, QStringLiteral("ALACAK")).toDouble(), 500);
    EXPECT_EQ(t.value(1, QStringLiteral("TURADI")).toString(), QStringLiteral("Tahsilat"));

    // The dealer's own statement holds every movement of its account and none of another's.
    const int n = firstOf("SELECT COUNT(*) FROM CARIHAREKET WHERE CARINO = ?", ktest::kDealer);
    ASSERT_GT(n, 0);
    EXPECT_EQ(table("CariEkstreVer", {ktest::kDealer}, dealer).rowCount(), n);
    EXPECT_EQ(call("CariEkstreVer", {ktest::kDealer}, stranger).status, 403);
    EXPECT_EQ(call("CariEkstreVer", {kOwn}, dealer).status, 403);
}

TEST_F(Cari, InvoiceLinesAndTotalsOnlyWithinTheCallersAccounts)
{
    const wire::Table lines = table("FaturaGetir", {kOwn, kInvoice}, representative);
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.value(0, QStringLiteral("STOKADI")).toString(), QStringLiteral("Ekstre fren diski"));
    EXPECT_EQ(lines.value(1, QStringLiteral("EVRAKNO")).toString(), QStringLiteral("TZV-T1"));
    EXPECT_EQ(lines.value(1, QStringLiteral("STOKHAR_HAREKETTIPI2")).toString(), QStringLiteral("Toptan Satış Faturası"));
    EXPECT_DOUBLE_EQ(lines.value(1, QStringLiteral("STOKHAR_MIKTAR")).toDouble(), 2);
    EXPECT_FALSE(lines.value(0, QStringLiteral("SATICIADI")).toString().isEmpty());
    const wire::Table totals = table("FaturaAltGetir", {kInvoice}, representative);
    ASSERT_EQ(totals.rowCount(), 1);
    EXPECT_DOUBLE_EQ(totals.value(0, QStringLiteral("KDVDAHIL")).toDouble(), 1200);
    EXPECT_DOUBLE_EQ(totals.value(0, QStringLiteral("TOPLAMINDIRIM")).toDouble(), 100);

    // A dealer's invoice in the demo: its lines are the stored ones.
    const int own = firstOf("SELECT MIN(IDNO) FROM FATURA WHERE CARINO = ?", ktest::kDealer);
    ASSERT_GT(own, 0);
    EXPECT_EQ(table("FaturaGetir", {ktest::kDealer, own}, dealer).rowCount(),
              firstOf("SELECT COUNT(*) FROM STOKHAR WHERE FATURAIDNO = ?", own));
    // Another dealer's invoice, asked for under the caller's own account or alone, is a missing one.
    EXPECT_EQ(table("FaturaGetir", {ktest::kStranger, own}, stranger).rowCount(), 0);
    EXPECT_EQ(table("FaturaAltGetir", {own}, stranger).rowCount(), 0);
    EXPECT_EQ(table("FaturaGetir", {ktest::kDealer, kInvoice}, dealer).rowCount(), 0);
    EXPECT_EQ(call("FaturaGetir", {ktest::kDealer, own}, stranger).status, 403);
}

TEST_F(Cari, PaymentEntriesAndTheCardReceipt)
{
    const wire::Table t = table("Tahsilat", {kCollection}, representative);
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.value(0, QStringLiteral("Cins")).toString(), QStringLiteral("Kredi Kartı"));
    EXPECT_DOUBLE_EQ(t.value(0, QStringLiteral("Tutar")).toDouble(), 500);
    EXPECT_GE(t.columnIndex(QStringLiteral("Açıklama")), 0);
    EXPECT_GE(t.columnIndex(QStringLiteral("Döviz Tutar")), 0);
    EXPECT_EQ(result(call("SanalposSiranoVer", {kCollection}, representative)).integer(0), kReceipt);
    const wire::MessageReader pdf = result(call("SAnalPosPdfVer", {kReceipt}, representative));
    EXPECT_EQ(pdf.largeint(0), kPdf.size());
    EXPECT_EQ(pdf.stream(1), kPdf);

    // The demo's receipts are whole PDF documents.
    const int demoReceipt = firstOf("SELECT MIN(SIRANO) FROM SANALPOS WHERE CARINO = ?", ktest::kDealer);
    ASSERT_GT(demoReceipt, 0);
    const wire::MessageReader demoPdf = result(call("SAnalPosPdfVer", {demoReceipt}, dealer));
    const QByteArray bytes = demoPdf.stream(1);
    EXPECT_EQ(demoPdf.largeint(0), bytes.size());
    EXPECT_TRUE(bytes.startsWith("%PDF-1.4"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));

    // A collection without a card payment has no receipt number.
    const int cash = firstOf("SELECT MIN(T.IDNO) FROM TAHSILAT T JOIN CARIHAREKET H ON H.IDNO = T.IDNO "
                             "WHERE H.CARINO = ? AND T.SANALPOSNO IS NULL", ktest::kDealer);
    ASSERT_GT(cash, 0);
    EXPECT_GE(table("Tahsilat", {cash}, dealer).rowCount(), 1);
    EXPECT_EQ(result(call("SanalposSiranoVer", {cash}, dealer)).integer(0), 0);

    // Another dealer's payment and receipt are missing ones: no entries, number 0, an empty receipt.
    EXPECT_EQ(table("Tahsilat", {kCollection}, stranger).rowCount(), 0);
    EXPECT_EQ(result(call("SanalposSiranoVer", {kCollection}, stranger)).integer(0), 0);
    const wire::MessageReader none = result(call("SAnalPosPdfVer", {kReceipt}, dealer));
    EXPECT_EQ(none.largeint(0), 0);
    EXPECT_TRUE(none.stream(1).isEmpty());
}

TEST_F(Cari, BalanceTextAndOverdueWarning)
{
    // 1200 - 500 + 300 owed; of the first invoice 700 is unpaid and its due date lies 60 days back.
    EXPECT_EQ(result(call("CariDurumVer", {kOwn}, representative)).text(0), QStringLiteral("1.000,00 TL (B)"));
    const QString warning = result(call("CariVadeGunGecmismiBul", {kOwn}, representative)).text(0);
    EXPECT_EQ(warning, QStringLiteral("Vadesi geçmiş 700,00 TL borcunuz bulunmaktadır. En eski vade tarihi: %1 (60 gün gecikme)")
                           .arg(QDate::currentDate().addDays(-60).toString(QStringLiteral("dd.MM.yyyy"))));
    EXPECT_EQ(call("CariVadeGunGecmismiBul", {kOwn}, stranger).status, 403);
    EXPECT_EQ(call("CariDurumVer", {kOwn}, dealer).status, 403);

    // The demo gives its first dealer an invoice past its due date.
    EXPECT_TRUE(result(call("CariVadeGunGecmismiBul", {ktest::kDealer}, dealer)).text(0).startsWith(QStringLiteral("Vadesi geçmiş ")));

    // Paid up: no warning, and a balance in credit is marked A.
    ktest::run(server->store(), QStringLiteral("INSERT INTO CARIHAREKET (IDNO, CARINO, TARIH, TURADI, BORC, ALACAK) VALUES "
                                               "(990009, ?, ?, 'Tahsilat', 0, 1100)"),
               {kOwn, day(-1)});
    EXPECT_EQ(result(call("CariVadeGunGecmismiBul", {kOwn}, representative)).text(0), QString());
    EXPECT_EQ(result(call("CariDurumVer", {kOwn}, representative)).text(0), QStringLiteral("100,00 TL (A)"));
    ktest::run(server->store(), QStringLiteral("DELETE FROM CARIHAREKET WHERE IDNO = 990009"));
}

// A line whose rate is 0 has no foreign-currency figures, and the invoice still answers (PostgreSQL
// fails a division by zero inside the query).
TEST_F(Cari, AnInvoiceLineWithARateOfZeroAnswers)
{
    ktest::run(server->store(), QStringLiteral("UPDATE STOKHAR SET STOKHAR_KURTL = 0 WHERE FATURAIDNO = ? AND STOKHAR_MIKTAR = 2"),
               {kInvoice});
    const srvtest::Reply r = call("FaturaGetir", {kOwn, kInvoice}, representative);
    ktest::run(server->store(), QStringLiteral("UPDATE STOKHAR SET STOKHAR_KURTL = 1 WHERE FATURAIDNO = ?"), {kInvoice});
    ASSERT_EQ(r.status, 200) << r.body;
    const wire::Table t = result(r).table(0);
    ASSERT_EQ(t.rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const bool rateless = t.value(i, QStringLiteral("STOKHAR_MIKTAR")).toDouble() == 2;
        SCOPED_TRACE(rateless);
        EXPECT_DOUBLE_EQ(t.value(i, QStringLiteral("STOKHAR_KURTL")).toDouble(), rateless ? 0 : 1);
        for (const char* c : {"STOKHAR_DOVIZBIRIMFIYATI", "STOKHAR_DOVIZTUTAR", "STOKHAR_NETDOVIZTUTAR"})
            EXPECT_EQ(t.value(i, QString::fromLatin1(c)).isValid(), !rateless) << c;
        if (!rateless) {
            EXPECT_DOUBLE_EQ(t.value(i, QStringLiteral("STOKHAR_DOVIZTUTAR")).toDouble(), 250);
        }
    }
}

// The overdue judgement alone: credits go to the oldest debts, the tolerance days count.
TEST(CariGecikme, CreditsPayTheOldestDebtsFirst)
{
    const QDate today(2026, 6, 30);
    auto d = [&](int back) { return today.addDays(-back); };
    struct Case {
        const char* what;
        std::vector<srv::CariHareketi> rows;
        int tolerance;
        double overdue;
        int oldestBack; // -1: none
    };
    const Case cases[] = {
        {"nothing", {}, 0, 0, -1},
        {"not due yet", {{d(10), d(-20), 500, 0}}, 0, 0, -1},
        {"due today is not late", {{d(30), d(0), 500, 0}}, 0, 0, -1},
        {"one day late", {{d(31), d(1), 500, 0}}, 0, 500, 1},
        {"within the tolerance", {{d(33), d(3), 500, 0}}, 5, 0, -1},
        {"payment goes to the oldest", {{d(90), d(60), 400, 0}, {d(50), d(20), 300, 0}, {d(10), {}, 0, 500}}, 0, 200, 20},
        {"fully paid", {{d(90), d(60), 400, 0}, {d(10), {}, 0, 400}}, 0, 0, -1},
        {"credit before a debt pays it", {{d(90), {}, 0, 250}, {d(60), d(30), 1000, 0}}, 0, 750, 30},
        {"a debt without a due date falls due on its date", {{d(5), {}, 80, 0}}, 0, 80, 5},
        {"return invoices are credits", {{d(90), d(60), 100, 0}, {d(80), {}, 0, 100}}, 0, 0, -1},
    };
    for (const Case& c : cases) {
        const srv::Gecikme g = srv::gecikmeHesapla(c.rows, today, c.tolerance);
        EXPECT_DOUBLE_EQ(g.tutar, c.overdue) << c.what;
        EXPECT_EQ(g.enEskiVade, c.oldestBack < 0 ? QDate() : d(c.oldestBack)) << c.what;
        EXPECT_EQ(srv::gecikmeYazisi(g, today).isEmpty(), c.oldestBack < 0) << c.what;
    }
}

} // namespace
