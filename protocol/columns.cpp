// Result columns in wire form.
#include "columns.h"

namespace sonuc {

// Checks at compile time that no listed table repeats a column name, because indeks stops at the
// first match and would never reach the second.
static_assert(kSiparisSatirlari.tekil() && kSiparisler.tekil() && kSepet.tekil() && kStoklar.tekil() &&
              kStokHareketleri.tekil() && kVitrin.tekil() && kCariler.tekil() && kEkstre.tekil() &&
              kFaturaSatirlari.tekil() && kFaturaToplami.tekil() && kTahsilat.tekil() &&
              kTeslimCinsleri.tekil() && kKargoTurleri.tekil() && kKargoFirmalari.tekil() &&
              kSayaclar.tekil() && kRaporSiparisleri.tekil() && kRaporStoklari.tekil() && kHizliSiparis.tekil() &&
              kTekrarSiparis.tekil(),
              "a result table names a column twice");

// Copies the columns in wire order, decoding each name as UTF-8 so that names like "Türü" keep
// their letters. The width is passed through as is, 0 where none was declared.
std::vector<wire::Column> Tablo::kolonlar() const
{
    std::vector<wire::Column> out;
    out.reserve(sutunlar_.size());
    for (const Sutun& s : sutunlar_)
        out.push_back({QString::fromUtf8(s.ad.data(), qsizetype(s.ad.size())), s.tur, s.boyut});
    return out;
}

} // namespace sonuc
