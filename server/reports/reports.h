// The PDF reports of the representatives, read from the database within the caller's accounts.
#pragma once

#include "auth/principal.h"
#include "reports/document.h"

#include <QDate>

class QSqlDatabase;

namespace reports {

// Report 6 for one account: the dealer's card, its balance as of the day, and the debts not yet
// covered by its payments (srv::mahsup: oldest paid first) with their due dates and days overdue.
Document accountSummary(const QSqlDatabase& db, int carino, const QDate& asOf);

// Report 6 for all of a representative's dealers: each dealer's balance as of the day, split by how
// long its open debts are overdue (no grace days: a debt is overdue the day after its due date).
Document receivablesDue(const QSqlDatabase& db, const auth::Principal& caller, const QDate& asOf);

// Report 7: per representative and dealer, the opening balance, sales, returns, collections and the
// closing balance of the date range; every row and total reads opening + sales − returns −
// collections = closing.
Document purchaseSales(const QSqlDatabase& db, const auth::Principal& caller, const QDate& from, const QDate& to);

} // namespace reports
