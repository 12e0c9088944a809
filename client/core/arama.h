// The search box's text rule.
#pragma once

#include <QString>

// The typed text with the Turkish letters the catalogue's search does not know made plain
// (ğ→g, ü→u, ş→s, ö→o, ç→c and their capitals, İ and ı→I); everything else passes as typed.
QString HarfCevir(const QString& typed);
