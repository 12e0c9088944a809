// Deployment values fixed into the program at build time.
#include "app/ayar.h"

#include "surum.h"

namespace {
QString withSlash(QString s)
{
    // An empty host stays empty: the program then offers nothing that would need it.
    if (!s.isEmpty() && !s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}
} // namespace

ProgramAyari ProgramAyari::varsayilan()
{
    ProgramAyari a;
    a.sunucuHost = QStringLiteral(TEZVAL_SERVER_HOST);
    a.sunucuPort = TEZVAL_SERVER_PORT;
    a.sunucuTls = TEZVAL_SERVER_TLS;
    a.webAdresi = withSlash(QStringLiteral(TEZVAL_WEB_HOST));
    a.odemeAdresi = withSlash(QStringLiteral(TEZVAL_PAY_HOST));
    a.indirmeAdresi = withSlash(QStringLiteral(TEZVAL_DOWNLOAD_HOST));
    a.surumAnahtari = QByteArray(reinterpret_cast<const char*>(kSurumAnahtari), sizeof kSurumAnahtari);
    return a;
}
