// The mail form, the password change request and the general menu's three entries, against the real
// server: what reaches the outbox, the warnings, the server going away, and a requested password applied.
#include "e2e_testing.h"

#include "app/unit1.h"
#include "auth/password.h"
#include "demo/demo.h"
#include "kit/net/connection.h"
#include "kit/ui/shell.h"
#include "mail/limits.h"
#include "mail/outbox.h"
#include "remote/proxim.h"
#include "requests/kullanicikayitu.h"
#include "requests/mailformu.h"
#include "app/girisformu.h"
#include "store/store.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <gtest/gtest.h>

#include "support/qt_main.h"

namespace {

// Workstation id used three ways: the server is seeded with it, sign-in sends it, and the ISTEK
// rows are filtered by it as BILGISAYARID.
const QString kIstasyon = QStringLiteral("ISTEK-ISTASYON-01");

using srvtest::scalar;

// Each test gets its own server with this one workstation at index 0, plus a signed-in bagc. bilgi
// holds the record BuyukGetir returned, which the forms receive.
class IstekTest : public ::testing::Test {
protected:
    // The order matters: the server must exist before ayarFor reads its two ports, and bagc's host
    // and port must be set before signIn copies them. A failed ASSERT here skips the test body.
    void SetUp() override
    {
        srvtest::Options o;
        o.workstations = {{kIstasyon, 0}};
        server = std::make_unique<srvtest::TestServer>(o);
        const ProgramAyari ayar = e2e::ayarFor(server->port(), server->webPort(), kIstasyon);
        bagc.setHostName(ayar.sunucuHost);
        bagc.setPort(ayar.sunucuPort);
        // The demo password the store holds for this workstation, so the first sign-in uses the
        // seeded credentials.
        ASSERT_TRUE(signIn(demo::credentialsFor(server->store(), kIstasyon).password));
    }
    // Signs in on bagc as the sign-in dialog does; false when no session key came back.
    bool signIn(const QString& password)
    {
        // Credentials go on a separate connection; bagc only ever receives the session key that
        // comes back.
        kit::Connection c;
        c.setHostName(bagc.hostName());
        c.setPort(bagc.port());
        c.setCredentials(demo::credentialsFor(server->store(), kIstasyon).user, password);
        c.open();
        {
            TServerMethods1Client p(c);
            // A null answer leaves bilgi as it was.
            if (const TSonucBilgisi* r = p.BuyukGetir(kIstasyon))
                bilgi.Kopyala(*r);
        }
        c.close();
        // bagc takes whatever key came back, an empty one included. That is how the failed sign-in
        // with the old password ends the password test.
        bagc.setSessionKey(c.issuedSessionKey());
        return !c.issuedSessionKey().isEmpty();
    }
    // QStringList::value gives an empty string for index -1, so with no message yet this returns
    // "" rather than failing.
    QString lastText() const { return script.texts().value(script.texts().size() - 1); }
    // Counts this workstation's outbox rows of one request type. The tests use 1 for the mail form
    // and 2 for the password request.
    int rows(int tur) const
    {
        return scalar(server->store(), QStringLiteral("SELECT COUNT(*) FROM ISTEK WHERE TUR = ? AND BILGISAYARID = ?"),
                      {tur, kIstasyon}).toInt();
    }
    QString cari(const char* column) const
    {
        // The column name is spliced in because a placeholder cannot name a column. Only literals
        // are passed. The row is the account of workstation 0.
        return scalar(server->store(), QStringLiteral("SELECT %1 FROM CARI WHERE CARINO = ?").arg(QString::fromLatin1(column)),
                      {server->carinoOf(0)}).toString();
    }

    e2e::DataHome home;
    // Records the message boxes shown (title and text) and runs the handlers set with on<T> when a
    // form of that type opens.
    e2e::Script script;
    std::unique_ptr<srvtest::TestServer> server;
    kit::Connection bagc;
    TSonucBilgisi bilgi;
};

TEST_F(IstekTest, MailFormWarnsThenSendsAllSeventeenValuesTwice)
{
    Tmailform f(nullptr, bagc, bilgi);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Mail Gönder"));
    EXPECT_EQ(f.size(), QSize(671, 451));

    // Blanks only count as empty. konu is filled, so only the title warning can come.
    f.baslik->setText(QStringLiteral("   "));
    f.konu->setPlainText(QStringLiteral("dolu"));
    f.Button2->click();
    // Exactly one box: the check stops at the first empty field.
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown.back().title, QStringLiteral("Uyarı"));
    EXPECT_EQ(lastText(), QStringLiteral("Lütfen Başlık Giriniz !"));
    // Focus goes back to the field the warning names.
    EXPECT_EQ(f.focusWidget(), f.baslik);

    f.baslik->setText(QStringLiteral("Sipariş, acil"));
    // Spaces and a newline also count as an empty message.
    f.konu->setPlainText(QStringLiteral(" \n  "));
    f.Button2->click();
    EXPECT_EQ(lastText(), QStringLiteral("Lütfen Konu Giriniz !"));
    EXPECT_EQ(f.focusWidget(), f.konu);
    EXPECT_EQ(rows(1), 0);

    // A second line with a comma and quotes, to check how lines are encoded in the KONU value
    // below.
    f.konu->setPlainText(QStringLiteral("Merhaba\nYarın, öğlen \"kargo\" ile"));
    // The same click sends a second row; nothing dedupes the two.
    for (int send = 1; send <= 2; ++send) {
        f.Button2->click();
        // The button stays disabled while the send runs. Its being enabled again is the sign that
        // the send ended.
        EXPECT_FALSE(f.Button2->isEnabled());
        f.Button1->click(); // "Kapat" does nothing while a send runs
        EXPECT_TRUE(f.isVisible());
        ASSERT_TRUE(e2e::waitUntil([&] { return f.Button2->isEnabled(); }));
        EXPECT_EQ(lastText(), QStringLiteral("Mail Gönderildi !")) << script.texts().join(u'|').toStdString();
        EXPECT_EQ(rows(1), send);
    }

    // Newest row first, with the columns in the order of expected.
    QSqlQuery q = store::prepare(server->store().db(), QStringLiteral(
        "SELECT BILGISAYARID, BASLIK, FIRMAADI, ADRES1, ADRES2, ILCE, SEHIR, TELEFON, FAX, VD, VN, YETKILI, "
        "KULLANICIADI, SIFRE, MAIL, KARGOAMBAR, KONU FROM ISTEK WHERE BILGISAYARID = ? ORDER BY SIRANO DESC"));
    q.addBindValue(kIstasyon);
    store::exec(q);
    ASSERT_TRUE(q.next());
    const QString mail = scalar(server->store(), QStringLiteral("SELECT EMAIL FROM KULLANICI WHERE SIRANO = ?"),
                                {server->userOf(0)}).toString();
    // The user name comes from bilgi. The password and cargo depot are empty, and the address
    // fields come from the account's CARI row. In KONU each line becomes a comma-separated field.
    // "Merhaba" stays bare, while the second line holds a comma and quotes, so it is wrapped in
    // quotes with each inner quote doubled: "Yarın, öğlen ""kargo"" ile".
    const QString expected[17] = {kIstasyon, QStringLiteral("Sipariş, acil"), cari("CARIADI"), cari("ADRES1"),
                                  cari("ADRES2"), cari("ILCE"), cari("IL"), cari("TEL1"), cari("FAX1"),
                                  cari("VERGIDAIRESI"), cari("VERGINO"), cari("YETKILI"), bilgi.FADI, QString(), mail,
                                  QString(), QStringLiteral("Merhaba,\"Yarın, öğlen \"\"kargo\"\" ile\"")};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(q.value(i).toString(), expected[i]) << "value " << i + 1;
    // Ends the open result before the store is queried again by cari below.
    q.finish();
    // Guards against the comparisons above passing only because both sides were empty.
    EXPECT_FALSE(cari("CARIADI").isEmpty());
    // With no send running, "Kapat" closes the form.
    f.Button1->click();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(IstekTest, MailFormReportsAServerThatWentAwayAndKeepsTheTexts)
{
    Tmailform f(nullptr, bagc, bilgi);
    f.show();
    f.baslik->setText(QStringLiteral("Konu"));
    f.konu->setPlainText(QStringLiteral("Metin"));
    // The server goes before the click, so the send cannot connect.
    server->stop();
    // Held to the end of the test, around the send that must fail. The wait below allows up to 60
    // s.
    const e2e::KisaDenemeAraligi kisa;
    f.Button2->click();
    ASSERT_TRUE(e2e::waitUntil([&] { return f.Button2->isEnabled(); }, 60000));
    EXPECT_EQ(lastText(), QStringLiteral("Mail Göndermede Hata\nLütfen Tekrar Deneyin !"));
    EXPECT_EQ(script.shown.back().title, QStringLiteral("Hata"));
    // The connection warning comes before the final error box.
    EXPECT_TRUE(script.texts().contains(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")));
    EXPECT_EQ(f.baslik->text(), QStringLiteral("Konu"));
    EXPECT_EQ(f.konu->toPlainText(), QStringLiteral("Metin"));
}

// A mail the server refuses for what it holds says why, and the texts stay for the user to shorten.
TEST_F(IstekTest, MailFormTellsWhyTheServerRefusedAMessage)
{
    Tmailform f(nullptr, bagc, bilgi);
    f.show();
    // One character over the limit, so the refusal comes from the server and not from the form's
    // own checks.
    const QString tooLong(mail::kMessageLength + 1, QLatin1Char('x'));
    f.baslik->setText(QStringLiteral("Konu"));
    f.konu->setPlainText(tooLong);
    f.Button2->click();
    // Waits for both a box and the re-enabled button, so the check does not pass on the state
    // before the send started.
    ASSERT_TRUE(e2e::waitUntil([&] { return !script.shown.empty() && f.Button2->isEnabled(); }));
    EXPECT_EQ(lastText(), QStringLiteral("Mail Göndermede Hata\nMesaj en çok 10000 karakter olabilir."));
    EXPECT_EQ(script.shown.back().title, QStringLiteral("Hata"));
    EXPECT_EQ(f.konu->toPlainText(), tooLong);
    EXPECT_EQ(rows(1), 0);
}

TEST_F(IstekTest, PasswordRequestChecksFieldsInOrderThenSendsTwiceAndIsApplied)
{
    // Note the argument order, bilgi before bagc, unlike the mail form.
    Tkullanicikayit f(nullptr, bilgi, bagc);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Şifre Değiştirme İsteği"));
    EXPECT_EQ(f.lblid->text(), QStringLiteral("Bilgisayar ID: ") + kIstasyon);
    EXPECT_EQ(f.kullaniciadi->text(), bilgi.FADI);
    EXPECT_EQ(f.firmaadi->text(), bilgi.FCariAdi);
    EXPECT_EQ(f.adres1->text(), cari("ADRES1"));
    EXPECT_EQ(f.sehir->text(), cari("IL"));
    EXPECT_EQ(f.telefon->text(), cari("TEL1"));
    EXPECT_EQ(f.vn->text(), cari("VERGINO"));
    // Opening the form must show no box; any text shown is printed on failure.
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();

    // Every required field blanked (blanks only), then filled one by one: the warnings come in order.
    const std::pair<QLineEdit*, QString> required[] = {
        {f.firmaadi, QStringLiteral("Firma Adı boş olamaz !")},   {f.adres1, QStringLiteral("Adres boş olamaz !")},
        {f.ilce, QStringLiteral("İlçe Adı boş olamaz !")},        {f.sehir, QStringLiteral("Şehir Adı boş olamaz !")},
        {f.telefon, QStringLiteral("Telefon  boş olamaz !")},     {f.yetkili, QStringLiteral("Yetkili  boş olamaz !")},
        {f.kullaniciadi, QStringLiteral("Kullanıcı  boş olamaz !")}, {f.sifre, QStringLiteral("Şifre  boş olamaz !")},
        {f.mail, QStringLiteral("Mail  boş olamaz !")},
    };
    for (const auto& [edit, text] : required)
        edit->setText(QStringLiteral("  "));
    // Optional fields are emptied to show they are never checked.
    for (QLineEdit* optional : {f.adres2, f.fax, f.vd, f.vn, f.kargoambar})
        optional->clear();
    // Each click stops at the first blank required field. Filling that field with "x" moves the
    // next click on to the following one.
    for (const auto& [edit, text] : required) {
        f.Button2->click();
        EXPECT_EQ(lastText(), text);
        EXPECT_EQ(script.shown.back().title, QStringLiteral("Uyarı"));
        EXPECT_EQ(f.focusWidget(), edit) << text.toStdString();
        edit->setText(QStringLiteral("x"));
    }
    EXPECT_EQ(rows(2), 0);
    // The real user name is restored, because the applied password must belong to this user.
    f.kullaniciadi->setText(bilgi.FADI);
    f.sifre->clear();
    // Typed in lower case. The field holds it in capitals, as sign-in takes it.
    QTest::keyClicks(f.sifre, QStringLiteral("yeni2026"));
    const QString requested = f.sifre->text();
    EXPECT_EQ(requested, QStringLiteral("YENI2026")) << "typed as sign-in will take it";

    const std::size_t before = script.shown.size();
    // Two sends one after the other. Both boxes are counted right away, with no wait as in the
    // mail form.
    f.Button2->click();
    f.Button2->click();
    ASSERT_EQ(script.shown.size(), before + 2);
    EXPECT_EQ(script.texts().mid(script.texts().size() - 2),
              QStringList({QStringLiteral("İsteğiniz Gönderildi!"), QStringLiteral("İsteğiniz Gönderildi!")}));
    EXPECT_EQ(script.shown.back().title, QStringLiteral("Bilgi"));
    EXPECT_EQ(rows(2), 2);

    // The plain password is nowhere in the outbox, nor in the mail it becomes.
    store::Store& s = server->store();
    // Every column of every row, compared case-insensitively, so neither spelling of the password
    // may appear.
    QSqlQuery all = store::exec(s.db(), QStringLiteral("SELECT * FROM ISTEK"));
    while (all.next())
        for (int i = 0; i < all.record().count(); ++i)
            EXPECT_FALSE(all.value(i).toString().contains(requested, Qt::CaseInsensitive));
    all.finish();
    // The newest password request of this workstation.
    const int id = scalar(s, QStringLiteral("SELECT MAX(SIRANO) FROM ISTEK WHERE TUR = 2 AND BILGISAYARID = ?"), {kIstasyon}).toInt();
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT BASLIK FROM ISTEK WHERE SIRANO = ?"), {id}).toString(),
              QStringLiteral("Şifre Değiştirme İsteği"));
    const mail::Mail m = mail::mailForRequest(s, id, {});
    EXPECT_FALSE(m.body.contains(requested, Qt::CaseInsensitive));
    EXPECT_FALSE(mail::compose(m, QDateTime::currentDateTime()).contains(requested.toUtf8()));

    // Confirmed by the wholesaler: the new password signs in, the old one no longer does.
    const QString old = demo::credentialsFor(s, kIstasyon).password;
    // Applying the request returns the name of the user whose password changed.
    EXPECT_EQ(mail::applyRequestedPassword(s, id), bilgi.FADI);
    // The new password first; the old one last, which leaves bagc with the empty key.
    EXPECT_TRUE(signIn(requested));
    EXPECT_FALSE(signIn(old));
}

TEST_F(IstekTest, GeneralMenuOpensBothFormsAndTheWebSite)
{
    // The main window gets settings pointed at this server's two ports.
    TForm1 form(e2e::ayarFor(server->port(), server->webPort(), kIstasyon));
    const demo::Credentials c = demo::credentialsFor(server->store(), kIstasyon);
    // Answers the sign-in dialog with the demo credentials as soon as it opens.
    script.on<Tgirisform>([c](Tgirisform& g) {
        g.adi->setText(c.user);
        g.sifre->setText(c.password);
        g.Button1->click();
    });
    form.FormCreate();
    // ends stays 0: the sign-in let the program go on.
    ASSERT_EQ(script.ends, 0);
    form.show();
    // The menus are only used once the start-up has finished.
    ASSERT_TRUE(e2e::waitUntil([&] { return form.baslangicBitti; }));

    QString mailTitle, requestUser;
    script.on<Tmailform>([&](Tmailform& f) {
        mailTitle = f.windowTitle();
        f.Button1->click();
    });
    script.on<Tkullanicikayit>([&](Tkullanicikayit& f) {
        requestUser = f.kullaniciadi->text();
        f.Button1->click();
    });
    // M1 opens the mail form, and N4 opens the password request. Each handler records one value
    // and closes its form.
    e2e::Ana(form).M1()->trigger();
    EXPECT_EQ(mailTitle, QStringLiteral("Mail Gönder"));
    e2e::Ana(form).N4()->trigger();
    EXPECT_EQ(requestUser, c.user);

    QStringList opened;
    // Catches the target instead of opening a browser. Returning true reports the open as done.
    kit::setShellHook([&](const QString& target, const QStringList&) {
        opened << target;
        return true;
    });
    // Search text set first, to check that the web item keeps it selected and focused.
    e2e::Ana(form).araedit()->setText(QStringLiteral("FREN"));
    e2e::Ana(form).webItem()->trigger();
    // The hook is cleared before the checks, so a failing check does not leave it in place.
    kit::setShellHook({});
    // The loopback address with the server's web port.
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://127.0.0.1:%1/").arg(server->webPort())});
    EXPECT_EQ(e2e::Ana(form).webItem()->text(), opened.value(0));
    EXPECT_EQ(e2e::Ana(form).araedit()->selectedText(), QStringLiteral("FREN"));
    EXPECT_EQ(form.focusWidget(), e2e::Ana(form).araedit());
}

} // namespace

// Runs the Google Test cases through runQtTests.
int main(int argc, char** argv) { return runQtTests(argc, argv); }
