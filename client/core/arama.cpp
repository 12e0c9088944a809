// The search box's letter mapping.
#include "core/arama.h"

#include <QHash>

QString HarfCevir(const QString& typed)
{
    // Lower-case ı maps to capital I, not to i; each character maps to one, so the length never
    // changes.
    static const QHash<QChar, QChar> harfler = {
        {u'ğ', u'g'}, {u'ü', u'u'}, {u'ş', u's'}, {u'ö', u'o'}, {u'ç', u'c'}, {u'Ğ', u'G'},
        {u'Ü', u'U'}, {u'Ş', u'S'}, {u'İ', u'I'}, {u'Ö', u'O'}, {u'Ç', u'C'}, {u'ı', u'I'},
    };
    QString s = typed;
    for (QChar& c : s)
        c = harfler.value(c, c);
    return s;
}
