// The server's command line: defaults, every option, and the messages for bad input.
#include "http/options.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using srv::parseCommandLine;
using Args = std::vector<std::string>;

// Options that take a value are accepted both as "--name value" and as "--name=value", and
// repeating one adds to a list in the order given; any one administrative command makes
// administers() true, while an empty command line leaves it false.
TEST(HttpOptions, ProxyTrustAndAdministrativeCommands)
{
    // Each "KOD=ADI" style value is split at the equals sign, so "B-1=Yıldız Oto" becomes dealer
    // code B-1 with the name "Yıldız Oto", spaces kept.
    const srv::CommandLine c = parseCommandLine(
        {"--guvenilir-vekil", "127.0.0.1", "--guvenilir-vekil=::1", "--cari-ekle", "B-1=Yıldız Oto",
         "--kullanici-ekle", "B-1=YILDIZ", "--sifre-dosyasi", "/tmp/s", "--hesap-tipi", "4",
         "--istasyon-bagla", "DISK-1=YILDIZ", "--oturumlari-kapat", "YILDIZ", "--istek-gonder", "12", "--istek-gonder=13"});
    EXPECT_EQ(c.trustedProxies, (std::vector<std::string>{"127.0.0.1", "::1"}));
    ASSERT_EQ(c.newDealers.size(), 1u);
    EXPECT_EQ(c.newDealers[0].code, QStringLiteral("B-1"));
    EXPECT_EQ(c.newDealers[0].name, QStringLiteral("Yıldız Oto"));
    ASSERT_EQ(c.newUsers.size(), 1u);
    EXPECT_EQ(c.newUsers[0].dealerCode, QStringLiteral("B-1"));
    // 4 passes here because --hesap-tipi accepts only 3 to 4; the bad case below shows 2 refused.
    EXPECT_EQ(c.accountType, 4);
    ASSERT_EQ(c.bindings.size(), 1u);
    EXPECT_EQ(c.bindings[0].userName, QStringLiteral("YILDIZ"));
    EXPECT_EQ(c.endSessionsOf, std::vector<QString>{QStringLiteral("YILDIZ")});
    // --istek-gonder was given twice, once in each form, and both numbers are kept: 12 then 13.
    EXPECT_EQ(c.releaseRequests, (std::vector<int>{12, 13}));
    EXPECT_TRUE(c.administers());
    EXPECT_FALSE(parseCommandLine({}).administers());
    EXPECT_TRUE(parseCommandLine({"--oturumlari-kapat", "A"}).administers());
    EXPECT_TRUE(parseCommandLine({"--istek-gonder", "1"}).administers());
    // --kargo-takip-adresi consumes two following arguments, a company number and a pattern; the
    // pattern is passed with spaces around it and comes back trimmed.
    const srv::CommandLine t = parseCommandLine({"--kargo-takip-adresi", "2", " https://k.example/t?no={takipno} "});
    ASSERT_EQ(t.trackingPatterns.size(), 1u);
    EXPECT_EQ(t.trackingPatterns[0].company, 2);
    EXPECT_EQ(t.trackingPatterns[0].pattern, QStringLiteral("https://k.example/t?no={takipno}"));
    EXPECT_TRUE(t.administers());
    // Where the demo's pages tell a client on this machine to find the web host.
    EXPECT_EQ(srv::webAddress({"127.0.0.1", 9091}), QStringLiteral("http://127.0.0.1:9091/"));
    EXPECT_EQ(srv::webAddress({"0.0.0.0", 8081}), QStringLiteral("http://127.0.0.1:8081/"));
    EXPECT_EQ(srv::webAddress({"::", 8081}), QStringLiteral("http://[::1]:8081/"));
    EXPECT_EQ(srv::webAddress({"::1", 8081}), QStringLiteral("http://[::1]:8081/"));
    // Port 0 yields no address at all rather than a URL ending in ":0".
    EXPECT_TRUE(srv::webAddress({"127.0.0.1", 0}).isEmpty());

    // Each case pairs arguments with the whole exception text, compared exactly below, unlike the
    // substring match in BadInputIsRefusedWithAMessage.
    const std::pair<Args, std::string> bad[] = {
        {{"--guvenilir-vekil", "vekil.example"}, "--guvenilir-vekil bir IP adresi bekliyor: \"vekil.example\""},
        {{"--cari-ekle", "B-1"}, "--cari-ekle KOD=ADI bekliyor"},
        {{"--istasyon-bagla", "=YILDIZ"}, "--istasyon-bagla KIMLIK=KULLANICIADI bekliyor"},
        {{"--kullanici-ekle", "B-1=YILDIZ"}, "--kullanici-ekle ile --sifre-dosyasi da gerekir"},
        {{"--hesap-tipi", "2"}, "--hesap-tipi için 3 ile 4 arasında bir tamsayı bekleniyordu: \"2\""},
        {{"--oturumlari-kapat", " "}, "--oturumlari-kapat bir kullanıcı adı bekliyor"},
        {{"--istek-gonder", "0"}, "--istek-gonder için 1 ile 2147483647 arasında bir tamsayı bekleniyordu: \"0\""},
    };
    for (const auto& [args, message] : bad) {
        try {
            parseCommandLine(args);
            // ADD_FAILURE records the failure and lets the loop go on, so one accepted case does
            // not hide the rest.
            ADD_FAILURE() << message << ": accepted";
        } catch (const srv::CommandLineError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(HttpOptions, DefaultsAndEveryOption)
{
    const srv::CommandLine d = parseCommandLine({});
    EXPECT_EQ(d.db, QStringLiteral("sqlite:tezval.db"));
    EXPECT_EQ(d.listen.host, "127.0.0.1");
    EXPECT_EQ(d.listen.port, 9090);
    ASSERT_TRUE(d.web.has_value());
    EXPECT_EQ(d.web->port, 9091);
    EXPECT_FALSE(d.demo);
    EXPECT_EQ(d.demoVersion, 2);

    // "--web off" leaves web empty instead of parsing an endpoint; the three --bind-workstation
    // forms are checked below.
    const srv::CommandLine c = parseCommandLine(
        {"--db", "postgresql://tezval:gizli@db:5432/tezval", "--listen=0.0.0.0:8080", "--web", "off", "--demo",
         "--demo-size", "3", "--demo-version=4", "--bind-workstation", "DISK-1234", "--bind-workstation=AA-BB=17", "--bind-workstation=TEMSILCI=T2",
         "--threads", "8", "--connections-per-address", "1024"});
    EXPECT_EQ(c.db, QStringLiteral("postgresql://tezval:gizli@db:5432/tezval"));
    EXPECT_EQ(c.listen.host, "0.0.0.0");
    EXPECT_EQ(c.listen.port, 8080);
    EXPECT_FALSE(c.web.has_value());
    EXPECT_TRUE(c.demo);
    EXPECT_EQ(c.demoSize, 3);
    EXPECT_EQ(c.demoVersion, 4);
    ASSERT_EQ(c.workstations.size(), 3u);
    // A bare identity binds with carino 0.
    EXPECT_EQ(c.workstations[0].identity, QStringLiteral("DISK-1234"));
    EXPECT_EQ(c.workstations[0].carino, 0);
    EXPECT_EQ(c.workstations[1].identity, QStringLiteral("AA-BB"));
    EXPECT_EQ(c.workstations[1].carino, 17);
    // A value starting with T is a representative number: "TEMSILCI=T2" gives representative 2 and
    // leaves carino at 0.
    EXPECT_EQ(c.workstations[2].representative, 2);
    EXPECT_EQ(c.workstations[2].carino, 0);
    EXPECT_EQ(c.threads, 8);
    EXPECT_EQ(c.connectionsPerAddress, 1024);
    // The default is 64; 1024 is the top of the accepted range, per the message in the bad-input
    // cases.
    EXPECT_EQ(d.connectionsPerAddress, 64);

    EXPECT_TRUE(parseCommandLine({"--help"}).help);
    const srv::Endpoint v6 = srv::parseEndpoint("[::1]:9000");
    EXPECT_EQ(v6.host, "::1");
    EXPECT_EQ(v6.port, 9000);
    // A host name is accepted as it stands, and port 0 is allowed.
    EXPECT_EQ(srv::parseEndpoint("localhost:0").port, 0);
}

TEST(HttpOptions, MailRelayAndOutboxCommands)
{
    const srv::CommandLine d = parseCommandLine({});
    EXPECT_TRUE(d.smtp.url.isEmpty());
    EXPECT_FALSE(d.listOutbox);
    // Without --sifre-onayla the value stays 0.
    EXPECT_EQ(d.applyPassword, 0);
    // --smtp-bekleme accepts 0, whereas --smtp-deneme must lie between 1 and 100.
    const srv::CommandLine c = parseCommandLine(
        {"--smtp", "smtp://posta.example:587", "--smtp-kimden", "b2b@toptanci.example", "--smtp-kime=siparis@toptanci.example",
         "--smtp-kullanici", "b2b", "--smtp-sifre-dosyasi", "/etc/tezval/smtp", "--smtp-deneme", "3", "--smtp-bekleme", "0",
         "--giden-kutusu", "--sifre-onayla", "42"});
    EXPECT_EQ(c.smtp.url, QStringLiteral("smtp://posta.example:587"));
    EXPECT_EQ(c.smtp.from, QStringLiteral("b2b@toptanci.example"));
    EXPECT_EQ(c.smtp.to, QStringLiteral("siparis@toptanci.example"));
    EXPECT_EQ(c.smtp.user, QStringLiteral("b2b"));
    EXPECT_EQ(c.smtp.passwordFile, QStringLiteral("/etc/tezval/smtp"));
    EXPECT_EQ(c.smtp.attempts, 3);
    EXPECT_EQ(c.smtp.backoffSeconds, 0);
    EXPECT_TRUE(c.listOutbox);
    EXPECT_EQ(c.applyPassword, 42);
}

// The signature is the one named, else the file the signing script writes beside the setup program.
TEST(HttpOptions, SetupSignature)
{
    // QTemporaryDir removes the directory and the .sig file made in it when it goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string setup = dir.filePath(QStringLiteral("TezvalSetup.exe")).toStdString();
    // The setup file itself is never created; only the presence of a .sig beside its path is
    // looked for.
    EXPECT_TRUE(parseCommandLine({"--setup", setup}).setupSignatureFile.isEmpty()) << "no signature beside it";
    QFile beside(QString::fromStdString(setup + ".sig"));
    // An empty file is enough for the parser to pick it up as the signature.
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    EXPECT_EQ(parseCommandLine({"--setup", setup}).setupSignatureFile.toStdString(), setup + ".sig");
    // A signature named with --setup-imza is taken even though a .sig file now lies beside the
    // setup path.
    const srv::CommandLine named = parseCommandLine({"--setup", setup, "--setup-imza", "/srv/imza.sig"});
    EXPECT_EQ(named.setupFile.toStdString(), setup);
    EXPECT_EQ(named.setupSignatureFile, QStringLiteral("/srv/imza.sig"));
}

TEST(HttpOptions, BadInputIsRefusedWithAMessage)
{
    struct Case {
        Args args;
        // Only a part of the message is matched, so the cases stay valid when the surrounding
        // wording changes.
        const char* message; // a part of the text
    };
    const Case cases[] = {
        {{"--port", "9090"}, "Bilinmeyen seçenek: --port"},
        {{"--listen"}, "--listen bir değer bekliyor"},
        {{"--listen", "9090"}, "HOST:PORT bekleniyordu"},
        {{"--listen", "127.0.0.1:"}, "HOST:PORT bekleniyordu"},
        {{"--listen", "127.0.0.1:70000"}, "0 ile 65535 arasında"},
        {{"--web", "127.0.0.1:x"}, "0 ile 65535 arasında"},
        {{"--db", "mysql://x"}, "sqlite:DOSYA ya da postgresql://"},
        {{"--db", "sqlite:"}, "bir dosya adı bekliyor"},
        {{"--threads", "0"}, "--threads için 1 ile 256 arasında"},
        {{"--connections-per-address", "0"}, "--connections-per-address için 1 ile 1024 arasında"},
        {{"--threads", "4x"}, "--threads için"},
        {{"--demo-size", "-1"}, "--demo-size için"},
        {{"--demo=1"}, "--demo değer almaz"},
        {{"--bind-workstation", "=5"}, "iş istasyonu kimliği bekliyor"},
        {{"--bind-workstation", "WS=abc"}, "CARINO için"},
        {{"--bind-workstation", "WS=T"}, "temsilci için"},
        {{"--smtp", "http://posta.example"}, "smtp://HOST:PORT"},
        {{"--smtp", "smtp://posta.example:25"}, "--smtp-kimden ve --smtp-kime"},
        {{"--smtp-kime", "a@b.example\r\nBcc: c@d.example"}, "--smtp-kime bir e-posta adresi bekliyor"},
        {{"--smtp-deneme", "0"}, "--smtp-deneme için 1 ile 100"},
        {{"--sifre-onayla", "x"}, "--sifre-onayla için"},
        {{"--giden-kutusu=1"}, "--giden-kutusu değer almaz"},
        {{"--setup-imza", "/srv/TezvalSetup.exe.sig"}, "--setup-imza ile --setup da gerekir"},
        {{"--setup", "/srv/TezvalSetup.exe", "--setup-imza="}, "--setup-imza bir dosya adı bekliyor"},
        {{"--kargo-takip-adresi", "3", "https://kargo.example/takip"}, "{takipno} bulunan bir http ya da https adresi"},
        {{"--kargo-takip-adresi", "3", "ftp://kargo.example/{takipno}"}, "{takipno} bulunan"},
        {{"--kargo-takip-adresi", "3"}, "SIRANO DESEN bekliyor"},
        {{"--kargo-takip-adresi", "x", "https://kargo.example/{takipno}"}, "--kargo-takip-adresi SIRANO için"},
    };
    for (const auto& c : cases) {
        try {
            parseCommandLine(c.args);
            ADD_FAILURE() << "accepted: " << c.args[0];
        } catch (const srv::CommandLineError& e) {
            // On a mismatch the full message is printed, so the wrong text can be seen in the test
            // output.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
