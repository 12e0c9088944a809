// Storage: the database behind the server, one connection per worker thread.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <string_view>

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace store {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit StoreError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// SQL written for both engines keeps to plain types (INTEGER, TEXT, REAL through the schema), unquoted
// upper-case names and "?" placeholders. PostgreSQL folds unquoted names to lower case, also in the
// names of result columns, so a result table takes its column names from its own declaration, never
// from the query's record. "INSERT ... RETURNING key" works on both engines.
class Store {
public:
    // url: "sqlite:PATH" or "postgresql://user:pass@host:port/db". Throws StoreError for a bad url.
    explicit Store(const QString& url);
    // Closes the connections of every thread; call it after the threads using the store have stopped.
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Creates or upgrades the schema to the current version; call once before serving.
    void migrate();
    // The schema version the database is at (0 for an empty database).
    int schemaVersion();
    // The calling thread's own connection, opened on first use. Throws StoreError when it cannot open.
    // The connection is closed when the thread ends or the store is destroyed.
    QSqlDatabase db();

    bool isSqlite() const;
    QString url() const;

    // Starts a transaction that will write. On SQLite it takes the write lock at once, so that a
    // transaction that reads before it writes waits for other writers instead of failing as busy. On
    // PostgreSQL writers run side by side: each locks the rows it reads and then changes (lockAccount,
    // lockRow, forUpdate) or names the keys it counts under (lockKeys).
    void beginTransaction(QSqlDatabase& db);
    // After rows were inserted with explicit keys: moves PostgreSQL's key sequences past them.
    void syncKeySequences(QSqlDatabase& db);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Runs fn inside one transaction on the calling thread's connection; rolls back when fn throws.
template <class Fn> auto inTransaction(Store& s, Fn&& fn)
{
    QSqlDatabase db = s.db();
    s.beginTransaction(db);
    try {
        if constexpr (std::is_void_v<decltype(fn(db))>) {
            fn(db);
            if (!db.commit())
                throw StoreError(QStringLiteral("İşlem kaydedilemedi"));
        } else {
            auto r = fn(db);
            if (!db.commit())
                throw StoreError(QStringLiteral("İşlem kaydedilemedi"));
            return r;
        }
    } catch (...) {
        db.rollback();
        throw;
    }
}

// Whether a connection is SQLite's (for code that has the connection but not its Store).
bool onSqlite(const QSqlDatabase& db);

// Locks of a write transaction on PostgreSQL, held until it ends. On SQLite they do nothing: its write
// transaction holds the whole file. A transaction takes the account's row first, then other rows, and
// products' rows last, in product order, so two writers never wait for each other in a circle.
//
// Ends a SELECT so that the rows it reads stay locked: " FOR NO KEY UPDATE", which still lets other
// transactions insert rows that refer to them.
QString forUpdate(const Store& s);
// The row of table whose key column holds value (FOR NO KEY UPDATE); nothing when there is none.
void lockRow(const QSqlDatabase& db, const QString& table, const QString& keyColumn, int value);
// The dealer's row (CARI): every write to an account's basket or orders takes it first, so one dealer's
// writes take turns while other dealers' go on at the same time.
void lockAccount(const QSqlDatabase& db, int carino);
// Named keys, for counts that have no row of their own (sign-in attempts per address, requests per
// user and address): a transaction-level advisory lock per key.
void lockKeys(const QSqlDatabase& db, const QStringList& keys);

// Statement helpers that turn a driver failure into a StoreError carrying the driver's text.
QSqlQuery prepare(const QSqlDatabase& db, const QString& sql);
void exec(QSqlQuery& q);                                        // a prepared query with its values bound
QSqlQuery exec(const QSqlDatabase& db, const QString& sql);     // a plain statement
// A statement prepared once per thread and connection and kept for the next call of the same text:
// the hot read paths skip parsing the SQL on every request. Bind, exec and read it, and do not hold
// it across another call of the same text; it is finished before it is handed out again.
QSqlQuery& cachedQuery(const QSqlDatabase& db, const QString& sql);

// Dates are stored as ISO 8601 text, which sorts in time order on both engines.
QString dateText(const QDate& d);         // 2026-03-02
QString timeText(const QDateTime& t);     // 2026-03-02T14:05:09
QDate dateFromText(const QString& s);
QDateTime timeFromText(const QString& s);

// Whether both engines can store a text: PostgreSQL refuses the NUL character in any text (text that
// is not UTF-8 the JSON reader has refused already). Callers' texts are checked with it before any
// query sees them.
bool storableText(std::string_view utf8);
bool storableText(const QString& text);

// The text a catalogue search compares: Turkish letters folded to plain capitals, blanks collapsed.
// Catalogue rows keep this form of their codes and names in STOK.ARAMA.
QString searchKey(const QString& text);

} // namespace store
