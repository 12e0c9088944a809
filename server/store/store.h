// Storage: the database behind the server, one connection per worker thread.
#pragma once

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <stdexcept>

namespace store {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Store {
public:
    // url: "sqlite:PATH" or "postgresql://user:pass@host:port/db". Throws StoreError for a bad url.
    explicit Store(const QString& url);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Creates or upgrades the schema to the current version; call once before serving.
    void migrate();
    // The calling thread's own connection, opened on first use. Throws StoreError when it cannot open.
    QSqlDatabase db();

    bool isSqlite() const;
    QString url() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Runs fn inside one transaction on the calling thread's connection; rolls back when fn throws.
template <class Fn> auto inTransaction(Store& s, Fn&& fn)
{
    QSqlDatabase db = s.db();
    if (!db.transaction())
        throw StoreError("transaction could not start");
    try {
        if constexpr (std::is_void_v<decltype(fn(db))>) {
            fn(db);
            if (!db.commit())
                throw StoreError("commit failed");
        } else {
            auto r = fn(db);
            if (!db.commit())
                throw StoreError("commit failed");
            return r;
        }
    } catch (...) {
        db.rollback();
        throw;
    }
}

} // namespace store
