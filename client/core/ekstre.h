// The account statement's rules: the running balance the client computes and what a row opens.
#pragma once

#include <QString>

namespace kit {
class Table;
}

// Writes the running balance of BORC less ALACAK (an empty amount counts as 0) into BAKIYE and its
// marker into D: "B" while the account owes, "A" while it is in credit, " " at exactly 0. The cursor
// ends on the first row; a table that is closed or lacks one of those columns is left as it is.
void BakiyeHesapla(kit::Table& t);

// What a statement row opens, from its type name: 1 a payment, 2 an invoice, 0 nothing.
int HareketTuru(const QString& turadi);
