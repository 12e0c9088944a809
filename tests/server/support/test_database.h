// A fresh database of the engine the test run chose (SQLite or PostgreSQL), and its removal afterwards.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testdb {

enum class Engine { Sqlite, Postgresql };

// TEZVAL_TEST_ENGINE: "postgresql" or "sqlite" (also when unset); any other value throws.
Engine chosenEngine();

// Why databases of the chosen engine cannot be made here, empty when they can: PostgreSQL chosen, but
// TEZVAL_TEST_POSTGRES (postgresql://ROLE:PASS@127.0.0.1:PORT/postgres, a role that may create
// databases) not set. A test program that uses Database then skips every test with this reason as it
// starts; a SetUpTestSuite that makes a database returns early with TEZVAL_SKIP_WITHOUT_DATABASE().
QString missingReason();

// A database of its own for one fixture. SQLite: a file in a new temporary directory. PostgreSQL: a new
// database with a unique name on the server TEZVAL_TEST_POSTGRES names, dropped by the destructor,
// so tests running in parallel never share one. Throws when it cannot be made.
class Database {
public:
    explicit Database(Engine engine = chosenEngine());
    // Every Store on the database must be destroyed first; connections still open are cut.
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Engine engine() const { return engine_; }
    QString url() const { return url_; } // opens the same database again from another Store
    QString directory() const { return dir_.path(); } // a temporary directory of its own, on either engine

private:
    Engine engine_;
    QTemporaryDir dir_;
    QString url_;
    QString name_; // PostgreSQL database to drop
};

} // namespace testdb

// Leaves the calling SetUpTestSuite (or test) when no database of the chosen engine can be made.
#define TEZVAL_SKIP_WITHOUT_DATABASE()                                                   \
    if (const QString tezvalMissing = ::testdb::missingReason(); tezvalMissing.isEmpty()) { \
    } else                                                                               \
        GTEST_SKIP() << tezvalMissing.toStdString()

// Skips the current test on the PostgreSQL run: for tests of SQLite itself (files, WAL) and of what
// does not depend on the engine under test (address parsing), which the SQLite run covers.
#define TEZVAL_SQLITE_RUN_ONLY(why)                                    \
    if (::testdb::chosenEngine() == ::testdb::Engine::Sqlite) {        \
    } else                                                             \
        GTEST_SKIP() << "runs on SQLite only: " << why
