// The grid of the search's products, as every list of them shows it (the stock list, the equivalents):
// its columns, style, price cell and the layouts that depend on the window and the account type.
#pragma once

#include <QString>

class QWidget;

namespace kit {
class DataSource;
class Grid;
class RowRef;
} // namespace kit

// A grid with the search's columns in their order, styled as the stock list, showing kaynak.
kit::Grid* StokIzgarasiKur(QWidget* parent, const QString& ad, kit::DataSource* kaynak);

// The price columns, or the drawn price cell in their place, by the window's width (wide: above 1152),
// with the row height that goes with it.
void StokIzgarasiDuzenle(kit::Grid& grid, int pencereGenisligi);

// The columns that depend on the account type: the stock figures for types 1 and 2, no campaign
// columns for type 4.
void StokIzgarasiHesapTipi(kit::Grid& grid, int tip);

// The text of the drawn price-information cell, lines ending in CR LF.
QString StokFiyatBilgisi(const kit::RowRef& row);
