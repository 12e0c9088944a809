// The outbox of requests: relaying rows to an SMTP server with retries, listing, applying a requested password.
#include "mail/outbox.h"

#include "auth/sessions.h"
#include "store/store.h"

#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace mail {

namespace {

// mailForRequest reads these columns by position, so adding or moving one here shifts every index
// there; for example, 17 is MAIL (the Reply-To and the Mail line), 19 is KONU (the memo) and 20 is
// KULLANICINO, which is null for a web-form request.
const QString kRequestColumns = QStringLiteral(
    "SIRANO, TARIH, TUR, BILGISAYARID, CARINO, BASLIK, FIRMAADI, ADRES1, ADRES2, ILCE, SEHIR, TELEFON, FAX, VD, VN, "
    "YETKILI, KULLANICIADI, MAIL, KARGOAMBAR, KONU, KULLANICINO");

// The message handed to libcurl, and how many of its bytes have already been copied out.
struct Upload {
    QByteArray data;
    qsizetype at = 0;
};

// libcurl's read callback copies at most size*count bytes from position at and returns 0 once
// everything is sent, which ends the upload; for a 1000-byte message and a 16384-byte buffer, the
// first call copies 1000 and the second returns 0.
size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* u = static_cast<Upload*>(user);
    const size_t n = std::min(size * count, size_t(u->data.size() - u->at));
    std::memcpy(buffer, u->data.constData() + u->at, n);
    u->at += qsizetype(n);
    return n;
}

// curl_global_init runs once per process, whichever of the Outbox constructor or deliver gets here
// first; call_once makes any concurrent first callers wait for that single initialization.
void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// Throws store::StoreError when the row is missing; relayDue catches that and counts it as a
// failed attempt.
Mail mailForRequest(store::Store& s, int id, const RelaySettings& settings)
{
    QSqlQuery q = store::prepare(s.db(), QStringLiteral("SELECT %1 FROM ISTEK WHERE SIRANO = ?").arg(kRequestColumns));
    q.addBindValue(id);
    store::exec(q);
    if (!q.next())
        throw store::StoreError(QStringLiteral("İstek %1 bulunamadı").arg(id));
    // Every column is read as text, including the numbers and the time.
    const auto v = [&q](int i) { return q.value(i).toString(); };
    Mail m;
    m.from = settings.from;
    m.to = settings.to;
    // Taken as stored; compose keeps it only when isPlainAddress accepts it.
    m.replyTo = v(17);
    m.subject = v(5);
    QString b;
    // A value's own line breaks are indented: "Cari No: 1502" typed into a field cannot pass for ours.
    const auto line = [&b](const QString& label, const QString& value) {
        b += label + QStringLiteral(": ") + bodyValue(value) + QLatin1Char('\n');
    };
    // The password hash column is not selected at all, so no part of it can reach the mail; the
    // user name and workstation sit inside a sentence, so oneLine flattens them rather than
    // indenting them.
    if (q.value(2).toInt() == PasswordKind) {
        b += QStringLiteral("Yeni bir şifre istendi: kullanıcı \"%1\", iş istasyonu %2.\n"
                            "Şifre bu postada yoktur; istenen şifrenin yalnız özeti istek %3 ile saklanır.\n"
                            "İstek doğrulandıktan sonra uygulamak için: tezval-sunucu --sifre-onayla %3\n\n")
                 .arg(oneLine(v(16)), oneLine(v(3)))
                 .arg(id);
    }
    line(QStringLiteral("İstek No"), QString::number(id));
    line(QStringLiteral("Tarih"), v(1));
    line(QStringLiteral("Bilgisayar ID"), v(3));
    line(QStringLiteral("Cari No"), v(4));
    line(QStringLiteral("Firma Adı"), v(6));
    line(QStringLiteral("Adres"), v(7));
    line(QStringLiteral("Adres2"), v(8));
    // Paired values share one label, joined with " / ", and each pair passes through bodyValue as
    // a single value.
    line(QStringLiteral("İlçe/Şehir"), v(9) + QStringLiteral(" / ") + v(10));
    line(QStringLiteral("Telefon/Fax"), v(11) + QStringLiteral(" / ") + v(12));
    line(QStringLiteral("Vergi Dairesi / No"), v(13) + QStringLiteral(" / ") + v(14));
    line(QStringLiteral("Yetkili"), v(15));
    line(QStringLiteral("Kullanıcı Adı"), v(16));
    line(QStringLiteral("Mail"), v(17));
    line(QStringLiteral("Kargo Ambar"), v(18));
    // The client sends its memo as comma-text; the web site's request form (no signed-in user) plain text.
    // Every line of the message is indented, as the values' own lines are.
    if (q.value(2).toInt() == MailKind)
        b += QStringLiteral("\nMesaj:\n") +
             indentedBlock(q.value(20).isNull() ? v(19) : fromCommaText(v(19)).join(QLatin1Char('\n')));
    m.body = b;
    // Releases the query's result set before the Mail is returned.
    q.finish();
    return m;
}

// Returns an empty string on success and libcurl's reason otherwise; curl failures come back as
// text rather than exceptions, and the handle and recipient list are freed on both paths.
QString deliver(const RelaySettings& settings, const QByteArray& message)
{
    initCurl();
    CURL* c = curl_easy_init();
    if (!c)
        return QStringLiteral("libcurl başlatılamadı");
    char error[CURL_ERROR_SIZE] = {};
    Upload upload{message, 0};
    const QByteArray url = settings.url.toUtf8();
    // oneLine keeps a line break in the settings out of the SMTP MAIL FROM and RCPT TO commands,
    // and the angle brackets give the form those commands expect.
    const QByteArray from = "<" + oneLine(settings.from).toUtf8() + ">";
    const QByteArray to = "<" + oneLine(settings.to).toUtf8() + ">";
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    curl_slist* rcpt = curl_slist_append(nullptr, to.constData());
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    // With no user, STARTTLS is used only if offered; with a user, TLS is required, and a relay
    // without it makes curl_easy_perform fail with CURLE_USE_SSL_FAILED before the credentials are
    // sent.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(user.isEmpty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    // The delivery runs on the outbox thread, so libcurl must not use signals for its timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The connect phase is capped at 30 s within the whole timeout: a 60 s timeout gives 30 s to
    // connect and 60 s overall, while a 10 s timeout gives 10 s for both.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(std::min<long long>(settings.timeout.count(), 30)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(settings.timeout.count()));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode rc = curl_easy_perform(c);
    // error is a local array, so it can still be read after the handle is cleaned up.
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(c);
    if (rc == CURLE_OK)
        return {};
    if (rc == CURLE_USE_SSL_FAILED)
        return QStringLiteral("aktarıcı TLS (STARTTLS) sunmuyor; kullanıcı adı ve şifre şifrelenmemiş bağlantıdan "
                              "gönderilmez (%1)")
            .arg(QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc)).trimmed());
    // libcurl's detailed error buffer is preferred, and its generic text for rc is used only when
    // the buffer stayed empty.
    return QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc)).trimmed();
}

Outbox::Outbox(store::Store& s, RelaySettings settings, std::function<void(const QString&)> log)
    : store_(s), settings_(std::move(settings)), log_(std::move(log))
{
    // The background thread is not created here; it waits for start().
    initCurl();
}

// stop() copes with a thread that never started and with a second call after main has already
// stopped it.
Outbox::~Outbox() { stop(); }

bool Outbox::stopRequested()
{
    std::lock_guard lock(mutex_);
    return stopping_;
}

// The conditional UPDATE acts as a compare-and-set: it matches only while the row is still
// waiting, has the attempt count this round read and is due. Moving SONRAKI forward by timeout +
// leaseMargin (60 + 30 = 90 s by default) hides the row from other servers during the delivery,
// and makes it due again if this server dies mid-send.
QString Outbox::claim(int id, int attempts)
{
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDateTime now = QDateTime::currentDateTime();
    const bool claimed = store::inTransaction(store_, [&](QSqlDatabase& db) {
        QSqlQuery u = store::prepare(db, QStringLiteral(
            "UPDATE ISTEK SET SAHIP = ?, SONRAKI = ? WHERE SIRANO = ? AND DURUM = 0 AND DENEME = ? AND SONRAKI <= ?"));
        u.addBindValue(token);
        u.addBindValue(store::timeText(now.addSecs((settings_.timeout + settings_.leaseMargin).count())));
        u.addBindValue(id);
        u.addBindValue(attempts);
        u.addBindValue(store::timeText(now));
        store::exec(u);
        return u.numRowsAffected() == 1;
    });
    return claimed ? token : QString();
}

int Outbox::relayDue()
{
    // The rows due now, each tried at most once in this round; a row is claimed only when its turn comes.
    std::vector<std::pair<int, int>> due; // number, attempts so far
    {
        // The due list is read in full before any delivery starts, so no query stays open while
        // the SMTP conversations run.
        QSqlQuery q = store::prepare(store_.db(), QStringLiteral(
            "SELECT SIRANO, DENEME FROM ISTEK WHERE DURUM = 0 AND SONRAKI <= ? ORDER BY SIRANO"));
        q.addBindValue(store::timeText(QDateTime::currentDateTime()));
        store::exec(q);
        while (q.next())
            due.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    }
    int tried = 0;
    for (const auto& [id, attempts] : due) {
        // A stop is checked only between rows, so a delivery already under way always runs to its
        // end.
        if (stopRequested())
            break;
        const QString token = claim(id, attempts);
        if (token.isEmpty())
            continue; // another server has it, or sent it meanwhile
        ++tried;
        QString error;
        try {
            // An exception from mailForRequest or compose becomes the attempt's error text, just
            // like a delivery failure.
            error = deliver(settings_, compose(mailForRequest(store_, id, settings_), QDateTime::currentDateTime()));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        const int attempt = attempts + 1;
        // With attempts = 5, a fifth failed try marks the row Failed, and earlier failures leave
        // it Waiting.
        const bool failed = !error.isEmpty() && attempt >= settings_.attempts;
        // The backoff doubles with each attempt, and the exponent is capped at 16 so the shift
        // stays bounded: with 60 s, it is 60 s after attempt 1, 120 s after 2 and 240 s after 3.
        // SONRAKI is written on success too, but a Relayed row is never selected again.
        const auto wait = settings_.backoff * (1LL << std::min(attempt - 1, 16));
        // The result is stored only while SAHIP still holds this claim's token; if the lease ran
        // out and another server claimed the row, nothing is written and the mismatch is logged.
        // Clearing SAHIP ends the claim.
        const bool stillOurs = store::inTransaction(store_, [&](QSqlDatabase& db) {
            QSqlQuery u = store::prepare(db, QStringLiteral(
                "UPDATE ISTEK SET DURUM = ?, DENEME = ?, SONRAKI = ?, HATA = ?, SAHIP = '' WHERE SIRANO = ? AND SAHIP = ?"));
            u.addBindValue(error.isEmpty() ? int(Relayed) : failed ? int(Failed) : int(Waiting));
            u.addBindValue(attempt);
            u.addBindValue(store::timeText(QDateTime::currentDateTime().addSecs(wait.count())));
            u.addBindValue(error.isEmpty() ? QStringLiteral("") : error);
            u.addBindValue(id);
            u.addBindValue(token);
            store::exec(u);
            return u.numRowsAffected() == 1;
        });
        if (!log_)
            continue;
        if (!stillOurs)
            log_(QStringLiteral("giden kutusu: istek %1 için talep, gönderim bitmeden başka sunucuya geçti").arg(id));
        else if (error.isEmpty())
            log_(QStringLiteral("giden kutusu: istek %1 gönderildi").arg(id));
        else
            log_(QStringLiteral("giden kutusu: istek %1 gönderilemedi (deneme %2/%3%4): %5")
                     .arg(id)
                     .arg(attempt)
                     .arg(settings_.attempts)
                     .arg(failed ? QStringLiteral(", vazgeçildi") : QString(), error));
    }
    return tried;
}

// The mutex is held only to check stopping_ and to wait; relayDue runs unlocked so stop() can set
// the flag meanwhile. wait_for returns early when stop() notifies, and otherwise after one poll
// interval.
void Outbox::start(std::chrono::milliseconds poll)
{
    thread_ = std::thread([this, poll] {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            lock.unlock();
            try {
                relayDue();
            } catch (const std::exception& e) {
                if (log_)
                    log_(QStringLiteral("giden kutusu: %1").arg(QString::fromUtf8(e.what())));
            }
            lock.lock();
            wake_.wait_for(lock, poll, [this] { return stopping_; });
        }
    });
}

// The flag is set under the mutex before notify_all, so a thread about to wait sees it. join then
// waits for the current round, which breaks off at its next row.
void Outbox::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

// Tab-separated text in SIRANO order. Text cells pass through oneLine, so a line break or tab
// typed into a value cannot split a row or a cell. ONAYTARIHI only marks an applied password, and
// any state other than 1, 2 or 3 shows as waiting.
std::string listing(store::Store& s)
{
    QSqlQuery q = store::exec(s.db(), QStringLiteral(
        "SELECT SIRANO, TARIH, TUR, DURUM, BILGISAYARID, KULLANICIADI, BASLIK, DENEME, HATA, ONAYTARIHI "
        "FROM ISTEK ORDER BY SIRANO"));
    std::string out = "NO\tTARİH\tTÜR\tDURUM\tBİLGİSAYAR\tKULLANICI\tBAŞLIK\tDENEME\tHATA\n";
    while (q.next()) {
        const int kind = q.value(2).toInt();
        const int state = q.value(3).toInt();
        QString kindText = kind == PasswordKind ? QStringLiteral("şifre") : QStringLiteral("posta");
        if (kind == PasswordKind && !q.value(9).toString().isEmpty())
            kindText += QStringLiteral(" (uygulandı)");
        const QString stateText = state == Relayed ? QStringLiteral("gönderildi")
                                  : state == Failed ? QStringLiteral("başarısız")
                                  : state == Review ? QStringLiteral("incelemede")
                                                    : QStringLiteral("bekliyor");
        const QStringList cells{q.value(0).toString(), q.value(1).toString(), kindText, stateText,
                                oneLine(q.value(4).toString()), oneLine(q.value(5).toString()),
                                oneLine(q.value(6).toString()), q.value(7).toString(), oneLine(q.value(8).toString())};
        out += cells.join(QLatin1Char('\t')).toStdString() + '\n';
    }
    return out;
}

// Moves a request only from Review to Waiting; emptying SONRAKI makes relayDue's SONRAKI <= now
// comparison pass on its next round. Any other state, or a missing id, matches no row and throws.
void releaseRequest(store::Store& s, int id)
{
    store::inTransaction(s, [&](QSqlDatabase& db) {
        QSqlQuery u = store::prepare(db, QStringLiteral("UPDATE ISTEK SET DURUM = ?, SONRAKI = '' WHERE SIRANO = ? AND DURUM = ?"));
        u.addBindValue(int(Waiting));
        u.addBindValue(id);
        u.addBindValue(int(Review));
        store::exec(u);
        if (u.numRowsAffected() != 1)
            throw store::StoreError(QStringLiteral("İstek %1 incelemede bekleyen bir istek değil").arg(id));
    });
}

// With the row locked, the checks run in order (a password kind with a hash, not yet applied, a
// requesting user who still exists, the same name on the form); only then is the hash written, the
// user's sessions ended and ONAYTARIHI stamped, so a second call reports the request as already
// applied.
QString applyRequestedPassword(store::Store& s, int id)
{
    return store::inTransaction(s, [&](QSqlDatabase& db) {
        store::lockRow(db, QStringLiteral("ISTEK"), QStringLiteral("SIRANO"), id); // applied once, by one operator
        QSqlQuery q = store::prepare(db, QStringLiteral(
            "SELECT i.TUR, i.SIFRE, i.ONAYTARIHI, i.KULLANICINO, i.KULLANICIADI, k.KULLANICIADI "
            "FROM ISTEK i LEFT JOIN KULLANICI k ON k.SIRANO = i.KULLANICINO WHERE i.SIRANO = ?"));
        q.addBindValue(id);
        store::exec(q);
        if (!q.next())
            throw store::StoreError(QStringLiteral("İstek %1 bulunamadı").arg(id));
        const int kind = q.value(0).toInt();
        const QString hash = q.value(1).toString();
        const QString applied = q.value(2).toString();
        const QVariant user = q.value(3);
        const QString typedName = q.value(4).toString();
        const QString userName = q.value(5).toString();
        // The SELECT's result is released before the UPDATEs run on the same connection.
        q.finish();
        if (kind != PasswordKind || hash.isEmpty())
            throw store::StoreError(QStringLiteral("İstek %1 bir şifre isteği değil").arg(id));
        if (!applied.isEmpty())
            throw store::StoreError(QStringLiteral("İstek %1 zaten uygulanmış (%2)").arg(id).arg(applied));
        // The LEFT JOIN leaves the user name null when the requesting user row has been deleted.
        if (user.isNull() || userName.isEmpty())
            throw store::StoreError(QStringLiteral("İstek %1: isteyen kullanıcı artık yok").arg(id));
        // The hash goes to the user who signed in and sent the request; a request naming another user
        // is for the wholesaler to handle by hand.
        if (typedName != userName)
            throw store::StoreError(QStringLiteral("İstek %1: formdaki kullanıcı adı \"%2\", isteyen kullanıcı \"%3\"; "
                                                   "şifre uygulanmadı")
                                        .arg(id)
                                        .arg(typedName, userName));
        QSqlQuery u = store::prepare(db, QStringLiteral("UPDATE KULLANICI SET SIFRE = ? WHERE SIRANO = ?"));
        u.addBindValue(hash);
        u.addBindValue(user);
        store::exec(u);
        // Sessions end inside the same transaction as the password change.
        auth::endSessions(db, user.toInt());
        QSqlQuery a = store::prepare(db, QStringLiteral("UPDATE ISTEK SET ONAYTARIHI = ? WHERE SIRANO = ?"));
        a.addBindValue(store::timeText(QDateTime::currentDateTime()));
        a.addBindValue(id);
        store::exec(a);
        return userName;
    });
}

} // namespace mail
