// Hexadecimal text: one digit's value, and pictures that travel as hexadecimal text.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <optional>

// The value of a hexadecimal digit of either case, -1 for any other character.
int hexDigit(QChar c);

// Hexadecimal text, two digits per byte in either letter case, to its bytes; a single trailing digit
// becomes one byte of that digit's value. A pair that is not hexadecimal gives no bytes at all.
std::optional<QByteArray> HexAkisaCevir(const QString& hex);
