// The account tab's own logic: the running balance and its marker, what a statement row opens, the
// payment page's address, where Chrome is found and the receipt's file name.
#include "account/ayrintitahsilat.h"
#include "account/caridurum.h"
#include "account/ekstresekmesi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

#include "support/qt_main.h"

namespace {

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

TEST(BakiyeHesapla, RunningBalanceWithDebitAndCreditMarkers)
{
    kit::Table t;
    hareketler(t, {{100, 0}, {0, 40}, {0, 60}, {0, 10}, {std::nullopt, 5}, {25, std::nullopt}});
    t.last();
    EkstreSekmesi::BakiyeHesapla(t);
    const double bakiye[] = {100, 60, 0, -10, -15, 10};
    const char* d[] = {"B", "B", " ", "A", "A", "B"};
    for (int r = 0; r < t.rowCount(); ++r) {
        EXPECT_DOUBLE_EQ(t.real(r, 2), bakiye[r]) << r;
        EXPECT_EQ(t.text(r, 3), QString::fromLatin1(d[r])) << r;
    }
    EXPECT_EQ(t.currentRow(), 0); // back on the first row

    // Computed again from the first row, it gives the same (a reload after a failed one).
    EkstreSekmesi::BakiyeHesapla(t);
    EXPECT_DOUBLE_EQ(t.real(5, 2), 10);

    kit::Table bos;
    hareketler(bos, {});
    EkstreSekmesi::BakiyeHesapla(bos);
    EXPECT_EQ(bos.rowCount(), 0);
    kit::Table kapali; // never loaded
    EkstreSekmesi::BakiyeHesapla(kapali);
    EXPECT_FALSE(kapali.isOpen());
}

TEST(HareketTuru, ExactPaymentNamesAndInvoiceAnywhereWithACapitalF)
{
    const std::pair<const char*, int> cases[] = {
        {"Tahsilat", 1},           {"Tediye", 1},         {"Tahsilat İade", 0},        {"tahsilat", 0},
        {"TEDIYE", 0},             {" Tediye", 0},        {"Toptan Satış Faturası", 2}, {"Fatura", 2},
        {"Satış İade Faturası", 2}, {"İadeFaturası", 2},  {"satış faturası", 0},       {"Devir", 0},
        {"", 0},                   {"Tahsilat Faturası", 2},
    };
    for (const auto& [turadi, tur] : cases)
        EXPECT_EQ(EkstreSekmesi::HareketTuru(QString::fromUtf8(turadi)), tur) << turadi;
}

TEST(OdemeAdresi, ValuesArePercentEncodedAndTheAccountIsPlainDecimal)
{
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
    EXPECT_EQ(q.queryItems().size(), 4);
}

TEST(ChromeYolu, TheFirstExistingPlaceWins)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a/chrome")), b = dir.filePath(QStringLiteral("b/chrome")),
                  c = dir.filePath(QStringLiteral("c/chrome"));
    auto olustur = [](const QString& p) {
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(ChromeYolu({a, b, c}), QString());
    olustur(c);
    EXPECT_EQ(ChromeYolu({a, b, c}), c); // only the last place, as the user's own copy
    olustur(b);
    EXPECT_EQ(ChromeYolu({a, b, c}), b);
    QDir().mkpath(a); // a folder of that name is no program
    EXPECT_EQ(ChromeYolu({a, b, c}), b);
    EXPECT_EQ(ChromeYolu({}), QString());
#ifndef Q_OS_WIN
    EXPECT_EQ(ChromeYerleri().first(), QStringLiteral("/usr/bin/google-chrome"));
    EXPECT_TRUE(ChromeYerleri().contains(QStringLiteral("/usr/bin/chromium")));
#endif
}

TEST(DekontDosyasi, NamedAfterTheCardPaymentInTheGivenFolder)
{
    EXPECT_EQ(Tayrinti_tahsilat::DekontDosyasi(QStringLiteral("/ev/belgeler"), 42),
              QDir(QStringLiteral("/ev/belgeler")).filePath(QStringLiteral("sanalposodeme42.pdf")));
}

} // namespace
