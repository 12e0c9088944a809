// The set-off of payments against debts and the statement reading it works on.
#include "methods/mahsup.h"

#include "store/store.h"
#include "tutar.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <deque>

namespace srv::mahsup {

// Rows are walked in order, and open debts wait in a queue with the oldest at the front. For
// example, rows debit 100, credit 30, debit 50, credit 200 leave [70] after the credit of 30, then
// [70, 50], and finally nothing open with 80 credit left waiting.
Durum mahsupEt(const std::vector<Hareket>& hareketler)
{
    Durum d;
    std::deque<AcikBorc> acik;
    qint64 bekleyen = 0; // credit not yet set against a debt
    for (const Hareket& h : hareketler) {
        // A negative amount changes sides: borc -20 with alacak 0 gives borc 0 and odeme 20.
        const qint64 borc = std::max<qint64>(h.borc, 0) + std::max<qint64>(-h.alacak, 0);
        qint64 odeme = std::max<qint64>(h.alacak, 0) + std::max<qint64>(-h.borc, 0);
        d.borc += borc;
        d.alacak += odeme;
        if (borc > 0) {
            AcikBorc b{h.tarih, h.vade, h.evrak, h.tur, borc, borc};
            // A new debt first takes up credit that arrived before it, so a debt fully covered
            // never enters the queue.
            const qint64 mahsup = std::min(bekleyen, b.acik);
            b.acik -= mahsup;
            bekleyen -= mahsup;
            if (b.acik > 0)
                acik.push_back(b);
        }
        // The front is the oldest debt. A row carrying both a debit and a credit settles older
        // debts before its own.
        while (odeme > 0 && !acik.empty()) {
            const qint64 mahsup = std::min(odeme, acik.front().acik);
            acik.front().acik -= mahsup;
            odeme -= mahsup;
            if (acik.front().acik == 0)
                acik.pop_front();
        }
        // Credit left over here waits for later debts. After the last row it shows only as alacak
        // exceeding borc.
        bekleyen += odeme;
    }
    d.acik.assign(acik.begin(), acik.end());
    return d;
}

std::map<int, std::vector<Hareket>> hareketler(const QSqlDatabase& db, const QString& kosul,
                                                 const QVariantList& degerler, const QDate& gun)
{
    // Before the next day, so a row stored with its time of day counts on its day.
    QSqlQuery q = store::prepare(db, QStringLiteral(
        "SELECT H.CARINO, H.TARIH, H.VADE, H.BORC, H.ALACAK, H.EVRAK, H.TURADI FROM CARIHAREKET H "
        "WHERE H.TARIH < ? AND ") + kosul + QStringLiteral(" ORDER BY H.CARINO, H.TARIH, H.IDNO"));
    // The bound is the start of the next day, and the comparison is strict.
    q.addBindValue(store::dateText(gun.addDays(1)));
    // These values follow the date, in the order of the placeholders in kosul.
    for (const QVariant& v : degerler)
        q.addBindValue(v);
    store::exec(q);
    std::map<int, std::vector<Hareket>> out;
    while (q.next()) {
        Hareket h;
        h.tarih = store::dateFromText(q.value(1).toString());
        h.vade = store::dateFromText(q.value(2).toString());
        // Without a due date, lateness counts from the row's own date.
        if (!h.vade.isValid())
            h.vade = h.tarih;
        h.borc = para::kurus(q.value(3).toDouble());
        h.alacak = para::kurus(q.value(4).toDouble());
        h.evrak = q.value(5).toString();
        h.tur = q.value(6).toString();
        out[q.value(0).toInt()].push_back(std::move(h));
    }
    return out;
}

std::vector<Hareket> hareketler(const QSqlDatabase& db, int carino, const QDate& gun)
{
    std::map<int, std::vector<Hareket>> m = hareketler(db, QStringLiteral("H.CARINO = ?"), {carino}, gun);
    // An account with no rows up to gun gives an empty list.
    return m.empty() ? std::vector<Hareket>() : std::move(m.begin()->second);
}

Gecikme gecikme(const Durum& d, const QDate& gun, int toleransGun)
{
    Gecikme g;
    for (const AcikBorc& a : d.acik)
        if (a.gecikmeGunu(gun) > toleransGun) {
            g.tutar += a.acik;
            // Due dates need not follow the queue's order, so the oldest is searched for.
            if (!g.enEskiVade.isValid() || a.vade < g.enEskiVade)
                g.enEskiVade = a.vade;
        }
    return g;
}

QString gecikmeYazisi(const Gecikme& g, const QDate& gun)
{
    if (g.tutar <= 0 || !g.enEskiVade.isValid())
        return {};
    return QStringLiteral("Vadesi geçmiş %1 TL borcunuz bulunmaktadır. En eski vade tarihi: %2 (%3 gün gecikme)")
        .arg(para::Metin(para::tl(g.tutar)), g.enEskiVade.toString(QStringLiteral("dd.MM.yyyy")))
        .arg(g.enEskiVade.daysTo(gun));
}

QString bakiyeMetni(qint64 kurus, const QString& ek)
{
    // The absolute amount is written, and its sign becomes the " (B)" or " (A)" marker.
    const QString metin = para::Metin(para::tl(kurus < 0 ? -kurus : kurus)) + ek;
    return kurus > 0 ? metin + QStringLiteral(" (B)") : kurus < 0 ? metin + QStringLiteral(" (A)") : metin;
}

Tur turu(const QString& turadi)
{
    const QString t = turadi.trimmed();
    if (t.compare(QStringLiteral("Devir"), Qt::CaseInsensitive) == 0)
        return Tur::Devir;
    // İade is checked before Fatura, so a name containing both counts as a return. Any unmatched
    // name counts as a payment.
    if (t.contains(QStringLiteral("İade"), Qt::CaseInsensitive))
        return Tur::Iade;
    if (t.contains(QStringLiteral("Fatura"), Qt::CaseInsensitive))
        return Tur::Satis;
    return Tur::Odeme;
}

} // namespace srv::mahsup
