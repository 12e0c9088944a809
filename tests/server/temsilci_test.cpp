// Representative operations over the real server: the dealers list and its counts, the tabular reports
// and the PDF reports, each refused to dealers and kept inside the representative's own dealers.
#include "katalog_testing.h"

#include <QDate>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <set>

namespace {

using ktest::Who;

// Fixture over the shared server of ktest::Server; its static helpers read the server's own store
// directly, so every expected figure comes from the database and not through the operation under
// test.
class Temsilci : public ktest::Server {
protected:
    // The salesman number on kDealer's account; the scope queries below take the representative's
    // dealers to be the accounts that carry this number.
    static int rep() { return ktest::scalar(server->store(), QStringLiteral("SELECT SATICINO FROM CARI WHERE CARINO = ?"), {ktest::kDealer}).toInt(); }

    // The accounts a query names, in its order.
    static std::vector<int> ids(const QString& sql, const QVariantList& values = {})
    {
        // Runs on the same connection the server uses, with values bound by position in the order
        // given.
        QSqlQuery q = store::prepare(server->store().db(), sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        store::exec(q);
        // Only the first column of each row is kept, in the query's row order.
        std::vector<int> out;
        while (q.next())
            out.push_back(q.value(0).toInt());
        return out;
    }
    // A set drops duplicates and order, so lists are compared by which accounts they hold, not by
    // how often or where.
    static std::set<int> column(const wire::Table& t, const char* name = "CARINO")
    {
        std::set<int> out;
        for (int r = 0; r < t.rowCount(); ++r)
            out.insert(t.value(r, QString::fromLatin1(name)).toInt());
        return out;
    }
    // The scope the server must apply: active accounts carrying the representative's number, plus
    // the representative's own account. Being a set, it iterates in ascending CARINO order.
    static std::set<int> myDealers()
    {
        const auto v = ids(QStringLiteral("SELECT CARINO FROM CARI WHERE AKTIF = 1 AND (SATICINO = ? OR CARINO = ?)"),
                           {rep(), representative.account});
        return {v.begin(), v.end()};
    }
    // The representative's session, bound to the representative's own account; every scoped call
    // in these tests sends it.
    static TSonucBilgisi bil() { return ktest::session(representative, representative.account); }
    // Report arguments carry dates as the wire's day count, not as text.
    static double day(const QDate& d) { return wire::toDayCount(d); }

    // The text of a PDF as pdftotext reads it; empty when it could not.
    static QString pdfText(const QByteArray& pdf)
    {
        // The directory and the file in it are removed when dir leaves scope, so the PDF exists
        // only while pdftotext runs.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        QFile f(path);
        // A failed open or a short write gives empty text, which the caller treats as a failure.
        if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
            return {};
        f.close();
        QProcess p;
        // -layout keeps the report's columns on their lines; "-" sends the text to standard
        // output, read below.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        // A missing program, a run longer than 30 s or a nonzero exit all give empty text.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // status 0 and size -1 stay as they are unless the call answered 200.
    struct Pdf {
        int status = 0;
        qint64 size = -1;
        QByteArray bytes;
    };
    static Pdf rapor(int raporno, int carino, const QDate& t1, const QDate& t2, const Who& who)
    {
        // RaporGetir takes the report number twice, then the user, the account (0: all of a
        // representative's dealers), ".", and the two day counts.
        const srvtest::Reply r = call("RaporGetir", {raporno, raporno, who.user, carino, QStringLiteral("."), day(t1), day(t2)}, who);
        Pdf p;
        p.status = r.status;
        // The body is parsed only on 200; value 0 is the declared length and value 1 the document
        // bytes, which the test compares with each other.
        if (r.status == 200) {
            const auto m = wire::MessageReader::parse(r.body, "result");
            p.size = m.largeint(0);
            p.bytes = m.stream(1);
        }
        return p;
    }
};

TEST_F(Temsilci, DealersAndStrangersAreRefused)
{
    // The dealer's own session; each dealer case is refused even though the session itself is
    // valid.
    const TSonucBilgisi own = ktest::session(dealer, dealer.account);
    const double today = day(QDate::currentDate());
    struct Case {
        const char* op;
        std::vector<ktest::Value> args;
        const Who* who;
    };
    const Case cases[] = {
        {"CariAra", {own, QString()}, &dealer},
        {"CariSepetVer", {own, 1}, &dealer},
        {"SepetSayisi", {own}, &dealer},
        {"TusSonuclariVer", {own}, &dealer},
        {"RaporAlinanSiparisler", {own, today - 30, today}, &dealer},
        {"RaporEnCokSatilanStoklar", {own, today - 30, today}, &dealer},
        {"RaporGetir", {6, 6, dealer.user, dealer.account, QStringLiteral("."), today, today}, &dealer},
        // 0 stands for all of a representative's dealers, never for a dealer's.
        {"RaporGetir", {6, 6, dealer.user, 0, QStringLiteral("."), today, today}, &dealer},
        // A representative reaching for another representative's dealer.
        {"RaporGetir", {6, 6, representative.user, ktest::kStranger, QStringLiteral("."), today, today}, &representative},
        {"CariAra", {ktest::session(representative, ktest::kStranger), QString()}, &representative},
        // Another user's number in the report call.
        {"RaporGetir", {6, 6, dealer.user, representative.account, QStringLiteral("."), today, today}, &representative},
    };
    // Several cases share the op name RaporGetir, so a failure's trace names the operation but not
    // which of those cases failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        const srvtest::Reply r = call(c.op, c.args, *c.who);
        EXPECT_EQ(r.status, 403) << r.body;
        // Beside the status, the body must carry the Turkish refusal text.
        EXPECT_NE(r.body.find("yetkiniz yok"), std::string::npos) << r.body;
    }
}

TEST_F(Temsilci, TheSearchListsOnlyOwnDealersAndFoldsTurkishLetters)
{
    const wire::Table all = table("CariAra", {bil(), QString()}, representative);
    // At least three rows, so the search has a real list to filter.
    ASSERT_GT(all.rowCount(), 2);
    // Equality of sets: no dealer in scope is missing and no account outside it appears.
    EXPECT_EQ(column(all), myDealers());
    EXPECT_FALSE(column(all).count(ktest::kStranger));
    for (const char* name : {"CARINO", "CARIKOD", "CARIADI", "SATICISI", "TLBAKIYE", "DURUM", "SEPET", "ALINDI", "ONAYLANDI",
                             "GORULDU", "HAZIRLANDI", "PARCALIHAZIRLANDI", "OZELKOD", "KOD5", "TEL2", "ILCE", "IL", "GSM",
                             "YETKILI", "INDIRIM", "VADE", "VADEKONTROLGUN", "VADEKONTROLAY", "VERGIDAIRESI", "VERGINO",
                             "ADRES1", "ADRES2", "ANAGRUP", "ALTGRUP", "FAX1", "FAX2", "EMAIL"})
        EXPECT_GE(all.columnIndex(QString::fromLatin1(name)), 0) << name;
    EXPECT_EQ(all.columns()[std::size_t(all.columnIndex(QStringLiteral("CARINO")))].type, wire::Type::Integer);
    EXPECT_EQ(all.columns()[std::size_t(all.columnIndex(QStringLiteral("TLBAKIYE")))].type, wire::Type::Float);

    // Each row's balance is its statement's, with the marker of which side it is on.
    for (int r = 0; r < all.rowCount(); ++r) {
        const int carino = all.value(r, QStringLiteral("CARINO")).toInt();
        // The expected balance is debits minus credits over the account's movements; COALESCE
        // makes an account with no movements 0.
        const double expected = ktest::scalar(server->store(), QStringLiteral(
            "SELECT COALESCE(SUM(BORC), 0) - COALESCE(SUM(ALACAK), 0) FROM CARIHAREKET WHERE CARINO = ?"), {carino}).toDouble();
        // 0.006 allows for rounding to cents on the wire.
        EXPECT_NEAR(all.value(r, QStringLiteral("TLBAKIYE")).toDouble(), expected, 0.006) << carino;
        const QString durum = all.value(r, QStringLiteral("DURUM")).toString();
        // B when the balance is above half a cent, A when below minus half a cent, empty
        // otherwise: 12.34 gives B, -3 gives A, -0.004 gives empty.
        EXPECT_EQ(durum, expected > 0.005 ? QStringLiteral("B") : expected < -0.005 ? QStringLiteral("A") : QString()) << carino;
    }

    // A name typed in small letters with a dotless ı, dotted i and blanks around finds the dealer.
    const int target = *std::next(myDealers().begin());
    const QString name = ktest::scalar(server->store(), QStringLiteral("SELECT CARIADI FROM CARI WHERE CARINO = ?"), {target}).toString();
    const QString code = ktest::scalar(server->store(), QStringLiteral("SELECT CARIKOD FROM CARI WHERE CARINO = ?"), {target}).toString();
    QString typed = QLocale(QLocale::Turkish).toLower(name);
    typed.replace(u'ı', u'i');
    // Blanks before and after the typed text must be ignored.
    const wire::Table byName = table("CariAra", {bil(), QStringLiteral("  ") + typed + QStringLiteral(" ")}, representative);
    EXPECT_TRUE(column(byName).count(target)) << typed.toStdString();
    // The exact account code matches only that dealer.
    EXPECT_EQ(table("CariAra", {bil(), code}, representative).rowCount(), 1);
    EXPECT_EQ(table("CariAra", {bil(), QStringLiteral("QQZZXX YOK")}, representative).rowCount(), 0);
    // The stranger's exact code finds nothing for this representative.
    const QString foreign = ktest::scalar(server->store(), QStringLiteral("SELECT CARIKOD FROM CARI WHERE CARINO = ?"),
                                          {ktest::kStranger}).toString();
    // The stranger's exact code exists in the database, so an empty answer shows scope filtering,
    // not a failed match.
    EXPECT_EQ(table("CariAra", {bil(), foreign}, representative).rowCount(), 0);
    // A search text of 201 characters is refused as a bad request.
    EXPECT_EQ(call("CariAra", {bil(), QString(201, u'A')}, representative).status, 400);
}

TEST_F(Temsilci, StateListsMatchTheirCounts)
{
    // One record holds the count of dealers in each order state.
    const wire::MessageReader tus = result(call("TusSonuclariVer", {bil()}, representative));
    const auto t = tus.record<TTusSonuclari>(0);
    ASSERT_TRUE(t);
    // counts[n - 1] pairs with list number n: list 1 is the basket count from SepetSayisi, lists 2
    // to 7 the record's state fields in the order of the field array below.
    const int counts[] = {result(call("SepetSayisi", {bil()}, representative)).integer(0), t->FAlindi, t->FOnaylandi,
                          t->FGoruldu, t->FParcaliHazirlandi, t->FHazirlandi, t->FSevkEdildi};
    const std::set<int> mine = myDealers();
    int nonEmpty = 0;
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        const wire::Table list = table("CariSepetVer", {bil(), n}, representative);
        // Each list's length equals its announced count.
        EXPECT_EQ(list.rowCount(), counts[n - 1]);
        nonEmpty += list.rowCount() > 0;
        for (int carino : column(list))
            EXPECT_TRUE(mine.count(carino)) << carino;
        // Every listed dealer really is in that state.
        const char* field[] = {"SEPET", "ALINDI", "ONAYLANDI", "GORULDU", "PARCALIHAZIRLANDI", "HAZIRLANDI", "SEVKEDILDI"};
        // A dealer appears in list n only with a positive figure in that list's own column.
        for (int r = 0; r < list.rowCount(); ++r)
            EXPECT_GT(list.value(r, QString::fromLatin1(field[n - 1])).toInt(), 0);
    }
    // At least three of the seven lists hold someone, so the comparisons above are not all over
    // empty lists.
    EXPECT_GE(nonEmpty, 3) << "the demo gives dealers in several states";
    // The basket count is checked against the database: distinct active accounts in scope that
    // have basket lines.
    const std::vector<int> basket = ids(QStringLiteral(
        "SELECT DISTINCT B.CARINO FROM SEPET B JOIN CARI C ON C.CARINO = B.CARINO WHERE C.AKTIF = 1 AND (C.SATICINO = ? OR C.CARINO = ?)"),
        {rep(), representative.account});
    EXPECT_EQ(counts[0], int(basket.size()));
    // List numbers outside 1 to 7 are refused with 400.
    for (int bad : {0, 8, -1})
        EXPECT_EQ(call("CariSepetVer", {bil(), bad}, representative).status, 400) << bad;
}

// Every figure of a listed dealer is that dealer's own, whichever list shows it: basket lines, orders
// per state (shipped ones of the last 30 days only), the same row in the full list and in a state list.
TEST_F(Temsilci, ListedFiguresAreEachDealersOwn)
{
    // Index i is list i + 1 and, for i above 0, the order state number i.
    const char* fields[] = {"SEPET", "ALINDI", "ONAYLANDI", "GORULDU", "PARCALIHAZIRLANDI", "HAZIRLANDI", "SEVKEDILDI"};
    // ISO text, as the store's date column holds it, 30 days before today.
    const QString since = QDate::currentDate().addDays(-30).toString(Qt::ISODate);
    // Index 0 counts basket lines; any other index counts the account's orders in state i, and for
    // state 6 only those dated on or after since.
    const auto expected = [&](int carino, int field) {
        if (field == 0)
            return ktest::scalar(server->store(), QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {carino}).toInt();
        return ktest::scalar(server->store(), QStringLiteral(
            "SELECT COUNT(*) FROM SIPARIS WHERE CARINO = ? AND DURUM = ? AND (DURUM <> 6 OR TARIH >= ?)"),
            {carino, field, since}).toInt();
    };
    const wire::Table all = table("CariAra", {bil(), QString()}, representative);
    std::map<int, std::vector<int>> figures;
    int withFigures = 0;
    for (int r = 0; r < all.rowCount(); ++r) {
        const int carino = all.value(r, QStringLiteral("CARINO")).toInt();
        // Figures are taken from the full list, one vector per account in column order, and later
        // lists are compared against them.
        std::vector<int>& f = figures[carino];
        for (int i = 0; i < 7; ++i) {
            f.push_back(all.value(r, QString::fromLatin1(fields[i])).toInt());
            EXPECT_EQ(f.back(), expected(carino, i)) << carino << ' ' << fields[i];
        }
        // Counts dealers with any nonzero figure, so the test fails on a demo where every figure
        // is 0.
        withFigures += std::any_of(f.begin(), f.end(), [](int n) { return n > 0; });
    }
    EXPECT_GE(withFigures, 2) << "the demo gives dealers baskets and orders";
    // The same dealer must show the same seven figures in every state list as in the full list.
    for (int n = 1; n <= 7; ++n) {
        const wire::Table list = table("CariSepetVer", {bil(), n}, representative);
        for (int r = 0; r < list.rowCount(); ++r) {
            const int carino = list.value(r, QStringLiteral("CARINO")).toInt();
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(list.value(r, QString::fromLatin1(fields[i])).toInt(), figures[carino][std::size_t(i)])
                    << "list " << n << ", dealer " << carino << ' ' << fields[i];
        }
    }
    // A search that matches several dealers lists each of them with the same figures, by name.
    const QString word = ktest::scalar(server->store(), QStringLiteral("SELECT IL FROM CARI WHERE CARINO = ?"),
                                       {*myDealers().begin()}).toString();
    const wire::Table found = table("CariAra", {bil(), word}, representative);
    ASSERT_GT(found.rowCount(), 0);
    for (int r = 0; r < found.rowCount(); ++r) {
        const int carino = found.value(r, QStringLiteral("CARINO")).toInt();
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(found.value(r, QString::fromLatin1(fields[i])).toInt(), figures[carino][std::size_t(i)]) << carino;
        // Rows come ordered by name, never decreasing from one row to the next.
        if (r > 0) {
            EXPECT_LE(found.value(r - 1, QStringLiteral("CARIADI")).toString(), found.value(r, QStringLiteral("CARIADI")).toString());
        }
    }
}

TEST_F(Temsilci, TabularReportsHaveTheirDeclaredColumnsAndStayInScope)
{
    const QDate today = QDate::currentDate();
    // Orders over the last 365 days, as day counts.
    const wire::Table orders = table("RaporAlinanSiparisler", {bil(), day(today.addDays(-365)), day(today)}, representative);
    // Column names, order and types must match exactly, with no extra columns.
    const std::vector<std::pair<const char*, wire::Type>> declared{
        {"SATICIADI", wire::Type::Text}, {"IDNO", wire::Type::Float},     {"CARINO", wire::Type::Integer},
        {"TARIH", wire::Type::Date},     {"KUR", wire::Type::Text},       {"KURTL", wire::Type::Float},
        {"VERENIDNO", wire::Type::Integer}, {"KARGO", wire::Type::Text},  {"TESLIM", wire::Type::Text},
        {"VEREN", wire::Type::Text},     {"CARIKOD", wire::Type::Text},   {"CARIADI", wire::Type::Text},
        {"DURUM", wire::Type::Text},     {"KARGOADI", wire::Type::Text},  {"VERGI", wire::Type::Float},
        {"NETTUTAR", wire::Type::Float}, {"TUTAR", wire::Type::Float}};
    ASSERT_EQ(orders.columnCount(), int(declared.size()));
    for (std::size_t i = 0; i < declared.size(); ++i) {
        EXPECT_EQ(orders.columns()[i].name, QString::fromLatin1(declared[i].first));
        EXPECT_EQ(orders.columns()[i].type, declared[i].second) << declared[i].first;
    }
    // Declared text widths of SATICIADI and CARIADI.
    EXPECT_EQ(orders.columns()[0].size, 50);
    EXPECT_EQ(orders.columns()[11].size, 100);
    // Expected rows: orders of accounts carrying the representative's number, or of the
    // representative's own account, since the first date; unlike myDealers, this count does not
    // filter on AKTIF.
    const int expected = ktest::scalar(server->store(), QStringLiteral(
        "SELECT COUNT(*) FROM SIPARIS O JOIN CARI C ON C.CARINO = O.CARINO WHERE (C.SATICINO = ? OR C.CARINO = ?) AND O.TARIH >= ?"),
        {rep(), representative.account, store::dateText(today.addDays(-365))}).toInt();
    EXPECT_EQ(orders.rowCount(), expected);
    ASSERT_GT(orders.rowCount(), 0);
    for (int carino : column(orders))
        EXPECT_TRUE(myDealers().count(carino) || carino == representative.account) << carino;
    // A first date after the second is passed on as it is, and finds nothing.
    EXPECT_EQ(table("RaporAlinanSiparisler", {bil(), day(today), day(today.addDays(-30))}, representative).rowCount(), 0);
    // A day count far outside any date is refused with 400.
    EXPECT_EQ(call("RaporAlinanSiparisler", {bil(), 1e12, day(today)}, representative).status, 400);

    const wire::Table stocks = table("RaporEnCokSatilanStoklar", {bil(), day(today.addDays(-365)), day(today)}, representative);
    const char* stockColumns[] = {"BARKOD", "KOD", "ADI", "DEPARTMAN", "MIKTAR", "NETTUTAR", "TLVERGI", "TUTAR"};
    ASSERT_EQ(stocks.columnCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(stocks.columns()[std::size_t(i)].name, QString::fromLatin1(stockColumns[i]));
        // The first four columns are text, the other four figures.
        EXPECT_EQ(stocks.columns()[std::size_t(i)].type, i < 4 ? wire::Type::Text : wire::Type::Float);
    }
    ASSERT_GT(stocks.rowCount(), 0);
    double miktar = 0;
    for (int r = 0; r < stocks.rowCount(); ++r) {
        miktar += stocks.value(r, QStringLiteral("MIKTAR")).toDouble();
        if (r > 0) {
            // Rows are ordered by quantity, largest first.
            EXPECT_GE(stocks.value(r - 1, QStringLiteral("MIKTAR")).toDouble(), stocks.value(r, QStringLiteral("MIKTAR")).toDouble());
        }
    }
    // Sold quantity in scope over the same range, with 'İade' movements counted negative, so the
    // report's quantities must net returns the same way.
    const double sold = ktest::scalar(server->store(), QStringLiteral(
        "SELECT SUM(CASE WHEN H.STOKHAR_HAREKETTIPI = 'İade' THEN -H.STOKHAR_MIKTAR ELSE H.STOKHAR_MIKTAR END) FROM STOKHAR H "
        "JOIN CARI C ON C.CARINO = H.STOKHAR_CARINO WHERE (C.SATICINO = ? OR C.CARINO = ?) AND H.STOKHAR_HAREKETTARIHI >= ?"),
        {rep(), representative.account, store::dateText(today.addDays(-365))}).toDouble();
    // The report's quantities add up to the database total within 1e-6.
    EXPECT_NEAR(miktar, sold, 1e-6);
}

TEST_F(Temsilci, PdfReportsAreRealDocuments)
{
    const QDate today = QDate::currentDate();
    const QString dealerName = ktest::scalar(server->store(), QStringLiteral("SELECT CARIADI FROM CARI WHERE CARINO = ?"),
                                             {ktest::kDealer}).toString();
    struct Case {
        int raporno, carino;
        QDate t1, t2;
        QStringList texts;
    };
    // Report 6 for one dealer and, with account 0, over all of the representative's dealers;
    // report 7 for the representative's own account over a year, whose heading shows the range as
    // dd.MM.yyyy.
    const Case cases[] = {
        {6, ktest::kDealer, today, today, {QStringLiteral("CARİ ÖZETİ"), dealerName, QStringLiteral("Vade Tarihi")}},
        {6, 0, today, today, {QStringLiteral("CARİ TOPLU ALACAK VADELERİ"), QStringLiteral("GENEL"), QStringLiteral("90+ Gün")}},
        {7, representative.account, today.addDays(-365), today,
         {QStringLiteral("CARİ ALIŞ SATIŞ TABLOSU (SATICILI)"), QStringLiteral("Net Satış"),
          QStringLiteral("Tarih Aralığı: %1 - %2").arg(today.addDays(-365).toString(QStringLiteral("dd.MM.yyyy")),
                                                       today.toString(QStringLiteral("dd.MM.yyyy")))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.first().toStdString());
        const Pdf p = rapor(c.raporno, c.carino, c.t1, c.t2, representative);
        ASSERT_EQ(p.status, 200);
        // A real document starts with the PDF signature.
        ASSERT_TRUE(p.bytes.startsWith("%PDF"));
        // The declared length must equal the bytes that came.
        EXPECT_EQ(p.size, p.bytes.size());
        const QString text = pdfText(p.bytes);
        ASSERT_FALSE(text.isEmpty()) << "pdftotext read nothing";
        for (const QString& t : c.texts)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        // This heading text appears in every report checked here.
        EXPECT_TRUE(text.contains(QStringLiteral("TEZVAL OTOMOTİV")));
        // Each report has a page footer with the total page count.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Sayfa 1 / \\d+"))));
    }
    // Report number 5 is refused with 400.
    EXPECT_EQ(rapor(5, ktest::kDealer, today, today, representative).status, 400);
}

} // namespace

int main(int argc, char** argv)
{
    // The reports draw their text with the fonts of a graphics platform, as the server program does.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object must exist before any test runs, since the reports draw text with its
    // fonts.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
