// The remembered password: its protection on its own, and the settings file the sign-in dialog reads
// and writes (kept by its owner alone, an older plain value rewritten in the protected form).
#include "app/girisformu.h"
#include "session/sifrekoruma.h"

#include "kit/ui/inifile.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/qt_main.h"

namespace {

const QString kBolum = QStringLiteral("kullanici");

// The dialog's settings with a fixed workstation identity: the system's sources are not asked.
ProgramAyari ayar()
{
    ProgramAyari a = ProgramAyari::varsayilan();
    a.kimlikKaynagi = KimlikKaynaklari{[] { return QStringLiteral("TEST-ISTASYON"); }, [] { return QString(); }};
    return a;
}

TEST(SifreKoruma, KeptValuesOpenToThePasswordAndOnlyPlainOnesAreOld)
{
    const QString sifreler[] = {QStringLiteral("GIZLI42"), QStringLiteral("ŞİFRE-ĞÜÇÖ"), QStringLiteral("A=B;[C]"),
                                QStringLiteral("UZUN") + QString(200, u'X')};
    for (const QString& sifre : sifreler) {
        SCOPED_TRACE(sifre.toStdString());
        const QString kept = SifreKoru(sifre);
        EXPECT_FALSE(kept.contains(u'\r') || kept.contains(u'\n'));
        bool eski = true;
        EXPECT_EQ(SifreAc(kept, &eski), sifre);
        EXPECT_FALSE(eski);
#ifdef Q_OS_WIN
        EXPECT_TRUE(kept.startsWith(QStringLiteral("dpapi:"))) << kept.toStdString();
        EXPECT_FALSE(kept.contains(sifre));
#endif
        // What an older version kept: the password itself. It is old exactly where this build keeps
        // the password in another form.
        EXPECT_EQ(SifreAc(sifre, &eski), sifre);
        EXPECT_EQ(eski, kept != sifre);
    }
    bool eski = true;
    EXPECT_EQ(SifreAc(QString(), &eski), QString());
    EXPECT_FALSE(eski);
    // Damaged or foreign protected values read as nothing, and are not old.
    for (const QString& bozuk : {QStringLiteral("dpapi:"), QStringLiteral("dpapi:%%%"), QStringLiteral("dpapi:QUJDRA==")}) {
        EXPECT_EQ(SifreAc(bozuk, &eski), QString()) << bozuk.toStdString();
        EXPECT_FALSE(eski);
    }
}

class AyarDosyasi : public ::testing::Test {
protected:
    AyarDosyasi() { qputenv("XDG_DATA_HOME", home.path().toLocal8Bit()); }
    ~AyarDosyasi() override { qunsetenv("XDG_DATA_HOME"); }

    // Writes the settings file as another program (or an older version) left it: readable by all.
    void leave(const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(Tgirisform::AyarDosyasi()).path());
        QFile f(Tgirisform::AyarDosyasi());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    static void expectOwnerOnly()
    {
#ifndef Q_OS_WIN
        const QFileDevice::Permissions p = QFile::permissions(Tgirisform::AyarDosyasi());
        EXPECT_EQ(p & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                       QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
                       QFileDevice::ExeOther),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
    }
    static QString keptPassword() { return kit::IniFile(Tgirisform::AyarDosyasi()).readString(kBolum, QStringLiteral("sifre")); }

    QTemporaryDir home;
};

TEST_F(AyarDosyasi, WrittenForItsOwnerOnlyEvenOverAFileOthersCouldRead)
{
    leave("[kullanici]\r\nisim=ESKI\r\nsifre=ESKI1\r\nhatırla=1\r\n");
    {
        Tgirisform g(ayar());
        g.adi->setText(QStringLiteral("AHMET"));
        g.sifre->setText(QStringLiteral("ŞİFRE42"));
        g.AyarKaydet();
    }
    expectOwnerOnly();
    bool eski = true;
    EXPECT_EQ(SifreAc(keptPassword(), &eski), QStringLiteral("ŞİFRE42"));
    EXPECT_FALSE(eski) << "kept as this build keeps passwords";
    Tgirisform again(ayar());
    EXPECT_EQ(again.adi->text(), QStringLiteral("AHMET"));
    EXPECT_EQ(again.sifre->text(), QStringLiteral("ŞİFRE42"));
}

// A file an older version wrote, its password in plain text: read once, then kept protected (and the
// file made its owner's) even when "Beni hatırla" was off and the boxes stay empty.
TEST_F(AyarDosyasi, AnOlderPlainPasswordIsReadAndRewritten)
{
    struct Case {
        const char* name;
        QByteArray file;
        QString shown; // the password box
    };
    const Case cases[] = {
        {"remembered", "[kullanici]\r\nisim=AHMET\r\nsifre=GIZLI42\r\nhatırla=1\r\n", QStringLiteral("GIZLI42")},
        {"not remembered", "[kullanici]\r\nisim=AHMET\r\nsifre=GIZLI42\r\nhatırla=0\r\n", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        leave(c.file);
        Tgirisform g(ayar());
        EXPECT_EQ(g.sifre->text(), c.shown);
        bool eski = true;
        EXPECT_EQ(SifreAc(keptPassword(), &eski), QStringLiteral("GIZLI42"));
        EXPECT_FALSE(eski) << "the plain value is still there";
        EXPECT_EQ(kit::IniFile(Tgirisform::AyarDosyasi()).readString(kBolum, QStringLiteral("isim")), QStringLiteral("AHMET"));
        expectOwnerOnly();
        // Read again, it gives the same password.
        Tgirisform again(ayar());
        EXPECT_EQ(again.sifre->text(), c.shown);
    }
}

} // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
