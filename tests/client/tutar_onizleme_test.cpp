// One amount rule on both sides: for a table of lines, the amount rule, the client's rounding through
// the shown text, the line entry dialog's preview and what the real server stores for a
// representative's line are the same to the kuruş; and the catalogue's net price is the basket's.
#include "catalogue/stokayarinti.h"
#include "core/tablehelpers.h"
#include "kit/data/currencyedit.h"
#include "server/katalog_testing.h"
#include "tutar.h"

#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "support/qt_main.h"

namespace {

using ktest::Who;

// Products of the fixture by VAT rate.
const std::pair<int, double> kUrunler[] = {{94020, 20}, {94010, 10}, {94001, 1}, {94018, 18}, {94008, 8}};
// A product the dealer buys at 25 % off: its net price lies on a half kuruş.
constexpr int kYarimKurus = 94100;

struct Satir {
    const char* ad;
    double fiyat;
    double oranlar[4];
    double kdv;
    std::vector<int> miktarlar;
};
const Satir kSatirlar[] = {
    {"47,90 at 25 %", 47.9, {25, 0, 0, 0}, 20, {1, 2, 3, 7}},
    {"12,70 at 15 %", 12.7, {15, 0, 0, 0}, 20, {1, 3, 11}},
    {"1,15 at 10 %", 1.15, {10, 0, 0, 0}, 20, {1, 4, 9}},
    {"net on a half kuruş", 1581.94, {25, 0, 0, 0}, 20, {1, 2}},
    {"four rates, VAT 1", 250, {10, 5, 2.5, 1}, 1, {1, 17}},
    {"two rates, VAT 8", 0.99, {12.5, 7.5, 0, 0}, 8, {1, 13}},
    {"a third off, VAT 10", 19.99, {33.333, 0, 0, 0}, 10, {6}},
    {"no discount, VAT 18", 33.33, {0, 0, 0, 0}, 18, {3}},
};

int urunu(double kdv)
{
    for (const auto& [no, k] : kUrunler)
        if (k == kdv)
            return no;
    return 0;
}

// The client's rounding as it was before the rule moved to one place: the amount formatted with
// "#,###,##.00" in the user's locale and read back.
double metinden(double x) { return kit::roundThroughText(x, QStringLiteral("#,###,##.00")); }

// birimKdvli: whether to compare the VAT-inclusive unit price, which the basket does not keep.
void ayni(const para::SatirTutarlari& a, const para::SatirTutarlari& b, const char* neyle, bool birimKdvli = true)
{
    SCOPED_TRACE(neyle);
    EXPECT_EQ(a.tutar, b.tutar);
    EXPECT_EQ(a.indirimTutar, b.indirimTutar);
    EXPECT_EQ(a.netTutar, b.netTutar);
    EXPECT_EQ(a.netBirimFiyat, b.netBirimFiyat);
    if (birimKdvli) {
        EXPECT_EQ(a.kdvliBirimFiyat, b.kdvliBirimFiyat);
    }
    EXPECT_EQ(a.kdvliTutar, b.kdvliTutar);
    EXPECT_EQ(a.vergiTutari, b.vergiTutari);
}

// What the line entry dialog shows for these boxes: discount, VAT-inclusive unit price, total.
struct Onizleme {
    double indirim, kdvDahil, tutar;
};
Onizleme onizle(double fiyat, const double (&oranlar)[4], double kdv, int miktar)
{
    Tstokayarinti d;
    d.kdvoran = kdv;
    d.birimfiyat->setValue(fiyat);
    kit::CurrencyEdit* kutular[] = {d.edindirim1, d.edindirim2, d.edindirim3, d.edindirim4};
    for (int i = 0; i < 4; ++i)
        kutular[i]->setValue(oranlar[i]);
    d.adet->findChild<QLineEdit*>()->setText(QString::number(miktar));
    d.Hesapla();
    return {d.indtutar->value(), d.kdvdahiltutar->value(), d.geneltutar->value()};
}

class TutarOnizleme : public ktest::Seeded<TutarOnizleme> {
public: // Seeded calls it
    static void seed(store::Store& s)
    {
        std::vector<ktest::Product> urunler;
        for (const auto& [no, kdv] : kUrunler)
            urunler.push_back({no, "TUT", "Tutar deneme", "", 100});
        urunler.push_back({kYarimKurus, "TUT-YARIM", "Yarım kuruş", "", 1581.94, "TUTGRUP"});
        ktest::addProducts(s, urunler);
        for (const auto& [no, kdv] : kUrunler)
            ktest::run(s, QStringLiteral("UPDATE STOK SET KDV = ? WHERE STOK_STOKNO = ?"), {kdv, no});
        ktest::run(s, QStringLiteral("INSERT INTO CARIINDIRIM (CARINO, ANAGRUP, IND1, IND2, IND3, IND4) VALUES (?, 'TUTGRUP', 25, 0, 0, 0)"),
                   {ktest::kDealer});
    }

protected:
    static int sonSatir()
    {
        return ktest::scalar(server->store(), QStringLiteral("SELECT MAX(SIRANO) FROM SEPET WHERE CARINO = ?"), {ktest::kDealer}).toInt();
    }
    // The line as the basket answers it.
    static para::SatirTutarlari saklanan(const Who& who, int sirano)
    {
        const wire::Table t = table("SepetVer2", {ktest::kDealer}, who);
        para::SatirTutarlari a;
        for (int r = 0; r < t.rowCount(); ++r) {
            if (t.value(r, QStringLiteral("SIRANO")).toInt() != sirano)
                continue;
            const auto v = [&](const char* c) { return t.value(r, QString::fromLatin1(c)).toDouble(); };
            a = {v("TUTAR"), v("INDIRIMTUTAR"), v("NETTUTAR"), v("NETBIRIMFIYAT"), 0, v("KDVLITUTAR"), v("VERGITUTARI")};
        }
        return a;
    }
    static int ekle(const Who& who, int stokno, double miktar, double fiyat, const double (&o)[4])
    {
        return result(call("SepetEkle2", {ktest::session(who, ktest::kDealer), ktest::kDealer, stokno, QString(), QString(),
                                          miktar, 20.0, fiyat, o[0], who.user, 0, o[1], o[2], o[3]},
                           who))
            .integer(0);
    }
    static int degistir(const Who& who, int sirano, double miktar, double fiyat, const double (&o)[4])
    {
        return result(call("SepetGuncelle2", {ktest::session(who, ktest::kDealer), ktest::kDealer, 0, QString(), QString(),
                                              miktar, 20.0, fiyat, o[0], who.user, sirano, o[1], o[2], o[3]},
                           who))
            .integer(0);
    }
};

TEST_F(TutarOnizleme, RuleTextPathPreviewAndStoredLineAgree)
{
    for (const Satir& s : kSatirlar) {
        for (const int n : s.miktarlar) {
            SCOPED_TRACE(testing::Message() << s.ad << ", quantity " << n);
            // A representative's new line of n, then the same line changed to n + 1.
            ASSERT_EQ(ekle(representative, urunu(s.kdv), n, s.fiyat, s.oranlar), 1);
            const int sirano = sonSatir();
            for (const int miktar : {n, n + 1}) {
                SCOPED_TRACE(miktar);
                if (miktar != n) {
                    ASSERT_EQ(degistir(representative, sirano, miktar, s.fiyat, s.oranlar), 1);
                }
                const para::SatirTutarlari kural = para::Hesapla(s.fiyat, miktar, s.oranlar, s.kdv);
                ayni(kural, para::Hesapla(s.fiyat, miktar, s.oranlar, s.kdv, metinden), "the client's rounding through the text");
                ayni(saklanan(representative, sirano), kural, "stored", false);
                const Onizleme o = onizle(s.fiyat, s.oranlar, s.kdv, miktar);
                EXPECT_EQ(o.indirim, kural.indirimTutar);
                EXPECT_EQ(o.kdvDahil, kural.kdvliBirimFiyat);
                EXPECT_EQ(o.tutar, kural.kdvliTutar);
            }
        }
    }
}

// The stock list shows a dealer the net and VAT-inclusive price his basket line then carries and the
// dialog previews, also when the net lies on a half kuruş (1.581,94 less 25 %: 1.186,455).
TEST_F(TutarOnizleme, TheCataloguesNetPriceIsTheBasketsAndTheDialogs)
{
    const wire::Table stok = table("StokAraGetir", {QStringLiteral("TUT-YARIM"), ktest::session(dealer, ktest::kDealer)}, dealer);
    int r = -1;
    for (int i = 0; i < stok.rowCount(); ++i)
        if (stok.value(i, QStringLiteral("STOK_STOKNO")).toInt() == kYarimKurus)
            r = i;
    ASSERT_GE(r, 0);
    const auto v = [&](const char* c) { return stok.value(r, QString::fromLatin1(c)).toDouble(); };
    EXPECT_EQ(v("NETFIYAT"), 1186.46);
    EXPECT_EQ(v("KDVDAHIL"), 1423.75);
    const double oranlar[4] = {v("IND1"), v("IND2"), v("IND3"), v("IND4")};
    EXPECT_EQ(onizle(v("FIYAT"), oranlar, v("KDV"), 1).kdvDahil, v("KDVDAHIL"));

    const double bos[4] = {};
    ASSERT_EQ(ekle(dealer, kYarimKurus, 1, 1.0, bos), 1);
    const para::SatirTutarlari sepette = saklanan(dealer, sonSatir());
    EXPECT_EQ(sepette.netBirimFiyat, v("NETFIYAT"));
    EXPECT_EQ(sepette.kdvliTutar, v("KDVDAHIL"));
}

} // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
