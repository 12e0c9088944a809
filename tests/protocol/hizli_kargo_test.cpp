// The quick order's texts and the tracking address: what both sides read must be what the other wrote,
// and nothing a client or a database row holds may change their shape.
#include "hizlisiparis.h"
#include "kargotakip.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Quick-order lines must round-trip exactly: every stock number and quantity written by
// SatirlariYaz comes back from SatirlariOku bit for bit, so exact EXPECT_EQ on doubles is intended
// here.
TEST(HizliSatirlar, WrittenLinesReadBackExactly)
{
    // 0.1 + 0.2 is not exactly 0.3 in binary, and 2147483647 is the largest 32-bit int, so these
    // survive only if the writer emits enough digits and the reader parses them back without loss.
    const std::vector<hizli::Satir> satirlar = {{1, 1}, {42, 2.5}, {7, 0.1 + 0.2}, {2147483647, 1e9}};
    const auto okunan = hizli::SatirlariOku(hizli::SatirlariYaz(satirlar));
    ASSERT_TRUE(okunan);
    ASSERT_EQ(okunan->size(), satirlar.size());
    for (size_t i = 0; i < satirlar.size(); ++i) {
        EXPECT_EQ((*okunan)[i].stokno, satirlar[i].stokno);
        EXPECT_EQ((*okunan)[i].miktar, satirlar[i].miktar) << "the quantity travels without rounding";
    }
}

// One bad line makes SatirlariOku give an empty result for the whole text, never a partial list.
TEST(HizliSatirlar, MalformedTextsAreRefusedWhole)
{
    // Each entry breaks one rule the reader keeps: exactly two tab-separated fields a line, a
    // positive whole stock number, a finite quantity written with a decimal point, and no empty
    // line anywhere.
    const QString kotu[] = {
        QString(),                       // nothing to add
        QStringLiteral("1"),             // no quantity
        QStringLiteral("1\t2\t3"),       // a field too many
        QStringLiteral("0\t1"),          // no product
        QStringLiteral("-4\t1"),         QStringLiteral("x\t1"),
        QStringLiteral("1\tiki"),        QStringLiteral("1\tinf"), QStringLiteral("1\tnan"),
        QStringLiteral("1\t2\n\n3\t4"),  // an empty line in the middle
        QStringLiteral("1\t1,5"),        // the wire uses the point
    };
    for (const QString& t : kotu)
        EXPECT_FALSE(hizli::SatirlariOku(t)) << t.toStdString();

    // kSatirSiniri + 1 identical valid lines leave the count as the only fault; dropping one line
    // then gives exactly the limit, which must still be read.
    QStringList cok;
    for (int i = 0; i <= hizli::kSatirSiniri; ++i)
        cok << QStringLiteral("1\t1");
    EXPECT_FALSE(hizli::SatirlariOku(cok.join(u'\n'))) << "more lines than the limit";
    cok.removeLast();
    EXPECT_TRUE(hizli::SatirlariOku(cok.join(u'\n'))) << "exactly the limit";
}

// Codes are written one to a line, so the writer must stop a code from splitting or merging lines,
// while an empty code and a tab inside a code still keep their place.
TEST(HizliKodlar, OneCodeALineWhateverTheCodesHold)
{
    const QStringList kodlar = {QStringLiteral("FRE-SS 57070"), QString(), QStringLiteral("a\tb"),
                                QStringLiteral("satır\r\nkırık")};
    const auto okunan = hizli::KodlariOku(hizli::KodlariYaz(kodlar));
    ASSERT_TRUE(okunan);
    ASSERT_EQ(okunan->size(), 4) << "a line break inside a code does not make a new code";
    EXPECT_EQ((*okunan)[0], kodlar[0]);
    EXPECT_EQ((*okunan)[1], QString());
    EXPECT_EQ((*okunan)[2], kodlar[2]);
    // The CR and the LF inside the fourth code each become a space on writing, so "\r\n" turns
    // into two spaces and the code stays on its one line.
    EXPECT_EQ((*okunan)[3], QStringLiteral("satır  kırık"));

    // Codes share the line limit: kSatirSiniri + 1 codes are refused after writing, and
    // kSatirSiniri codes are accepted.
    QStringList cok(hizli::kSatirSiniri + 1, QStringLiteral("K"));
    EXPECT_FALSE(hizli::KodlariOku(hizli::KodlariYaz(cok)));
    cok.removeLast();
    EXPECT_TRUE(hizli::KodlariOku(hizli::KodlariYaz(cok)));
}

// TakipAdresi trims the tracking number, percent-encodes it and puts it in place of the single
// {takipno} marker, and gives an empty string for any pattern that DesenGecerli refuses.
TEST(KargoTakip, TheNumberIsEncodedAndOnlyWebPatternsOpen)
{
    const QString desen = QStringLiteral("https://kargo.example.com/takip?no={takipno}&dil=tr");
    // "  77 88  " shows the outer spaces trimmed and the inner one written %20; the other numbers
    // show &, =, #, / and non-ASCII letters percent-encoded as UTF-8, so a number cannot add query
    // fields, a fragment or path steps.
    const struct {
        QString no, adres;
    } iyi[] = {
        {QStringLiteral("TR123456"), QStringLiteral("https://kargo.example.com/takip?no=TR123456&dil=tr")},
        {QStringLiteral("  77 88  "), QStringLiteral("https://kargo.example.com/takip?no=77%2088&dil=tr")},
        {QStringLiteral("1&dil=en#x"), QStringLiteral("https://kargo.example.com/takip?no=1%26dil%3Den%23x&dil=tr")},
        {QStringLiteral("ÇĞ/../a"), QStringLiteral("https://kargo.example.com/takip?no=%C3%87%C4%9E%2F..%2Fa&dil=tr")},
    };
    for (const auto& c : iyi)
        EXPECT_EQ(kargo::TakipAdresi(desen, c.no), c.adres) << c.no.toStdString();
    // A plain http pattern with a numeric host and a port is accepted too, and the marker may sit
    // in the path.
    EXPECT_EQ(kargo::TakipAdresi(QStringLiteral("http://127.0.0.1:9091/kargo/{takipno}"), QStringLiteral("5")),
              QStringLiteral("http://127.0.0.1:9091/kargo/5"));

    // A number that is only spaces trims to nothing, so no address is built.
    EXPECT_EQ(kargo::TakipAdresi(desen, QStringLiteral("   ")), QString()) << "no number, nothing to open";
    const QString kotu[] = {
        QStringLiteral("file:///C:/Windows/system32/calc.exe?{takipno}"),
        QStringLiteral("javascript:alert({takipno})"),
        QStringLiteral("C:\\kargo\\{takipno}.exe"),
        QStringLiteral("https://kargo.example.com/takip"),                    // no place for the number
        QStringLiteral("https://kargo.example.com/{takipno}/{takipno}"),      // twice
        QStringLiteral("https:///{takipno}"),                                 // no host
        QString(),
    };
    // Both functions are checked on each bad pattern, so TakipAdresi builds no address from a
    // pattern the validator refuses.
    for (const QString& d : kotu) {
        EXPECT_FALSE(kargo::DesenGecerli(d)) << d.toStdString();
        EXPECT_EQ(kargo::TakipAdresi(d, QStringLiteral("1")), QString()) << d.toStdString();
    }
    EXPECT_TRUE(kargo::DesenGecerli(desen));
}

} // namespace
