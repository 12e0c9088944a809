// The customer selection's text routine and the report file names.
#include "account/seccari.h"
#include "session/kimlik.h"

#include <QDir>

#include <gtest/gtest.h>

#include "support/qt_main.h"

namespace {

// Only the lower-case dotless ı becomes i: the upper-case I, the dotted İ and other Turkish
// letters such as ş stay as they are, and an empty string stays empty.
TEST(Seccari, IDuzeltReplacesOnlyTheDotlessI)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("ırmak"), QStringLiteral("irmak")},
        {QStringLiteral("KIRMIZI ıı"), QStringLiteral("KIRMIZI ii")},
        {QStringLiteral("İSTANBUL şişli"), QStringLiteral("İSTANBUL şişli")},
        {QString(), QString()},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(IDuzelt(in), out) << in.toStdString();
}

TEST(Seccari, ReportFilesAreNamedByReportAndAccount)
{
    // The expected names fit the report number added to the account number: account 1500 with
    // report 6 gives rapor1506, and account 0 leaves plain rapor6.
    const QDir belgeler(BelgelerKlasoru());
    EXPECT_EQ(Tseccari::RaporDosyasi(6, 0), belgeler.filePath(QStringLiteral("rapor6.pdf")));
    EXPECT_EQ(Tseccari::RaporDosyasi(6, 1500), belgeler.filePath(QStringLiteral("rapor1506.pdf")));
    EXPECT_EQ(Tseccari::RaporDosyasi(7, 1500), belgeler.filePath(QStringLiteral("rapor1507.pdf")));
}

} // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
