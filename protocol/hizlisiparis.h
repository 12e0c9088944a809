// What a quick order sends: the list of codes to resolve and the resolved lines to put into the basket,
// each as one text, written and read here on both sides.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace hizli {

// At most this many lines in one list; a longer list is refused as a whole.
inline constexpr int kSatirSiniri = 2000;
// At most this many candidates are answered for one code.
inline constexpr int kAdaySiniri = 20;
// A code longer than this cannot be a part number; it is cut before it is looked up.
inline constexpr int kKodUzunlugu = 64;

// The codes, one a line ("\n" between them; a code holds no line break, tabs and blanks are kept).
QString KodlariYaz(const QStringList& kodlar);
// The codes of such a text; nothing when it holds more than kSatirSiniri codes.
std::optional<QStringList> KodlariOku(const QString& metin);

// One line for the basket: the product and its quantity.
struct Satir {
    int stokno = 0;
    double miktar = 0;
};
// "stokno<TAB>quantity" a line, the quantity with "." and as many digits as it needs to read back the same.
QString SatirlariYaz(const std::vector<Satir>& satirlar);
// The lines of such a text; nothing when a line is malformed (not two fields, not a whole positive
// product number, a quantity that is no finite number) or there are none or more than kSatirSiniri.
// Whether a quantity is allowed is the basket's rule, not the format's.
std::optional<std::vector<Satir>> SatirlariOku(const QString& metin);

} // namespace hizli
