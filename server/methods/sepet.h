// The basket's line rule, shared by every operation that puts a new line into a basket.
#pragma once

#include "methods/fiyat.h"
#include "tutar.h"

#include <QSqlDatabase>
#include <QString>

namespace auth {
struct Principal;
}

namespace srv::sepet {

// What a line is made of once the price rule has been applied.
struct LineInput {
    double quantity = 0;
    double price = 0;
    double rates[4] = {};
};

// Whether a basket line may hold the quantity: above 0 and within what the store keeps.
bool allowedQuantity(double q);
// The refusal of any other quantity.
QString quantityRule();

// The line at the dealer's own price and rates of the product.
LineInput dealersLine(const fiyat::Product& p, double quantity);

// The amounts of a line by the amount rule; CallError 400 when they are no finite numbers.
para::SatirTutarlari amountsOf(const LineInput& l, double kdv);

// A new line of p in carino's basket, given by who, with l's price and rates and their amounts a.
// Call it in a transaction that took carino's lock (store::lockAccount) first.
void insertLine(const QSqlDatabase& db, const auth::Principal& who, int carino, const fiyat::Product& p,
                const LineInput& l, const para::SatirTutarlari& a);

} // namespace srv::sepet
