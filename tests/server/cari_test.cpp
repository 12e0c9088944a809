// Account operations over the real server: the statement, an invoice's lines and totals, a payment's
// entries and its card receipt, the balance text and the overdue warning; each refused to a caller
// outside the account.
#include "katalog_testing.h"

#include "auth/principal.h"
#include "methods/mahsup.h"
#include "reports/reports.h"
#include "tutar.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>

#include <map>

namespace {

using ktest::Who;

// A dealer of the representative of kDealer whose movements the tests write themselves.
constexpr int kOwn = 99101;
// Its movements: an invoice long overdue, a collection with a card receipt, an invoice not yet due.
constexpr int kInvoice = 990001, kCollection = 990002, kLater = 990003;
constexpr int kReceipt = 99501;
// A dealer of the same representative whose statement the set-off tests write.
constexpr int kDort = 99102;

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

        // The dealer whose figures the four places must agree on: a carried-over balance, invoices
        // falling due in every bucket, a payment to the dealer without a due date, a return, two
        // collections, and a collection dated after today that no figure of today counts.
        ktest::run(s, QStringLiteral("INSERT INTO CARI (CARINO, CARIKOD, CARIADI, SATICINO, VADE, VADEKONTROLGUN) "
                                     "VALUES (?, 'TST-102', 'Dört Yer Otomotiv', ?, 30, 0)"),
                   {kDort, saticino});
        const struct {
            int back;
            const char* tur;
            double borc, alacak;
            int dueBack; // 999: no due date
        } rows[] = {
            {200, "Devir", 1000, 0, 200},          {120, "Satış Faturası", 2000.5, 0, 90},
            {100, "Tahsilat", 0, 1500.25, 999},    {70, "Satış Faturası", 1234.56, 0, 40},
            {50, "Tediye", 300, 0, 999},           {45, "Satış İade Faturası", 0, 200.1, 999},
            {30, "Satış Faturası", 800, 0, 5},     {20, "Satış Faturası", 640.4, 0, 12},
            {10, "Tahsilat", 0, 100, 999},         {5, "Satış Faturası", 99.99, 0, -25},
            {-3, "Tahsilat", 0, 50, 999},
        };
        int idno = 990100;
        for (const auto& r : rows)
            ktest::run(s, QStringLiteral("INSERT INTO CARIHAREKET (IDNO, CARINO, TARIH, TURADI, EVRAK, BORC, ALACAK, VADE) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {++idno, kDort, day(-r.back), QString::fromUtf8(r.tur), QStringLiteral("DY%1").arg(idno), r.borc,
                        r.alacak, r.dueBack == 999 ? QString::fromLatin1("") : day(-r.dueBack)});
    }

protected:
    static int firstOf(const char* sql, int carino)
    {
        return ktest::scalar(server->store(), QString::fromUtf8(sql), {carino}).toInt();
    }

    // The representative as the reports see it.
    static auth::Principal temsilci()
    {
        auth::Principal p;
        p.user = representative.user;
        p.account = representative.account;
        p.type = firstOf("SELECT MUSTERITIPI FROM KULLANICI WHERE SIRANO = ?", representative.user);
        p.representative = firstOf("SELECT SATICINO FROM KULLANICI WHERE SIRANO = ?", representative.user);
        return p;
    }
    // Whole kuruş of an amount as the texts and reports write it: "1.234,50", "-200,00", with " (B)"
    // owed by the dealer or " (A)" owed to him.
    static qint64 kurusu(QString t)
    {
        qint64 sign = 1;
        if (t.endsWith(QStringLiteral(" (A)")))
            sign = -1;
        if (t.endsWith(QStringLiteral(" (A)")) || t.endsWith(QStringLiteral(" (B)")))
            t.chop(4);
        t.remove(u'.').remove(u',');
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        EXPECT_TRUE(ok) << t.toStdString();
        return sign * v;
    }
    // The amount of the overdue warning, 0 when there is none.
    static qint64 gecikmis(int carino)
    {
        const QString t = result(call("CariVadeGunGecmismiBul", {carino}, representative)).text(0);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Vadesi geçmiş ([0-9.,]+) TL ")).match(t);
        EXPECT_TRUE(t.isEmpty() || m.hasMatch()) << t.toStdString();
        return m.hasMatch() ? kurusu(m.captured(1)) : 0;
    }
    static qint64 durumu(int carino)
    {
        QString t = result(call("CariDurumVer", {carino}, representative)).text(0);
        return kurusu(t.remove(QStringLiteral(" TL")));
    }
    // The data row of a report that starts with the dealer's code.
    static QStringList satiri(const reports::Document& d, int carino)
    {
        const QString kod = ktest::scalar(server->store(), QStringLiteral("SELECT CARIKOD FROM CARI WHERE CARINO = ?"), {carino}).toString();
        for (const reports::Row& r : d.rows)
            if (r.kind == reports::Row::Data && !r.cells.isEmpty() && r.cells[0] == kod)
                return r.cells;
        return {};
    }
    // Of the account summary's open debts, what is more than `after` and at most `upTo` days late.
    static qint64 gecikenAcik(const reports::Document& ozet, int after, int upTo)
    {
        qint64 sum = 0;
        for (const reports::Row& r : ozet.rows) {
            bool late = false;
            const int days = r.cells.value(6).toInt(&late);
            if (r.kind == reports::Row::Data && late && days > after && days <= upTo)
                sum += kurusu(r.cells[5]);
        }
        return sum;
    }
    static QString infoOf(const reports::Document& d, const QString& label)
    {
        for (const auto& [l, v] : d.info)
            if (l == label)
                return v;
        return {};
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

// One dealer on one day: the basket's overdue line, the payment page's status, the account summary,
// the receivables by due date and the purchase/sales table say the same.
TEST_F(Cari, OneDealersFiguresAgreeInTheWarningTheStatusAndBothReports)
{
    const QDate today = QDate::currentDate();
    const auth::Principal rep = temsilci();
    const QSqlDatabase& db = server->store().db();

    const qint64 bakiye = durumu(kDort);
    EXPECT_EQ(bakiye, 427510) << "the collection dated after today does not count";
    const reports::Document ozet = reports::accountSummary(db, kDort, today);
    EXPECT_EQ(kurusu(infoOf(ozet, QStringLiteral("Bakiye:"))), bakiye);
    const QStringList satir = satiri(reports::receivablesDue(db, rep, today), kDort);
    ASSERT_EQ(satir.size(), 9);
    EXPECT_EQ(kurusu(satir[2]), bakiye);
    // Not yet due, 1-30, 31-60 (an invoice and the payment without a due date), 61-90, 90+.
    const std::vector<qint64> dilimler{kurusu(satir[3]), kurusu(satir[4]), kurusu(satir[5]), kurusu(satir[6]), kurusu(satir[7])};
    EXPECT_EQ(dilimler, (std::vector<qint64>{9999, 144040, 153456, 120015, 0}));

    // Without grace days the overdue line is the report's overdue columns, and the summary's note.
    const qint64 vadesiGecmis = dilimler[1] + dilimler[2] + dilimler[3] + dilimler[4];
    EXPECT_EQ(result(call("CariVadeGunGecmismiBul", {kDort}, representative)).text(0),
              QStringLiteral("Vadesi geçmiş 4.175,11 TL borcunuz bulunmaktadır. En eski vade tarihi: %1 (90 gün gecikme)")
                  .arg(today.addDays(-90).toString(QStringLiteral("dd.MM.yyyy"))));
    EXPECT_EQ(gecikmis(kDort), vadesiGecmis);
    EXPECT_TRUE(ozet.notes.contains(QStringLiteral("Vadesi geçmiş açık tutar: 4.175,11 TL (en eski vade %1).")
                                        .arg(today.addDays(-90).toString(QStringLiteral("dd.MM.yyyy")))))
        << ozet.notes.join(u'|').toStdString();
    // With 10 grace days it leaves out exactly the open debts at most 10 days late (800,00, 5 days).
    ktest::run(server->store(), QStringLiteral("UPDATE CARI SET VADEKONTROLGUN = 10 WHERE CARINO = ?"), {kDort});
    EXPECT_EQ(gecikmis(kDort), vadesiGecmis - gecikenAcik(ozet, 0, 10));
    EXPECT_EQ(gecikenAcik(ozet, 0, 10), 80000);
    ktest::run(server->store(), QStringLiteral("UPDATE CARI SET VADEKONTROLGUN = 0 WHERE CARINO = ?"), {kDort});

    // The purchase/sales table up to today ends on the same balance, and its row adds up; a
    // carried-over balance booked inside the range shows as the opening balance.
    const struct {
        int fromBack;
        qint64 devir, satis, iade, tahsilat;
    } ranges[] = {{60, 273481, 154039, 20010, -20000}, {200, 100000, 477545, 20010, 130025}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.fromBack);
        const QStringList c = satiri(reports::purchaseSales(db, rep, today.addDays(-r.fromBack), today), kDort);
        ASSERT_EQ(c.size(), 8);
        EXPECT_EQ(kurusu(c[2]), r.devir);
        EXPECT_EQ(kurusu(c[3]), r.satis);
        EXPECT_EQ(kurusu(c[4]), r.iade);
        EXPECT_EQ(kurusu(c[5]), r.satis - r.iade);
        EXPECT_EQ(kurusu(c[6]), r.tahsilat);
        EXPECT_EQ(kurusu(c[7]), bakiye);
    }
    EXPECT_EQ(call("CariDurumVer", {kDort}, dealer).status, 403);
}

// For every dealer of the representative: the status is the receivables report's balance, the
// overdue line its overdue columns less what is still within the dealer's grace days; and every
// row, subtotal and total of the purchase/sales table adds up.
TEST_F(Cari, EveryDealerAgreesAndThePurchaseSalesTableAddsUp)
{
    const QDate today = QDate::currentDate();
    const auth::Principal rep = temsilci();
    const QSqlDatabase& db = server->store().db();
    std::map<QString, int> byCode;
    {
        QSqlQuery q = store::prepare(db, QStringLiteral("SELECT CARIKOD, CARINO FROM CARI"));
        store::exec(q);
        while (q.next())
            byCode[q.value(0).toString()] = q.value(1).toInt();
    }
    int dealers = 0, withGrace = 0;
    for (const reports::Row& r : reports::receivablesDue(db, rep, today).rows) {
        if (r.kind != reports::Row::Data)
            continue;
        const int carino = byCode.at(r.cells[0]);
        SCOPED_TRACE(carino);
        ++dealers;
        EXPECT_EQ(durumu(carino), kurusu(r.cells[2]));
        const qint64 vadesiGecmis = kurusu(r.cells[4]) + kurusu(r.cells[5]) + kurusu(r.cells[6]) + kurusu(r.cells[7]);
        const int grace = firstOf("SELECT VADEKONTROLGUN FROM CARI WHERE CARINO = ?", carino);
        withGrace += grace > 0;
        EXPECT_EQ(gecikmis(carino), vadesiGecmis - gecikenAcik(reports::accountSummary(db, carino, today), 0, grace));
    }
    EXPECT_GE(dealers, 3);
    EXPECT_GE(withGrace, 1) << "the demo gives some dealers grace days";

    for (const int back : {30, 365}) {
        SCOPED_TRACE(back);
        const reports::Document d = reports::purchaseSales(db, rep, today.addDays(-back), today);
        std::vector<qint64> group(6, 0), all(6, 0);
        int rows = 0;
        for (const reports::Row& r : d.rows) {
            if (r.kind == reports::Row::Group)
                continue;
            ASSERT_EQ(r.cells.size(), 8);
            std::vector<qint64> v;
            for (int i = 2; i < 8; ++i)
                v.push_back(kurusu(r.cells[i]));
            EXPECT_EQ(v[0] + v[3] - v[4], v[5]) << r.cells.join(u'|').toStdString();
            EXPECT_EQ(v[1] - v[2], v[3]) << r.cells.join(u'|').toStdString();
            if (r.kind == reports::Row::Data) {
                ++rows;
                EXPECT_EQ(v[5], durumu(byCode.at(r.cells[0]))) << "a range up to today ends on today's balance";
                for (int i = 0; i < 6; ++i) {
                    group[std::size_t(i)] += v[std::size_t(i)];
                    all[std::size_t(i)] += v[std::size_t(i)];
                }
            } else if (r.kind == reports::Row::Subtotal) {
                EXPECT_EQ(v, group);
                std::fill(group.begin(), group.end(), 0);
            } else {
                EXPECT_EQ(v, all);
            }
        }
        EXPECT_GE(rows, 3);
        ASSERT_FALSE(d.rows.empty());
        EXPECT_EQ(d.rows.back().kind, reports::Row::Total);
    }
}

// The set-off alone: credits go to the oldest debts, the grace days count only for the warning.
TEST(Mahsup, CreditsPayTheOldestDebtsFirst)
{
    const QDate today(2026, 6, 30);
    auto d = [&](int back) { return today.addDays(-back); };
    // A row: days back, due date days back, debit and credit in TL.
    auto h = [&](int back, int dueBack, double borc, double alacak) {
        return srv::mahsup::Hareket{d(back), d(dueBack), para::kurus(borc), para::kurus(alacak), {}, {}};
    };
    struct Case {
        const char* what;
        std::vector<srv::mahsup::Hareket> rows;
        int grace;
        double overdue, balance, open;
        int oldestBack; // -1: none
    };
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0, 0, -1},
        {"not due yet", {h(10, -20, 500, 0)}, 0, 0, 500, 500, -1},
        {"due today is not late", {h(30, 0, 500, 0)}, 0, 0, 500, 500, -1},
        {"one day late", {h(31, 1, 500, 0)}, 0, 500, 500, 500, 1},
        {"within the grace days", {h(33, 3, 500, 0)}, 5, 0, 500, 500, -1},
        {"past the grace days", {h(36, 6, 500, 0)}, 5, 500, 500, 500, 6},
        {"payment goes to the oldest", {h(90, 60, 400, 0), h(50, 20, 300, 0), h(10, 10, 0, 500)}, 0, 200, 200, 200, 20},
        {"fully paid", {h(90, 60, 400, 0), h(10, 10, 0, 400)}, 0, 0, 0, 0, -1},
        {"credit before a debt pays it", {h(90, 90, 0, 250), h(60, 30, 1000, 0)}, 0, 750, 750, 750, 30},
        {"more paid than owed", {h(90, 60, 100, 0), h(80, 80, 0, 130.25)}, 0, 0, -30.25, 0, -1},
        {"a negative debit is a credit", {h(90, 60, 100, 0), h(80, 80, -40, 0)}, 0, 60, 60, 60, 60},
        {"kuruş stay exact", {h(90, 60, 0.1, 0), h(89, 59, 0.2, 0), h(10, 10, 0, 0.3)}, 0, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const srv::mahsup::Durum durum = srv::mahsup::mahsupEt(c.rows);
        qint64 open = 0;
        for (const auto& a : durum.acik)
            open += a.acik;
        EXPECT_EQ(durum.bakiye(), para::kurus(c.balance));
        EXPECT_EQ(open, para::kurus(c.open));
        const srv::mahsup::Gecikme g = srv::mahsup::gecikme(durum, today, c.grace);
        EXPECT_EQ(g.tutar, para::kurus(c.overdue));
        EXPECT_EQ(g.enEskiVade, c.oldestBack < 0 ? QDate() : d(c.oldestBack));
        EXPECT_EQ(srv::mahsup::gecikmeYazisi(g, today).isEmpty(), c.oldestBack < 0);
    }
}

} // namespace
