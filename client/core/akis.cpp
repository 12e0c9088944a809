/*
 * Reads a stream in 1 KB parts until a part comes short, and returns the bytes only when their
 * total equals the announced length.
 */
#include "core/akis.h"

#include <QIODevice>

std::optional<QByteArray> AkisOku(QIODevice* akis, qint64 boy)
{
    if (!akis)
        return std::nullopt;
    QByteArray out;
    char parca[1024];
    for (;;) {
        const qint64 n = akis->read(parca, sizeof parca);
        if (n > 0)
            out.append(parca, qsizetype(n));
        if (n < qint64(sizeof parca))
            break;
    }
    if (qint64(out.size()) != boy)
        return std::nullopt;
    return out;
}
