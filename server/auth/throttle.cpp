// Sign-in throttling in the database: a password check is counted before it runs, so the limits hold
// under concurrent attempts and across server processes.
#include "auth/throttle.h"

#include "auth/sessions.h"
#include "store/store.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <thread>
#include <vector>

namespace auth {

namespace {

// A check that has been running longer than this was cut off (its process ended): it counts as a failure.
constexpr std::chrono::seconds kCheckRunsAtMost{60};
// An attempt that waits only for checks still running at its address tries again this often, and
// gives up (held back) after the last.
constexpr std::chrono::milliseconds kWaitStep{25};
constexpr std::chrono::seconds kWaitAtMost{3};

QDateTime now() { return QDateTime::currentDateTimeUtc(); }

// A missing text (no credentials, no address) is counted as the empty one, never bound as a null.
QString notNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// Binds the attempt's address, workstation and user name, in that order.
void bindAttempt(QSqlQuery& q, const SignInAttempt& a)
{
    q.addBindValue(notNull(a.address));
    q.addBindValue(notNull(a.workstation));
    q.addBindValue(notNull(a.user));
}

QDateTime storedAt(const QString& text)
{
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

QString windowStart(const QDateTime& t) { return storedTime(t.addSecs(-qint64(std::chrono::seconds(kFailedSignInWindow).count()))); }

// When a count within the window falls below limit again: the oldest event whose passing takes it there.
QDateTime freeAt(const std::vector<QDateTime>& times, int limit, std::chrono::minutes window)
{
    return times[times.size() - std::size_t(limit)].addSecs(qint64(std::chrono::seconds(window).count()));
}

int minutesUntil(const QDateTime& until, const QDateTime& from)
{
    const qint64 seconds = from.secsTo(until);
    return int(std::max<qint64>(1, (seconds + 59) / 60));
}

// The attempts of one kind counted against one key, oldest first.
struct Bucket {
    std::vector<QDateTime> times; // running checks included
    int settled = 0;              // those whose check has ended
    int size() const { return int(times.size()); }
    QDateTime freeAt(int limit) const { return auth::freeAt(times, limit, kFailedSignInWindow); }
};

void dropExpired(QSqlDatabase& db, const QDateTime& t)
{
    QSqlQuery q = store::prepare(db, QStringLiteral("DELETE FROM GIRISHATA WHERE ZAMAN <= ?"));
    q.addBindValue(windowStart(t));
    store::exec(q);
}

// The minutes an address is held back on t for its unregistered starts within the window, 0 when it is not.
int unregisteredHeld(const QSqlDatabase& db, const QString& address, const QDateTime& t)
{
    QSqlQuery q = store::prepare(db, QStringLiteral(
        "SELECT ZAMAN FROM GIRISHATA WHERE TUR = 'K' AND ADRES = ? AND ZAMAN > ? ORDER BY ZAMAN, SIRANO"));
    q.addBindValue(notNull(address));
    q.addBindValue(windowStart(t));
    store::exec(q);
    std::vector<QDateTime> starts;
    while (q.next())
        starts.push_back(storedAt(q.value(0).toString()));
    if (int(starts.size()) < kUnregisteredStartLimit)
        return 0;
    return minutesUntil(freeAt(starts, kUnregisteredStartLimit, kFailedSignInWindow), t);
}

enum class Verdict { Go, Wait, Held };
struct Decision {
    Verdict verdict = Verdict::Go;
    int id = 0;
    int minutes = 0;
};

// Counts the address's and the target's failures, running checks included, and reserves a check when
// neither holds the attempt back; all inside the caller's write transaction, under the locks of the
// attempt's address and target, which other attempts at either wait for.
Decision decide(QSqlDatabase& db, const SignInAttempt& a)
{
    // Attempts at the same address or the same workstation and user name count one after another.
    store::lockKeys(db, {QStringLiteral("giriş adresi ") + notNull(a.address),
                         QStringLiteral("giriş hedefi ") + notNull(a.workstation) + QChar(0x1f) + notNull(a.user)});
    const QDateTime t = now();
    dropExpired(db, t);
    QSqlQuery q = store::prepare(db, QStringLiteral(
        "SELECT ZAMAN, DENETLENIYOR, ADRES, BILGISAYARID, KULLANICIADI FROM GIRISHATA "
        "WHERE TUR = 'S' AND (ADRES = ? OR (BILGISAYARID = ? AND KULLANICIADI = ?)) ORDER BY ZAMAN, SIRANO"));
    bindAttempt(q, a);
    store::exec(q);
    Bucket address, target, own;
    const QString runningSince = storedTime(t.addSecs(-qint64(kCheckRunsAtMost.count())));
    while (q.next()) {
        const QString at = q.value(0).toString();
        const bool settled = q.value(1).toInt() == 0 || at < runningSince;
        const bool fromAddress = q.value(2).toString() == a.address;
        const bool atTarget = q.value(3).toString() == a.workstation && q.value(4).toString() == a.user;
        const std::pair<bool, Bucket*> buckets[] = {{fromAddress, &address}, {atTarget, &target}, {fromAddress && atTarget, &own}};
        for (const auto& [counts, bucket] : buckets) {
            if (!counts)
                continue;
            bucket->times.push_back(storedAt(at));
            bucket->settled += settled ? 1 : 0;
        }
    }
    q.finish();
    const auto held = [](int address, int target, int own) {
        return address >= kFailedSignInLimit || (target >= kFailedSignInLimit && own >= kOwnFailureLimit);
    };
    if (!held(address.size(), target.size(), own.size())) {
        QSqlQuery ins = store::prepare(db, QStringLiteral(
            "INSERT INTO GIRISHATA (TUR, ADRES, BILGISAYARID, KULLANICIADI, ZAMAN, DENETLENIYOR) "
            "VALUES ('S', ?, ?, ?, ?, 1) RETURNING SIRANO"));
        bindAttempt(ins, a);
        ins.addBindValue(storedTime(t));
        store::exec(ins);
        if (!ins.next())
            throw store::StoreError(QStringLiteral("Giriş denemesi kaydedilemedi"));
        return {Verdict::Go, ins.value(0).toInt(), 0};
    }
    QDateTime until = t;
    if (address.size() >= kFailedSignInLimit)
        until = std::max(until, address.freeAt(kFailedSignInLimit));
    if (target.size() >= kFailedSignInLimit && own.size() >= kOwnFailureLimit)
        until = std::max(until, std::min(target.freeAt(kFailedSignInLimit), own.freeAt(kOwnFailureLimit)));
    const int minutes = minutesUntil(until, t);
    // Held only because checks are still running: their outcome decides, so the attempt waits for it.
    if (!held(address.settled, target.settled, own.settled))
        return {Verdict::Wait, 0, minutes};
    return {Verdict::Held, 0, minutes};
}

} // namespace

QString heldBackMessage(int minutes)
{
    return QStringLiteral("Çok sayıda hatalı giriş denemesi yapıldığı için giriş geçici olarak durduruldu. "
                          "Lütfen %1 dakika sonra tekrar deneyiniz.")
        .arg(minutes);
}

int minutesUntilBelow(const std::vector<QDateTime>& times, int limit, std::chrono::minutes window, const QDateTime& now)
{
    return minutesUntil(freeAt(times, limit, window), now);
}

Reservation reserveCheck(store::Store& s, const SignInAttempt& a)
{
    const auto giveUp = std::chrono::steady_clock::now() + kWaitAtMost;
    for (;;) {
        const Decision d = store::inTransaction(s, [&](QSqlDatabase& db) { return decide(db, a); });
        if (d.verdict == Verdict::Go)
            return {d.id, 0};
        if (d.verdict == Verdict::Held || std::chrono::steady_clock::now() >= giveUp)
            return {0, d.minutes};
        std::this_thread::sleep_for(kWaitStep);
    }
}

void checkFailed(store::Store& s, int id)
{
    store::inTransaction(s, [&](QSqlDatabase& db) {
        QSqlQuery q = store::prepare(db, QStringLiteral("UPDATE GIRISHATA SET DENETLENIYOR = 0 WHERE SIRANO = ?"));
        q.addBindValue(id);
        store::exec(q);
    });
}

void checkSucceeded(store::Store& s, int id, const SignInAttempt& a)
{
    store::inTransaction(s, [&](QSqlDatabase& db) {
        // Checks of the same address still running stay: their outcome is their own.
        QSqlQuery q = store::prepare(db, QStringLiteral(
            "DELETE FROM GIRISHATA WHERE SIRANO = ? OR (TUR = 'S' AND DENETLENIYOR = 0 AND ADRES = ? "
            "AND BILGISAYARID = ? AND KULLANICIADI = ?)"));
        q.addBindValue(id);
        bindAttempt(q, a);
        store::exec(q);
    });
}

int countUnregisteredStart(store::Store& s, const QString& address)
{
    return store::inTransaction(s, [&](QSqlDatabase& db) {
        store::lockKeys(db, {QStringLiteral("kayıtsız başlangıç ") + notNull(address)});
        const QDateTime t = now();
        dropExpired(db, t);
        if (const int minutes = unregisteredHeld(db, address, t))
            return minutes;
        QSqlQuery q = store::prepare(db, QStringLiteral("INSERT INTO GIRISHATA (TUR, ADRES, ZAMAN) VALUES ('K', ?, ?)"));
        q.addBindValue(notNull(address));
        q.addBindValue(storedTime(t));
        store::exec(q);
        return 0;
    });
}

int unregisteredHeldMinutes(store::Store& s, const QString& address) { return unregisteredHeld(s.db(), address, now()); }

} // namespace auth
