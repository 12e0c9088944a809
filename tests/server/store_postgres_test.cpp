// PostgreSQL tests: the schema, the demo data, sign-in and concurrent writes on the second engine.
// They run when TEZVAL_TEST_POSTGRES names a server on this machine whose user may create databases,
// e.g. postgresql://tezval:gizli@127.0.0.1:5432/postgres; each run works in a database of its own.
#include "store_testing.h"

#include "http/dispatch.h"
#include "methods/methods.h"
#include "records.h"
#include "store/schema.h"
#include "wire.h"

#include <QCoreApplication>
#include <QUrl>

#include <thread>

using storetest::fingerprint;
using storetest::fixedDemo;
using storetest::scalar;

TEST(StorePostgres, RunsTheSchemaDemoAndSignInLikeSqlite)
{
    const QString base = qEnvironmentVariable("TEZVAL_TEST_POSTGRES");
    if (base.isEmpty())
        GTEST_SKIP() << "TEZVAL_TEST_POSTGRES is not set";
    QUrl url(base);
    ASSERT_TRUE(url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost"))
        << "only a server on this machine is used";
    const QString name = QStringLiteral("tezval_test_%1").arg(QCoreApplication::applicationPid());
    store::Store admin(base);
    store::exec(admin.db(), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    store::exec(admin.db(), QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8'").arg(name));
    url.setPath(QLatin1Char('/') + name);

    {
        store::Store pg(url.toString());
        EXPECT_FALSE(pg.isSqlite());
        EXPECT_EQ(pg.schemaVersion(), 0);
        pg.migrate();
        pg.migrate();
        EXPECT_EQ(pg.schemaVersion(), store::schema::migrations().back().version);

        // The same options give the very same rows on both engines.
        ASSERT_TRUE(demo::fill(pg, fixedDemo()));
        storetest::TempStore lite(true, testdb::Engine::Sqlite); // the engine compared with, on either run
        ASSERT_TRUE(demo::fill(*lite, fixedDemo()));
        EXPECT_EQ(fingerprint(pg), fingerprint(*lite));
        EXPECT_EQ(scalar(pg, QStringLiteral("SELECT TLBAKIYE FROM CARIBAKIYE ORDER BY CARINO")).toDouble(),
                  scalar(*lite, QStringLiteral("SELECT TLBAKIYE FROM CARIBAKIYE ORDER BY CARINO")).toDouble());

        // Keys the database numbers itself continue after the demo's own.
        const int next = store::inTransaction(pg, [](QSqlDatabase& db) {
            QSqlQuery q = store::exec(db, QStringLiteral("INSERT INTO SATICI (ADI) VALUES ('Yeni Temsilci') RETURNING SATICINO"));
            return q.next() ? q.value(0).toInt() : 0;
        });
        EXPECT_GT(next, scalar(*lite, QStringLiteral("SELECT MAX(SATICINO) FROM SATICI")).toInt());

        const int carino = demo::bindWorkstation(pg, QStringLiteral("PG-PC-1"));
        srv::Dispatcher d;
        srv::registerOturum(d);
        const demo::Credentials c = demo::credentialsFor(pg, QStringLiteral("PG-PC-1"));
        const std::string basic = "Basic " + QByteArray(c.user.toUtf8() + ':' + c.password.toUtf8()).toBase64().toStdString();
        const auto answer = d.dispatch(srv::Request{"BuyukGetir", R"({"_parameters":["PG-PC-1"]})", basic, QStringLiteral("pg")}, pg);
        EXPECT_EQ(answer.sessionKey.size(), 64u);
        ASSERT_EQ(answer.status, 200) << answer.body;
        const auto r = wire::MessageReader::parse(answer.body, "result").record<TSonucBilgisi>(0);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->FVarmi);
        EXPECT_EQ(r->FCARINO, carino);
        EXPECT_EQ(r->FADI, demo::credentialsFor(pg, QStringLiteral("PG-PC-1")).user);

        store::exec(pg.db(), QStringLiteral("INSERT INTO AYAR (ANAHTAR, DEGER) VALUES ('SAYAC', '0')"));
        std::vector<std::thread> pool;
        std::vector<std::string> failures(4);
        for (int i = 0; i < 4; ++i)
            pool.emplace_back([&, i] {
                try {
                    for (int n = 0; n < 10; ++n)
                        store::inTransaction(pg, [](QSqlDatabase& db) {
                            store::exec(db, QStringLiteral("UPDATE AYAR SET DEGER = CAST(CAST(DEGER AS INTEGER) + 1 AS TEXT) "
                                                           "WHERE ANAHTAR = 'SAYAC'"));
                        });
                } catch (const std::exception& e) {
                    failures[std::size_t(i)] = e.what();
                }
            });
        for (auto& t : pool)
            t.join();
        for (const auto& f : failures)
            EXPECT_EQ(f, "");
        EXPECT_EQ(scalar(pg, QStringLiteral("SELECT DEGER FROM AYAR WHERE ANAHTAR = 'SAYAC'")).toInt(), 40);
    }
    store::exec(admin.db(), QStringLiteral("DROP DATABASE %1").arg(name));
}
