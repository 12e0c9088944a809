// What a reorder did: the answer's lines (the reorder's columns) read into what the user is told.
#pragma once

#include <QString>
#include <QStringList>

namespace kit {
class Table;
}

struct TekrarSiparisSonucu {
    int eklenen = 0;          // lines that went into the basket
    QStringList satilmayanlar; // "code - description" of the products no longer sold, in the order's order
};

// Reads EKLENDI, BARKOD and STOKADI of every line; kit::DataError when one of them is missing.
TekrarSiparisSonucu TekrarSiparisOku(const kit::Table& satirlar);

// The report: how many lines went in, then the products left out by name; a plain sentence when the
// order had no line at all.
QString TekrarSiparisMesaji(const TekrarSiparisSonucu& s);
