// Session keys in the database: hashed, with idle and absolute expiry, a few live ones per user.
#include "auth/sessions.h"

#include "store/store.h"

#include <QSqlQuery>
#include <QVariant>

#include <sodium.h>

#include <stdexcept>

namespace auth {

namespace {

// Last use is written at most this often: a session's calls stay reads, and the idle expiry of
// hours does not need it more exact.
constexpr std::chrono::seconds kTouchEvery{60};

// Current time in UTC, so that the text storedTime makes of it compares directly with the UTC text
// already in the OTURUM table.
QDateTime now() { return QDateTime::currentDateTimeUtc(); }

// Moves t back by d; it turns a limit into a cutoff: a row whose last use lies before now minus
// kSessionIdle has been idle too long.
QDateTime minus(const QDateTime& t, std::chrono::seconds d) { return t.addSecs(-qint64(d.count())); }

// Accepts only the exact shape openSession hands out: 64 characters, each a digit or a lowercase
// a–f. A key in upper case, with spaces or of any other length is treated as unknown before any
// hashing or query runs.
bool isKeyText(std::string_view key)
{
    if (key.size() != 2 * 32)
        return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

// Second precision with fixed-width fields, most significant first. Because of that the SQL
// comparisons below (BITIS < ?, SONKULLANIM > ?) and the text comparison in findSession order
// these strings the same way as the times they stand for.
QString storedTime(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

// SHA-256 of the key's bytes, written as 64 lowercase hex characters. OTURUM keeps only this form,
// so openSession, findSession and the trimming delete all look rows up by it and never by the key
// itself.
QString keyHash(std::string_view key)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

// sodium_init must succeed before randombytes_buf is used. The 32 random bytes become the 64-digit
// key the caller gets back. The purge, the insert and the trim run in one transaction: if any step
// throws, none of them stays.
std::string openSession(store::Store& s, const Principal& p)
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    unsigned char random[32];
    randombytes_buf(random, sizeof random);
    const std::string key = QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex().toStdString();
    const QDateTime t = now();
    store::inTransaction(s, [&](QSqlDatabase& db) {
        // The user's sign-ins take turns here, so that each one keeps the newest of the others' keys.
        store::lockRow(db, QStringLiteral("KULLANICI"), QStringLiteral("SIRANO"), p.user);
        // Expired sessions go when a new one comes, so the table holds only live ones and their peers.
        QSqlQuery old = store::prepare(db, QStringLiteral("DELETE FROM OTURUM WHERE BITIS < ? OR SONKULLANIM < ?"));
        old.addBindValue(storedTime(t));
        old.addBindValue(storedTime(minus(t, kSessionIdle)));
        store::exec(old);
        QSqlQuery q = store::prepare(db, QStringLiteral(
            "INSERT INTO OTURUM (ANAHTAR, KULLANICINO, CARINO, BILGISAYARID, OLUSTURMA, SONKULLANIM, BITIS) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(keyHash(key));
        q.addBindValue(p.user);
        q.addBindValue(p.account);
        q.addBindValue(p.workstation);
        // To the millisecond: the creation order decides which keys a user keeps.
        q.addBindValue(t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        q.addBindValue(storedTime(t));
        // BITIS is the absolute end: creation plus kSessionLifetime, whatever the use in between.
        q.addBindValue(storedTime(t.addSecs(qint64(std::chrono::seconds(kSessionLifetime).count()))));
        store::exec(q);
        // The new key is left out of both the delete and the subquery, so it always survives and
        // the subquery keeps the newest kLiveKeysPerUser - 1 others. With 5 and six older live
        // keys, the four newest stay and the two oldest go.
        QSqlQuery oldest = store::prepare(db, QStringLiteral(
            "DELETE FROM OTURUM WHERE KULLANICINO = ? AND ANAHTAR <> ? AND ANAHTAR NOT IN "
            "(SELECT ANAHTAR FROM OTURUM WHERE KULLANICINO = ? AND ANAHTAR <> ? ORDER BY OLUSTURMA DESC LIMIT %1)")
                                                   .arg(kLiveKeysPerUser - 1));
        oldest.addBindValue(p.user);
        oldest.addBindValue(keyHash(key));
        oldest.addBindValue(p.user);
        oldest.addBindValue(keyHash(key));
        store::exec(oldest);
    });
    return key;
}

// Runs on the caller's connection and opens no transaction of its own. The count comes from
// numRowsAffected, so a user with no sessions gives 0.
int endSessions(const QSqlDatabase& db, int user)
{
    QSqlQuery q = store::prepare(db, QStringLiteral("DELETE FROM OTURUM WHERE KULLANICINO = ?"));
    q.addBindValue(user);
    store::exec(q);
    return q.numRowsAffected();
}

// The joins enforce the rules: the user row and its account must both be active, and the
// BILGISAYAR row must still bind the session's workstation to the same user. If any of these
// fails, or the key has expired, the query finds no row and the result is nullopt.
std::optional<Principal> findSession(store::Store& s, std::string_view key)
{
    if (!isKeyText(key))
        return std::nullopt;
    const QDateTime t = now();
    const QString hash = keyHash(key);
    const QSqlDatabase db = s.db();
    // cachedQuery hands out a reference to a statement that is reused across calls. Its values are
    // therefore rebound by position each time, and finish() is called on every path, so that the
    // next call, and the touch below, start from a released result set.
    QSqlQuery& q = store::cachedQuery(db, QStringLiteral(
        "SELECT k.SIRANO, k.KULLANICIADI, k.CARINO, k.MUSTERITIPI, k.SATICINO, o.BILGISAYARID, o.SONKULLANIM "
        "FROM OTURUM o JOIN KULLANICI k ON k.SIRANO = o.KULLANICINO JOIN CARI c ON c.CARINO = k.CARINO "
        "JOIN BILGISAYAR b ON b.BILGISAYARID = o.BILGISAYARID AND b.KULLANICINO = o.KULLANICINO "
        "WHERE o.ANAHTAR = ? AND o.BITIS > ? AND o.SONKULLANIM > ? AND k.AKTIF = 1 AND c.AKTIF = 1"));
    q.bindValue(0, hash);
    q.bindValue(1, storedTime(t));
    q.bindValue(2, storedTime(minus(t, kSessionIdle)));
    store::exec(q);
    if (!q.next()) {
        q.finish();
        return std::nullopt;
    }
    Principal p;
    p.user = q.value(0).toInt();
    p.userName = q.value(1).toString();
    p.account = q.value(2).toInt();
    p.type = q.value(3).toInt();
    // A user with no SATICINO gets representative 0.
    p.representative = q.value(4).isNull() ? 0 : q.value(4).toInt();
    p.workstation = q.value(5).toString();
    const QString lastUse = q.value(6).toString();
    q.finish();
    // The last use is written only when the stored one is older than kTouchEvery. A session last
    // used 30 s ago makes no write; one last used 90 s ago gets SONKULLANIM set to now. The text
    // comparison is valid because both sides come from storedTime.
    if (lastUse < storedTime(minus(t, kTouchEvery))) {
        QSqlQuery& touch = store::cachedQuery(db, QStringLiteral("UPDATE OTURUM SET SONKULLANIM = ? WHERE ANAHTAR = ?"));
        touch.bindValue(0, storedTime(t));
        touch.bindValue(1, hash);
        store::exec(touch);
        touch.finish();
    }
    return p;
}

// Entries are keyed by the raw key text. A hit younger than keep_ is answered without the
// database; an older one is erased and looked up again. The mutex is released during findSession,
// so the database call never holds it.
std::optional<Principal> SessionCache::find(store::Store& s, std::string_view key)
{
    const auto now = std::chrono::steady_clock::now();
    const std::string k(key);
    {
        std::lock_guard lock(m_);
        if (auto it = entries_.find(k); it != entries_.end()) {
            if (now - it->second.found < keep_)
                return it->second.principal;
            entries_.erase(it);
        }
    }
    // Only keys that were found get an entry: an unknown or expired key reaches the database on
    // every call.
    std::optional<Principal> p = findSession(s, key);
    if (p) {
        std::lock_guard lock(m_);
        // Bounded: the stale entries go first, and all of them when that is not enough.
        if (entries_.size() >= 10000) {
            std::erase_if(entries_, [&](const auto& e) { return now - e.second.found >= keep_; });
            if (entries_.size() >= 10000)
                entries_.clear();
        }
        // The entry's age counts from the start of this call, because `now` was taken before the
        // lookup.
        entries_[k] = Entry{*p, now};
    }
    return p;
}

} // namespace auth
