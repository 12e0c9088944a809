// What the wholesaler publishes: announcement cards, opening advertisements, banners and the news
// line. The server's command line replaces them through these routines; each checks what it stores.
#pragma once

#include "http/options.h"

#include <QByteArray>
#include <QString>

namespace store {
class Store;
}

namespace srv::duyuru {

// Largest picture of a card or an advertisement: it travels as hexadecimal text inside a record,
// twice its size, to every client that opens the announcements.
inline constexpr qsizetype kDuyuruResimSiniri = 1024 * 1024;
// Largest banner: the header picture and the strip (GIF) and the bottom banner (BMP).
inline constexpr qsizetype kBannerSiniri = 2 * 1024 * 1024;
// Longest news line, in characters.
inline constexpr qsizetype kKayanYaziSiniri = 8000;

// Kinds of DUYURU rows.
inline constexpr int kDuyuru = 1; // a card of the announcements tab
inline constexpr int kReklam = 2; // an opening advertisement

// The news line becomes this one text (empty: no news line). Throws store::StoreError with a
// Turkish message when the text is too long.
void kayanYaziYaz(store::Store& s, const QString& html);
// Banner no (1 header, 2 strip, 3 bottom) becomes these bytes; empty bytes remove it. Banners 1 and
// 2 must be GIF pictures, 3 a BMP picture, each within kBannerSiniri.
void bannerYaz(store::Store& s, int no, const QByteArray& bytes);
// Adds a card (tur kDuyuru) or an advertisement (tur kReklam) at the end of its list; answers its
// number. The picture (JPEG, PNG, GIF or BMP, within kDuyuruResimSiniri) may be empty for a card.
int duyuruEkle(store::Store& s, int tur, const QString& baslik, const QString& arama, const QByteArray& resim);
// Removes a card or advertisement; false when there was none with that number.
bool duyuruSil(store::Store& s, int sirano);
// The cards and advertisements, one line each, for the command line.
QString duyuruListesi(store::Store& s);

// Applies the command line's changes in order (news line, banners, removals, additions), printing a
// line for each and the list when asked; answers the exit code (0, or 1 after a refused change).
int komutSatiriUygula(store::Store& s, const CommandLine::Tanitim& t);

// What kind of picture the bytes hold by their first bytes: "jpeg", "png", "gif", "bmp" or empty.
QString resimTuru(const QByteArray& bytes);

} // namespace srv::duyuru
