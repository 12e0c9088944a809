// Limits on what a caller may store in the outbox: value lengths and requests per user, address and form.
#include "mail/limits.h"

#include "auth/throttle.h"
#include "mail/outbox.h"
#include "store/store.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace mail {

namespace {

// The times of the requests the condition selects within the window, oldest first.
std::vector<QDateTime> requestTimes(const QSqlDatabase& db, const QString& condition, const QVariant& value, const QDateTime& now)
{
    // The condition is spliced into the SQL text; requestTimes is called only from rateRefusal
    // with its fixed conditions, and the value is bound.
    QSqlQuery q = store::prepare(db, QStringLiteral("SELECT TARIH FROM ISTEK WHERE %1 AND TARIH > ? ORDER BY TARIH")
                                         .arg(condition));
    if (value.isValid())
        q.addBindValue(value);
    // The window's start is now minus 60 minutes, and only rows strictly later count: at 14:30
    // rows from after 13:30.
    q.addBindValue(store::timeText(now.addSecs(-qint64(std::chrono::seconds(kRequestWindow).count()))));
    store::exec(q);
    std::vector<QDateTime> times;
    while (q.next())
        times.push_back(store::timeFromText(q.value(0).toString()));
    return times;
}

QString tooMany(int minutes)
{
    return QStringLiteral("Kısa sürede çok sayıda istek gönderildi. Lütfen %1 dakika sonra tekrar deneyiniz.").arg(minutes);
}

} // namespace

QString lengthRefusal(const QString& caption, const QString& value, int limit)
{
    // Counts UTF-16 code units: with limit 250, a 251-unit value is refused and 250 passes.
    if (value.size() <= limit)
        return {};
    return QStringLiteral("%1 en çok %2 karakter olabilir.").arg(caption).arg(limit);
}

void lockShares(const QSqlDatabase& db, const Sender& who)
{
    // A signed-in sender locks its user's and its address's keys; every anonymous form shares one
    // key, because their review count is global.
    if (who.user)
        store::lockKeys(db, {QStringLiteral("istek kullanıcısı %1").arg(*who.user), QStringLiteral("istek adresi ") + who.address});
    else
        store::lockKeys(db, {QStringLiteral("istek formu")});
}

QString rateRefusal(const QSqlDatabase& db, const Sender& who)
{
    const QDateTime now = QDateTime::currentDateTime();
    struct Share {
        QString condition;
        QVariant value;
        int limit;
    };
    std::vector<Share> shares;
    // Shares are checked in order, user then address, and the first one already full gives the
    // refusal.
    if (who.user) {
        shares.push_back({QStringLiteral("KULLANICINO = ?"), *who.user, kRequestsPerUser});
        shares.push_back({QStringLiteral("ADRES = ? AND KULLANICINO IS NOT NULL"), who.address, kRequestsPerAddress});
    } else {
        shares.push_back({QStringLiteral("ADRES = ? AND KULLANICINO IS NULL"), who.address, kFormRequestsPerAddress});
    }
    for (const Share& s : shares) {
        const std::vector<QDateTime> times = requestTimes(db, s.condition, s.value, now);
        // Refuses when the share is already full: with 10 user requests in the window the 11th is
        // refused, and the wait comes from those 10 times.
        if (int(times.size()) >= s.limit)
            return tooMany(auth::minutesUntilBelow(times, s.limit, kRequestWindow, now));
    }
    // The anonymous form is also refused for everyone once 500 requests wait in review.
    if (!who.user) {
        QSqlQuery q = store::prepare(db, QStringLiteral("SELECT COUNT(*) FROM ISTEK WHERE DURUM = ?"));
        q.addBindValue(int(Review));
        store::exec(q);
        if (q.next() && q.value(0).toInt() >= kFormRequestsInReview)
            return QStringLiteral("İstek formu şu anda yeni istek kabul etmiyor. Lütfen daha sonra tekrar deneyiniz.");
    }
    return {};
}

} // namespace mail
