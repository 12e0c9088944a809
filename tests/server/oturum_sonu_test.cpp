// Ended sessions stay ended: a workstation bound elsewhere and back, a user or account switched off and
// on, the operator's command; and a user keeps only a few live keys, the oldest ending first.
#include "support/test_database.h"
#include "support/test_server.h"

#include "admin/hesap.h"
#include "auth/sessions.h"
#include "demo/demo.h"
#include "store/store.h"

#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using srvtest::scalar;
using srvtest::TestServer;

// Tests that a session key ended by a rebound or removed workstation binding, a switched-off user
// or account, or the operator's command stays refused after the change is undone, and that each
// user keeps only a capped number of live keys. SetUp builds a fresh TestServer per test with two
// workstations, then rebinds the second to another user of type 3 or 4 so the two sign in as
// different users. Helpers sign in with the demo credentials, count OTURUM rows by key hash, and
// probe a key with a TeslimVer call whose status is 200 when accepted and 401 when refused.
const QString kOwn = QStringLiteral("WS-OTURUM-A");
const QString kOther = QStringLiteral("WS-OTURUM-B");

class SessionEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        TEZVAL_SKIP_WITHOUT_DATABASE();
        srvtest::Options o;
        o.workstations = {{kOwn, 0}, {kOther, 0}};
        server = std::make_unique<TestServer>(o);
        // The second workstation signs in as another user of the first dealer.
        otherUser = scalar(s(), QStringLiteral("SELECT MIN(SIRANO) FROM KULLANICI WHERE SIRANO <> ? AND MUSTERITIPI IN (3, 4)"),
                           {server->userOf(0)}).toInt();
        // MIN over no matching rows yields NULL, which toInt turns into 0, so this stops the setup
        // when the demo has no second user to rebind to.
        ASSERT_GT(otherUser, 0);
        QSqlQuery q = store::prepare(s().db(), QStringLiteral("UPDATE BILGISAYAR SET KULLANICINO = ? WHERE BILGISAYARID = ?"));
        q.addBindValue(otherUser);
        q.addBindValue(kOther);
        store::exec(q);
    }
    store::Store& s() { return server->store(); }
    std::string signInAt(const QString& workstation)
    {
        const demo::Credentials c = demo::credentialsFor(s(), workstation);
        return server->buyukGetir(workstation, srvtest::basicAuthorization(c.user, c.password)).sessionKey;
    }
    // Rows hold only the key's hash, so the lookup hashes first; the raw key would never match.
    int rowsOf(const std::string& key) { return scalar(s(), QStringLiteral("SELECT COUNT(*) FROM OTURUM WHERE ANAHTAR = ?"), {auth::keyHash(key)}).toInt(); }
    // Only the status matters here, so any call that needs a session serves as the probe.
    int status(const std::string& key) { return server->post("TeslimVer", R"({"_parameters":[]})", key).status; }
    void run(const QString& sql, const QVariantList& values)
    {
        QSqlQuery q = store::prepare(s().db(), sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        store::exec(q);
    }

    std::unique_ptr<TestServer> server;
    int otherUser = 0;
};

TEST_F(SessionEnd, WhatEndsASessionDeletesItAndUndoingItRevivesNothing)
{
    const int own = server->userOf(0);
    const QString ownName = demo::credentialsFor(s(), kOwn).user;
    const QString otherName = demo::credentialsFor(s(), kOther).user;
    const int account = server->carinoOf(0);
    struct Case {
        const char* what;
        std::function<void()> end, undo;
    };
    // Each case pairs an ending action with its undo; the operator's command has nothing to undo.
    const Case cases[] = {
        {"the operator binds the workstation to another user, then back",
         [&] { admin::bindWorkstation(s(), kOwn, otherName); }, [&] { admin::bindWorkstation(s(), kOwn, ownName); }},
        {"the wholesaler's system rebinds it in the database, then back",
         [&] { run(QStringLiteral("UPDATE BILGISAYAR SET KULLANICINO = ? WHERE BILGISAYARID = ?"), {otherUser, kOwn}); },
         [&] { run(QStringLiteral("UPDATE BILGISAYAR SET KULLANICINO = ? WHERE BILGISAYARID = ?"), {own, kOwn}); }},
        {"the binding is removed, then made again",
         [&] { run(QStringLiteral("DELETE FROM BILGISAYAR WHERE BILGISAYARID = ?"), {kOwn}); },
         [&] { admin::bindWorkstation(s(), kOwn, ownName); }},
        {"the user is switched off, then on",
         [&] { run(QStringLiteral("UPDATE KULLANICI SET AKTIF = 0 WHERE SIRANO = ?"), {own}); },
         [&] { run(QStringLiteral("UPDATE KULLANICI SET AKTIF = 1 WHERE SIRANO = ?"), {own}); }},
        {"the account is switched off, then on",
         [&] { run(QStringLiteral("UPDATE CARI SET AKTIF = 0 WHERE CARINO = ?"), {account}); },
         [&] { run(QStringLiteral("UPDATE CARI SET AKTIF = 1 WHERE CARINO = ?"), {account}); }},
        {"the operator ends the user's sessions", [&] { EXPECT_EQ(admin::endSessions(s(), ownName), 2); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two sign-ins give the user two live keys, which is why the operator case expects
        // endSessions to report 2, and both must be gone afterwards.
        const std::string older = signInAt(kOwn), key = signInAt(kOwn);
        ASSERT_EQ(key.size(), 64u);
        ASSERT_EQ(status(key), 200); // the server now trusts it for a while without asking the database
        c.end();
        c.undo();
        EXPECT_EQ(rowsOf(key) + rowsOf(older), 0);
        EXPECT_FALSE(auth::findSession(s(), key));
        // Once the server's short trust in what it found has passed, the key is refused, and stays so.
        int answer = 0;
        // Polls up to 100 times at 50 ms, about five seconds, stopping at the first 401.
        for (int i = 0; i < 100 && (answer = status(key)) != 401; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(answer, 401);
        // A second probe shows the refusal is not a one-off.
        EXPECT_EQ(status(key), 401);
        EXPECT_FALSE(signInAt(kOwn).empty()) << "the user signs in again";
        // Clears this user's sessions so the next case again starts from exactly the two keys it
        // makes.
        run(QStringLiteral("DELETE FROM OTURUM WHERE KULLANICINO = ?"), {own});
    }
    // The other user of the account, on the other workstation, keeps its session through what ends
    // this user's.
    const std::string bystander = signInAt(kOther);
    admin::bindWorkstation(s(), kOwn, otherName);
    run(QStringLiteral("UPDATE KULLANICI SET AKTIF = 0 WHERE SIRANO = ?"), {own});
    // The loop's last cleanup left this user no sessions, so nothing is counted; what matters is
    // that the bystander's row survives.
    EXPECT_EQ(admin::endSessions(s(), ownName), 0);
    EXPECT_EQ(rowsOf(bystander), 1);
    EXPECT_EQ(status(bystander), 200);
    // An unknown user name is an error, not a count of 0.
    EXPECT_THROW(admin::endSessions(s(), QStringLiteral("KIMSE")), store::StoreError);
}

TEST_F(SessionEnd, AUserKeepsOnlyItsNewestKeys)
{
    std::vector<std::string> keys;
    // Two sign-ins past the cap: with a cap of N, keys 0 and 1 are dropped and keys 2 to N+1 stay.
    for (int i = 0; i < auth::kLiveKeysPerUser + 2; ++i)
        keys.push_back(signInAt(kOwn));
    // Made after the cap was reached, to show the cap counts per user.
    const std::string other = signInAt(kOther);
    EXPECT_EQ(scalar(s(), QStringLiteral("SELECT COUNT(*) FROM OTURUM WHERE KULLANICINO = ?"), {server->userOf(0)}).toInt(),
              auth::kLiveKeysPerUser);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        const bool kept = i >= 2;
        EXPECT_EQ(rowsOf(keys[i]), kept ? 1 : 0);
        EXPECT_EQ(status(keys[i]), kept ? 200 : 401);
    }
    EXPECT_EQ(status(other), 200) << "another user's keys are not counted with these";
}

} // namespace
