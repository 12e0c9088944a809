// The amount rule alone: decimal rounding, a line's amounts, running totals and amount texts.
#include "tutar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Yuvarla rounds to two decimals, halves away from zero, by the shortest decimal text of the
// double: 1.005 is stored slightly below 1.005, yet it becomes 1.01.
TEST(ParaYuvarla, HalvesAwayFromZeroOnTheDecimalDigits)
{
    // 0.004999 and -0.004 fall below half a kuruş and go to 0, and 999999.995 carries into the
    // millions.
    const std::pair<double, double> cases[] = {
        {1.005, 1.01},       // stored just below the half, rounded as its decimal text reads
        {2.675, 2.68},       {35.925, 35.93}, {10.795, 10.80}, {1.035, 1.04},
        {-1.005, -1.01},     {0.125, 0.13},   {1234.565, 1234.57},
        {0.004999, 0},       {-0.004, 0},     {999999.995, 1000000},
        {1e15 + 0.25, 1e15}, // past 15 significant digits the fraction is gone
    };
    for (const auto& [x, want] : cases)
        EXPECT_EQ(para::Yuvarla(x), want) << x;
    // Rounding -0.001 gives zero, and the sign bit must be cleared so that no text shows a
    // negative zero.
    EXPECT_FALSE(std::signbit(para::Yuvarla(-0.001))) << "a zero carries no sign";
    // Infinity passes through Yuvarla unchanged, whereas kurus below throws for values it cannot
    // hold.
    EXPECT_TRUE(std::isinf(para::Yuvarla(std::numeric_limits<double>::infinity())));
}

// kurus rounds with Yuvarla first and then counts hundredths, so 1.005 gives 101, and tl turns
// that count back into exactly the rounded amount.
TEST(ParaKurus, WholeKurusOfTheRoundedAmountAndBack)
{
    EXPECT_EQ(para::kurus(1.005), 101);
    EXPECT_EQ(para::kurus(-35.925), -3593);
    EXPECT_EQ(para::kurus(83066.52), 8306652);
    EXPECT_EQ(para::kurus(0.004), 0);
    for (const double x : {0.1, 47.9, 1186.46, 149978.86, -0.3})
        EXPECT_EQ(para::tl(para::kurus(x)), para::Yuvarla(x)) << x;
    // NaN is refused as a domain error, and 1e300, far beyond any integer count of kuruş, as out
    // of range.
    EXPECT_THROW(para::kurus(std::nan("")), std::domain_error);
    EXPECT_THROW(para::kurus(1e300), std::out_of_range);
}

// Metin always groups thousands with a point and uses a comma for decimals, whatever the system
// locale, and it formats the rounded value, so -0.001 shows as 0,00 with no sign.
TEST(ParaMetin, TurkishGroupingAndTwoDecimalsWhateverTheLocale)
{
    EXPECT_EQ(para::Metin(83066.52), QStringLiteral("83.066,52"));
    EXPECT_EQ(para::Metin(1234567.891), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(para::Metin(0), QStringLiteral("0,00"));
    EXPECT_EQ(para::Metin(-0.001), QStringLiteral("0,00"));
    EXPECT_EQ(para::Metin(-1000.5), QStringLiteral("-1.000,50"));
    EXPECT_EQ(para::Metin(2.675), QStringLiteral("2,68")); // the rule's digits, not the binary value's
}

// First case traced: 3 × 100 = 300; 10 % then 5 % leave 300 × 0.9 × 0.95 = 256.5 net, so the
// discount is 43.5; the net unit is 85.5, with 20 % VAT 102.6, times 3 gives 307.8, and the VAT is
// 307.8 − 256.5 = 51.3.
TEST(ParaHesapla, TheLineEntryDialogsSteps)
{
    struct Case {
        const char* name;
        double price, qty;
        double rates[4];
        double vat;
        para::SatirTutarlari want; // tutar, indirim, net, net unit, VAT-incl. unit, total, VAT
    };
    // In the 33.33 case the VAT-included unit 39.996 rounds to 40, so the total is 120 and the
    // VAT, the total less the net, is 20.01 rather than 20 % of 99.99.
    const Case cases[] = {
        {"two rates", 100, 3, {10, 5, 0, 0}, 20, {300, 43.5, 256.5, 85.5, 102.6, 307.8, 51.3}},
        {"a rate of 0 or less is skipped", 100, 1, {-10, 0, 10, 0}, 20, {100, 10, 90, 90, 108, 108, 18}},
        {"quantity 0", 100, 0, {10, 0, 0, 0}, 20, {0, 0, 0, 0, 0, 0, 0}},
        {"the net unit price is rounded before VAT", 33.33, 3, {0, 0, 0, 0}, 20, {99.99, 0, 99.99, 33.33, 40, 120, 20.01}},
        // A half kuruş of net rounds up, and the discount is what is left of the rounded gross.
        {"47,90 at 25 %", 47.9, 1, {25, 0, 0, 0}, 20, {47.9, 11.97, 35.93, 35.93, 43.12, 43.12, 7.19}},
        {"12,70 at 15 %", 12.7, 1, {15, 0, 0, 0}, 20, {12.7, 1.9, 10.8, 10.8, 12.96, 12.96, 2.16}},
        {"1,15 at 10 %", 1.15, 1, {10, 0, 0, 0}, 20, {1.15, 0.11, 1.04, 1.04, 1.25, 1.25, 0.21}},
        {"47,90 at 25 %, three", 47.9, 3, {25, 0, 0, 0}, 20, {143.7, 35.92, 107.78, 35.93, 43.12, 129.36, 21.58}},
        {"VAT 10", 1.15, 7, {10, 0, 0, 0}, 10, {8.05, 0.8, 7.25, 1.04, 1.14, 7.98, 0.73}},
    };
    // SCOPED_TRACE puts the case name in every failure, since the seven checks below share one
    // loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const para::SatirTutarlari a = para::Hesapla(c.price, c.qty, c.rates, c.vat);
        EXPECT_EQ(a.tutar, c.want.tutar);
        EXPECT_EQ(a.indirimTutar, c.want.indirimTutar);
        EXPECT_EQ(a.netTutar, c.want.netTutar);
        EXPECT_EQ(a.netBirimFiyat, c.want.netBirimFiyat);
        EXPECT_EQ(a.kdvliBirimFiyat, c.want.kdvliBirimFiyat);
        EXPECT_EQ(a.kdvliTutar, c.want.kdvliTutar);
        EXPECT_EQ(a.vergiTutari, c.want.vergiTutari);
    }
}

// Toplayici rounds the running sum after every addition, so each 0.005 becomes 0.01 on its own and
// three of them make 0.03.
TEST(ParaToplayici, EveryPartialSumIsRounded)
{
    para::Toplayici t;
    for (int i = 0; i < 3; ++i)
        t.ekle(0.005, 0, 0.005);
    const para::Toplamlar s = t.sonuc();
    EXPECT_EQ(s.toplam, 0.03) << "0.02 if rounded once at the end";
    EXPECT_EQ(s.vergi, 0.03);
    EXPECT_EQ(s.net, 0.03);
    EXPECT_EQ(s.genel, 0.06);

    // The arguments are a line's gross, discount and VAT: net is gross less discount (157.9 −
    // 21.97 = 135.93), and the grand total is net plus VAT (135.93 + 25.19 = 161.12).
    para::Toplayici u;
    u.ekle(110, 10, 18);
    u.ekle(47.9, 11.97, 7.19);
    const para::Toplamlar v = u.sonuc();
    EXPECT_EQ(v.toplam, 157.9);
    EXPECT_EQ(v.indirim, 21.97);
    EXPECT_EQ(v.net, 135.93);
    EXPECT_EQ(v.vergi, 25.19);
    EXPECT_EQ(v.genel, 161.12);
    // An empty Toplayici gives zero for every total.
    const para::Toplamlar none = para::Toplayici().sonuc();
    EXPECT_EQ(none.toplam + none.indirim + none.net + none.vergi + none.genel, 0);
}

} // namespace
