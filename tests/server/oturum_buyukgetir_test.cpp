// BuyukGetir tests: the session record of a bound dealer and of a representative, an inactive
// user, unknown and empty identities, through the dispatcher and once over the real listener.
#include "store_testing.h"
#include "support/test_server.h"

#include "auth/sessions.h"
#include "auth/throttle.h"
#include "http/dispatch.h"
#include "methods/methods.h"
#include "records.h"
#include "wire.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using storetest::scalar;
using storetest::TempStore;

namespace {

class BuyukGetir : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TEZVAL_SKIP_WITHOUT_DATABASE();
        demo_ = new TempStore;
        demo::Options o = storetest::fixedDemo();
        o.version = 7; // not the default, so the answer shows where it came from
        demo::fill(*demo_->store, o);
        dealer_ = demo::bindWorkstation(*demo_->store, QStringLiteral("BAYI-PC-1"));
    }
    static void TearDownTestSuite()
    {
        delete demo_;
        demo_ = nullptr;
    }

    BuyukGetir() { srv::registerOturum(dispatcher_); dispatcher_.setLog({}); }

    static store::Store& s() { return *demo_->store; }
    // A sign-in from an address of its own per test, so that failed attempts of one test never
    // throttle another.
    srv::Dispatcher::Answer call(const std::string& body, const std::string& authorization = {}) const
    {
        const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString peer = QStringLiteral("adres-") + QString::fromUtf8(t->name());
        return dispatcher_.dispatch(srv::Request{"BuyukGetir", body, authorization, peer}, s());
    }
    static std::string identityCall(const QString& identity)
    {
        wire::MessageWriter w("_parameters");
        w.text(identity);
        return w.finish();
    }
    // The record of an answer to the identity (a JSON string literal, quotes included).
    std::shared_ptr<TSonucBilgisi> session(const std::string& identityJson, const std::string& authorization = {}) const
    {
        const auto answer = call(R"({"_parameters":[)" + identityJson + "]}", authorization);
        EXPECT_EQ(answer.status, 200) << answer.body;
        const auto r = wire::MessageReader::parse(answer.body, "result").record<TSonucBilgisi>(0);
        EXPECT_NE(r, nullptr) << answer.body;
        return r ? r : std::make_shared<TSonucBilgisi>();
    }
    // The demo credentials of the user bound to an identity, as the client sends them.
    static std::string rightCredentials(const QString& identity)
    {
        const demo::Credentials c = demo::credentialsFor(s(), identity);
        return srvtest::basicAuthorization(c.user, c.password);
    }
    // What a caller without matching credentials gets: only FVarmi and FVersion say anything.
    static TSonucBilgisi mismatch()
    {
        TSonucBilgisi r;
        r.FVarmi = true;
        r.FVersion = 7;
        return r;
    }
    static QVariant value(const char* sql, const QVariant& bind)
    {
        QSqlQuery q = store::prepare(s().db(), QString::fromUtf8(sql));
        q.addBindValue(bind);
        store::exec(q);
        return q.next() ? q.value(0) : QVariant();
    }

    srv::Dispatcher dispatcher_;
    static TempStore* demo_;
    static int dealer_;
};
TempStore* BuyukGetir::demo_ = nullptr;
int BuyukGetir::dealer_ = 0;

} // namespace

TEST_F(BuyukGetir, AnswersTheBoundDealersAccount)
{
    const auto answer = call(R"({"_parameters":["BAYI-PC-1"]})", rightCredentials(QStringLiteral("BAYI-PC-1")));
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.body.rfind(R"({"result":[{"type":"baglantiu.TSonucBilgisi","id":1,"fields":{)", 0), 0u) << answer.body;
    // A new key of 256 bits for every sign-in; the database keeps only its hash.
    ASSERT_EQ(answer.sessionKey.size(), 64u) << answer.sessionKey;
    EXPECT_EQ(value("SELECT COUNT(*) FROM OTURUM WHERE ANAHTAR = ?", QString::fromStdString(answer.sessionKey)).toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM OTURUM WHERE ANAHTAR = ?", auth::keyHash(answer.sessionKey)).toInt(), 1);
    EXPECT_NE(call(R"({"_parameters":["BAYI-PC-1"]})", rightCredentials(QStringLiteral("BAYI-PC-1"))).sessionKey,
              answer.sessionKey);

    const auto r = session(R"("BAYI-PC-1")", rightCredentials(QStringLiteral("BAYI-PC-1")));
    const demo::Credentials c = demo::credentialsFor(s(), QStringLiteral("BAYI-PC-1"));
    ASSERT_FALSE(c.password.isEmpty());
    EXPECT_TRUE(r->FVarmi);
    EXPECT_EQ(r->FBILGISAYARID, QStringLiteral("BAYI-PC-1"));
    EXPECT_EQ(r->FCARINO, dealer_);
    EXPECT_EQ(r->FADI, c.user);
    EXPECT_EQ(r->FSIFRE, c.password);
    EXPECT_EQ(r->FAKTIF, 1);
    EXPECT_EQ(r->FVersion, 7);
    EXPECT_EQ(r->FSirano, value("SELECT SIRANO FROM KULLANICI WHERE KULLANICIADI = ?", c.user).toInt());
    EXPECT_EQ(r->FKullanicimail, value("SELECT EMAIL FROM KULLANICI WHERE KULLANICIADI = ?", c.user).toString());
    EXPECT_EQ(r->FMusteriTipi, value("SELECT MUSTERITIPI FROM KULLANICI WHERE KULLANICIADI = ?", c.user).toInt());
    EXPECT_EQ(r->FCariAdi, value("SELECT CARIADI FROM CARI WHERE CARINO = ?", dealer_).toString());
    EXPECT_EQ(r->Fcarikod, value("SELECT CARIKOD FROM CARI WHERE CARINO = ?", dealer_).toString());
    const int rep = value("SELECT SATICINO FROM CARI WHERE CARINO = ?", dealer_).toInt();
    EXPECT_EQ(r->FSaticiNo, rep);
    EXPECT_EQ(r->FSaticiAdi, value("SELECT ADI FROM SATICI WHERE SATICINO = ?", rep).toString());
    EXPECT_EQ(r->FSaticiTelefon, value("SELECT TELEFON FROM SATICI WHERE SATICINO = ?", rep).toString());
    EXPECT_EQ(r->FSaticiMail, value("SELECT EMAIL FROM SATICI WHERE SATICINO = ?", rep).toString());
    EXPECT_FALSE(r->FSaticiAdi.isEmpty());
    // What only the workstation knows stays empty for the client to fill.
    EXPECT_TRUE(r->FBilgiSayarAdi.isEmpty() && r->FDisip.isEmpty() && r->FIcip.isEmpty() && r->FBilgisayarKullanici.isEmpty());
}

TEST_F(BuyukGetir, GivesARepresentativeHisOwnTypeAndContactDetails)
{
    QSqlQuery q = store::exec(s().db(), QStringLiteral(
        "SELECT b.BILGISAYARID, k.MUSTERITIPI, k.SATICINO, k.KULLANICIADI, k.CARINO FROM BILGISAYAR b "
        "JOIN KULLANICI k ON k.SIRANO = b.KULLANICINO WHERE k.MUSTERITIPI IN (1, 2) ORDER BY k.SIRANO"));
    ASSERT_TRUE(q.next());
    const int own = q.value(2).toInt();
    // Hand the account he signs in on to another representative: he is still shown as himself.
    QSqlQuery other = store::prepare(s().db(), QStringLiteral("UPDATE CARI SET SATICINO = (SELECT MIN(SATICINO) FROM SATICI "
                                                              "WHERE SATICINO <> ?) WHERE CARINO = ?"));
    other.addBindValue(own);
    other.addBindValue(q.value(4));
    store::exec(other);
    ASSERT_NE(value("SELECT SATICINO FROM CARI WHERE CARINO = ?", q.value(4)).toInt(), own);

    const auto r = session('"' + q.value(0).toString().toStdString() + '"', rightCredentials(q.value(0).toString()));
    EXPECT_TRUE(r->FVarmi);
    EXPECT_EQ(r->FMusteriTipi, q.value(1).toInt());
    EXPECT_EQ(r->FADI, q.value(3).toString());
    EXPECT_EQ(r->FCARINO, q.value(4).toInt());
    EXPECT_EQ(r->FSaticiNo, own);
    EXPECT_EQ(r->FSaticiAdi, value("SELECT ADI FROM SATICI WHERE SATICINO = ?", own).toString());
    EXPECT_EQ(r->FSaticiMail, value("SELECT EMAIL FROM SATICI WHERE SATICINO = ?", own).toString());
}

TEST_F(BuyukGetir, MarksAnInactiveUserOrAccount)
{
    const QString user = demo::credentialsFor(s(), QStringLiteral("BAYI-PC-1")).user;
    const auto setActive = [&](const char* sql, const QVariant& key) {
        QSqlQuery q = store::prepare(s().db(), QString::fromUtf8(sql));
        q.addBindValue(key);
        store::exec(q);
    };
    const std::string right = rightCredentials(QStringLiteral("BAYI-PC-1"));
    const std::string body = R"({"_parameters":["BAYI-PC-1"]})";
    setActive("UPDATE KULLANICI SET AKTIF = 0 WHERE KULLANICIADI = ?", user);
    const auto inactiveUser = call(body, right);
    setActive("UPDATE KULLANICI SET AKTIF = 1 WHERE KULLANICIADI = ?", user);
    setActive("UPDATE CARI SET AKTIF = 0 WHERE CARINO = ?", dealer_);
    const auto inactiveAccount = call(body, right);
    setActive("UPDATE CARI SET AKTIF = 1 WHERE CARINO = ?", dealer_);

    for (const auto& a : {inactiveUser, inactiveAccount}) {
        const auto r = wire::MessageReader::parse(a.body, "result").record<TSonucBilgisi>(0);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->FVarmi);
        EXPECT_EQ(r->FAKTIF, 0);
        EXPECT_EQ(r->FADI, user); // the client still compares the credentials first, and saves them
        EXPECT_TRUE(a.sessionKey.empty()) << "an inactive account gets no session";
    }
    const auto active = call(body, right);
    EXPECT_EQ(session(R"("BAYI-PC-1")", right)->FAKTIF, 1);
    EXPECT_FALSE(active.sessionKey.empty());
}

// An unknown workstation gets every default except the required version, which the client checks
// first: with the default version it would start an update instead of showing the request form.
TEST_F(BuyukGetir, AnswersUnknownAndEmptyIdentitiesWithDefaults)
{
    TSonucBilgisi expected;
    expected.FVersion = 7;
    for (const char* identity : {R"("")", R"("BILINMEYEN-PC")", R"("bayi-pc-1")", R"(" BAYI-PC-1")",
                                 R"("x' OR '1'='1")"}) {
        SCOPED_TRACE(identity);
        const auto r = session(identity, rightCredentials(QStringLiteral("BAYI-PC-1")));
        EXPECT_FALSE(r->FVarmi);
        EXPECT_EQ(wire::recordToJson(r.get()), wire::recordToJson(&expected));
    }
}

// Without the right user name and password for that workstation's account, the answer tells only
// that the workstation is known and which version it must run, and hands out no key.
TEST_F(BuyukGetir, TellsNothingMoreWithoutTheRightCredentials)
{
    const demo::Credentials c = demo::credentialsFor(s(), QStringLiteral("BAYI-PC-1"));
    QString lower = c.password;
    lower = lower.toLower();
    struct Case {
        const char* what;
        std::string authorization;
    };
    const Case cases[] = {
        {"no header", {}},
        {"empty name and password", srvtest::basicAuthorization({}, {})},
        {"wrong password", srvtest::basicAuthorization(c.user, c.password + QStringLiteral("X"))},
        {"password in other letter case", srvtest::basicAuthorization(c.user, lower)},
        {"right password, another user's name", srvtest::basicAuthorization(QStringLiteral("BASKASI"), c.password)},
        {"right name, empty password", srvtest::basicAuthorization(c.user, {})},
        {"not base64", "Basic %%%%"},
        {"no colon", "Basic " + QByteArray("YALNIZAD").toBase64().toStdString()},
        {"a session key instead", "Bearer " + std::string(64, 'a')},
    };
    const TSonucBilgisi expected = mismatch();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case from its own address and after a clean slate: this test is about the answer, not throttling.
        store::exec(s().db(), QStringLiteral("DELETE FROM GIRISHATA"));
        const auto a = call(R"({"_parameters":["BAYI-PC-1"]})", k.authorization);
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_TRUE(a.sessionKey.empty());
        const auto r = wire::MessageReader::parse(a.body, "result").record<TSonucBilgisi>(0);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(wire::recordToJson(r.get()), wire::recordToJson(&expected));
    }
}

// Throttling: what an attempt from an address gets, read from the answer.
enum class Outcome { SignedIn, Checked, HeldBack };

TEST_F(BuyukGetir, TheRealUserGetsInWhileAnotherAddressGuesses)
{
    store::exec(s().db(), QStringLiteral("DELETE FROM GIRISHATA"));
    const demo::Credentials c = demo::credentialsFor(s(), QStringLiteral("BAYI-PC-1"));
    const std::string right = rightCredentials(QStringLiteral("BAYI-PC-1"));
    const std::string wrong = srvtest::basicAuthorization(c.user, c.password + QStringLiteral("?"));
    struct Step {
        const char* what;
        const char* from;
        const std::string* authorization;
        Outcome expected;
    };
    const Step steps[] = {
        {"guess 1", "saldirgan", &wrong, Outcome::Checked},
        {"guess 2", "saldirgan", &wrong, Outcome::Checked},
        {"guess 3", "saldirgan", &wrong, Outcome::Checked},
        {"guess 4", "saldirgan", &wrong, Outcome::Checked},
        {"guess 5", "saldirgan", &wrong, Outcome::Checked},
        {"the guessing address, even with the right password", "saldirgan", &right, Outcome::HeldBack},
        {"the real user, from the office", "ofis", &right, Outcome::SignedIn},
        {"a mistyped password at the office", "ofis", &wrong, Outcome::Checked},
        {"the right one after it", "ofis", &right, Outcome::SignedIn},
        {"a second address guessing", "ikinci", &wrong, Outcome::Checked},
        {"its second guess", "ikinci", &wrong, Outcome::Checked},
        {"its third, at a workstation under attack", "ikinci", &wrong, Outcome::HeldBack},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto a = dispatcher_.dispatch(srv::Request{"BuyukGetir", R"({"_parameters":["BAYI-PC-1"]})", *step.authorization,
                                                         QString::fromLatin1(step.from)}, s());
        const Outcome got = a.status == 429 ? Outcome::HeldBack : !a.sessionKey.empty() ? Outcome::SignedIn : Outcome::Checked;
        EXPECT_EQ(int(got), int(step.expected)) << a.status << " " << a.body;
        if (got == Outcome::HeldBack) {
            EXPECT_EQ(wire::errorText(a.body), auth::heldBackMessage(15));
        }
    }
    // Only checks were counted: five of the attacker's, two of the second address; the office's own
    // mistake went with its sign-in.
    EXPECT_EQ(scalar(s(), QStringLiteral("SELECT COUNT(*) FROM GIRISHATA WHERE ADRES = 'saldirgan'")).toInt(), 5);
    EXPECT_EQ(scalar(s(), QStringLiteral("SELECT COUNT(*) FROM GIRISHATA WHERE ADRES = 'ikinci'")).toInt(), 2);
    EXPECT_EQ(scalar(s(), QStringLiteral("SELECT COUNT(*) FROM GIRISHATA WHERE ADRES = 'ofis'")).toInt(), 0);
    store::exec(s().db(), QStringLiteral("DELETE FROM GIRISHATA"));
}

// An address that guessed (under any user names) is held back, told for how long, and
// let in again once its failures have passed the window.
TEST_F(BuyukGetir, AGuessingAddressHearsHowLongItIsHeldBack)
{
    store::exec(s().db(), QStringLiteral("DELETE FROM GIRISHATA"));
    const std::string right = rightCredentials(QStringLiteral("BAYI-PC-1"));
    const QString from = QStringLiteral("tek-adres");
    const auto attempt = [&](const std::string& identityJson, const std::string& authorization) {
        return dispatcher_.dispatch(srv::Request{"BuyukGetir", R"({"_parameters":[)" + identityJson + "]}", authorization, from}, s());
    };
    // Five failures under five user names: each its own target, all from this address.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(attempt(R"("BAYI-PC-1")", srvtest::basicAuthorization(QStringLiteral("X%1").arg(i), QStringLiteral("Y"))).status, 200);
    const auto failuresAged = [&](int minutes) {
        QSqlQuery q = store::prepare(s().db(), QStringLiteral("UPDATE GIRISHATA SET ZAMAN = ? WHERE ADRES = ?"));
        q.addBindValue(auth::storedTime(QDateTime::currentDateTimeUtc().addSecs(-60 * minutes)));
        q.addBindValue(from);
        store::exec(q);
    };
    struct Case {
        int age;     // minutes since the failures
        int minutes; // the wait the answer names; 0: let in
    };
    for (const Case k : {Case{0, 15}, Case{7, 8}, Case{14, 1}, Case{16, 0}}) {
        SCOPED_TRACE(k.age);
        failuresAged(k.age);
        const auto a = attempt(R"("BAYI-PC-1")", right);
        if (k.minutes == 0) {
            EXPECT_EQ(a.status, 200);
            EXPECT_FALSE(a.sessionKey.empty());
        } else {
            EXPECT_EQ(a.status, 429);
            EXPECT_EQ(wire::errorText(a.body), auth::heldBackMessage(k.minutes));
            EXPECT_NE(wire::errorText(a.body).indexOf(QStringLiteral("%1 dakika").arg(k.minutes)), -1);
        }
    }
    store::exec(s().db(), QStringLiteral("DELETE FROM GIRISHATA"));
}

// Twenty wrong guesses at once from one address: the count is taken before each check, so no more
// than the limit are checked, however the attempts interleave.
TEST_F(BuyukGetir, ConcurrentGuessesGetNoMoreChecksThanTheLimit)
{
    store::exec(s().db(), QStringLiteral("DELETE FROM GIRISHATA"));
    const demo::Credentials c = demo::credentialsFor(s(), QStringLiteral("BAYI-PC-1"));
    const std::string wrong = srvtest::basicAuthorization(c.user, QStringLiteral("yanlis"));
    std::atomic<int> ready{0};
    std::vector<int> statuses(20);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < statuses.size(); ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (ready < int(statuses.size()))
                std::this_thread::yield();
            statuses[i] = dispatcher_.dispatch(srv::Request{"BuyukGetir", R"({"_parameters":["BAYI-PC-1"]})", wrong,
                                                            QStringLiteral("yarisan")}, s()).status;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), auth::kFailedSignInLimit);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), int(statuses.size()) - auth::kFailedSignInLimit);
    EXPECT_EQ(scalar(s(), QStringLiteral("SELECT COUNT(*) FROM GIRISHATA WHERE ADRES = 'yarisan'")).toInt(), auth::kFailedSignInLimit);
    store::exec(s().db(), QStringLiteral("DELETE FROM GIRISHATA"));
}

// Programs started on workstations that are not registered yet (a dealer's office setting up) are no
// guesses: they lock nobody out. Past their own limit, the address learns nothing more about identities.
TEST_F(BuyukGetir, UnregisteredStartsDoNotLockOutTheOffice)
{
    store::exec(s().db(), QStringLiteral("DELETE FROM GIRISHATA"));
    const QString office = QStringLiteral("buro");
    const auto from = [&](const QString& peer, const std::string& identityJson, const std::string& authorization) {
        return dispatcher_.dispatch(srv::Request{"BuyukGetir", R"({"_parameters":[)" + identityJson + "]}", authorization, peer}, s());
    };
    const std::string none = srvtest::basicAuthorization({}, {});
    for (int i = 0; i < auth::kUnregisteredStartLimit; ++i) {
        const auto a = from(office, "\"YENI-PC-" + std::to_string(i) + '"', none);
        ASSERT_EQ(a.status, 200) << i;
        EXPECT_FALSE(wire::MessageReader::parse(a.body, "result").record<TSonucBilgisi>(0)->FVarmi);
    }
    const auto past = from(office, R"("YENI-PC-X")", none);
    EXPECT_EQ(past.status, 429);
    EXPECT_EQ(wire::errorText(past.body), auth::heldBackMessage(15));
    EXPECT_FALSE(from(office, R"("BAYI-PC-1")", rightCredentials(QStringLiteral("BAYI-PC-1"))).sessionKey.empty())
        << "the registered user there signs in";
    EXPECT_EQ(from(office, R"("BAYI-PC-1")", none).status, 429) << "a registered identity answers as an unknown one";
    EXPECT_EQ(from(QStringLiteral("baska-buro"), R"("YENI-PC-X")", none).status, 200);
    store::exec(s().db(), QStringLiteral("DELETE FROM GIRISHATA"));
}

TEST(BuyukGetirServer, AnswersOverTheListener)
{
    srvtest::Options o;
    o.workstations = {{QStringLiteral("SUNUCU-PC-1"), 0}};
    srvtest::TestServer server(o);
    const demo::Credentials c = demo::credentialsFor(server.store(), QStringLiteral("SUNUCU-PC-1"));
    const srvtest::Reply reply = server.buyukGetir(QStringLiteral("SUNUCU-PC-1"), srvtest::basicAuthorization(c.user, c.password));
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.sessionKey.size(), 64u);
    const auto r = wire::MessageReader::parse(reply.body, "result").record<TSonucBilgisi>(0);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->FVarmi);
    EXPECT_EQ(r->FCARINO, server.carinoOf(0));
    EXPECT_EQ(r->FADI, demo::credentialsFor(server.store(), QStringLiteral("SUNUCU-PC-1")).user);
    EXPECT_EQ(r->FVersion, 2);
}
