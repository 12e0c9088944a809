// The PDF reports of the representatives, read from the database within the caller's accounts.
#pragma once

#include "auth/principal.h"
#include "reports/document.h"

#include <QDate>

class QSqlDatabase;

namespace reports {

// Report 6 for one account: the dealer's card, its balance as of the day, and the invoices not yet
// covered by its payments (oldest paid first) with their due dates and days overdue.
Document accountSummary(const QSqlDatabase& db, int carino, const QDate& asOf);

// Report 6 for all of a representative's dealers: each dealer's balance as of the day, split by how
// long its open invoices are overdue.
Document receivablesDue(const QSqlDatabase& db, const auth::Principal& caller, const QDate& asOf);

// Report 7: per representative and dealer, the opening balance, sales, returns, collections and the
// closing balance of the date range.
Document purchaseSales(const QSqlDatabase& db, const auth::Principal& caller, const QDate& from, const QDate& to);

// An open invoice after the payments were set against the oldest debts.
struct OpenItem {
    QDate date, due;
    QString document, kind;
    double amount = 0, open = 0;
};
struct Movement {
    QDate date;
    QString document, kind, due; // due: the stored due date, empty when none
    double debit = 0, credit = 0;
};
// The debts still open after the credits were set against them oldest first; dueDays gives the due
// date of a debt without one of its own.
std::vector<OpenItem> openItems(const std::vector<Movement>& movements, int dueDays);

} // namespace reports
