// Order balances: BakiyelerVer2, BakiyeDuzenle, BakiyeDegistir, BakiyeFiyatDegistir. Every change is
// kept in BAKIYEHAREKET with who made it, where and when, and the values before and after.
#include "auth/principal.h"
#include "http/dispatch.h"
#include "methods/methods.h"
#include "methods/siparis.h"
#include "store/quantity.h"
#include "store/store.h"
#include "tutar.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <optional>

namespace srv {

namespace {

enum Change { Iptal = 1, Miktar = 2, Fiyat = 3 };

// An open balance line: an order line with something still to deliver.
struct OpenLine {
    int sirano = 0, idno = 0, stokno = 0;
    double miktar = 0, teslimEdilen = 0, kalan = 0, fiyat = 0, kdv = 0;
    double rates[4] = {};
};

// The line the window names by its two numbers, when it is open and within the caller's accounts,
// locked with its order (whose totals a price change computes again) until the change is stored;
// nothing otherwise, so another dealer's line is a missing one.
std::optional<OpenLine> openLine(Call& c, QSqlDatabase& db)
{
    const auth::ScopeCondition scope = auth::scopeCondition(*c.caller, QStringLiteral("O.CARINO"));
    QSqlQuery q = store::prepare(db, QStringLiteral(
        "SELECT L.SIRANO, L.IDNO, L.STOKNO, L.MIKTAR, L.TESLIMEDILEN, L.KALAN, L.BIRIMFIYAT, L.KDV, L.INDIRIMORANI1, "
        "L.INDIRIMORANI2, L.INDIRIMORANI3, L.INDIRIMORANI4 FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO "
        "WHERE L.SIRANO = ? AND L.SEPETSIRANO = ? AND L.KALAN > 0 AND ") + scope.sql + store::forUpdate(c.store));
    q.addBindValue(c.in.integer("siparissirano"));
    q.addBindValue(c.in.integer("sepetsirano"));
    for (const QVariant& v : scope.values)
        q.addBindValue(v);
    store::exec(q);
    if (!q.next())
        return std::nullopt;
    OpenLine l;
    l.sirano = q.value(0).toInt();
    l.idno = q.value(1).toInt();
    l.stokno = q.value(2).toInt();
    l.miktar = q.value(3).toDouble();
    l.teslimEdilen = q.value(4).toDouble();
    l.kalan = q.value(5).toDouble();
    l.fiyat = q.value(6).toDouble();
    l.kdv = q.value(7).toDouble();
    for (int i = 0; i < 4; ++i)
        l.rates[i] = q.value(8 + i).toDouble();
    return l;
}

// Sets the open balance and moves the product's ordered-not-delivered figure with it.
void setBalance(QSqlDatabase& db, const OpenLine& l, double kalan)
{
    QSqlQuery u = store::prepare(db, QStringLiteral("UPDATE SIPARISSATIR SET KALAN = ? WHERE SIRANO = ?"));
    u.addBindValue(kalan);
    u.addBindValue(l.sirano);
    store::exec(u);
    QSqlQuery s = store::prepare(db, QStringLiteral("UPDATE STOK SET ALINANSIPARIS = ALINANSIPARIS + ? WHERE STOK_STOKNO = ?"));
    s.addBindValue(kalan - l.kalan);
    s.addBindValue(l.stokno);
    store::exec(s);
}

void record(Call& c, QSqlDatabase& db, const OpenLine& l, Change kind, double kalan, double fiyat, double rate)
{
    QSqlQuery q = store::prepare(db, QStringLiteral(
        "INSERT INTO BAKIYEHAREKET (SIPARISSATIRNO, IDNO, TUR, ZAMAN, KULLANICINO, KULLANICIADI, BILGISAYARID, "
        "ESKIKALAN, YENIKALAN, ESKIFIYAT, YENIFIYAT, ESKIINDIRIM, YENIINDIRIM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(l.sirano);
    q.addBindValue(l.idno);
    q.addBindValue(int(kind));
    q.addBindValue(store::timeText(QDateTime::currentDateTime()));
    q.addBindValue(c.caller->user);
    q.addBindValue(c.caller->userName);
    q.addBindValue(c.caller->workstation);
    q.addBindValue(l.kalan);
    q.addBindValue(kalan);
    q.addBindValue(l.fiyat);
    q.addBindValue(fiyat);
    q.addBindValue(l.rates[0]);
    q.addBindValue(rate);
    store::exec(q);
}

} // namespace

void registerBakiye(Dispatcher& d)
{
    // The open lines of the account, oldest order first.
    d.handle("BakiyelerVer2", [](Call& c) {
        siparis::writeLines(c, QStringLiteral("O.CARINO = ? AND L.KALAN > 0"), {c.in.integer("carino")},
                            QStringLiteral("O.TARIH, O.IDNO, L.SIRANO"));
    });

    // Cancels what is still open of the line; what was delivered stays.
    d.handle("BakiyeDuzenle", [](Call& c) {
        const bool done = store::inTransaction(c.store, [&](QSqlDatabase& db) {
            const std::optional<OpenLine> l = openLine(c, db);
            if (!l)
                return false;
            setBalance(db, *l, 0);
            record(c, db, *l, Iptal, 0, l->fiyat, l->rates[0]);
            return true;
        });
        c.out.integer(done ? 1 : 0);
    });

    // Sets the open quantity (the window sends it as Bakiye and as Adet). A dealer may lower it or
    // raise it back up to what was ordered less what was delivered; a representative may also take
    // more than that for the dealer.
    d.handle("BakiyeDegistir", [](Call& c) {
        const double kalan = c.in.real("Bakiye");
        if (!store::isQuantity(kalan) || kalan < 1)
            throw CallError{400, QStringLiteral("Yeni bakiye en az 1, en çok %1 olmalıdır.").arg(qint64(store::kMaxQuantity))};
        const bool done = store::inTransaction(c.store, [&](QSqlDatabase& db) {
            const std::optional<OpenLine> l = openLine(c, db);
            if (!l)
                return false;
            const double most = l->miktar - l->teslimEdilen;
            if (!c.caller->isRepresentative() && kalan > most + 1e-9)
                throw CallError{400, QStringLiteral("Yeni bakiye, sipariş edilen miktardan teslim edilen düşülünce kalan "
                                                    "%1 adetten büyük olamaz.")
                                         .arg(most)};
            setBalance(db, *l, kalan);
            record(c, db, *l, Miktar, kalan, l->fiyat, l->rates[0]);
            return true;
        });
        c.out.integer(done ? 1 : 0);
    });

    // A new unit price and one discount rate for the line, its amounts and its order's totals computed
    // again. Only account type 2 changes prices; anyone else's call changes nothing and answers 0.
    d.handle("BakiyeFiyatDegistir", [](Call& c) {
        const double fiyat = c.in.real("fiyat");
        const double rate = c.in.real("ind");
        if (!std::isfinite(fiyat) || fiyat <= 0)
            throw CallError{400, QStringLiteral("Fiyat sıfırdan büyük bir sayı olmalıdır.")};
        if (!std::isfinite(rate) || rate < 0 || rate > 100)
            throw CallError{400, QStringLiteral("İndirim oranı 0 ile 100 arasında olmalıdır.")};
        if (c.caller->type != 2) {
            c.log(QStringLiteral("BakiyeFiyatDegistir: hesap tipi %1 fiyat değiştiremez, kullanıcı %2")
                      .arg(c.caller->type)
                      .arg(c.caller->user));
            c.out.integer(0);
            return;
        }
        const bool done = store::inTransaction(c.store, [&](QSqlDatabase& db) {
            const std::optional<OpenLine> l = openLine(c, db);
            if (!l)
                return false;
            const double rates[4] = {rate, 0, 0, 0};
            const para::SatirTutarlari a = para::Hesapla(fiyat, l->miktar, rates, l->kdv);
            if (!std::isfinite(a.kdvliTutar))
                throw CallError{400, QStringLiteral("Satır tutarı hesaplanamıyor; fiyatı kontrol ediniz.")};
            QSqlQuery u = store::prepare(db, QStringLiteral(
                "UPDATE SIPARISSATIR SET BIRIMFIYAT = ?, INDIRIMORANI1 = ?, INDIRIMORANI2 = 0, INDIRIMORANI3 = 0, "
                "INDIRIMORANI4 = 0, TUTAR = ?, INDIRIMTUTAR = ?, NETBIRIMFIYAT = ?, NETTUTAR = ?, VERGITUTARI = ?, "
                "KDVLITUTAR = ? WHERE SIRANO = ?"));
            u.addBindValue(fiyat);
            u.addBindValue(rate);
            u.addBindValue(a.tutar);
            u.addBindValue(a.indirimTutar);
            u.addBindValue(a.netBirimFiyat);
            u.addBindValue(a.netTutar);
            u.addBindValue(a.vergiTutari);
            u.addBindValue(a.kdvliTutar);
            u.addBindValue(l->sirano);
            store::exec(u);
            siparis::storeTotals(db, l->idno);
            record(c, db, *l, Fiyat, l->kalan, fiyat, rate);
            return true;
        });
        c.out.integer(done ? 1 : 0);
    });
}

} // namespace srv
