// An account's statement read once and its payments set against its debts: the one reading behind
// the overdue warning, the balance text, the account summary, the receivables by due date and the
// purchase/sales table, so the figures of one dealer on one day agree wherever they are shown.
#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <map>
#include <vector>

namespace srv::mahsup {

// One statement row; amounts in whole kuruş.
struct Hareket {
    QDate tarih;
    QDate vade; // a debt's due date: the row's VADE, else its date
    qint64 borc = 0, alacak = 0;
    QString evrak, tur;
};

// A debt and what the credits left of it.
struct AcikBorc {
    QDate tarih, vade;
    QString evrak, tur;
    qint64 tutar = 0, acik = 0;
    // Days past the due date on gun; 0 or less is not due yet.
    qint64 gecikmeGunu(const QDate& gun) const { return vade.daysTo(gun); }
};

struct Durum {
    qint64 borc = 0, alacak = 0;   // all debits and all credits
    std::vector<AcikBorc> acik;    // the debts not settled, oldest first
    qint64 bakiye() const { return borc - alacak; } // above 0 the dealer owes
};

// Credits settle the oldest debts first; a credit before any debt waits for the next one. A
// negative debit counts as a credit and a negative credit as a debit. hareketler in statement order.
Durum mahsupEt(const std::vector<Hareket>& hareketler);

// The rows of the accounts that `kosul` (a condition on H.CARINO, bound to `degerler`) keeps, dated
// on or before gun, by account in statement order (date, then row number).
std::map<int, std::vector<Hareket>> hareketler(const QSqlDatabase& db, const QString& kosul,
                                                 const QVariantList& degerler, const QDate& gun);
// The rows of one account dated on or before gun.
std::vector<Hareket> hareketler(const QSqlDatabase& db, int carino, const QDate& gun);

// What of the open debts is past its due date plus toleransGun on gun, and the oldest such due date.
struct Gecikme {
    qint64 tutar = 0;
    QDate enEskiVade;
};
Gecikme gecikme(const Durum& d, const QDate& gun, int toleransGun);

// The warning the basket shows: the overdue amount, the oldest due date and how many days ago it
// was; empty when nothing is overdue.
QString gecikmeYazisi(const Gecikme& g, const QDate& gun);

// A balance as the texts and documents write it: "1.234,50" + ek + " (B)" when the dealer owes,
// " (A)" when he is owed, no marker at 0.
QString bakiyeMetni(qint64 kurus, const QString& ek = {});

// How the purchase/sales table counts a row: a carried-over balance, a sales invoice, a return
// invoice, or a payment either way.
enum class Tur { Devir, Satis, Iade, Odeme };
Tur turu(const QString& turadi);

} // namespace srv::mahsup
