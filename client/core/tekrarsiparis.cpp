// The reorder's report.
#include "core/tekrarsiparis.h"

#include "core/table.h"

// Each line whose EKLENDI is 1 is counted; any other value lists the line as "code - description",
// both parts trimmed. Three lines with EKLENDI 1, 1 and 0 give eklenen 2 and one listed product.
TekrarSiparisSonucu TekrarSiparisOku(const kit::Table& t)
{
    TekrarSiparisSonucu s;
    // An answer without them is no reorder's: fieldByName says so (kit::DataError).
    const int eklendi = t.fieldByName(QStringLiteral("EKLENDI")).index();
    const int barkod = t.fieldByName(QStringLiteral("BARKOD")).index();
    const int adi = t.fieldByName(QStringLiteral("STOKADI")).index();
    for (int r = 0; r < t.rowCount(); ++r) {
        if (t.integer(r, eklendi) == 1)
            ++s.eklenen;
        else
            s.satilmayanlar << t.text(r, barkod).trimmed() + QStringLiteral(" - ") + t.text(r, adi).trimmed();
    }
    return s;
}

QString TekrarSiparisMesaji(const TekrarSiparisSonucu& s)
{
    // Only an answer with no lines at all reaches this sentence; zero lines added with some
    // products dropped still reports "Sepete satır eklenmedi." followed by the list.
    if (s.eklenen == 0 && s.satilmayanlar.isEmpty())
        return QStringLiteral("Bu siparişte sepete eklenecek satır bulunamadı.");
    QString m = s.eklenen > 0 ? QStringLiteral("%1 satır bugünkü fiyatlarla sepete eklendi.").arg(s.eklenen)
                              : QStringLiteral("Sepete satır eklenmedi.");
    if (!s.satilmayanlar.isEmpty())
        m += QStringLiteral("\n\nArtık satılmayan ürünler eklenmedi:\n") + s.satilmayanlar.join(u'\n');
    return m;
}
