// The overdue judgement of an account's statement, apart from the database so it can be tested alone.
#pragma once

#include <QDate>
#include <QString>

#include <vector>

namespace srv {

// One statement row as the overdue check reads it: a debt falls due on vade (its date when it has none).
struct CariHareketi {
    QDate tarih;
    QDate vade;
    double borc = 0;
    double alacak = 0;
};

// What of the debt is unpaid past its due date, and the oldest such due date.
struct Gecikme {
    double tutar = 0;
    QDate enEskiVade;
};

// Sets every credit against the oldest open debts first (a credit before any debt waits for the next
// one), then sums what is still open of the debts whose due date plus toleransGun lies before bugun.
// hareketler in the statement's order.
Gecikme gecikmeHesapla(const std::vector<CariHareketi>& hareketler, const QDate& bugun, int toleransGun);

// The warning the basket shows: the overdue amount, the oldest due date and how many days ago it
// was; empty when nothing is overdue.
QString gecikmeYazisi(const Gecikme& g, const QDate& bugun);

} // namespace srv
