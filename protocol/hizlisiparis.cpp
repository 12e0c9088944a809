// The quick order's two texts.
#include "hizlisiparis.h"

#include <cmath>

namespace hizli {

// The loop takes each code by value, so the replacements change a copy and never the caller's
// list.
QString KodlariYaz(const QStringList& kodlar)
{
    QStringList temiz;
    temiz.reserve(kodlar.size());
    // A line break inside a code becomes a blank, so the code cannot split into two codes when
    // read back; "A\r\nB" becomes the single code "A  B".
    for (QString k : kodlar)
        temiz << k.replace(u'\r', u' ').replace(u'\n', u' ');
    return temiz.join(u'\n');
}

std::optional<QStringList> KodlariOku(const QString& metin)
{
    // Splitting an empty text would give one empty code, so an empty text answers an empty list
    // instead.
    if (metin.isEmpty())
        return QStringList();
    // The breaks are counted before splitting: n breaks mean n+1 codes, so 2000 breaks (2001
    // codes) are refused.
    if (metin.count(u'\n') >= kSatirSiniri)
        return std::nullopt;
    return metin.split(u'\n');
}

QString SatirlariYaz(const std::vector<Satir>& satirlar)
{
    QStringList out;
    out.reserve(qsizetype(satirlar.size()));
    for (const Satir& s : satirlar)
        out << QString::number(s.stokno) + u'\t' + QString::number(s.miktar, 'g', 17);
    return out.join(u'\n');
}

std::optional<std::vector<Satir>> SatirlariOku(const QString& metin)
{
    // Unlike KodlariOku, an empty text is refused here, because it holds no line.
    if (metin.isEmpty() || metin.count(u'\n') >= kSatirSiniri)
        return std::nullopt;
    std::vector<Satir> out;
    for (const QString& satir : metin.split(u'\n')) {
        const QStringList f = satir.split(u'\t');
        if (f.size() != 2)
            return std::nullopt;
        bool ok1 = false, ok2 = false;
        Satir s;
        s.stokno = f[0].toInt(&ok1);
        s.miktar = f[1].toDouble(&ok2);
        // A trailing break fails the whole text: "5\t2\n" ends in an empty line, which splits into
        // one field.
        if (!ok1 || !ok2 || s.stokno <= 0 || !std::isfinite(s.miktar))
            return std::nullopt;
        out.push_back(s);
    }
    return out;
}

} // namespace hizli
