// The jump rule of cards and advertisements.
#include "core/atlama.h"

Atlama AtlamaTuru(const QString& arama)
{
    if (arama.trimmed().isEmpty())
        return Atlama::Yok;
    if (arama == kKampanyaIsareti)
        return Atlama::Kampanya;
    if (arama == kYeniIsareti)
        return Atlama::Yeni;
    return Atlama::Arama;
}
