// What the product grids share: their colours and the stock status column.
#pragma once

#include "kit/data/gridcolumn.h"

#include <QColor>
#include <QFont>

#include <span>
#include <vector>

// Light grey and white rows, a coloured header with white bold text, a pale blue selection with
// black text, white grid lines. ciftBeyaz: even rows white and odd rows grey (else the other way).
kit::GridStyle IzgaraStili(const QColor& baslik, bool ciftBeyaz, const QFont& font);

// The read-only grids' options: incremental search, header filter buttons, quick column
// customisation, no group-by box, header 40 pixels high, a footer; whole-row or cell focus.
kit::GridOptions SaltOkunurIzgara(int satirYuksekligi, bool satirSecimi = true);

// The stock status code shown as its icon only (0 Yok, 1 Var, 2 Telefon Açınız, 3 Yolda,
// 4 Özel Sipariş, 5 Tedarik Sürecinde), centred; the rest of the column as given.
kit::ColumnDef DurumSutunu(kit::ColumnDef c);

// One row of a grid's column table: the field, its caption (nullptr: the field name), its weight in
// the width share, whether it is shown at start and whether the column customisation offers it.
struct SutunTanimi {
    const char* field;
    const char* caption;
    int weight;
    bool visible;
    bool offered;
};

// The grid's columns from its table, in display order, as plain labels.
std::vector<kit::ColumnDef> Sutunlar(std::span<const SutunTanimi> tablo);
