// The payment page's address.
#include "core/odeme.h"

#include <QUrl>

QString UrlKodla(const QString& metin) { return QString::fromLatin1(QUrl::toPercentEncoding(metin)); }

QString OdemeAdresi(const QString& host, int carino, const QString& cariAdi, const QString& durum)
{
    // carino is a number and needs no encoding. The name and status are percent-encoded, so an '&'
    // or a blank in them cannot split the query.
    return host + QStringLiteral("pelvano.html?carino=") + QString::number(carino) +
           QStringLiteral("&sube=MERKEZ&firmasi=") + UrlKodla(cariAdi) + QStringLiteral("&bakiye=") + UrlKodla(durum);
}
