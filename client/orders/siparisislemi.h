// What the previous orders and the order details both offer on one order: its lines into the basket
// again, and its shipment's tracking page.
#pragma once

#include <functional>

class Oturum;
class QString;
class QWidget;

// "Tekrar Sipariş Ver": asks first, then puts the lines of order idno into the basket at today's
// prices and rates in one call; sepetDegisti runs when lines went in (before the report), then the
// user is told how many went in and which products are no longer sold.
void TekrarSiparisVer(Oturum& oturum, int idno, QWidget* pencere, const std::function<void()>& sepetDegisti);

// "Kargo Takip": the cargo company's tracking page for the number, made from the company's pattern,
// opened through the shell; the user is told when there is no page to open.
void KargoTakipAc(const QString& desen, const QString& takipNo, QWidget* pencere);
