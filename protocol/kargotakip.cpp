// Tracking addresses.
#include "kargotakip.h"

#include <QUrl>

namespace kargo {

bool DesenGecerli(const QString& desen)
{
    const QString yer = QString::fromUtf16(kYerTutucu);
    // The placeholder must occur exactly once, and a pattern over 1000 characters is refused.
    if (desen.count(yer) != 1 || desen.size() > 1000)
        return false;
    // The placeholder is swapped for "0" before parsing, so the strict check sees the address a
    // real number would make and not its braces.
    const QUrl url(QString(desen).replace(yer, QStringLiteral("0")), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty();
}

QString TakipAdresi(const QString& desen, const QString& takipNo)
{
    const QString no = takipNo.trimmed();
    if (no.isEmpty() || !DesenGecerli(desen))
        return {};
    // Percent-encoding leaves only unreserved characters, so "AB 12/3" goes in as "AB%2012%2F3"
    // and cannot add a path, a query or a fragment.
    const QString kodlu = QString::fromLatin1(QUrl::toPercentEncoding(no));
    return QString(desen).replace(QString::fromUtf16(kYerTutucu), kodlu);
}

} // namespace kargo
