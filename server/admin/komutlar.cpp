// The administrative commands of the command line.
#include "admin/komutlar.h"

#include "admin/hesap.h"
#include "http/options.h"
#include "kargotakip.h"
#include "mail/outbox.h"
#include "methods/duyuru.h"
#include "store/store.h"

#include <QFile>
#include <QSqlQuery>

#include <cstdio>

namespace admin {

namespace {

// A cargo company's tracking address pattern; refused unless kargotakip.h's form, or for no such company.
void setTrackingPattern(store::Store& store, int company, const QString& pattern)
{
    // The pattern is checked before any database work, so an invalid one never opens a
    // transaction.
    if (!kargo::DesenGecerli(pattern))
        throw store::StoreError(QStringLiteral("geçersiz takip adresi: ") + pattern);
    store::inTransaction(store, [&](QSqlDatabase& db) {
        QSqlQuery q = store::prepare(db, QStringLiteral("UPDATE KARGOFIRMA SET TAKIPADRESI = ? WHERE SIRANO = ?"));
        q.addBindValue(pattern);
        q.addBindValue(company);
        store::exec(q);
        // Zero affected rows means no company has that SIRANO, and the command is refused.
        if (q.numRowsAffected() != 1)
            throw store::StoreError(QStringLiteral("kargo firması %1 bulunamadı").arg(company));
    });
}

} // namespace

// Returns an exit code when the command line held a command this function runs, or nullopt when it
// held none. The groups run in a fixed order: dealers, users, bindings, ended sessions, tracking
// patterns and then released requests. Dealers come first, so users in the same run can name them.
// The first StoreError stops every later command, but commands that already finished each ran in
// their own call and are not undone here.
std::optional<int> runCommands(store::Store& store, const srv::CommandLine& cl)
{
    if (cl.administers()) {
        try {
            for (const auto& d : cl.newDealers)
                std::printf("tezval-sunucu: cari %d eklendi: %s %s\n", addDealer(store, d.code, d.name),
                            d.code.toUtf8().constData(), d.name.toUtf8().constData());
            if (!cl.newUsers.empty()) {
                // The password file is read only when users are to be added. Only its first line
                // is used, trimmed, and every new user of this run gets that same password. An
                // empty file yields an empty password, which addUser refuses as too short.
                QFile f(cl.passwordFile);
                if (!f.open(QIODevice::ReadOnly))
                    throw store::StoreError(QStringLiteral("şifre dosyası okunamadı: ") + cl.passwordFile);
                const QString password = QString::fromUtf8(f.readLine()).trimmed();
                for (const auto& u : cl.newUsers)
                    std::printf("tezval-sunucu: kullanıcı %d eklendi: \"%s\" (cari %s)\n",
                                addUser(store, u.dealerCode, u.name, password, cl.accountType),
                                u.name.toUtf8().constData(), u.dealerCode.toUtf8().constData());
            }
            for (const auto& b : cl.bindings) {
                bindWorkstation(store, b.identity, b.userName);
                std::printf("tezval-sunucu: iş istasyonu %s -> \"%s\"\n", b.identity.toUtf8().constData(),
                            b.userName.toUtf8().constData());
            }
            for (const auto& user : cl.endSessionsOf)
                std::printf("tezval-sunucu: \"%s\" kullanıcısının %d oturumu kapatıldı\n", user.toUtf8().constData(),
                            endSessions(store, user));
            for (const auto& t : cl.trackingPatterns) {
                setTrackingPattern(store, t.company, t.pattern);
                std::printf("tezval-sunucu: kargo firması %d takip adresi: %s\n", t.company, t.pattern.toUtf8().constData());
            }
            for (const int id : cl.releaseRequests) {
                mail::releaseRequest(store, id);
                std::printf("tezval-sunucu: istek %d gönderilmek üzere giden kutusuna bırakıldı\n", id);
            }
            return 0;
        } catch (const store::StoreError& e) {
            std::fprintf(stderr, "tezval-sunucu: %s\n", e.what());
            return 1;
        }
    }
    // These branches are reached only when no administrative command was given, and only the first
    // matching one runs. Errors from the tanitim and outbox-listing calls are not caught here.
    if (cl.tanitim.any())
        return srv::duyuru::komutSatiriUygula(store, cl.tanitim);
    if (cl.listOutbox) {
        std::fputs(mail::listing(store).c_str(), stdout);
        return 0;
    }
    // Only a positive request number selects this command.
    if (cl.applyPassword > 0) {
        try {
            const QString user = mail::applyRequestedPassword(store, cl.applyPassword);
            std::printf("tezval-sunucu: istek %d uygulandı; \"%s\" kullanıcısının şifresi değişti\n", cl.applyPassword,
                        user.toUtf8().constData());
            return 0;
        } catch (const store::StoreError& e) {
            std::fprintf(stderr, "tezval-sunucu: %s\n", e.what());
            return 1;
        }
    }
    // Nothing to run here.
    return std::nullopt;
}

} // namespace admin
