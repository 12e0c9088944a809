// Where an announcement card's or an opening advertisement's search text leads.
#pragma once

#include <QString>

// The markers are compared exactly (no trimming, case-sensitive); a text that is blank after
// trimming leads nowhere; any other text is a search.
enum class Atlama { Yok, Kampanya, Yeni, Arama };
Atlama AtlamaTuru(const QString& arama);
inline const QString kKampanyaIsareti = QStringLiteral("#KAMPANYA#");
inline const QString kYeniIsareti = QStringLiteral("#YENİ#");
