// Order lines as the order details, all-orders and balances windows read them, and an order's totals.
#pragma once

#include "wire.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <vector>

namespace srv {
struct Call;

namespace siparis {

// The columns of the three order-line readers, hidden ones included. SIRANO is the basket line the
// order line came from and STOKHAR_NO the order line itself: the balance operations name a line by
// the two (their sepetsirano and siparissirano). TESLIMEDILEN is what was delivered, KALAN the open
// balance; ELDEKI, ALINANSIPARIS and VERILENSIPARIS are the stock figures representatives see.
const std::vector<wire::Column>& lineColumns();

// Writes the order lines of L (SIPARISSATIR) joined with their order O that meet `where`, in `order`.
void writeLines(Call& c, const QString& where, const QVariantList& values, const QString& order);

// Sets an order's header (TUTAR, NETTUTAR, VERGI) to the totals of its lines by the amount rule
// (para::Toplayici), which the order details and balances windows show for the same lines.
void storeTotals(QSqlDatabase& db, int idno);

} // namespace siparis
} // namespace srv
