// Totals of order lines in a local table.
#include "core/toplamlar.h"

#include "core/table.h"

para::Toplamlar SatirToplamlari(const kit::Table& t, bool yalnizSecili)
{
    para::Toplayici toplayici;
    // A closed table or a missing column returns the collector's result with nothing added.
    if (!t.isOpen())
        return toplayici.sonuc();
    const int sec = t.fieldIndex(QStringLiteral("SEC"));
    const int tut = t.fieldIndex(QStringLiteral("TUTAR"));
    const int ind = t.fieldIndex(QStringLiteral("INDIRIMTUTAR"));
    const int ver = t.fieldIndex(QStringLiteral("VERGITUTARI"));
    // SEC is needed only when selecting; the three amount columns are always needed.
    if ((yalnizSecili && sec < 0) || tut < 0 || ind < 0 || ver < 0)
        return toplayici.sonuc();
    // Rows are added in table order, because the collector rounds each partial sum.
    for (int r = 0; r < t.rowCount(); ++r)
        if (!yalnizSecili || t.integer(r, sec) == 1)
            toplayici.ekle(t.real(r, tut), t.real(r, ind), t.real(r, ver));
    return toplayici.sonuc();
}
