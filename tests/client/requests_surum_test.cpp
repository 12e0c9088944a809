// The release signing as a publisher does it: scripts/surum-imzala with the key this build was
// configured with, checked the way the update checks a downloaded setup program.
#include "app/ayar.h"
#include "requests/dosyaindiru.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int imzala(const QString& anahtar, const QString& kurulum)
{
    QProcess p;
    p.start(QStringLiteral(TEZVAL_SCRIPTS_DIR "/surum-imzala"), {anahtar, kurulum});
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(SurumImzasi, TheSigningScriptSignsWhatThisBuildsKeyVerifies)
{
    const QString anahtar = QStringLiteral(TEZVAL_RELEASE_KEY_FILE);
    if (anahtar.isEmpty())
        GTEST_SKIP() << "this build was given only the public half of the release key";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kurulum = dir.filePath(QStringLiteral("TezvalSetup.exe"));
    // Every byte value, line ends and zeros included: the signature is over the bytes as they are.
    QByteArray program;
    for (int i = 0; i < 3 * 256; ++i)
        program += char(i % 256);
    {
        QFile f(kurulum);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(program);
    }
    ASSERT_EQ(imzala(anahtar, kurulum), 0);
    QFile sig(kurulum + QStringLiteral(".sig"));
    ASSERT_TRUE(sig.open(QIODevice::ReadOnly));
    const QByteArray imza = sig.readAll();
    EXPECT_EQ(imza.size(), 64);

    const QByteArray acik = ProgramAyari::varsayilan().surumAnahtari;
    EXPECT_TRUE(KurulumImzasiDogru(program, imza, acik));
    EXPECT_FALSE(KurulumImzasiDogru(program + '\0', imza, acik));
    EXPECT_FALSE(KurulumImzasiDogru(program, imza, QByteArray(32, '\x01')));

    // A file that is no Ed25519 key signs nothing and leaves the signature there was.
    EXPECT_NE(imzala(kurulum, kurulum), 0);
    sig.close();
    ASSERT_TRUE(sig.open(QIODevice::ReadOnly));
    EXPECT_EQ(sig.readAll(), imza);
}

} // namespace
