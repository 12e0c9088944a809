// A cargo company's tracking address: the company keeps a pattern in which kYerTutucu stands for the
// tracking number; the number goes in percent-encoded, so no number can change the address's shape.
#pragma once

#include <QString>

namespace kargo {

inline constexpr char16_t kYerTutucu[] = u"{takipno}";

// Whether a pattern can be stored: an http or https address holding the placeholder once.
bool DesenGecerli(const QString& desen);
// The tracking page of that number, or an empty text when the pattern is not valid or the number is
// blank. The number's blanks at both ends are dropped; everything else in it is percent-encoded.
QString TakipAdresi(const QString& desen, const QString& takipNo);

} // namespace kargo
