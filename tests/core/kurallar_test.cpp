// The rules the windows call, without a window: the statement's running balance and row types, the
// payment page's address, hexadecimal pictures, the jump rule, the search box's letters and the
// totals of order lines and the report of a reorder.
#include "core/akis.h"
#include "core/arama.h"
#include "core/atlama.h"
#include "core/ekstre.h"
#include "core/odeme.h"
#include "core/onaltilik.h"
#include "core/table.h"
#include "core/tekrarsiparis.h"
#include "core/toplamlar.h"

#include <QBuffer>
#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Builds a statement table. A debit or credit given as nullopt leaves that field unset. BAKIYE and
// D are left empty for BakiyeHesapla to fill.
void hareketler(kit::Table& t, const std::vector<std::pair<std::optional<double>, std::optional<double>>>& rows)
{
    t.create({{QStringLiteral("BORC"), kit::FieldType::Float},
              {QStringLiteral("ALACAK"), kit::FieldType::Float},
              {QStringLiteral("BAKIYE"), kit::FieldType::Float},
              {QStringLiteral("D"), kit::FieldType::Text, 1}});
    for (const auto& [borc, alacak] : rows) {
        t.append();
        if (borc)
            t.field(0).setValue(*borc);
        if (alacak)
            t.field(1).setValue(*alacak);
        t.post();
    }
}

// AkisOku returns bytes only when the whole announced length was read, and nothing otherwise. A
// null device also gives nothing.
TEST(AkisOku, TakesTheBytesOnlyWhenTheAnnouncedLengthCame)
{
    QByteArray bytes(5000, 'x');
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    ASSERT_TRUE(AkisOku(&b, 5000).has_value());
    EXPECT_EQ(AkisOku(&b, 5000), std::nullopt); // nothing left: 0 bytes against 5000
    b.seek(0);
    EXPECT_EQ(AkisOku(&b, 6000), std::nullopt); // the transfer ended early
    QByteArray exact(2048, 'y');                   // a multiple of the chunk: the last read brings 0
    QBuffer e(&exact);
    e.open(QIODevice::ReadOnly);
    EXPECT_EQ(AkisOku(&e, 2048)->size(), 2048);
    EXPECT_EQ(AkisOku(nullptr, 10), std::nullopt);
}

TEST(BakiyeHesapla, RunningBalanceWithDebitAndCreditMarkers)
{
    kit::Table t;
    // Traced: 100 debit gives 100 (B), then credits of 40 and 60 give 60 (B) and 0 (blank). Credit
    // 10 gives -10 (A). An unset debit counts as 0, so credit 5 gives -15 (A). Debit 25 with unset
    // credit gives 10 (B).
    hareketler(t, {{100, 0}, {0, 40}, {0, 60}, {0, 10}, {std::nullopt, 5}, {25, std::nullopt}});
    // The cursor starts on the last row, but the balance still runs from the first row.
    t.last();
    BakiyeHesapla(t);
    const double bakiye[] = {100, 60, 0, -10, -15, 10};
    const char* d[] = {"B", "B", " ", "A", "A", "B"};
    for (int r = 0; r < t.rowCount(); ++r) {
        EXPECT_DOUBLE_EQ(t.real(r, 2), bakiye[r]) << r;
        EXPECT_EQ(t.text(r, 3), QString::fromLatin1(d[r])) << r;
    }
    EXPECT_EQ(t.currentRow(), 0); // back on the first row

    // Computed again from the first row, it gives the same (a reload after a failed one).
    BakiyeHesapla(t);
    EXPECT_DOUBLE_EQ(t.real(5, 2), 10);

    // An empty table and a table never created must both pass through without error.
    kit::Table bos;
    hareketler(bos, {});
    BakiyeHesapla(bos);
    EXPECT_EQ(bos.rowCount(), 0);
    kit::Table kapali; // never loaded
    BakiyeHesapla(kapali);
    EXPECT_FALSE(kapali.isOpen());
}

TEST(HareketTuru, ExactPaymentNamesAndInvoiceAnywhereWithACapitalF)
{
    // 1 only for the exact words "Tahsilat" or "Tediye": case, a leading blank or an extra word
    // break the match. 2 whenever "Fatura" with a capital F appears anywhere, even after
    // "Tahsilat". 0 otherwise, including the empty name.
    const std::pair<const char*, int> cases[] = {
        {"Tahsilat", 1},           {"Tediye", 1},         {"Tahsilat İade", 0},        {"tahsilat", 0},
        {"TEDIYE", 0},             {" Tediye", 0},        {"Toptan Satış Faturası", 2}, {"Fatura", 2},
        {"Satış İade Faturası", 2}, {"İadeFaturası", 2},  {"satış faturası", 0},       {"Devir", 0},
        {"", 0},                   {"Tahsilat Faturası", 2},
    };
    for (const auto& [turadi, tur] : cases)
        EXPECT_EQ(HareketTuru(QString::fromUtf8(turadi)), tur) << turadi;
}

TEST(OdemeAdresi, ValuesArePercentEncodedAndTheAccountIsPlainDecimal)
{
    // A blank becomes %20, not +. Reserved signs are escaped, and Turkish letters become their
    // UTF-8 bytes.
    EXPECT_EQ(UrlKodla(QStringLiteral("A & B Oto")), QStringLiteral("A%20%26%20B%20Oto"));
    EXPECT_EQ(UrlKodla(QStringLiteral("Şişli Çarşı Ğ ı İ ö ü")),
              QStringLiteral("%C5%9Ei%C5%9Fli%20%C3%87ar%C5%9F%C4%B1%20%C4%9E%20%C4%B1%20%C4%B0%20%C3%B6%20%C3%BC"));
    EXPECT_EQ(UrlKodla(QStringLiteral("a=b?c#d+e/%")), QStringLiteral("a%3Db%3Fc%23d%2Be%2F%25"));

    const QString firma = QStringLiteral("Öz Güneş & Oğulları Oto Ltd. Şti.");
    const QString durum = QStringLiteral("12.345,67 TL (B)");
    const QString adres = OdemeAdresi(QStringLiteral("https://odeme.example/"), 1501, firma, durum);
    EXPECT_TRUE(adres.startsWith(QStringLiteral("https://odeme.example/pelvano.html?carino=1501&sube=MERKEZ&firmasi=%C3%96z%20G")))
        << adres.toStdString();
    EXPECT_FALSE(adres.contains(u' '));
    // Whoever reads the page's query decodes exactly what was sent.
    const QUrlQuery q(QUrl(adres).query(QUrl::FullyEncoded));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("carino")), QStringLiteral("1501"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("sube")), QStringLiteral("MERKEZ"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("firmasi"), QUrl::FullyDecoded), firma);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("bakiye"), QUrl::FullyDecoded), durum);
    // Exactly four parameters: carino, sube, firmasi and bakiye.
    EXPECT_EQ(q.queryItems().size(), 4);
}

TEST(HexAkisaCevir, DecodesPairsInEitherCaseAndATrailingDigit)
{
    const struct {
        const char* hex;
        QByteArray bytes;
    } cases[] = {
        {"89504E47", QByteArray("\x89\x50\x4E\x47", 4)},
        {"89504e47", QByteArray("\x89\x50\x4E\x47", 4)},
        {"abc", QByteArray("\xAB\x0C", 2)}, // odd length: the last digit is a byte of its own
        {"0", QByteArray("\x00", 1)},
        {"", QByteArray()},
        {"00FF", QByteArray("\x00\xFF", 2)},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> got = HexAkisaCevir(QString::fromLatin1(c.hex));
        ASSERT_TRUE(got.has_value()) << c.hex;
        EXPECT_EQ(*got, c.bytes) << c.hex;
    }
}

TEST(HexAkisaCevir, APairThatIsNotHexadecimalGivesNothing)
{
    // Any character outside 0-9, a-f and A-F fails the whole string, including a blank, a hyphen,
    // the x of a 0x prefix and a dotted capital İ.
    for (const char* hex : {"89ZZ", "G0", "8 50", "FF-", "0x12", "89504E4G"})
        EXPECT_FALSE(HexAkisaCevir(QString::fromLatin1(hex)).has_value()) << hex;
    EXPECT_FALSE(HexAkisaCevir(QStringLiteral("8İ")).has_value());
}

TEST(AtlamaTuru, MarkersAreExactAndBlankLeadsNowhere)
{
    const struct {
        QString arama;
        Atlama beklenen;
    } cases[] = {
        {QStringLiteral("#KAMPANYA#"), Atlama::Kampanya},
        {QStringLiteral("#YENİ#"), Atlama::Yeni},
        {QStringLiteral("FREN BALATASI"), Atlama::Arama},
        {QStringLiteral(" #YENİ#"), Atlama::Arama},    // a blank before it: a search, not the marker
        {QStringLiteral("#YENI#"), Atlama::Arama},     // dotless capital I is not the marker
        {QStringLiteral("#kampanya#"), Atlama::Arama}, // case counts
        {QStringLiteral("#KAMPANYA# "), Atlama::Arama},
        {QString(), Atlama::Yok},
        {QStringLiteral("   "), Atlama::Yok},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AtlamaTuru(c.arama), c.beklenen) << c.arama.toStdString();
}

TEST(HarfCevir, TurkishLettersBecomePlainOnesAndTheRestPasses)
{
    EXPECT_EQ(HarfCevir(QStringLiteral("çağ")), QStringLiteral("cag"));
    // Dotted capital İ and dotless ı both become capital I.
    EXPECT_EQ(HarfCevir(QStringLiteral("ğüşöçĞÜŞİÖÇı")), QStringLiteral("gusocGUSIOCI"));
    // Other characters, including é, pass unchanged.
    EXPECT_EQ(HarfCevir(QStringLiteral("i-1/2 Xé")), QStringLiteral("i-1/2 Xé"));
}

// Each array holds SEC, TUTAR, INDIRIMTUTAR and VERGITUTARI in that order. SEC is stored as an
// integer.
std::unique_ptr<kit::Table> sepetTablosu(const std::vector<std::array<double, 4>>& satirlar) // SEC, TUTAR, INDIRIMTUTAR, VERGITUTARI
{
    using F = kit::FieldType;
    auto tp = std::make_unique<kit::Table>();
    kit::Table& t = *tp;
    t.create({{QStringLiteral("SEC"), F::Integer}, {QStringLiteral("TUTAR"), F::Float},
              {QStringLiteral("INDIRIMTUTAR"), F::Float}, {QStringLiteral("VERGITUTARI"), F::Float}});
    for (const auto& s : satirlar) {
        t.append();
        t.field(0).setValue(int(s[0]));
        for (int i = 1; i < 4; ++i)
            t.field(i).setValue(s[std::size_t(i)]);
        t.post();
    }
    return tp;
}

TEST(SepetToplamlari, OnlySelectedLinesEachPartialSumRounded)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    {
        // Only lines with SEC 1 count. The total is 100 + 50.5 = 150.5 and the discount is 10 +
        // 0.5 = 10.5, so the net is 140. Tax is 18 + 10 = 28, and the grand total is 140 + 28 =
        // 168. The 5000 line is ignored.
        const auto t = sepetTablosu({{1, 100, 10, 18}, {0, 5000, 0, 1000}, {1, 50.5, 0.5, 10}});
        const para::Toplamlar s = SatirToplamlari(*t, true);
        EXPECT_DOUBLE_EQ(s.toplam, 150.5);
        EXPECT_DOUBLE_EQ(s.indirim, 10.5);
        EXPECT_DOUBLE_EQ(s.net, 140);
        EXPECT_DOUBLE_EQ(s.vergi, 28);
        EXPECT_DOUBLE_EQ(s.genel, 168);
    }
    {
        // Three lines of 0.005 each: every partial sum rounds up, so the total is 0.03 where the exact
        // sum would round to 0.02.
        const auto t = sepetTablosu({{1, 0.005, 0, 0}, {1, 0.005, 0, 0}, {1, 0.005, 0, 0}});
        EXPECT_DOUBLE_EQ(SatirToplamlari(*t, true).toplam, 0.03);
    }
    {
        // With no line selected, every total is zero.
        const auto t = sepetTablosu({{0, 100, 10, 18}});
        const para::Toplamlar s = SatirToplamlari(*t, true);
        EXPECT_EQ(s.toplam + s.indirim + s.net + s.vergi + s.genel, 0);
    }
}

} // namespace

namespace {

struct TekrarSatiri {
    // 1 when the line went into the basket, 0 when it was left out as no longer sold.
    int eklendi;
    const char* barkod;
    const char* adi;
};

// STOKNO runs from 1 in row order, and every row's MIKTAR is 2.
void tekrarSatirlari(kit::Table& t, const std::vector<TekrarSatiri>& rows)
{
    t.create({{QStringLiteral("STOKNO"), kit::FieldType::Integer},
              {QStringLiteral("BARKOD"), kit::FieldType::Text, 50},
              {QStringLiteral("STOKADI"), kit::FieldType::Text, 100},
              {QStringLiteral("MIKTAR"), kit::FieldType::Float},
              {QStringLiteral("EKLENDI"), kit::FieldType::Integer}});
    int stokno = 0;
    for (const TekrarSatiri& r : rows) {
        t.append();
        t.field(0).setValue(++stokno);
        t.field(1).setValue(QString::fromUtf8(r.barkod));
        t.field(2).setValue(QString::fromUtf8(r.adi));
        t.field(3).setValue(2.0);
        t.field(4).setValue(r.eklendi);
        t.post();
    }
}

} // namespace

TEST(TekrarSiparis, CountsWhatWentInAndNamesWhatIsNoLongerSold)
{
    struct Case {
        const char* name;
        std::vector<TekrarSatiri> rows;
        const char* mesaj;
    };
    // The message counts the added lines. Left-out lines are listed as barcode and name, trimmed
    // and in table order. With none added the first sentence changes; with no lines at all there
    // is a single sentence.
    const Case cases[] = {
        {"all in", {{1, "FRE-1", "Fren Balatası"}, {1, "YAG-2", "Yağ Filtresi"}}, "2 satır bugünkü fiyatlarla sepete eklendi."},
        {"some left out",
         {{1, "FRE-1", "Fren Balatası"}, {0, " ESK-9 ", " Eski Ürün "}, {1, "YAG-2", "Yağ Filtresi"}, {0, "ESK-8", "Çıkan Parça"}},
         "2 satır bugünkü fiyatlarla sepete eklendi.\n\nArtık satılmayan ürünler eklenmedi:\nESK-9 - Eski Ürün\nESK-8 - Çıkan Parça"},
        {"none left", {{0, "ESK-9", "Eski Ürün"}}, "Sepete satır eklenmedi.\n\nArtık satılmayan ürünler eklenmedi:\nESK-9 - Eski Ürün"},
        {"no lines", {}, "Bu siparişte sepete eklenecek satır bulunamadı."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Table t;
        tekrarSatirlari(t, c.rows);
        EXPECT_EQ(TekrarSiparisMesaji(TekrarSiparisOku(t)).toStdString(), c.mesaj);
    }

    // An answer that is not a reorder's is refused, not read as an empty order.
    kit::Table yanlis;
    yanlis.create({{QStringLiteral("BARKOD"), kit::FieldType::Text, 50}});
    // A table without the reorder's columns throws kit::DataError.
    EXPECT_THROW(TekrarSiparisOku(yanlis), kit::DataError);
}
