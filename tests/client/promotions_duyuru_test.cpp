// Pictures as hexadecimal text, the jump rule of cards and advertisements, the count captions and the
// banner transfer check.
#include "promotions/duyurusekmesi.h"
#include "promotions/tanitim.h"

#include <QBuffer>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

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

TEST(BalonBasliklari, CountsBeforeTheTitlesInTheUsersNumberForm)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(BalonBasliklari(12, 3, 0, 1),
              (QStringList{QStringLiteral("12=Sepet"), QStringLiteral("3=Yeni Stoklar"), QStringLiteral("0=Kampanyalı"),
                           QStringLiteral("1=Bakiyeler")}));
    EXPECT_EQ(BalonBasliklari(-2, 1000, 1, 2.5)[0], QStringLiteral("-2=Sepet"));
    EXPECT_EQ(BalonBasliklari(0, 0, 0, 2.5)[3], QStringLiteral("2,5=Bakiyeler"));
    // No thousands separator, no exponent for counts of this size.
    EXPECT_EQ(BalonBasliklari(123456, 0, 0, 1234567)[0], QStringLiteral("123456=Sepet"));
    EXPECT_EQ(BalonBasliklari(0, 0, 0, 1234567)[3], QStringLiteral("1234567=Bakiyeler"));
    QLocale::setDefault(QLocale::c());
}

TEST(BannerOku, TakesTheBytesOnlyWhenTheAnnouncedLengthCame)
{
    QByteArray bytes(5000, 'x');
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    ASSERT_TRUE(BannerOku(&b, 5000).has_value());
    EXPECT_EQ(BannerOku(&b, 5000), std::nullopt); // nothing left: 0 bytes against 5000
    b.seek(0);
    EXPECT_EQ(BannerOku(&b, 6000), std::nullopt); // the transfer ended early
    QByteArray exact(2048, 'y');                   // a multiple of the chunk: the last read brings 0
    QBuffer e(&exact);
    e.open(QIODevice::ReadOnly);
    EXPECT_EQ(BannerOku(&e, 2048)->size(), 2048);
    EXPECT_EQ(BannerOku(nullptr, 10), std::nullopt);
}

} // namespace
