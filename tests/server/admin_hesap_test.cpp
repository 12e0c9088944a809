// The administrative commands on a database without demo data: a dealer, its user and a workstation
// binding are enough to sign in; bad input is refused with a message and changes nothing.
#include "support/test_server.h"

#include "admin/hesap.h"
#include "admin/komutlar.h"
#include "http/options.h"
#include "records.h"
#include "store/store.h"
#include "wire.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using srvtest::scalar;

TEST(AdminAccounts, ADealerUserAndWorkstationMadeByCommandSignIn)
{
    srvtest::Options o;
    o.demo = false;
    srvtest::TestServer server(o);
    store::Store& s = server.store();

    const int carino = admin::addDealer(s, QStringLiteral("B-0001"), QStringLiteral("Yıldız Oto Yedek Parça"));
    const int user = admin::addUser(s, QStringLiteral("B-0001"), QStringLiteral("YILDIZ"), QStringLiteral("çok-gizli-1"), 3);
    admin::bindWorkstation(s, QStringLiteral("DISK-ABC"), QStringLiteral("YILDIZ"));
    EXPECT_GT(carino, 0);
    EXPECT_NE(scalar(s, QStringLiteral("SELECT SIFRE FROM KULLANICI WHERE SIRANO = ?"), {user}).toString(),
              QStringLiteral("çok-gizli-1"));

    const srvtest::Reply r = server.buyukGetir(QStringLiteral("DISK-ABC"),
                                               srvtest::basicAuthorization(QStringLiteral("YILDIZ"), QStringLiteral("çok-gizli-1")));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_FALSE(r.sessionKey.empty());
    const auto rec = wire::MessageReader::parse(r.body, "result").record<TSonucBilgisi>(0);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->FCARINO, carino);
    EXPECT_EQ(rec->FMusteriTipi, 3);
    EXPECT_EQ(rec->FCariAdi, QStringLiteral("Yıldız Oto Yedek Parça"));

    // Binding the workstation to another user replaces the binding and ends the first user's session there.
    admin::addUser(s, QStringLiteral("B-0001"), QStringLiteral("YILDIZ2"), QStringLiteral("baska-sifre"), 4);
    admin::bindWorkstation(s, QStringLiteral("DISK-ABC"), QStringLiteral("YILDIZ2"));
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT COUNT(*) FROM BILGISAYAR WHERE BILGISAYARID = 'DISK-ABC'")).toInt(), 1);
    EXPECT_TRUE(server.buyukGetir(QStringLiteral("DISK-ABC"),
                                  srvtest::basicAuthorization(QStringLiteral("YILDIZ"), QStringLiteral("çok-gizli-1")))
                    .sessionKey.empty());

    struct Case {
        const char* what;
        std::function<void()> run;
        QString message;
    };
    const Case refused[] = {
        {"a dealer code taken", [&] { admin::addDealer(s, QStringLiteral("B-0001"), QStringLiteral("X")); },
         QStringLiteral("B-0001 kodlu cari zaten var")},
        {"an empty name", [&] { admin::addDealer(s, QStringLiteral("B-0002"), QStringLiteral(" ")); },
         QStringLiteral("Cari kodu ve adı boş olamaz")},
        {"an unknown dealer", [&] { admin::addUser(s, QStringLiteral("YOK"), QStringLiteral("A"), QStringLiteral("12345678"), 3); },
         QStringLiteral("YOK kodlu cari yok")},
        {"a user name taken", [&] { admin::addUser(s, QStringLiteral("B-0001"), QStringLiteral("YILDIZ"), QStringLiteral("12345678"), 3); },
         QStringLiteral("\"YILDIZ\" kullanıcı adı zaten var")},
        {"a short password", [&] { admin::addUser(s, QStringLiteral("B-0001"), QStringLiteral("B"), QStringLiteral("1234567"), 3); },
         QStringLiteral("Şifre en az 8 karakter olmalı")},
        {"a representative's type", [&] { admin::addUser(s, QStringLiteral("B-0001"), QStringLiteral("B"), QStringLiteral("12345678"), 1); },
         QStringLiteral("Hesap tipi 3 ya da 4 olmalı (bayi kullanıcısı)")},
        {"an unknown user", [&] { admin::bindWorkstation(s, QStringLiteral("DISK-X"), QStringLiteral("KIMSE")); },
         QStringLiteral("\"KIMSE\" adlı kullanıcı yok")},
    };
    for (const Case& c : refused) {
        try {
            c.run();
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const store::StoreError& e) {
            EXPECT_EQ(e.text(), c.message) << c.what;
        }
    }
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT COUNT(*) FROM CARI")).toInt(), 1);
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toInt(), 2);
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT COUNT(*) FROM BILGISAYAR")).toInt(), 1);
}

// The program's command line runs the commands in order and ends: 0 when they all ran, 1 at the first
// refusal (what ran before it stays), nothing when the server is to start.
TEST(AdminAccounts, TheCommandLineRunsTheCommandsAndEndsTheProgram)
{
    srvtest::Options o;
    o.demo = false;
    srvtest::TestServer server(o);
    store::Store& s = server.store();
    QTemporaryDir dir;
    const QString passwordFile = dir.filePath(QStringLiteral("sifre"));
    {
        QFile f(passwordFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("çok-gizli-1\nikinci satır okunmaz\n");
    }
    auto run = [&](std::vector<std::string> args) {
        return admin::runCommands(s, srv::parseCommandLine(args));
    };

    EXPECT_EQ(run({}), std::nullopt);
    EXPECT_EQ(run({"--cari-ekle", "B-1=Yıldız Oto", "--kullanici-ekle", "B-1=YILDIZ", "--sifre-dosyasi",
                   passwordFile.toStdString(), "--istasyon-bagla", "DISK-1=YILDIZ"}),
              0);
    EXPECT_EQ(server.buyukGetir(QStringLiteral("DISK-1"),
                                srvtest::basicAuthorization(QStringLiteral("YILDIZ"), QStringLiteral("çok-gizli-1")))
                  .status,
              200);

    // The second dealer is added, the taken code is refused, and the user after it is not tried.
    EXPECT_EQ(run({"--cari-ekle", "B-2=Kaya Oto", "--cari-ekle", "B-1=Başka", "--kullanici-ekle", "B-2=KAYA",
                   "--sifre-dosyasi", passwordFile.toStdString()}),
              1);
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT COUNT(*) FROM CARI")).toInt(), 2);
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toInt(), 1);

    // A password file that cannot be read is refused before any user is made.
    EXPECT_EQ(run({"--kullanici-ekle", "B-2=KAYA", "--sifre-dosyasi", dir.filePath(QStringLiteral("yok")).toStdString()}), 1);
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toInt(), 1);
}

} // namespace
