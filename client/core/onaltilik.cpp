// Hexadecimal digits and the pictures written with them.
#include "core/onaltilik.h"

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

std::optional<QByteArray> HexAkisaCevir(const QString& hex)
{
    QByteArray out;
    out.reserve(hex.size() / 2 + 1);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]);
        if (hi < 0)
            return std::nullopt;
        if (i + 1 == hex.size()) {
            out.append(char(hi)); // a single trailing digit is a byte of its own
            break;
        }
        const int lo = hexDigit(hex[i + 1]);
        if (lo < 0)
            return std::nullopt;
        out.append(char(hi * 16 + lo));
    }
    return out;
}
