// The count captions and the banner transfer check (hexadecimal pictures and the jump rule are tested
// with the client core, tests/core).
#include "promotions/duyurusekmesi.h"
#include "promotions/tanitim.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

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

} // namespace
