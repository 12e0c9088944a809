// Dealer accounts, users and workstation bindings made from the command line, each in one transaction.
#include "admin/hesap.h"

#include "auth/password.h"
#include "auth/sessions.h"
#include "store/store.h"
#include "store/workstation.h"

#include <QSqlQuery>

namespace admin {

namespace {

// Throws out of any inTransaction lambda it is called in, so the statements that follow it in that
// lambda do not run.
[[noreturn]] void fail(const QString& text) { throw store::StoreError(text); }

// True when the query returns at least one row; the query takes exactly one bound value.
bool exists(QSqlDatabase& db, const QString& sql, const QVariant& value)
{
    QSqlQuery q = store::prepare(db, sql);
    q.addBindValue(value);
    store::exec(q);
    return q.next();
}

// Looks up the trimmed name, because the users are stored with trimmed names. A missing user
// throws rather than returning a number.
int userNumber(QSqlDatabase& db, const QString& userName)
{
    QSqlQuery u = store::prepare(db, QStringLiteral("SELECT SIRANO FROM KULLANICI WHERE KULLANICIADI = ?"));
    u.addBindValue(userName.trimmed());
    store::exec(u);
    if (!u.next())
        fail(QStringLiteral("\"%1\" adlı kullanıcı yok").arg(userName.trimmed()));
    return u.value(0).toInt();
}

} // namespace

// Empty texts are refused before a transaction opens. Inside it, the duplicate check runs before
// the insert, and RETURNING yields the new CARINO. The MIN subquery yields NULL when FIYATLISTE
// has no rows.
int addDealer(store::Store& s, const QString& code, const QString& name)
{
    if (code.trimmed().isEmpty() || name.trimmed().isEmpty())
        fail(QStringLiteral("Cari kodu ve adı boş olamaz"));
    return store::inTransaction(s, [&](QSqlDatabase& db) {
        if (exists(db, QStringLiteral("SELECT 1 FROM CARI WHERE CARIKOD = ?"), code.trimmed()))
            fail(QStringLiteral("%1 kodlu cari zaten var").arg(code.trimmed()));
        QSqlQuery q = store::prepare(db, QStringLiteral(
            "INSERT INTO CARI (CARIKOD, CARIADI, LISTENO, AKTIF) VALUES (?, ?, (SELECT MIN(LISTENO) FROM FIYATLISTE), 1) "
            "RETURNING CARINO"));
        q.addBindValue(code.trimmed());
        q.addBindValue(name.trimmed());
        store::exec(q);
        if (!q.next())
            fail(QStringLiteral("Cari eklenemedi"));
        return q.value(0).toInt();
    });
}

// The password is neither trimmed nor checked for content: only its length in QString units must
// reach kMinPasswordLength. Names and codes, by contrast, are trimmed everywhere.
int addUser(store::Store& s, const QString& dealerCode, const QString& userName, const QString& password, int type)
{
    if (type != 3 && type != 4)
        fail(QStringLiteral("Hesap tipi 3 ya da 4 olmalı (bayi kullanıcısı)"));
    if (userName.trimmed().isEmpty())
        fail(QStringLiteral("Kullanıcı adı boş olamaz"));
    if (password.size() < kMinPasswordLength)
        fail(QStringLiteral("Şifre en az %1 karakter olmalı").arg(kMinPasswordLength));
    // The hash takes a while and much memory: made before the transaction begins.
    const QString hash = auth::hashPassword(password);
    // The dealer is resolved first, so an unknown code fails before the name check. The user row
    // is then inserted active, with the type given.
    return store::inTransaction(s, [&](QSqlDatabase& db) {
        QSqlQuery c = store::prepare(db, QStringLiteral("SELECT CARINO FROM CARI WHERE CARIKOD = ?"));
        c.addBindValue(dealerCode.trimmed());
        store::exec(c);
        if (!c.next())
            fail(QStringLiteral("%1 kodlu cari yok").arg(dealerCode.trimmed()));
        const int carino = c.value(0).toInt();
        if (exists(db, QStringLiteral("SELECT 1 FROM KULLANICI WHERE KULLANICIADI = ?"), userName.trimmed()))
            fail(QStringLiteral("\"%1\" kullanıcı adı zaten var").arg(userName.trimmed()));
        QSqlQuery q = store::prepare(db, QStringLiteral(
            "INSERT INTO KULLANICI (CARINO, KULLANICIADI, SIFRE, AKTIF, MUSTERITIPI) VALUES (?, ?, ?, 1, ?) RETURNING SIRANO"));
        q.addBindValue(carino);
        q.addBindValue(userName.trimmed());
        q.addBindValue(hash);
        q.addBindValue(type);
        store::exec(q);
        if (!q.next())
            fail(QStringLiteral("Kullanıcı eklenemedi"));
        return q.value(0).toInt();
    });
}

void bindWorkstation(store::Store& s, const QString& identity, const QString& userName)
{
    if (identity.trimmed().isEmpty())
        fail(QStringLiteral("Bilgisayar kimliği boş olamaz"));
    // The user's number is looked up in the same transaction as the binding, so a missing user
    // throws before store::bindWorkstation runs.
    store::inTransaction(s, [&](QSqlDatabase& db) {
        store::bindWorkstation(db, identity, userNumber(db, userName), QStringLiteral("YÖNETİCİ"));
    });
}

// Returns the count that auth::endSessions gives for that user's number.
int endSessions(store::Store& s, const QString& userName)
{
    return store::inTransaction(s, [&](QSqlDatabase& db) { return auth::endSessions(db, userNumber(db, userName)); });
}

} // namespace admin
