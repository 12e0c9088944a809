// A quick order's list as the user writes, pastes or loads it: lines of a product code and a quantity.
#pragma once

#include "hizlisiparis.h" // the protocol's limits and texts of a list

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace hizli {

// One line of the list. A line whose quantity or code cannot be used keeps its place with the reason
// (hata), so the user sees it instead of losing it.
struct GirisSatiri {
    int no = 0;          // the line's number in the text (1-based), or its row in a workbook
    QString kod;         // the code as written, blanks at both ends dropped
    QString miktarYazi;  // the quantity as written (empty: none written, 1 is meant)
    double miktar = 0;   // the quantity, when it is valid
    QString hata;        // empty, or why the line cannot be ordered
    bool gecerli() const { return hata.isEmpty(); }
};

// A quantity in Turkish ("1,5", "1.250,5") or plain ("1.5", "2") notation. A single dot followed by
// exactly three digits ("1.250") is both a Turkish thousand and a plain fraction: it is refused as
// ambiguous (nullopt, *belirsiz true) rather than guessed. Nothing for a text that is no number.
std::optional<double> MiktarOku(const QString& yazi, bool* belirsiz = nullptr);

// Why a code (blanks already simplified) cannot be looked up: empty, too long, or holding a control
// character (a damaged file's NUL would have the server refuse the whole list); empty when it can.
QString KodHatasi(const QString& kod);

// A line made from a code and the quantity as written (a workbook's two cells or a pasted line's
// fields): the quantity read and checked (positive), the code checked (not empty, not too long).
GirisSatiri SatirKur(int no, const QString& kod, const QString& miktarYazi);

// The lines of a pasted or typed text, blank lines skipped. Between code and quantity:
// - a tab or a semicolon: the first field is the code and the last non-empty one the quantity
//   (a workbook's paste may carry columns between them);
// - else blanks: the last blank-separated word is the quantity when it is written like one (an
//   optional sign, 1 to 4 digits before any separator, or thousands grouped with dots; no leading
//   zero), and the words before it are the code. A longer number or a word belongs to the code, so
//   "FRE SS 57070" stays one code of quantity 1 and "FRE SS 57070 2" is that code twice;
// - else a comma: the code before the first one, the quantity after it ("ABC,2", "ABC,1,5").
// A line with only a code means quantity 1. A first line that is the columns' captions ("Kod" and
// "Miktar", see BaslikSutunlari) is skipped.
std::vector<GirisSatiri> MetniCoz(const QString& metin);

// The code and quantity columns of a table's caption row, found by their captions (Turkish letters
// and case ignored, blanks and punctuation too): the code among "Kod", "Stok Kodu", "Ürün Kodu",
// "Parça No", "Barkod", "OEM"... (in that order of preference), the quantity among "Miktar",
// "Adet"... -1 for a column not found.
struct Sutunlar {
    int kod = -1;
    int miktar = -1;
};
Sutunlar BaslikSutunlari(const QStringList& basliklar);

// A workbook's rows (the first one the captions when baslikVar) into lines, from the chosen columns
// (miktarSutunu -1: quantity 1 everywhere). Rows with an empty code and no quantity are skipped; a
// line's number is its row in the sheet.
std::vector<GirisSatiri> TablodanSatirlar(const std::vector<QStringList>& satirlar, int kodSutunu, int miktarSutunu,
                                          bool baslikVar);

// The lines as text, one "code<TAB>quantity" a line: how a workbook's lines are shown for editing
// (MetniCoz reads it back to the same lines).
QString SatirlariMetneYaz(const std::vector<GirisSatiri>& satirlar);

} // namespace hizli
