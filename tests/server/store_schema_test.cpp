// Storage tests: addresses, migrations on an empty database, connection settings, transactions, threads.
#include "store_testing.h"

#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

using storetest::scalar;
using storetest::TempStore;

TEST(StoreAddress, RefusesWhatItCannotOpen)
{
    TEZVAL_SQLITE_RUN_ONLY("parsing an address does not depend on the engine under test");
    for (const char* url : {"", "sqlite:", "sqlite:   ", "sqlite::memory:", "mysql://u:p@host/db",
                            "postgresql://u:p@host:5432/", "postgresql:///tezval", "tezval.db"}) {
        SCOPED_TRACE(url);
        EXPECT_THROW(store::Store{QString::fromUtf8(url)}, store::StoreError);
    }
}

TEST(StoreAddress, AcceptsBothEnginesWithoutConnecting)
{
    TEZVAL_SQLITE_RUN_ONLY("parsing an address does not depend on the engine under test");
    TempStore t(false);
    const store::Store uri(QStringLiteral("sqlite://") + QDir(t.database.directory()).filePath(QStringLiteral("x.db")));
    EXPECT_TRUE(uri.isSqlite());
    // No server listens there: a PostgreSQL address is only parsed until the first connection.
    store::Store pg(QStringLiteral("postgresql://tezval:gizli%40sifre@127.0.0.1:1/tezval?sslmode=disable"));
    EXPECT_FALSE(pg.isSqlite());
    EXPECT_EQ(pg.url(), QStringLiteral("postgresql://tezval:gizli%40sifre@127.0.0.1:1/tezval?sslmode=disable"));
    EXPECT_THROW(pg.db(), store::StoreError);
}

TEST(StoreMigrate, BuildsTheSchemaOnAnEmptyDatabaseOnce)
{
    TempStore t(false);
    store::Store& s = *t;
    const int latest = store::schema::migrations().back().version;
    EXPECT_EQ(s.schemaVersion(), 0);
    s.migrate();
    EXPECT_EQ(s.schemaVersion(), latest);

    const QStringList tables = s.db().tables();
    for (const char* table : {"AYAR", "KUR", "STOKDURUM", "SIPARISDURUM", "TESLIMCINSI", "KARGOTURU", "KARGOFIRMA",
                              "RAPOR", "SATICI", "FIYATLISTE", "STOK", "STOKRESIM", "FIYATLISTESATIR", "CARI",
                              "CARIINDIRIM", "KULLANICI", "BILGISAYAR", "SEPET", "SIPARIS", "SIPARISSATIR",
                              "CARIHAREKET", "FATURA", "STOKHAR", "SANALPOS", "TAHSILAT", "DUYURU", "BANNER",
                              "KAYANYAZI", "ISTEK"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(table), Qt::CaseInsensitive)) << table;
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT DEGER FROM AYAR WHERE ANAHTAR = 'SURUM'")).toString(), QStringLiteral("2"));
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT ADI FROM STOKDURUM WHERE DURUM = 5")).toString(), QStringLiteral("Tedarik Sürecinde"));

    // Data written between two runs survives the second, which changes nothing.
    store::exec(s.db(), QStringLiteral("INSERT INTO SATICI (ADI) VALUES ('Deneme Temsilci')"));
    s.migrate();
    store::Store again(t.url()); // another server on the same file
    again.migrate();
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT COUNT(*) FROM schema_version")).toInt(),
              int(store::schema::migrations().size()));
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT COUNT(*) FROM SATICI")).toInt(), 1);
    EXPECT_EQ(again.schemaVersion(), latest);
}

TEST(StoreMigrate, RefusesADatabaseNewerThanItself)
{
    TempStore t;
    store::exec(t.store->db(), QStringLiteral("INSERT INTO schema_version (version, name, applied) VALUES (999, 'gelecek', '')"));
    try {
        t.store->migrate();
        FAIL() << "migrate() accepted schema version 999";
    } catch (const store::StoreError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("999"))) << e.what();
    }
}

TEST(StoreConnection, EveryThreadsConnectionChecksKeys)
{
    TempStore t;
    const auto check = [&](std::string* failure) {
        QSqlDatabase db = t.store->db();
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("INSERT INTO KULLANICI (CARINO, KULLANICIADI, SIFRE) VALUES (999, 'YOK', 'X')")))
            *failure += "a user of a missing account was stored; ";
    };
    std::string onMain, onWorker;
    check(&onMain);
    std::thread([&] { check(&onWorker); }).join();
    EXPECT_EQ(onMain, "");
    EXPECT_EQ(onWorker, "");
}

TEST(StoreConnection, EveryThreadsSqliteConnectionUsesWal)
{
    TEZVAL_SQLITE_RUN_ONLY("the write-ahead log is SQLite's journal mode, set per connection");
    TempStore t;
    const auto check = [&](std::string* failure) {
        if (scalar(*t.store, QStringLiteral("PRAGMA journal_mode")).toString() != QLatin1String("wal"))
            *failure += "not in WAL mode; ";
    };
    std::string onMain, onWorker;
    check(&onMain);
    std::thread([&] { check(&onWorker); }).join();
    EXPECT_EQ(onMain, "");
    EXPECT_EQ(onWorker, "");
}

// The database holds password hashes and session keys' hashes: other users of the machine may not read it.
TEST(StoreConnection, NewSqliteFilesAreTheOwnersOnly)
{
    TEZVAL_SQLITE_RUN_ONLY("file permissions are the SQLite file's");
    TempStore t;
    const QString path = t.url().mid(QStringLiteral("sqlite:").size());
    store::exec(t.store->db(), QStringLiteral("INSERT INTO SATICI (ADI) VALUES ('Dosya')")); // the log file exists now
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (const QString& file : QStringList{path, path + QStringLiteral("-wal")}) {
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_EQ(QFile::permissions(file) & others, QFileDevice::Permissions()) << file.toStdString();
        EXPECT_TRUE(QFile::permissions(file) & QFileDevice::ReadOwner);
    }
}

TEST(StoreTransaction, KeepsAllOrNothing)
{
    TempStore t;
    store::Store& s = *t;
    EXPECT_THROW(store::inTransaction(s,
                                      [](QSqlDatabase& db) {
                                          store::exec(db, QStringLiteral("INSERT INTO SATICI (ADI) VALUES ('Yarım')"));
                                          throw store::StoreError("vazgeçildi");
                                      }),
                 store::StoreError);
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT COUNT(*) FROM SATICI")).toInt(), 0);

    const int no = store::inTransaction(s, [](QSqlDatabase& db) {
        QSqlQuery q = store::exec(db, QStringLiteral("INSERT INTO SATICI (ADI) VALUES ('Tam') RETURNING SATICINO"));
        return q.next() ? q.value(0).toInt() : 0;
    });
    EXPECT_GT(no, 0);
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT ADI FROM SATICI")).toString(), QStringLiteral("Tam"));
}

// Six threads each add one to a counter 25 times, reading it before writing it: on SQLite a transaction
// that did not hold the write lock from its start would fail as busy or lose an update; on PostgreSQL
// one that did not lock the row it read (store::forUpdate) would lose updates.
TEST(StoreThreads, EachThreadWritesOnItsOwnConnection)
{
    TempStore t;
    store::Store& s = *t;
    store::exec(s.db(), QStringLiteral("INSERT INTO AYAR (ANAHTAR, DEGER) VALUES ('SAYAC', '0')"));
    const QString mainName = s.db().connectionName();

    constexpr int threads = 6, rounds = 25;
    std::mutex m;
    std::set<QString> names;
    std::vector<std::string> failures;
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back([&] {
            try {
                for (int n = 0; n < rounds; ++n)
                    store::inTransaction(s, [&s](QSqlDatabase& db) {
                        QSqlQuery r = store::exec(db, QStringLiteral("SELECT DEGER FROM AYAR WHERE ANAHTAR = 'SAYAC'") +
                                                          store::forUpdate(s));
                        const int v = r.next() ? r.value(0).toInt() : -1000;
                        QSqlQuery w = store::prepare(db, QStringLiteral("UPDATE AYAR SET DEGER = ? WHERE ANAHTAR = 'SAYAC'"));
                        w.addBindValue(QString::number(v + 1));
                        store::exec(w);
                    });
                std::lock_guard lock(m);
                names.insert(s.db().connectionName());
            } catch (const std::exception& e) {
                std::lock_guard lock(m);
                failures.push_back(e.what());
            }
        });
    for (auto& th : pool)
        th.join();

    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(scalar(s, QStringLiteral("SELECT DEGER FROM AYAR WHERE ANAHTAR = 'SAYAC'")).toInt(), threads * rounds);
    EXPECT_EQ(int(names.size()), threads);
    EXPECT_EQ(names.count(mainName), 0u);
    // A thread's connection goes when the thread ends.
    const QStringList open = QSqlDatabase::connectionNames();
    for (const QString& n : names)
        EXPECT_FALSE(open.contains(n)) << n.toStdString();
    EXPECT_TRUE(open.contains(mainName));
}

TEST(StoreThreads, DestroyingTheStoreClosesTheConnectionsOfLiveThreads)
{
    auto t = std::make_unique<TempStore>();
    QString workerName;
    std::mutex m;
    std::condition_variable cv;
    bool opened = false, release = false;
    std::thread worker([&] {
        const QString n = t->store->db().connectionName();
        std::unique_lock lock(m);
        workerName = n;
        opened = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; }); // stays alive, no longer using the store
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return opened; });
    }
    const QString mainName = t->store->db().connectionName();
    t.reset();
    const QStringList open = QSqlDatabase::connectionNames();
    EXPECT_FALSE(open.contains(mainName));
    EXPECT_FALSE(open.contains(workerName));
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    worker.join(); // the thread's own clean-up finds nothing left to close
}

TEST(StoreSearchKey, FoldsTurkishLettersAndBlanks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Yağ Filtresi", "YAG FILTRESI"},
        {"  çift   şanzıman ", "CIFT SANZIMAN"},
        {"İĞNE ığne Öü", "IGNE IGNE OU"},
        {"fren-123.45/a", "FREN-123.45/A"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(store::searchKey(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}
