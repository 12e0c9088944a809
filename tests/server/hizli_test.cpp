// Quick order, reorder and equivalents over the real server: every kind of code a list can hold, the
// dealer's prices as the search gives them, all or nothing into the basket, today's prices for an
// earlier order, and callers reaching for another dealer's account or order.
#include "katalog_testing.h"

#include "columns.h"
#include "hizlisiparis.h"

#include <map>

namespace {

using ktest::Value;
using ktest::Who;

constexpr int kFren = 93001, kFiltre = 93002, kMuadil = 93003, kParca = 93004, kKodBenzeri = 93005, kPasif = 93006,
              kPasifMuadil = 93007, kUreticiMuadil = 93008, kKalabalik = 93100;
constexpr int kKalabalikSayisi = hizli::kAdaySiniri + 3;

class Hizli : public ktest::Seeded<Hizli> {
public: // Seeded calls it
    static void seed(store::Store& s)
    {
        std::vector<ktest::Product> products = {
            {kFren, "HZL-QB93170", "Hızlı fren balatası", "1K0 698 151", 250, "HZGRUP"},
            {kFiltre, "MAH-OX188D", "Hızlı yağ filtresi", "7700 274 177", 80},
            {kMuadil, "BOS-0986494", "Hızlı fren balatası", "1K0-698-151", 230},
            {kParca, "ABC-777", "Hızlı parça", "", 50},
            {kKodBenzeri, "XYZ-1", "Hızlı benzer kodlu parça", "ABC 777", 60},
            {kPasif, "PAS-100", "Hızlı satıştan kalkmış parça", "1K0698151", 40},
            {kPasifMuadil, "PAS-200", "Hızlı pasif muadil", "", 45},
            {kUreticiMuadil, "VAL-301", "Hızlı filtre muadili", "", 75},
        };
        for (int i = 0; i < kKalabalikSayisi; ++i) {
            static std::vector<QByteArray> codes;
            codes.push_back(QStringLiteral("KLB-%1").arg(i, 3, 10, QLatin1Char('0')).toUtf8());
            products.push_back({kKalabalik + i, codes.back().constData(), "Hızlı ortak numaralı parça", "ORT 9999", 10});
        }
        ktest::addProducts(s, products);
        store::inTransaction(s, [&](QSqlDatabase& db) {
            const auto set = [&](const char* sql, const QVariantList& values) {
                QSqlQuery q = store::prepare(db, QString::fromUtf8(sql));
                for (const QVariant& v : values)
                    q.addBindValue(v);
                store::exec(q);
            };
            set("UPDATE STOK SET URETICIKODU = '0 986 494 123' WHERE STOK_STOKNO = ?", {kFiltre});
            set("UPDATE STOK SET URETICIKODU = 'BSH4412' WHERE STOK_STOKNO = ?", {kParca});
            set("UPDATE STOK SET OEM2 = '0986-494-123' WHERE STOK_STOKNO = ?", {kUreticiMuadil});
            set("UPDATE STOK SET OEM2 = '7700274177' WHERE STOK_STOKNO = ?", {kPasifMuadil});
            set("UPDATE STOK SET AKTIF = 0 WHERE STOK_STOKNO IN (?, ?)", {kPasif, kPasifMuadil});
            store::catalogue::reindex(db, {kFiltre, kParca, kUreticiMuadil, kPasifMuadil});
        });
        const QVariant list = ktest::scalar(s, QStringLiteral("SELECT LISTENO FROM CARI WHERE CARINO = ?"), {ktest::kDealer});
        ktest::run(s, QStringLiteral("INSERT INTO FIYATLISTESATIR (LISTENO, STOK_STOKNO, FIYAT) VALUES (?, ?, 199.9)"),
                   {list, kFren});
        ktest::run(s, QStringLiteral("INSERT INTO CARIINDIRIM (CARINO, ANAGRUP, IND1, IND2, IND3, IND4) "
                                     "VALUES (?, 'HZGRUP', 10, 5, 0, 0)"),
                   {ktest::kDealer});
    }

protected:
    static wire::Table resolve(const QStringList& codes, const Who& who = dealer, int account = ktest::kDealer)
    {
        return table("HizliSiparisCoz", {account, hizli::KodlariYaz(codes)}, who);
    }
    // The rows of one line of a resolution: its result and the products it names.
    struct Line {
        QList<int> results;
        QList<int> products;
    };
    static std::map<int, Line> lines(const wire::Table& t)
    {
        std::map<int, Line> out;
        for (int i = 0; i < t.rowCount(); ++i) {
            Line& l = out[t.value(i, QStringLiteral("SATIR")).toInt()];
            l.results << t.value(i, QStringLiteral("SONUC")).toInt();
            l.products << t.value(i, QStringLiteral("STOK_STOKNO")).toInt();
        }
        return out;
    }
    // The search's row of a product, found by its part code.
    static std::map<QString, QVariant> searched(int stokno, const Who& who = dealer, int account = ktest::kDealer)
    {
        const QString code = ktest::scalar(server->store(), QStringLiteral("SELECT BARKOD FROM STOK WHERE STOK_STOKNO = ?"),
                                           {stokno}).toString();
        const wire::Table t = table("StokAraGetir", {code, ktest::session(who, account)}, who);
        std::map<QString, QVariant> row;
        for (int i = 0; i < t.rowCount(); ++i)
            if (t.value(i, QStringLiteral("STOK_STOKNO")).toInt() == stokno)
                for (const wire::Column& c : t.columns())
                    row[c.name] = t.value(i, c.name);
        return row;
    }
    static srvtest::Reply addAll(const std::vector<hizli::Satir>& lines, const Who& who = dealer, int account = ktest::kDealer)
    {
        return call("HizliSepeteEkle", {account, hizli::SatirlariYaz(lines)}, who);
    }
    static wire::Table basket(const Who& who = dealer, int account = ktest::kDealer)
    {
        return table("SepetVer2", {account}, who);
    }
    static void emptyBasket(const Who& who = dealer, int account = ktest::kDealer)
    {
        ASSERT_EQ(result(call("SepetHepsiniSil", {ktest::session(who, account)}, who)).integer(0), 1);
    }
    // Every cell of a table, row by row, for comparing a basket before and after.
    static QList<QVariantList> cells(const wire::Table& t)
    {
        QList<QVariantList> out;
        for (int i = 0; i < t.rowCount(); ++i) {
            QVariantList row;
            for (const wire::Column& c : t.columns())
                row << t.value(i, c.name);
            out << row;
        }
        return out;
    }
    // An order of the account with these (product, quantity, unit price) lines, as if sent long ago.
    static int order(int account, const std::vector<std::tuple<int, double, double>>& lines)
    {
        store::Store& s = server->store();
        ktest::run(s, QStringLiteral("INSERT INTO SIPARIS (CARINO, TARIH, DURUM) VALUES (?, '2025-01-02T10:00:00', 6)"), {account});
        const int idno = ktest::scalar(s, QStringLiteral("SELECT MAX(IDNO) FROM SIPARIS WHERE CARINO = ?"), {account}).toInt();
        for (const auto& [stokno, miktar, fiyat] : lines)
            ktest::run(s, QStringLiteral("INSERT INTO SIPARISSATIR (IDNO, STOKNO, BARKOD, STOKADI, MIKTAR, KALAN, BIRIMFIYAT, VERILISTARIHI) "
                                         "SELECT ?, STOK_STOKNO, BARKOD, ADI, ?, ?, ?, '2025-01-02T10:00:00' FROM STOK "
                                         "WHERE STOK_STOKNO = ?"),
                       {idno, miktar, miktar, fiyat, stokno});
        return idno;
    }
};

// Every kind of line a list holds, each answered on its own line number.
TEST_F(Hizli, EveryKindOfCodeResolves)
{
    struct Case {
        QString code;
        int result;
        QList<int> products;
    };
    const QList<int> crowd = [] {
        QList<int> out;
        for (int i = 0; i < hizli::kAdaySiniri; ++i)
            out << kKalabalik + i;
        return out;
    }();
    const Case cases[] = {
        {QStringLiteral("HZL-QB93170"), sonuc::kBulundu, {kFren}},
        {QStringLiteral(" hzl qb 93170 "), sonuc::kBulundu, {kFren}},        // blanks and small letters
        {QStringLiteral("HZL.QB/931-70"), sonuc::kBulundu, {kFren}},         // other separators
        {QStringLiteral("7700274177"), sonuc::kBulundu, {kFiltre}},          // an OEM number; its other holder is inactive
        {QStringLiteral("BSH 44-12"), sonuc::kBulundu, {kParca}},            // a maker code
        {QStringLiteral("0986494123"), sonuc::kAday, {kFiltre, kUreticiMuadil}}, // one's maker code, another's OEM number
        {QStringLiteral("1K0 698 151"), sonuc::kAday, {kMuadil, kFren}},     // two makers' OEM number
        {QStringLiteral("ABC777"), sonuc::kBulundu, {kParca}},               // a part code wins over another product's OEM
        {QStringLiteral("ORT-9999"), sonuc::kAday, crowd},                   // at most the candidates' limit
        {QStringLiteral("YOK-000"), sonuc::kBulunamadi, {0}},
        {QStringLiteral("PAS-100"), sonuc::kBulunamadi, {0}},                // not on sale
        {QString(), sonuc::kBulunamadi, {0}},
        {QStringLiteral("   "), sonuc::kBulunamadi, {0}},
        {QStringLiteral("HZL-QB93170"), sonuc::kBulundu, {kFren}},           // a repeated code answers again
    };

    QStringList codes;
    for (const Case& c : cases)
        codes << c.code;
    const wire::Table t = resolve(codes);
    ASSERT_EQ(t.columnCount(), int(sonuc::kHizliSiparis.kolonlar().size()));
    const std::map<int, Line> got = lines(t);
    ASSERT_EQ(int(got.size()), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].code.toStdString());
        const Line& l = got.at(i);
        EXPECT_EQ(l.products, cases[i].products);
        for (int r : l.results)
            EXPECT_EQ(r, cases[i].result);
    }
    // In line order, whatever the kinds.
    for (int i = 1; i < t.rowCount(); ++i)
        EXPECT_LE(t.value(i - 1, QStringLiteral("SATIR")).toInt(), t.value(i, QStringLiteral("SATIR")).toInt());
    // A code not found has empty product cells.
    for (int i = 0; i < t.rowCount(); ++i)
        if (t.value(i, QStringLiteral("SONUC")).toInt() == sonuc::kBulunamadi) {
            EXPECT_TRUE(t.value(i, QStringLiteral("BARKOD")).toString().isEmpty());
            EXPECT_DOUBLE_EQ(t.value(i, QStringLiteral("FIYAT")).toDouble(), 0);
        }
}

// The prices of a resolved product are the search's for the same dealer, its list price and group
// rates included; a representative resolving for the dealer gets the same prices.
TEST_F(Hizli, PricesAreTheSearchs)
{
    for (const auto& [who, account] : {std::pair{dealer, ktest::kDealer}, std::pair{representative, ktest::kDealer}}) {
        const wire::Table t = resolve({QStringLiteral("HZL-QB93170"), QStringLiteral("MAH-OX188D")}, who, account);
        ASSERT_EQ(t.rowCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const int stokno = t.value(i, QStringLiteral("STOK_STOKNO")).toInt();
            SCOPED_TRACE(stokno);
            const std::map<QString, QVariant> s = searched(stokno, who, account);
            ASSERT_FALSE(s.empty());
            for (const char* col : {"BARKOD", "ADI", "MARKA", "MODEL", "URETICIKODU", "OEMNO", "BIRIM", "INDIRIMYAZI"})
                EXPECT_EQ(t.value(i, QString::fromLatin1(col)).toString(), s.at(QString::fromLatin1(col)).toString()) << col;
            for (const char* col : {"KDV", "FIYAT", "NETFIYAT", "KDVDAHIL", "IND1", "IND2", "IND3", "IND4"})
                EXPECT_DOUBLE_EQ(t.value(i, QString::fromLatin1(col)).toDouble(), s.at(QString::fromLatin1(col)).toDouble()) << col;
            EXPECT_EQ(t.value(i, QStringLiteral("DURUM")).toInt(), s.at(QStringLiteral("DURUM")).toInt());
        }
    }
    const wire::Table fren = resolve({QStringLiteral("HZL-QB93170")});
    EXPECT_DOUBLE_EQ(fren.value(0, QStringLiteral("FIYAT")).toDouble(), 199.9); // the dealer's list, not the product's 250
    EXPECT_EQ(fren.value(0, QStringLiteral("INDIRIMYAZI")).toString(), QStringLiteral("10+5"));
}

TEST_F(Hizli, ResolvingRefusesTooLongAListAndAnotherDealersAccount)
{
    QStringList many;
    for (int i = 0; i <= hizli::kSatirSiniri; ++i)
        many << QStringLiteral("HZL-QB93170");
    const srvtest::Reply tooMany = call("HizliSiparisCoz", {ktest::kDealer, many.join(u'\n')}, dealer);
    EXPECT_EQ(tooMany.status, 400);
    EXPECT_EQ(wire::errorText(tooMany.body), QStringLiteral("Bir listede en çok %1 satır olabilir.").arg(hizli::kSatirSiniri));
    many.removeLast();
    EXPECT_EQ(lines(resolve(many)).size(), std::size_t(hizli::kSatirSiniri));

    EXPECT_EQ(call("HizliSiparisCoz", {ktest::kStranger, QStringLiteral("HZL-QB93170")}, dealer).status, 403);
    EXPECT_EQ(call("HizliSepeteEkle", {ktest::kStranger, hizli::SatirlariYaz({{kFren, 1}})}, dealer).status, 403);
    EXPECT_EQ(call("MuadillerVer", {ktest::kStranger, kFren}, dealer).status, 403);
    EXPECT_EQ(call("TekrarSiparisVer", {ktest::kStranger, 1}, dealer).status, 403);
}

// Each line is stored as the line entry's SepetEkle2 stores it for the dealer: the same price, rates
// and amounts. A representative adds at the dealer's prices too.
TEST_F(Hizli, LinesGoInAsTheLineEntryStoresThem)
{
    const auto stored = [](const wire::Table& t, int row) {
        QVariantList out;
        for (const char* col : {"STOKNO", "BARKOD", "STOKADI", "MIKTAR", "BIRIMFIYAT", "INDIRIMORANI1", "INDIRIMORANI2",
                                "INDIRIMORANI3", "INDIRIMORANI4", "KDV", "TUTAR", "INDIRIMTUTAR", "NETBIRIMFIYAT",
                                "NETTUTAR", "VERGITUTARI", "KDVLITUTAR", "SEC", "INDIRIMYAZI"})
            out << t.value(row, QString::fromLatin1(col));
        return out;
    };
    const std::vector<hizli::Satir> lines = {{kFren, 3}, {kFiltre, 1.5}, {kMuadil, 0.25}};
    emptyBasket();
    for (const hizli::Satir& s : lines)
        ASSERT_EQ(result(call("SepetEkle2", {ktest::session(dealer, ktest::kDealer), ktest::kDealer, s.stokno, QString(),
                                             QString(), s.miktar, 20.0, 0.0, 0.0, dealer.user, 0, 0.0, 0.0, 0.0},
                              dealer)).integer(0),
                  1);
    const wire::Table entered = basket();
    ASSERT_EQ(entered.rowCount(), 3);
    for (const Who& who : {dealer, representative}) {
        SCOPED_TRACE(who.user == dealer.user ? "dealer" : "representative");
        emptyBasket();
        ASSERT_EQ(result(addAll(lines, who)).integer(0), 3);
        const wire::Table quick = basket();
        ASSERT_EQ(quick.rowCount(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(stored(quick, i), stored(entered, i));
            EXPECT_EQ(quick.value(i, QStringLiteral("VERENIDNO")).toInt(), who.user);
        }
    }
    emptyBasket();
}

// A line that fails anywhere in the list adds nothing: the basket is exactly as it was, and the
// message names the line and its product.
TEST_F(Hizli, OneFailingLineAddsNothing)
{
    emptyBasket();
    ASSERT_EQ(result(addAll({{kMuadil, 1}})).integer(0), 1);
    const QList<QVariantList> before = cells(basket());
    ASSERT_EQ(before.size(), 1);
    struct Case {
        std::vector<hizli::Satir> lines;
        QString message;
    };
    const Case cases[] = {
        {{{kFren, 1}, {kPasif, 2}, {kFiltre, 1}},
         QStringLiteral("2. satır (PAS-100): ürün satışta değil. Sepete hiçbir satır eklenmedi.")},
        {{{kFren, 1}, {kFiltre, 1}, {kFren, 0}},
         QStringLiteral("3. satır (HZL-QB93170): miktar sıfırdan büyük ve en çok 2147483647 olmalıdır. Sepete hiçbir satır eklenmedi.")},
        {{{kFren, -2}}, QStringLiteral("1. satır (HZL-QB93170): miktar sıfırdan büyük ve en çok 2147483647 olmalıdır. "
                                       "Sepete hiçbir satır eklenmedi.")},
        {{{kFiltre, 1}, {99999999, 1}}, QStringLiteral("2. satır (99999999): ürün satışta değil. Sepete hiçbir satır eklenmedi.")},
    };
    for (const Case& c : cases) {
        const srvtest::Reply r = addAll(c.lines);
        EXPECT_EQ(r.status, 400) << r.body;
        EXPECT_EQ(wire::errorText(r.body), c.message);
        EXPECT_EQ(cells(basket()), before);
    }
    for (const QString& text : {QString(), QStringLiteral("93001"), QStringLiteral("93001\t1\tx"), QStringLiteral("abc\t1"),
                                QStringLiteral("93001\tbir")}) {
        const srvtest::Reply r = call("HizliSepeteEkle", {ktest::kDealer, text}, dealer);
        EXPECT_EQ(r.status, 400) << text.toStdString();
        EXPECT_FALSE(wire::errorText(r.body).isEmpty());
    }
    EXPECT_EQ(cells(basket()), before);
    emptyBasket();
}

// A reorder puts the order's lines in at today's prices for the dealer with the ordered quantities,
// and answers the lines of products no longer sold with their stored names.
TEST_F(Hizli, ReorderAtTodaysPrices)
{
    emptyBasket();
    const int idno = order(ktest::kDealer, {{kFren, 3, 1.0}, {kPasif, 2, 1.0}, {kFiltre, 4, 1.0}});
    const wire::Table t = table("TekrarSiparisVer", {ktest::kDealer, idno}, dealer);
    ASSERT_EQ(t.rowCount(), 3);
    const int expected[][3] = {{kFren, 3, 1}, {kPasif, 2, 0}, {kFiltre, 4, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.value(i, QStringLiteral("STOKNO")).toInt(), expected[i][0]);
        EXPECT_DOUBLE_EQ(t.value(i, QStringLiteral("MIKTAR")).toDouble(), expected[i][1]);
        EXPECT_EQ(t.value(i, QStringLiteral("EKLENDI")).toInt(), expected[i][2]);
    }
    EXPECT_EQ(t.value(1, QStringLiteral("STOKADI")).toString(), QStringLiteral("Hızlı satıştan kalkmış parça"));
    EXPECT_EQ(t.value(1, QStringLiteral("BARKOD")).toString(), QStringLiteral("PAS-100"));

    const wire::Table b = basket();
    ASSERT_EQ(b.rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const int stokno = b.value(i, QStringLiteral("STOKNO")).toInt();
        SCOPED_TRACE(stokno);
        const std::map<QString, QVariant> s = searched(stokno);
        EXPECT_DOUBLE_EQ(b.value(i, QStringLiteral("BIRIMFIYAT")).toDouble(), s.at(QStringLiteral("FIYAT")).toDouble());
        EXPECT_DOUBLE_EQ(b.value(i, QStringLiteral("NETBIRIMFIYAT")).toDouble(), s.at(QStringLiteral("NETFIYAT")).toDouble());
        EXPECT_EQ(b.value(i, QStringLiteral("INDIRIMYAZI")).toString(), s.at(QStringLiteral("INDIRIMYAZI")).toString());
    }
    EXPECT_EQ(b.value(0, QStringLiteral("STOKNO")).toInt(), kFren);
    EXPECT_DOUBLE_EQ(b.value(0, QStringLiteral("MIKTAR")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(b.value(1, QStringLiteral("MIKTAR")).toDouble(), 4);

    // Another dealer's order, asked for with the dealer's own account, is a missing one; so is none.
    const QList<QVariantList> before = cells(basket());
    const int theirs = order(ktest::kStranger, {{kFren, 1, 1.0}});
    for (int id : {theirs, 0, 99999999}) {
        const srvtest::Reply r = call("TekrarSiparisVer", {ktest::kDealer, id}, dealer);
        EXPECT_EQ(r.status, 400);
        EXPECT_EQ(wire::errorText(r.body), QStringLiteral("Sipariş bulunamadı."));
    }
    // The dealer's representative reorders for him; with another dealer's order it is a missing one too.
    EXPECT_EQ(call("TekrarSiparisVer", {ktest::kDealer, theirs}, representative).status, 400);
    EXPECT_EQ(cells(basket()), before);
    EXPECT_EQ(table("TekrarSiparisVer", {ktest::kDealer, idno}, representative).rowCount(), 3);
    EXPECT_EQ(basket().rowCount(), 4);
    emptyBasket();
}

// The equivalents of a product: the active products sharing one of its OEM numbers or its maker
// code, in any of their codes, at the search's prices; never the product itself.
TEST_F(Hizli, EquivalentsShareAnOemNumberOrAMakerCode)
{
    const auto products = [](const wire::Table& t) {
        QList<int> out;
        for (int i = 0; i < t.rowCount(); ++i)
            out << t.value(i, QStringLiteral("STOK_STOKNO")).toInt();
        return out;
    };
    const wire::Table fren = table("MuadillerVer", {ktest::kDealer, kFren}, dealer);
    EXPECT_EQ(fren.columnCount(), int(sonuc::kStoklar.kolonlar().size()));
    EXPECT_EQ(products(fren), QList<int>{kMuadil}); // PAS-100 shares it too, but is not on sale
    EXPECT_EQ(products(table("MuadillerVer", {ktest::kDealer, kMuadil}, dealer)), QList<int>{kFren});
    // By maker code (another product's OEM number) and by an OEM number equal to another's part code.
    EXPECT_EQ(products(table("MuadillerVer", {ktest::kDealer, kFiltre}, dealer)), QList<int>{kUreticiMuadil});
    EXPECT_EQ(products(table("MuadillerVer", {ktest::kDealer, kKodBenzeri}, dealer)), QList<int>{kParca});
    // Nothing shared, unknown or inactive: an empty table with the stock list's columns.
    for (int stokno : {kParca + 1000, kPasif, 0}) {
        const wire::Table t = table("MuadillerVer", {ktest::kDealer, stokno}, dealer);
        EXPECT_EQ(t.rowCount(), 0) << stokno;
        EXPECT_EQ(t.columnCount(), int(sonuc::kStoklar.kolonlar().size()));
    }
    EXPECT_EQ(table("MuadillerVer", {ktest::kDealer, kKalabalik}, dealer).rowCount(), kKalabalikSayisi - 1);

    // The search's row for the same product and dealer, stock figures included (none for a dealer).
    const std::map<QString, QVariant> s = searched(kMuadil);
    for (const wire::Column& c : fren.columns())
        EXPECT_EQ(fren.value(0, c.name).toString(), s.at(c.name).toString()) << c.name.toStdString();
    const wire::Table forRep = table("MuadillerVer", {ktest::kDealer, kFren}, representative);
    const std::map<QString, QVariant> r = searched(kMuadil, representative);
    EXPECT_DOUBLE_EQ(forRep.value(0, QStringLiteral("KALAN")).toDouble(), r.at(QStringLiteral("KALAN")).toDouble());
    EXPECT_GT(forRep.value(0, QStringLiteral("KALAN")).toDouble(), 0);
}

} // namespace
