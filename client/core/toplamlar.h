// The totals of the order lines a local table holds, by the amount rule: the basket, the order
// details and the balances show them, and the server stores an order's header with the same rule.
#pragma once

#include "tutar.h"

namespace kit {
class Table;
}

// Totals of the lines' TUTAR, INDIRIMTUTAR and VERGITUTARI in table order, every partial sum
// rounded; with yalnizSecili only the lines whose SEC is 1. A table that is closed or lacks one of
// those columns totals 0.
para::Toplamlar SatirToplamlari(const kit::Table& t, bool yalnizSecili);
