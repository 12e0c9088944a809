// The card-payment page's address.
#pragma once

#include <QString>

// Percent-encodes a text as a URL query value (its UTF-8 bytes; letters, digits and -._~ stay).
QString UrlKodla(const QString& metin);

// The payment page's address on host (ending in "/"): pelvano.html with carino, the fixed branch
// MERKEZ, the firm's name and the status text as query values.
QString OdemeAdresi(const QString& host, int carino, const QString& cariAdi, const QString& durum);
