// Sign-in against the real server: every outcome of the dialog, the settings file, and the main
// window's exit question and account-type adjustments.
#include "e2e_testing.h"

#include "account/seccari.h"
#include "app/unit1.h"
#include "auth/password.h"
#include "auth/throttle.h"
#include "demo/demo.h"
#include "remote/proxim.h"
#include "kit/net/connection.h"
#include "kit/ui/busyindicator.h"
#include "kit/ui/shell.h"
#include "requests/dosyaindiru.h"
#include "requests/formistekyeniu.h"
#include "app/girisformu.h"
#include "store/store.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <memory>
#include <optional>

#include "support/qt_main.h"

namespace {

// Every test binds this one workstation to the demo account through boundDemo, and setUser and
// userValue find that account by joining BILGISAYAR on it.
const QString kIstasyon = QStringLiteral("TEST-ISTASYON-01");

// Changes the user bound to kIstasyon directly in the database.
void setUser(srvtest::TestServer& server, const QString& column, const QVariant& value)
{
    QSqlQuery q(server.store().db());
    // A column cannot be a bound parameter, so its name is spliced into the text with arg(); the
    // new value and the workstation are bound.
    q.prepare(QStringLiteral("UPDATE KULLANICI SET %1 = ? WHERE SIRANO = (SELECT KULLANICINO FROM BILGISAYAR WHERE BILGISAYARID = ?)").arg(column));
    q.addBindValue(value);
    q.addBindValue(kIstasyon);
    ASSERT_TRUE(q.exec());
    // Exactly one row must change: a workstation bound to no user, or to several, fails here
    // rather than later in a sign-in.
    ASSERT_EQ(q.numRowsAffected(), 1);
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return void and so cannot be used
// in a function that returns a value.
QVariant userValue(srvtest::TestServer& server, const QString& column)
{
    QSqlQuery q(server.store().db());
    q.prepare(QStringLiteral("SELECT k.%1 FROM KULLANICI k JOIN BILGISAYAR b ON b.KULLANICINO = k.SIRANO WHERE b.BILGISAYARID = ?").arg(column));
    q.addBindValue(kIstasyon);
    EXPECT_TRUE(q.exec() && q.next());
    // If the query found no row, value(0) is an invalid QVariant, so callers' toString() gives an
    // empty name.
    return q.value(0);
}

// The demo password of the user bound to kIstasyon (the table holds only its hash).
QString demoPassword(srvtest::TestServer& server) { return demo::credentialsFor(server.store(), kIstasyon).password; }

// A throwaway release key: what scripts/surum-imzala makes with the real one, done here in process.
class SurumAnahtari {
public:
    // Each construction generates a fresh Ed25519 key pair owned by the unique_ptr. A second
    // SurumAnahtari therefore signs with a different key, which is the "another key's signature"
    // case.
    SurumAnahtari() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}
    QByteArray acik() const
    {
        // An Ed25519 raw public key is 32 bytes; n carries the buffer size in and the length
        // written out.
        QByteArray b(32, '\0');
        std::size_t n = std::size_t(b.size());
        EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(b.data()), &n);
        return b;
    }
    // Ed25519 signs in one shot with no separate digest, so DigestSignInit gets null for the
    // digest and DigestSign covers all of veri, giving a 64-byte signature.
    QByteArray imzala(const QByteArray& veri) const
    {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> c(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        QByteArray imza(64, '\0');
        std::size_t n = std::size_t(imza.size());
        EVP_DigestSignInit(c.get(), nullptr, nullptr, nullptr, key_.get());
        EVP_DigestSign(c.get(), reinterpret_cast<unsigned char*>(imza.data()), &n,
                       reinterpret_cast<const unsigned char*>(veri.constData()), std::size_t(veri.size()));
        return imza;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};

// Options for a demo server with kIstasyon as its only workstation, paired with 0. Version 3 is
// passed by the tests where the server asks for another program version; the others keep 2.
srvtest::Options boundDemo(int version = 2)
{
    srvtest::Options o;
    o.demoVersion = version;
    o.workstations = {{kIstasyon, 0}};
    return o;
}

// A sign-in dialog on its own, wired to a server as the main window would wire it.
struct Giris {
    // The connection takes host and port from the same settings the dialog gets, and the dialog is
    // handed pointers to conn and bilgi, as the main window would wire it.
    explicit Giris(const ProgramAyari& ayar) : dlg(ayar)
    {
        conn.setHostName(ayar.sunucuHost);
        conn.setPort(ayar.sunucuPort);
        dlg.bagim = &conn;
        dlg.Bilgim = &bilgi;
        dlg.show();
    }
    // Types as a person would, so that the boxes' capitals apply.
    void type(const QString& user, const QString& pass)
    {
        // keyClicks appends to what a box already holds, and the dialog loads remembered
        // credentials when it is built. Clearing first keeps, say, a saved user from being
        // doubled.
        dlg.adi->clear();
        dlg.sifre->clear();
        QTest::keyClicks(dlg.adi, user);
        QTest::keyClicks(dlg.sifre, pass);
    }
    // Declared before dlg, conn and bilgi are built before the dialog that points at them and
    // destroyed after it, since members are destroyed in reverse order.
    kit::Connection conn;
    TSonucBilgisi bilgi;
    Tgirisform dlg;
};

// home gives each test its own folder through path(). script records the message boxes shown
// (shown, texts()), counts process ends (ends), gives the answer to questions (answer) and runs a
// handler when a dialog of a given type appears (on<T>).
class GirisTest : public ::testing::Test {
protected:
    e2e::DataHome home;
    e2e::Script script;
};

TEST_F(GirisTest, RightCredentialsSignInAndAreRemembered)
{
    srvtest::Options o = boundDemo();
    // The extra server method returns the caller's user name, so a later call shows which session
    // served it.
    o.handlers = [](srv::Dispatcher& d) {
        d.handle("KayanYaziGetir", [](srv::Call& c) { c.out.text(c.caller->userName); });
    };
    srvtest::TestServer server(o);
    const QString user = userValue(server, QStringLiteral("KULLANICIADI")).toString();
    const QString pass = demoPassword(server);
    ASSERT_FALSE(pass.isEmpty());
    Giris g(e2e::ayarFor(server.port(), server.webPort(), kIstasyon));
    EXPECT_EQ(g.dlg.idsi, kIstasyon);
    EXPECT_EQ(g.dlg.sifre->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, g.dlg.sifre), int('*'));
    g.type(user, pass);
    g.dlg.Button1->click();
    // The click does not block: while the server call runs, the button shows this text and is
    // disabled, and waitUntil then polls for the result.
    EXPECT_EQ(g.dlg.Button1->text(), QStringLiteral("Bağlanıyor..."));
    EXPECT_FALSE(g.dlg.Button1->isEnabled());
    ASSERT_TRUE(e2e::waitUntil([&] { return g.dlg.result() == QDialog::Accepted; })) << script.texts().join(u'|').toStdString();
    // A successful sign-in shows no message and does not end the process.
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(script.ends, 0);
    EXPECT_EQ(g.bilgi.ADI(), user);
    EXPECT_TRUE(g.bilgi.Varmi());
    EXPECT_EQ(g.bilgi.CARINO(), server.carinoOf(0));
    // The test server listens on the loopback address, so that is the outside address the server
    // reports.
    EXPECT_EQ(g.bilgi.Disip(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(g.bilgi.BILGISAYARID(), kIstasyon);

    // The server's key is now a setting of the main connection: a later call, on a clone as the
    // background runs make them, is served as this user.
    ASSERT_EQ(g.conn.sessionKey().size(), 64);
    // The clone is opened as a separate connection; it still runs as the user only because the
    // session key travels with the connection's settings.
    auto later = g.conn.clone();
    later->open();
    EXPECT_EQ(TServerMethods1Client(*later).KayanYaziGetir(), user);

    // The settings file holds the three keys literally, the dotless ı included.
    QFile ini(Tgirisform::AyarDosyasi());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    // Lines end in CRLF, and the key hatırla keeps its dotless ı literally, so a writer that
    // escaped non-ASCII keys would not match this text.
    EXPECT_EQ(text, QStringLiteral("[kullanici]\r\nisim=%1\r\nsifre=%2\r\nhatırla=1\r\n").arg(user, pass));
    // Neither group nor others may read the settings file.
    EXPECT_EQ(ini.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // A new dialog reads them back.
    Giris again(e2e::ayarFor(server.port(), server.webPort(), kIstasyon));
    // The second dialog reads the file the first one wrote.
    EXPECT_EQ(again.dlg.adi->text(), user);
    EXPECT_EQ(again.dlg.sifre->text(), pass);
    EXPECT_TRUE(again.dlg.benihatirla->isChecked());
}

// "Beni hatırla" on a fresh account: the data folder and its parents do not exist yet and are made.
// Where the settings cannot be written at all, the user is told so and signed in all the same.
TEST_F(GirisTest, RememberedCredentialsOnAFreshAccountAndWhereTheyCannotBeWritten)
{
    srvtest::TestServer server(boundDemo());
    const QString user = userValue(server, QStringLiteral("KULLANICIADI")).toString();
    const QString pass = demoPassword(server);
    // With a plain file at home/dosya, no folder can be made beneath it, which gives the case
    // where the settings cannot be written.
    QFile engel(home.path() + QStringLiteral("/dosya"));
    ASSERT_TRUE(engel.open(QIODevice::WriteOnly)); // a file where a folder would have to be
    engel.close();
    struct Case {
        const char* name;
        QString dataHome;
        bool written;
    };
    const Case cases[] = {
        {"fresh account", home.path() + QStringLiteral("/yeni/hesap/paylasim"), true},
        {"folder cannot be made", home.path() + QStringLiteral("/dosya/paylasim"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings file is placed under XDG_DATA_HOME, as the startsWith check below shows, so
        // each case points it somewhere else.
        qputenv("XDG_DATA_HOME", c.dataHome.toLocal8Bit());
        // Cleared per case so that the warning count belongs to this case alone.
        script.shown.clear();
        Giris g(e2e::ayarFor(server.port(), server.webPort(), kIstasyon));
        g.type(user, pass);
        g.dlg.Button1->click();
        ASSERT_TRUE(e2e::waitUntil([&] { return g.dlg.result() == QDialog::Accepted; })) << script.texts().join(u'|').toStdString();
        EXPECT_EQ(QFile::exists(Tgirisform::AyarDosyasi()), c.written);
        if (c.written) {
            // AyarDosyasi() returns native separators, so the expected prefix is converted the
            // same way.
            EXPECT_TRUE(Tgirisform::AyarDosyasi().startsWith(QDir::toNativeSeparators(c.dataHome)));
            EXPECT_TRUE(script.shown.empty()) << script.texts().join(u'|').toStdString();
            Giris again(e2e::ayarFor(server.port(), server.webPort(), kIstasyon));
            EXPECT_EQ(again.dlg.adi->text(), user);
            continue;
        }
        // The sign-in was already accepted above, so the failed write costs only this one warning.
        ASSERT_EQ(script.shown.size(), 1u);
        EXPECT_EQ(script.shown[0].title, QStringLiteral("Uyarı"));
        EXPECT_TRUE(script.shown[0].text.startsWith(QStringLiteral("Giriş bilgileriniz bu bilgisayara kaydedilemedi")))
            << script.shown[0].text.toStdString();
        EXPECT_TRUE(script.shown[0].text.contains(QStringLiteral("ayar.ini")));
    }
}

TEST_F(GirisTest, WrongLowerCaseOrInactiveCredentialsAreRefused)
{
    srvtest::TestServer server(boundDemo());
    const QString user = userValue(server, QStringLiteral("KULLANICIADI")).toString();
    // Every refusal in this test, whatever its cause, shows this same text.
    const QString wrong = QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !");
    struct Case {
        const char* name;
        QString serverPassword;
        QString typed;
        int aktif;
        bool refused;
    };
    // Typing goes through the boxes' capitalisation, so "gizli42" arrives as GIZLI42. It matches
    // an upper-case stored password, and no typing can reach a lower-case one. The inactive case
    // has the right password but AKTIF 0.
    const Case cases[] = {
        {"wrong password", QStringLiteral("GIZLI42"), QStringLiteral("GIZLI43"), 1, true},
        {"lower-case typing is capitalised", QStringLiteral("GIZLI42"), QStringLiteral("gizli42"), 1, false},
        {"a lower-case server password never matches", QStringLiteral("gizli42"), QStringLiteral("gizli42"), 1, true},
        {"inactive account", QStringLiteral("GIZLI42"), QStringLiteral("GIZLI42"), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case so the existence check at the end reflects this case only.
        QFile::remove(Tgirisform::AyarDosyasi());
        // The table keeps only a hash, so the password is stored through auth::hashPassword.
        setUser(server, QStringLiteral("SIFRE"), auth::hashPassword(c.serverPassword));
        setUser(server, QStringLiteral("AKTIF"), c.aktif);
        script.shown.clear();
        Giris g(e2e::ayarFor(server.port(), server.webPort(), kIstasyon));
        g.type(user, c.typed);
        g.dlg.Button1->click();
        if (!c.refused) {
            EXPECT_TRUE(e2e::waitUntil([&] { return g.dlg.result() == QDialog::Accepted; }));
            continue;
        }
        // Both the message and the re-enabled button are needed to know the refusal has been fully
        // handled.
        ASSERT_TRUE(e2e::waitUntil([&] { return !script.shown.empty() && g.dlg.Button1->isEnabled(); }));
        EXPECT_EQ(script.texts(), QStringList{wrong});
        EXPECT_EQ(script.shown.front().title, QStringLiteral("Uyarı"));
        // After a failed attempt the button reads "Giriş!", where a fresh dialog shows "Giriş".
        EXPECT_EQ(g.dlg.Button1->text(), QStringLiteral("Giriş!"));
        EXPECT_NE(g.dlg.result(), QDialog::Accepted);
        // Matching credentials are saved before the active check; others are not.
        const bool matched = c.typed.toUpper() == c.serverPassword;
        EXPECT_EQ(QFile::exists(Tgirisform::AyarDosyasi()), matched);
    }
}

// The button itself does not check for empty boxes; the server then answers an empty name and password,
// which must not pass as a match.
TEST_F(GirisTest, EmptyBoxesWithTheButtonAreRefused)
{
    srvtest::TestServer server(boundDemo());
    Giris g(e2e::ayarFor(server.port(), server.webPort(), kIstasyon));
    g.type({}, {});
    g.dlg.Button1->click();
    ASSERT_TRUE(e2e::waitUntil([&] { return !script.shown.empty() && g.dlg.Button1->isEnabled(); }));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !")});
    EXPECT_NE(g.dlg.result(), QDialog::Accepted);
    // A refused sign-in leaves no session key on the connection.
    EXPECT_TRUE(g.conn.sessionKey().isEmpty());
    EXPECT_FALSE(QFile::exists(Tgirisform::AyarDosyasi()));
}

// Five wrong passwords from one address hold it back, the right password included, and the user reads
// for how long instead of the wrong-credentials message.
TEST_F(GirisTest, FiveWrongPasswordsHoldBackTheAddressAndSayForHowLong)
{
    srvtest::TestServer server(boundDemo());
    const QString user = userValue(server, QStringLiteral("KULLANICIADI")).toString();
    const QString wrong = QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !");
    Giris g(e2e::ayarFor(server.port(), server.webPort(), kIstasyon));
    // Five distinct wrong passwords, YANLIS0 to YANLIS4. Each attempt waits for its message and
    // the button before the next, so no two calls overlap.
    for (int i = 0; i < 5; ++i) {
        script.shown.clear();
        g.type(user, QStringLiteral("YANLIS%1").arg(i));
        g.dlg.Button1->click();
        ASSERT_TRUE(e2e::waitUntil([&] { return !script.shown.empty() && g.dlg.Button1->isEnabled(); }));
    }
    // shown was cleared before the fifth attempt, so this is the fifth's message alone: it still
    // reads as wrong credentials, and the hold applies from the next attempt on.
    EXPECT_EQ(script.texts(), QStringList{wrong});
    script.shown.clear();
    g.type(user, demoPassword(server));
    g.dlg.Button1->click();
    ASSERT_TRUE(e2e::waitUntil([&] { return !script.shown.empty() && g.dlg.Button1->isEnabled(); }));
    // The hold lasts 15 minutes, and the message must say so in words.
    EXPECT_EQ(script.texts(), QStringList{auth::heldBackMessage(15)});
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown.front().title, QStringLiteral("Uyarı"));
    EXPECT_NE(script.texts().value(0).indexOf(QStringLiteral("15 dakika")), -1);
    EXPECT_NE(g.dlg.result(), QDialog::Accepted);
    EXPECT_EQ(g.dlg.Button1->text(), QStringLiteral("Giriş!"));

    // Once the window has passed, the right password works again.
    store::exec(server.store().db(), QStringLiteral("UPDATE GIRISHATA SET ZAMAN = '2000-01-01T00:00:00'"));
    // Backdating every GIRISHATA row puts the failures outside the window. The boxes still hold
    // the right password typed above, so clicking again needs no retyping.
    script.shown.clear();
    g.dlg.Button1->click();
    EXPECT_TRUE(e2e::waitUntil([&] { return g.dlg.result() == QDialog::Accepted; })) << script.texts().join(u'|').toStdString();
}

TEST_F(GirisTest, RememberOffLeavesTheBoxesEmpty)
{
    // Opening a file for writing does not create missing folders, so this folder is made before
    // the settings file is written.
    QDir().mkpath(QDir(home.path()).filePath(QStringLiteral("vadudevododude")));
    QFile f(Tgirisform::AyarDosyasi());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Name and password are present but hatırla is 0, so the dialog must leave them out of the
    // boxes.
    f.write(QStringLiteral("[kullanici]\r\nisim=AHMET\r\nsifre=123\r\nhatırla=0\r\n").toUtf8());
    f.close();
    // No server runs here; the dialog is only constructed, so the ports are never used.
    Tgirisform off(e2e::ayarFor(1, 1, kIstasyon));
    EXPECT_FALSE(off.benihatirla->isChecked());
    EXPECT_TRUE(off.adi->text().isEmpty());
    EXPECT_TRUE(off.sifre->text().isEmpty());
}

TEST_F(GirisTest, EmptyFieldsOnEnterWarnWithoutSigningIn)
{
    Tgirisform g(e2e::ayarFor(1, 1, kIstasyon));
    g.show();
    g.adi->clear();
    // Enter with an empty name warns. On the password box below, three blanks also count as empty,
    // so two warnings come and no sign-in starts.
    QTest::keyClick(g.adi, Qt::Key_Return);
    g.adi->setText(QStringLiteral("AHMET"));
    g.sifre->setText(QStringLiteral("   "));
    QTest::keyClick(g.sifre, Qt::Key_Return);
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Lütfen kullanıcı adını giriniz !"), QStringLiteral("Lütfen kullanıcı şifresini giriniz !")}));
    EXPECT_TRUE(g.Button1->isEnabled());
    EXPECT_EQ(g.Button1->text(), QStringLiteral("Giriş"));
}

TEST_F(GirisTest, UnknownWorkstationOpensTheRequestFormThenEnds)
{
    srvtest::TestServer server(boundDemo());
    QStringList opened;
    // The hook records what would be opened instead of opening it.
    kit::setShellHook([&](const QString& target, const QStringList&) {
        opened << target;
        return true;
    });
    QString formTitle, formAddress;
    // When the request form appears, its title and address are recorded and its button pressed,
    // which should pass the address to the hook.
    script.on<Tformistekyeni>([&](Tformistekyeni& f) {
        formTitle = f.windowTitle();
        formAddress = f.adres();
        f.Button1->click();
    });
    Giris g(e2e::ayarFor(server.port(), server.webPort(), QStringLiteral("BILINMEYEN-01")));
    g.type(QStringLiteral("X"), QStringLiteral("Y"));
    g.dlg.Button1->click();
    ASSERT_TRUE(e2e::waitUntil([&] { return script.ends > 0; }));
    // The hook captures a local list by reference, so it is cleared before that list goes out of
    // scope.
    kit::setShellHook({});
    // An unknown workstation is sent with carino 0, a single blank as the user and its own id.
    const QString expected = QStringLiteral("http://127.0.0.1:%1/formmailgonder.aspx?carino=0&kullanici= &id=BILINMEYEN-01").arg(server.webPort());
    EXPECT_EQ(formTitle, QStringLiteral("Tezval Otomotiv B2B İstek Formu"));
    EXPECT_EQ(formAddress, expected);
    EXPECT_EQ(opened, QStringList{expected});
    EXPECT_FALSE(g.dlg.isVisible());
}

TEST_F(GirisTest, ServerDownGivesTheConnectionMessageAndTheButtonBack)
{
    // A server with no demo data is started only for its port and destroyed at once, so nothing
    // listens there.
    unsigned short deadPort;
    {
        srvtest::Options none;
        none.demo = false;
        srvtest::TestServer gone(none);
        deadPort = gone.port();
    }
    // kisa stays in scope for the whole test, so the connection attempts below all run while it
    // exists.
    const e2e::KisaDenemeAraligi kisa;
    Giris g(e2e::ayarFor(deadPort, deadPort, kIstasyon));
    g.type(QStringLiteral("AHMET"), QStringLiteral("123"));
    g.dlg.Button1->click();
    // Allows up to 60000 ms for the attempts to run out.
    ASSERT_TRUE(e2e::waitUntil([&] { return script.texts().contains(QStringLiteral("Bağlantı Kurulamadı !")); }, 60000));
    // 12 messages: one for each of eleven attempts, then the sign-in's own.
    EXPECT_EQ(script.shown.size(), 12u) << "eleven attempts, then the sign-in's own message";
    EXPECT_EQ(script.shown.back().title, QStringLiteral("Hata"));
    ASSERT_TRUE(e2e::waitUntil([&] { return g.dlg.Button1->isEnabled(); }));
    EXPECT_EQ(g.dlg.Button1->text(), QStringLiteral("Giriş!"));
    // The busy animation is hidden again with the button's return.
    EXPECT_FALSE(g.dlg.RxGIFAnimator1->isVisible());
}

TEST_F(GirisTest, CancelEndsTheProcess)
{
    Tgirisform g(e2e::ayarFor(1, 1, kIstasyon));
    g.show();
    // Cancel ends the process once and rejects the dialog.
    g.Button2->click();
    EXPECT_EQ(script.ends, 1);
    EXPECT_EQ(g.result(), QDialog::Rejected);
}

// The server requires another version: the setup program and its signature come from the web host,
// and only a setup whose signature verifies with the release key is saved and started. Whatever
// happens, a leftover from an earlier attempt is gone and the process ends.
TEST_F(GirisTest, AnotherVersionStartsOnlyASetupWhoseSignatureVerifies)
{
    QTemporaryDir files;
    const QString setup = files.filePath(QStringLiteral("TezvalSetup.exe"));
    // 300 × 1024 = 307200 bytes, which is 0.29 of a megabyte (307200 / 1048576), the size the
    // progress text below reports.
    const QByteArray program(300 * 1024, 'Z');
    {
        QFile f(setup);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(program);
    }
    const SurumAnahtari anahtar;
    const QByteArray imza = anahtar.imzala(program);
    QByteArray bozuk = imza;
    // Flips the lowest bit of one byte of a valid signature.
    bozuk[20] = char(bozuk[20] ^ 0x01);
    const QString dogrulanamadi = QStringLiteral("Kurulum programının imzası doğrulanamadı.");
    struct Case {
        const char* name;
        std::optional<QByteArray> signature; // none: the web host has no signature (404)
        QString error;                       // the reason shown; empty: the setup is started
    };
    // An empty error means the setup must start. The missing-signature reason begins "indirilemedi
    // (", and the shown message continues with the download's own reason.
    const Case cases[] = {
        {"signed with the release key", imza, {}},
        {"a wrong signature", bozuk, dogrulanamadi},
        {"a signature over other bytes", anahtar.imzala(program + QByteArray("!")), dogrulanamadi},
        {"another key's signature", SurumAnahtari().imzala(program), dogrulanamadi},
        {"a truncated signature", imza.left(63), dogrulanamadi},
        {"no signature", std::nullopt, QStringLiteral("Kurulum programının imzası indirilemedi (")},
    };
    srvtest::Options o = boundDemo(3);
    // The web host serves the setup program and, next to it, its signature with a .sig suffix.
    o.setupFile = setup;
    o.setupSignatureFile = setup + QStringLiteral(".sig");
    srvtest::TestServer server(o);
    const QString user = userValue(server, QStringLiteral("KULLANICIADI")).toString();
    const QString pass = demoPassword(server);
    ProgramAyari ayar = e2e::ayarFor(server.port(), server.webPort(), kIstasyon);
    // The client verifies against this throwaway key's 32-byte public key, not the real release
    // key.
    ayar.surumAnahtari = anahtar.acik();
    // Where the client saves the downloaded setup program.
    const QString target = QDir(YerelVeriKlasoru()).filePath(QStringLiteral("TezvalSetup.exe"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For nullopt no signature file is served, which the case comment gives as a 404.
        ASSERT_TRUE(srvtest::placeFile(o.setupSignatureFile, c.signature));
        // A leftover from an earlier attempt.
        QDir().mkpath(YerelVeriKlasoru());
        // A stale "eski" at the target must be replaced on success, where its bytes are compared
        // with program, and removed on any failure.
        ASSERT_TRUE(srvtest::placeFile(target, QByteArray("eski")));
        script.reset();
        script.ends = 0;
        QStringList started;
        kit::setShellHook([&](const QString& file, const QStringList& params) {
            QFile f(file);
            // Records the file, its parameters and "1" when the started file's bytes equal
            // program, giving {target, "/silent", "1"} on success.
            started << file << params.join(u' ') << QString::number(f.open(QIODevice::ReadOnly) ? f.readAll() == program : false);
            return true;
        });
        QString notice, progress;
        script.on<Tdosyaindir>([&](Tdosyaindir& d) {
            notice = d.sLabel1->text();
            // The second call tests that a repeat activation during the download starts nothing;
            // progress is read only after it.
            d.GuncellemeIndir(); // a second activation while the first download runs starts nothing
            progress = d.bilgi->text();
        });
        Giris g(ayar);
        // The right credentials: wrong ones would have the server hold this address back after five.
        g.type(user, pass);
        g.dlg.Button1->click();
        ASSERT_TRUE(e2e::waitUntil([&] { return script.ends >= 2 && !g.dlg.isVisible(); }));
        // The hook captures started by reference, so it is cleared before the loop's next
        // iteration.
        kit::setShellHook({});
        EXPECT_EQ(notice, QStringLiteral("Tezval Otomotiv B2B Programının\r\nYeni versiyonu indirilecektir\r\nLütfen Bekleyiniz...!\r\nVersion: 3-2"));
        // The progress is the setup program's; the signature's download does not show.
        EXPECT_TRUE(progress.startsWith(QStringLiteral("Bilgi: %100,00  İndirilen: 0,29/0,29 Mb"))) << progress.toStdString();
        if (c.error.isEmpty()) {
            // The setup is started silently from the target path, and no message is shown.
            EXPECT_EQ(started, (QStringList{target, QStringLiteral("/silent"), QStringLiteral("1")}));
            EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
            continue;
        }
        EXPECT_TRUE(started.isEmpty()) << started.join(u' ').toStdString();
        // After any failure the leftover from the earlier attempt must be gone as well.
        EXPECT_FALSE(QFile::exists(target)) << "a setup program was left behind";
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts().front().startsWith(QStringLiteral("Hata Oluştu !\r\nHata: ") + c.error))
            << script.texts().front().toStdString();
    }
}

TEST_F(GirisTest, FailedDownloadIsReportedAndNothingIsStarted)
{
    // boundDemo(3) makes the server ask for another version, but no setup is placed on the web
    // host.
    srvtest::TestServer server(boundDemo(3)); // no setup program on the web host: 404
    bool startedAny = false;
    // The lambda returns the value of the assignment, true, and records that something was
    // started.
    kit::setShellHook([&](const QString&, const QStringList&) { return startedAny = true; });
    Giris g(e2e::ayarFor(server.port(), server.webPort(), kIstasyon));
    g.type(QStringLiteral("X"), QStringLiteral("Y"));
    g.dlg.Button1->click();
    ASSERT_TRUE(e2e::waitUntil([&] { return script.ends >= 2 && !g.dlg.isVisible(); }));
    kit::setShellHook({});
    EXPECT_FALSE(startedAny) << "an error page is never started as a program";
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts().front().startsWith(QStringLiteral("Hata Oluştu !\r\nHata: "))) << script.texts().front().toStdString();
}

TEST(Guncelleme, ProgressTextUsesTheUsersSeparators)
{
    // 0.45 × 2 MiB = 943718.4, truncated to 943718 bytes, which is 0.90 of 2.00 MiB, so the text
    // reads 45,00 percent and 0,90/2,00.
    EXPECT_EQ(Tdosyaindir::IlerlemeMetni(2 * 1024 * 1024, qint64(0.45 * 2 * 1024 * 1024)),
              QStringLiteral("Bilgi: %45,00  İndirilen: 0,90/2,00 Mb"));
}

// The main window from creation: sign-in through the dialog, then the account's view.
class MainWindowTest : public GirisTest {
protected:
    // The handler fills the boxes and clicks when FormCreate shows the sign-in dialog.
    void signInAs(srvtest::TestServer& server, TForm1& form)
    {
        const QString user = userValue(server, QStringLiteral("KULLANICIADI")).toString();
        const QString pass = demoPassword(server);
        script.on<Tgirisform>([user, pass](Tgirisform& g) {
            g.adi->setText(user);
            g.sifre->setText(pass);
            g.Button1->click();
        });
        form.FormCreate();
        // The start-up content and the opening advertisements come before the checks.
        if (script.ends == 0) {
            ASSERT_TRUE(e2e::waitUntil([&] { return form.baslangicBitti; }));
        }
    }
};

TEST_F(MainWindowTest, SignedInWindowShowsTheAccountAndAsksBeforeExit)
{
    srvtest::TestServer server(boundDemo());
    TForm1 form(e2e::ayarFor(server.port(), server.webPort(), kIstasyon));
    signInAs(server, form);
    ASSERT_EQ(script.ends, 0) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tezval Otomotiv B2B Programı"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Tezval Otomotiv B2B B2B"));
    ASSERT_TRUE(e2e::waitUntil([&] { return !e2e::Ana(form).kullanicilbl()->text().isEmpty(); }));
    // The labels show the user, dealer and seller from the session info.
    EXPECT_EQ(e2e::Ana(form).kullanicilbl()->text(), form.oturum().sbilgi.ADI());
    EXPECT_EQ(e2e::Ana(form).cariadilbl()->text(), form.oturum().sbilgi.CariAdi());
    EXPECT_EQ(e2e::Ana(form).saticilbl()->text(), form.oturum().sbilgi.SaticiAdi() + QStringLiteral(" Telefonu: ") + form.oturum().sbilgi.SaticiTelefon() +
                                          QStringLiteral(" email: ") + form.oturum().sbilgi.SaticiMail());
    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).sstoklistesi());
    // After sign-in the stock list tab is current and the ss tab is hidden.
    EXPECT_FALSE(e2e::Ana(form).sPageControl1()->isTabVisible(e2e::Ana(form).sPageControl1()->indexOf(e2e::Ana(form).ss())));

    script.shown.clear();
    // With "Hayır" as the answer to the exit question, close() returns false and the window stays.
    script.answer = QStringLiteral("Hayır");
    form.show();
    EXPECT_FALSE(form.close());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Programdan Çıkmak İstiyor musunuz ?")});
    EXPECT_EQ(script.shown.back().title, QStringLiteral("Soru"));
    EXPECT_EQ(script.ends, 0);
    EXPECT_TRUE(form.isVisible());

    script.answer = QStringLiteral("Evet");
    // With "Evet", the G1 action's exit ends the process once.
    e2e::Ana(form).G1()->trigger();
    EXPECT_EQ(script.ends, 1);
}

TEST_F(MainWindowTest, AccountTypesAdjustTheWindow)
{
    srvtest::TestServer server(boundDemo());
    struct Case {
        int tip;
        bool musteritus, raporlar, kampanya;
    };
    // Representatives choose the dealer to work for right after signing in: here the account itself.
    script.on<Tseccari>([](Tseccari& s) {
        s.sBitBtn2->click();
        s.Button1->click();
    });
    // Types 1 and 2 see all three; type 3 keeps only the campaign tab; type 4 none of them.
    for (const Case c : {Case{1, true, true, true}, Case{2, true, true, true}, Case{3, false, false, true}, Case{4, false, false, false}}) {
        SCOPED_TRACE(c.tip);
        // Set before the form is built, so this sign-in reads the new type.
        setUser(server, QStringLiteral("MUSTERITIPI"), c.tip);
        TForm1 form(e2e::ayarFor(server.port(), server.webPort(), kIstasyon));
        signInAs(server, form);
        ASSERT_EQ(script.ends, 0);
        EXPECT_EQ(form.oturum().sbilgi.MusteriTipi(), c.tip);
        // The form is never shown, so isVisible() would be false for every case;
        // isVisibleTo(&form) asks only whether the widget would show with the form.
        EXPECT_EQ(e2e::Ana(form).musteritus()->isVisibleTo(&form), c.musteritus);
        EXPECT_EQ(e2e::Ana(form).R1()->isVisible(), c.raporlar);
        EXPECT_EQ(e2e::Ana(form).sPageControl1()->isTabVisible(e2e::Ana(form).sPageControl1()->indexOf(e2e::Ana(form).skampanyali())), c.kampanya);
    }
}

TEST_F(MainWindowTest, CancelledSignInEndsBeforeTheWindowAppears)
{
    srvtest::TestServer server(boundDemo());
    // Cancelling the sign-in during FormCreate must end the process before the form is ever shown.
    script.on<Tgirisform>([](Tgirisform& g) { g.Button2->click(); });
    TForm1 form(e2e::ayarFor(server.port(), server.webPort(), kIstasyon));
    form.FormCreate();
    EXPECT_GE(script.ends, 1);
    EXPECT_FALSE(form.isVisible());
}

} // namespace

// runQtTests runs the gtest cases.
int main(int argc, char** argv) { return runQtTests(argc, argv); }
