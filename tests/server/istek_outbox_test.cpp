// The dealer card and the two request operations: what reaches the outbox, who is refused, and the
// requested password applied from its hash.
#include "support/test_database.h"
#include "support/test_server.h"

#include "auth/password.h"
#include "demo/demo.h"
#include "mail/limits.h"
#include "mail/outbox.h"
#include "records.h"
#include "store/schema.h"
#include "store/store.h"
#include "wire.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using srvtest::TestServer;

// The caller's own workstation; the server is started with it for dealer 0.
const QString kOwn = QStringLiteral("WS-ISTEK-A");
// The second workstation, which SetUpTestSuite binds to a user of a different account.
const QString kOther = QStringLiteral("WS-ISTEK-B");

using srvtest::scalar;

// The 17 texts of a mail, all different, with Turkish letters and a line break in the subject.
QStringList mailValues(const QString& identity)
{
    // The order matters: index 0 is the workstation, 12 the user name, 13 the password and 16 the
    // message. The password operation sends only the first 16 values (mid(0, 16)).
    return {identity, QStringLiteral("Sipariş hakkında\r\nBcc: kotu@ornek.com"), QStringLiteral("Öz Şahin Oto"),
            QStringLiteral("Çarşı Cad. 5"), QStringLiteral("Kat 2"), QStringLiteral("Üsküdar"), QStringLiteral("İstanbul"),
            QStringLiteral("0216 555 11 22"), QStringLiteral("0216 555 11 23"), QStringLiteral("Ümraniye VD"),
            QStringLiteral("1234567890"), QStringLiteral("Ayşe Yılmaz"), QStringLiteral("AYSE"), QString(),
            QStringLiteral("ayse@ornek.com"), QString(), QStringLiteral("Merhaba,\"Yarın, öğlen\"")};
}

// Writes each text as the next element of "_parameters", in list order.
std::string envelope(const QStringList& texts)
{
    wire::MessageWriter w("_parameters");
    for (const QString& t : texts)
        w.text(t);
    return w.finish();
}

// The card operation takes an integer followed by the workstation identity.
std::string cardBody(const QString& identity)
{
    wire::MessageWriter w("_parameters");
    w.integer(0);
    w.text(identity);
    return w.finish();
}

class Outbox : public ::testing::Test {
protected:
    // This runs once for the whole suite. The server, its ISTEK rows and both keys are shared, so
    // tests see each other's requests, and one test replaces otherKey.
    static void SetUpTestSuite()
    {
        // When this skips, server stays null and SetUp skips each test with the database's reason.
        TEZVAL_SKIP_WITHOUT_DATABASE();
        srvtest::Options o;
        o.workstations = {{kOwn, 0}};
        server = new TestServer(o);
        store::Store& s = server->store();
        // A dealer user of another account, bound to a workstation of its own.
        const int otherUser = scalar(s, QStringLiteral("SELECT MIN(SIRANO) FROM KULLANICI WHERE MUSTERITIPI IN (3, 4) "
                                                       "AND CARINO <> ?"), {server->carinoOf(0)}).toInt();
        ASSERT_GT(otherUser, 0);
        // Without this BILGISAYAR row kOther has no user, and the sign-in below could not return a
        // key.
        QSqlQuery bind = store::prepare(s.db(), QStringLiteral(
            "INSERT INTO BILGISAYAR (BILGISAYARID, KULLANICINO, ADI, KAYITTARIHI) VALUES (?, ?, 'TEST', '2026-01-01')"));
        bind.addBindValue(kOther);
        bind.addBindValue(otherUser);
        store::exec(bind);
        ownKey = server->signIn(0);
        const demo::Credentials c = demo::credentialsFor(s, kOther);
        // Signs kOther in with the demo credentials of the user just bound to it.
        otherKey = server->buyukGetir(kOther, srvtest::basicAuthorization(c.user, c.password)).sessionKey;
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!server)
            GTEST_SKIP() << testdb::missingReason().toStdString();
        // An empty key means the suite's sign-in failed. Asserting here fails each test plainly
        // instead of letting it report misleading refusals.
        ASSERT_FALSE(ownKey.empty());
        ASSERT_FALSE(otherKey.empty());
    }
    // Counts every ISTEK row; comparing counts before and after shows whether a refused call
    // stored anything.
    static int rows() { return scalar(server->store(), QStringLiteral("SELECT COUNT(*) FROM ISTEK")).toInt(); }

    static inline TestServer* server = nullptr;
    static inline std::string ownKey;
    static inline std::string otherKey;
};

TEST_F(Outbox, DealerCardIsTheCallersOwnAccountWithoutPassword)
{
    const auto reply = server->post("MobilCariBilgisiGetir", cardBody(kOwn), ownKey);
    ASSERT_EQ(reply.status, 200) << reply.body;
    // The answer's "result" holds a TMobilCariBilgisi record at index 0.
    const auto card = wire::MessageReader::parse(reply.body, "result").record<TMobilCariBilgisi>(0);
    ASSERT_TRUE(card);
    store::Store& s = server->store();
    EXPECT_EQ(card->FCARINO, server->carinoOf(0));
    EXPECT_EQ(card->FCARIADI, scalar(s, QStringLiteral("SELECT CARIADI FROM CARI WHERE CARINO = ?"), {card->FCARINO}).toString());
    EXPECT_EQ(card->FADRES1, scalar(s, QStringLiteral("SELECT ADRES1 FROM CARI WHERE CARINO = ?"), {card->FCARINO}).toString());
    // The card's FSEHIR is filled from CARI's IL column.
    EXPECT_EQ(card->FSEHIR, scalar(s, QStringLiteral("SELECT IL FROM CARI WHERE CARINO = ?"), {card->FCARINO}).toString());
    // This guards the equality checks above from passing on two empty values.
    EXPECT_FALSE(card->FCARIADI.isEmpty());
    EXPECT_EQ(card->FKULLANICIADI, demo::credentialsFor(s, kOwn).user);
    EXPECT_TRUE(card->FSIFRE.isEmpty()) << "the stored password, hash or not, never leaves the server";
    // The whole reply body is searched, so a hash cannot appear under any field.
    EXPECT_EQ(reply.body.find("argon2"), std::string::npos);
}

// No key, and a key used with another dealer's workstation, both ways round: refused, nothing stored.
TEST_F(Outbox, StrangersAreRefusedAndStoreNothing)
{
    const int before = rows();
    struct Case {
        const char* op;
        std::string body;
        std::string key;
        int status;
    };
    // No key gives 401, as does an unknown key such as "0000". A valid key used with the other
    // dealer's workstation gives 403, in either direction and for each operation.
    const Case cases[] = {
        {"MobilCariBilgisiGetir", cardBody(kOwn), {}, 401},
        {"MobilCariBilgisiGetir", cardBody(kOther), ownKey, 403},
        {"MailGonserCariNormal", envelope(mailValues(kOwn)), {}, 401},
        {"MailGonserCariNormal", envelope(mailValues(kOwn)), otherKey, 403},
        {"MailGonserCari", envelope(mailValues(kOther).mid(0, 16)), ownKey, 403},
        {"MailGonserCari", envelope(mailValues(kOwn).mid(0, 16)), "0000", 401},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server->post(c.op, c.body, c.key).status, c.status) << c.op;
    EXPECT_EQ(rows(), before);
}

TEST_F(Outbox, MailKeepsAllSeventeenValuesWithSenderAndTime)
{
    const QStringList v = mailValues(kOwn);
    const auto reply = server->post("MailGonserCariNormal", envelope(v), ownKey);
    ASSERT_EQ(reply.status, 200) << reply.body;
    // Success is answered with the integer 1.
    EXPECT_EQ(wire::MessageReader::parse(reply.body, "result").integer(0), 1);
    // The newest row comes first; its first 17 columns follow mailValues' order, so index i
    // matches column i.
    QSqlQuery q = store::exec(server->store().db(), QStringLiteral(
        "SELECT BILGISAYARID, BASLIK, FIRMAADI, ADRES1, ADRES2, ILCE, SEHIR, TELEFON, FAX, VD, VN, YETKILI, "
        "KULLANICIADI, SIFRE, MAIL, KARGOAMBAR, KONU, TUR, DURUM, CARINO, KULLANICINO, TARIH "
        "FROM ISTEK ORDER BY SIRANO DESC"));
    ASSERT_TRUE(q.next());
    // Each value is stored exactly as sent, including the subject's line break and the empty
    // texts.
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(q.value(i).toString(), v.at(i)) << "value " << i + 1;
    // The kind, state, account, user and time are set by the server from the session, not taken
    // from the body.
    EXPECT_EQ(q.value(17).toInt(), int(mail::MailKind));
    EXPECT_EQ(q.value(18).toInt(), int(mail::Waiting));
    EXPECT_EQ(q.value(19).toInt(), server->carinoOf(0));
    EXPECT_EQ(q.value(20).toInt(), server->userOf(0));
    EXPECT_TRUE(store::timeFromText(q.value(21).toString()).isValid());
}

TEST_F(Outbox, RequestedPasswordIsKeptOnlyAsHashAndAppliedOnConfirmation)
{
    store::Store& s = server->store();
    const demo::Credentials old = demo::credentialsFor(s, kOther);
    const QString requested = QStringLiteral("YENİ-ŞİFRE-42");
    // Index 1 is the subject, 12 the user name asking for the change and 13 the requested
    // password.
    QStringList v = mailValues(kOther).mid(0, 16);
    v[1] = QStringLiteral("Şifre Değiştirme İsteği");
    v[12] = old.user;
    v[13] = requested;
    const auto reply = server->post("MailGonserCari", envelope(v), otherKey);
    ASSERT_EQ(reply.status, 200) << reply.body;
    // Kind 2 rows are password requests; the newest one is this test's.
    const int id = scalar(s, QStringLiteral("SELECT MAX(SIRANO) FROM ISTEK WHERE TUR = 2")).toInt();
    const QString stored = scalar(s, QStringLiteral("SELECT SIFRE FROM ISTEK WHERE SIRANO = ?"), {id}).toString();
    EXPECT_TRUE(auth::isPasswordHash(stored));
    EXPECT_TRUE(auth::verifyPassword(stored, requested));
    // The composed mail is built from the same request row and searched as a whole for a hash
    // marker.
    const QString mailText = QString::fromUtf8(mail::compose(mail::mailForRequest(s, id, {}), QDateTime::currentDateTime()));
    const mail::Mail m = mail::mailForRequest(s, id, {});
    EXPECT_FALSE(m.body.contains(requested));
    EXPECT_FALSE(m.body.contains(stored));
    EXPECT_TRUE(m.body.contains(old.user));
    EXPECT_TRUE(m.body.contains(kOther));
    EXPECT_FALSE(mailText.contains(QStringLiteral("argon2")));

    // A mail is no password request; the request applies once; then only the new password signs in.
    ASSERT_EQ(server->post("MailGonserCariNormal", envelope(mailValues(kOther)), otherKey).status, 200);
    const int mailRow = scalar(s, QStringLiteral("SELECT MAX(SIRANO) FROM ISTEK WHERE TUR = 1")).toInt();
    // Applying fails on a mail row (kind 1) and on an id that does not exist. It returns the user
    // name once, and a second attempt fails, so a request applies only once.
    EXPECT_THROW(mail::applyRequestedPassword(s, mailRow), store::StoreError);
    EXPECT_THROW(mail::applyRequestedPassword(s, id + 1000), store::StoreError);
    EXPECT_EQ(mail::applyRequestedPassword(s, id), old.user);
    EXPECT_THROW(mail::applyRequestedPassword(s, id), store::StoreError);
    // Sessions are found through the workstation's user, and none remain after the change.
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT COUNT(*) FROM OTURUM WHERE KULLANICINO = "
                                       "(SELECT KULLANICINO FROM BILGISAYAR WHERE BILGISAYARID = ?)"), {kOther}).toInt(), 0)
        << "a password change ends the user's sessions";
    EXPECT_TRUE(server->buyukGetir(kOther, srvtest::basicAuthorization(old.user, old.password)).sessionKey.empty());
    // otherKey is replaced with a session under the new password, so later tests of this shared
    // suite keep a working key.
    otherKey = server->buyukGetir(kOther, srvtest::basicAuthorization(old.user, requested)).sessionKey;
    EXPECT_FALSE(otherKey.empty());
}

// A request naming another user than the one who sent it is left for the wholesaler.
TEST_F(Outbox, PasswordRequestForAnotherUserNameIsNotApplied)
{
    store::Store& s = server->store();
    QStringList v = mailValues(kOwn).mid(0, 16);
    // Index 12 names a user other than the sender, so applying must refuse; dealer 0's demo
    // password stays in force.
    v[13] = QStringLiteral("BASKASI");
    v[12] = QStringLiteral("BASKA-KULLANICI");
    ASSERT_EQ(server->post("MailGonserCari", envelope(v), ownKey).status, 200);
    const int id = scalar(s, QStringLiteral("SELECT MAX(SIRANO) FROM ISTEK WHERE TUR = 2")).toInt();
    EXPECT_THROW(mail::applyRequestedPassword(s, id), store::StoreError);
    EXPECT_FALSE(server->signIn(0).empty()) << "the demo password still holds";
}

// A value over its length is refused with its caption and the limit, before anything is stored (or a
// requested password hashed); a value at the limit is taken.
TEST_F(Outbox, OverlongValuesAreRefusedAndStoreNothing)
{
    const int before = rows();
    QStringList longMessage = mailValues(kOwn);
    longMessage[16] = QString(mail::kMessageLength + 1, QLatin1Char('x'));
    QStringList longName = mailValues(kOwn);
    // Uses a non-ASCII letter (U+015F) in the company name.
    longName[2] = QString(mail::kFieldLength + 1, QChar(0x015F));
    QStringList longPassword = mailValues(kOwn).mid(0, 16);
    // An overlong requested password is refused before any hashing, as the row count below
    // confirms.
    longPassword[13] = QString(mail::kFieldLength + 1, QLatin1Char('p'));
    struct Case {
        const char* op;
        QStringList values;
        QString refusal;
    };
    // The refusal texts name 10000 and 250, so they must change along with kMessageLength and
    // kFieldLength.
    const Case cases[] = {
        {"MailGonserCariNormal", longMessage, QStringLiteral("Mesaj en çok 10000 karakter olabilir.")},
        {"MailGonserCariNormal", longName, QStringLiteral("Firma Adı en çok 250 karakter olabilir.")},
        {"MailGonserCari", longPassword, QStringLiteral("Şifre en çok 250 karakter olabilir.")},
    };
    for (const Case& c : cases) {
        const auto reply = server->post(c.op, envelope(c.values), ownKey);
        EXPECT_EQ(reply.status, 400) << c.op;
        EXPECT_EQ(wire::errorText(reply.body), c.refusal);
    }
    EXPECT_EQ(rows(), before);
    QStringList atLimit = mailValues(kOwn);
    // A message of exactly kMessageLength characters is taken and adds one row.
    atLimit[16] = QString(mail::kMessageLength, QLatin1Char('x'));
    EXPECT_EQ(server->post("MailGonserCariNormal", envelope(atLimit), ownKey).status, 200);
    EXPECT_EQ(rows(), before + 1);
}

// A user who has sent its share within the hour is told to wait; another user is not, until the
// address (a dealer's office) has sent its own share.
TEST_F(Outbox, RequestsBeyondAUsersOrAnAddresssShareAreRefused)
{
    store::Store& s = server->store();
    const QString hourAgo = store::timeText(QDateTime::currentDateTime().addSecs(-3600));
    // Earlier tests in this shared suite may already have used part of user 0's hourly share. For
    // example, if kRequestsPerUser were 5 and 3 had been sent, the loop would send 2 more.
    const int sent = scalar(s, QStringLiteral("SELECT COUNT(*) FROM ISTEK WHERE KULLANICINO = ? AND TARIH > ?"),
                            {server->userOf(0), hourAgo}).toInt();
    for (int i = sent; i < mail::kRequestsPerUser; ++i)
        ASSERT_EQ(server->post("MailGonserCariNormal", envelope(mailValues(kOwn)), ownKey).status, 200) << i;
    const int full = rows();
    QStringList password = mailValues(kOwn).mid(0, 16);
    password[13] = QStringLiteral("YENİ-ŞİFRE");
    const QString wait = QStringLiteral("Kısa sürede çok sayıda istek gönderildi. Lütfen 60 dakika sonra tekrar deneyiniz.");
    // Both operations draw on the same share, so the password request is also refused with the
    // same wait text.
    for (const auto& [op, values] : {std::pair{"MailGonserCariNormal", mailValues(kOwn)}, std::pair{"MailGonserCari", password}}) {
        const auto reply = server->post(op, envelope(values), ownKey);
        EXPECT_EQ(reply.status, 429) << op;
        EXPECT_EQ(wire::errorText(reply.body), wait) << op;
    }
    EXPECT_EQ(rows(), full);
    EXPECT_EQ(server->post("MailGonserCariNormal", envelope(mailValues(kOther)), otherKey).status, 200) << "another user";

    // The office's share: requests of a third user from the same address fill it.
    const int third = scalar(s, QStringLiteral("SELECT MIN(SIRANO) FROM KULLANICI WHERE SIRANO NOT IN (?, ?)"),
                             {server->userOf(0), scalar(s, QStringLiteral("SELECT KULLANICINO FROM BILGISAYAR WHERE BILGISAYARID = ?"), {kOther})})
                          .toInt();
    // Rows are inserted directly until the address count reaches kRequestsPerAddress, which avoids
    // the third user's own per-user limit.
    const int fromAddress = scalar(s, QStringLiteral("SELECT COUNT(*) FROM ISTEK WHERE ADRES = '127.0.0.1' AND TARIH > ?"), {hourAgo}).toInt();
    for (int i = fromAddress; i < mail::kRequestsPerAddress; ++i) {
        QSqlQuery q = store::prepare(s.db(), QStringLiteral("INSERT INTO ISTEK (TARIH, TUR, KULLANICINO, ADRES) VALUES (?, 1, ?, '127.0.0.1')"));
        q.addBindValue(store::timeText(QDateTime::currentDateTime()));
        q.addBindValue(third);
        store::exec(q);
    }
    // kOther is still under its own share but is refused because the address is full.
    const auto reply = server->post("MailGonserCariNormal", envelope(mailValues(kOther)), otherKey);
    EXPECT_EQ(reply.status, 429);
    EXPECT_EQ(wire::errorText(reply.body), wait);
    // What this test sent leaves the hour, so the suite's other tests keep their shares.
    store::exec(s.db(), QStringLiteral("UPDATE ISTEK SET TARIH = '2000-01-01T00:00:00'"));
}

} // namespace

namespace {

// Requests stored in plain text before the outbox existed are hashed by its migration step.
TEST(OutboxMigration, HashesPlainRequestedPasswords)
{
    TEZVAL_SKIP_WITHOUT_DATABASE();
    testdb::Database database;
    store::Store s(database.url());
    // Migrating first creates ISTEK. One kind 2 row holds a plain password, and one kind 1 row
    // holds an empty one.
    s.migrate();
    store::exec(s.db(), QStringLiteral("INSERT INTO ISTEK (TARIH, TUR, SIFRE) VALUES ('2026-01-01T00:00:00', 2, 'ESKI1'), "
                                       "('2026-01-01T00:00:00', 1, '')"));
    const auto& all = store::schema::migrations();
    // The step with version 4 is looked up, and its "then" hook is called directly on the migrated
    // database.
    const auto step = std::find_if(all.begin(), all.end(), [](const auto& m) { return m.version == 4; });
    ASSERT_NE(step, all.end());
    ASSERT_TRUE(step->then);
    QSqlDatabase db = s.db();
    step->then(db);
    const QString hashed = scalar(s, QStringLiteral("SELECT SIFRE FROM ISTEK WHERE TUR = 2")).toString();
    EXPECT_TRUE(auth::verifyPassword(hashed, QStringLiteral("ESKI1")));
    // A kind 1 row's empty SIFRE is left empty and is not hashed.
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT SIFRE FROM ISTEK WHERE TUR = 1")).toString(), QString());
}

} // namespace
