// The remembered password's protection.
#include "session/sifrekoruma.h"

#include <QByteArray>

#ifdef Q_OS_WIN
#include <windows.h>
#include <wincrypt.h>
#include <dpapi.h>
#endif

namespace {

// Marks a protected value; the password box makes capitals, so a typed password never starts so.
const QString kOnEk = QStringLiteral("dpapi:");

#ifdef Q_OS_WIN
// Our own entropy: another program of the same user that calls the API without it cannot open the value.
constexpr char kEntropi[] = "Tezval B2B ayar.ini sifre 1";

DATA_BLOB blob(const QByteArray& b)
{
    return DATA_BLOB{DWORD(b.size()), reinterpret_cast<BYTE*>(const_cast<char*>(b.constData()))};
}

// The API's output, freed as it asks.
QByteArray al(DATA_BLOB& cikan)
{
    const QByteArray b(reinterpret_cast<const char*>(cikan.pbData), qsizetype(cikan.cbData));
    SecureZeroMemory(cikan.pbData, cikan.cbData);
    LocalFree(cikan.pbData);
    return b;
}
#endif

} // namespace

QString SifreKoru(const QString& sifre)
{
#ifdef Q_OS_WIN
    if (sifre.isEmpty())
        return {};
    const QByteArray acik = sifre.toUtf8();
    const QByteArray entropi(kEntropi, sizeof kEntropi - 1);
    DATA_BLOB giren = blob(acik);
    DATA_BLOB ek = blob(entropi);
    DATA_BLOB cikan{};
    if (!CryptProtectData(&giren, L"Tezval B2B", &ek, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &cikan))
        return {};
    return kOnEk + QString::fromLatin1(al(cikan).toBase64());
#else
    return sifre;
#endif
}

QString SifreAc(const QString& kayitli, bool* eskiBicim)
{
    if (eskiBicim)
        *eskiBicim = false;
    if (!kayitli.startsWith(kOnEk)) {
#ifdef Q_OS_WIN
        if (eskiBicim)
            *eskiBicim = !kayitli.isEmpty();
#endif
        return kayitli;
    }
#ifdef Q_OS_WIN
    const auto cozulen = QByteArray::fromBase64Encoding(kayitli.mid(kOnEk.size()).toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
    if (!cozulen || cozulen.decoded.isEmpty())
        return {};
    const QByteArray entropi(kEntropi, sizeof kEntropi - 1);
    DATA_BLOB giren = blob(cozulen.decoded);
    DATA_BLOB ek = blob(entropi);
    DATA_BLOB cikan{};
    if (!CryptUnprotectData(&giren, nullptr, &ek, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &cikan))
        return {};
    return QString::fromUtf8(al(cikan));
#else
    // Protected on a Windows machine: nothing here can open it.
    return {};
#endif
}
