// The account tab's own logic: where Chrome is found and the receipt's file name (the statement's and
// the payment address's rules are tested with the client core, tests/core).
#include "account/ayrintitahsilat.h"
#include "account/caridurum.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/qt_main.h"

namespace {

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
