// The result columns of the operations that answer a table: name and wire type in wire order, declared
// once. The server writes its tables through them; the client's grids and answer checks name their
// fields from them, so a column renamed or dropped on one side stops the other from compiling (or
// fails its tests where a name is only known when the program runs).
#pragma once

#include "wire.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace sonuc {

// One column: its name (UTF-8), wire type and declared text width (0: none given).
struct Sutun {
    std::string_view ad;
    wire::Type tur;
    int boyut = 0;
};

// A result table's columns.
class Tablo {
public:
    template <std::size_t N>
    constexpr explicit Tablo(const Sutun (&sutunlar)[N]) : sutunlar_(sutunlar)
    {
    }

    constexpr std::span<const Sutun> sutunlar() const { return sutunlar_; }
    constexpr int boyut() const { return int(sutunlar_.size()); }

    // The column's place in the wire order; -1 when the table has no such column.
    constexpr int indeks(std::string_view ad) const
    {
        for (std::size_t i = 0; i < sutunlar_.size(); ++i)
            if (sutunlar_[i].ad == ad)
                return int(i);
        return -1;
    }
    // The same, for a name the code relies on: a name the table lacks does not compile.
    consteval int sira(std::string_view ad) const
    {
        const int i = indeks(ad);
        if (i < 0)
            throw "the result table has no such column";
        return i;
    }
    // Whether every row of a column table (anything with a `field` name) names a column of this table.
    template <class Satir, std::size_t N>
    constexpr bool kapsar(const Satir (&satirlar)[N]) const
    {
        for (const Satir& s : satirlar)
            if (indeks(s.field) < 0)
                return false;
        return true;
    }

    // Whether no name comes twice (a reader finds a column by its first name).
    constexpr bool tekil() const
    {
        for (std::size_t i = 0; i < sutunlar_.size(); ++i)
            for (std::size_t j = i + 1; j < sutunlar_.size(); ++j)
                if (sutunlar_[i].ad == sutunlar_[j].ad)
                    return false;
        return true;
    }

    // The columns as the wire writes and reads them.
    std::vector<wire::Column> kolonlar() const;

private:
    std::span<const Sutun> sutunlar_;
};

namespace detail {
using T = wire::Type;
inline constexpr Sutun kSiparisSatirlari[] = {
    {"VERILISTARIHI", T::DateTime}, {"BARKOD", T::Text}, {"FINISHKOD", T::Text}, {"OEMNO", T::Text},
    {"STOKADI", T::Text}, {"MIKTAR", T::Float}, {"BIRIMFIYAT", T::Float}, {"ILKFIYAT", T::Float},
    {"TUTAR", T::Float}, {"INDIRIMYAZI", T::Text}, {"NETBIRIMFIYAT", T::Float}, {"KDV", T::Float},
    {"VERGITUTARI", T::Float}, {"NETTUTAR", T::Float}, {"KDVLITUTAR", T::Float}, {"VEREN", T::Text},
    {"TESLIMEDILEN", T::Float}, {"KALAN", T::Float}, {"ELDEKI", T::Text}, {"DURUM", T::Integer},
    {"ALINANSIPARIS", T::Float}, {"VERILENSIPARIS", T::Float}, {"TARIH", T::Date}, {"INDIRIMORANI1", T::Float},
    {"INDIRIMORANI2", T::Float}, {"INDIRIMORANI3", T::Float}, {"INDIRIMORANI4", T::Float}, {"KUR", T::Text},
    {"SAAT", T::Text}, {"ACIKLAMA", T::Text}, {"OEM1", T::Text}, {"OEM2", T::Text}, {"OEM3", T::Text},
    {"OEM4", T::Text}, {"DIGERADI", T::Text}, {"DPKOD", T::Text}, {"MARKA", T::Text}, {"MODEL", T::Text},
    {"ANAGRUP", T::Text}, {"OZELKOD", T::Text}, {"PKOD", T::Text}, {"SIRANO", T::Integer},
    {"SIPARISNO", T::Integer}, {"CARINO", T::Integer}, {"AKTAR", T::Integer}, {"STOKNO", T::Integer},
    {"INDIRIMTUTAR", T::Float}, {"KURTL", T::Float}, {"VERENIDNO", T::Integer}, {"TESLIMID", T::Integer},
    {"KARGOID", T::Integer}, {"IDNO", T::Integer}, {"VERENSIRANO", T::Integer}, {"CARIKOD", T::Text},
    {"CARIADI", T::Text}, {"STOK_STOKNO", T::Integer}, {"URETICIKODU", T::Text}, {"TESLIM", T::Text},
    {"KARGO", T::Text}, {"STOKHAR_NO", T::Integer}
};
inline constexpr Sutun kSiparisler[] = {
    {"CARINO", T::Integer}, {"IDNO", T::Integer}, {"TARIH", T::DateTime}, {"KUR", T::Text},
    {"KURTL", T::Float}, {"VERENIDNO", T::Integer}, {"KARGO", T::Text}, {"TESLIM", T::Text},
    {"VEREN", T::Text}, {"CARIKOD", T::Text}, {"CARIADI", T::Text}, {"VERGI", T::Float},
    {"NETTUTAR", T::Float}, {"TUTAR", T::Float}, {"DURUM", T::Text}, {"KARGOADI", T::Text},
    {"VERENINNOTU", T::Text}, {"ALANNOTU", T::Text}, {"SEVKKARGO", T::Text}, {"KARGOTAKIPNO", T::Text},
    {"KARGOTAKIPADRESI", T::Text}
};
inline constexpr Sutun kSepet[] = {
    {"SIRANO", T::Integer}, {"SEC", T::Integer}, {"VERILISTARIHI", T::DateTime}, {"BARKOD", T::Text},
    {"STOKADI", T::Text}, {"MIKTAR", T::Float}, {"BIRIMFIYAT", T::Float}, {"TUTAR", T::Float},
    {"INDIRIMYAZI", T::Text}, {"NETBIRIMFIYAT", T::Float}, {"KDV", T::Float}, {"VERGITUTARI", T::Float},
    {"NETTUTAR", T::Float}, {"KDVLITUTAR", T::Float}, {"VEREN", T::Text}, {"DURUM", T::Integer},
    {"SIPARISNO", T::Integer}, {"TARIH", T::Date}, {"FINISHKOD", T::Text}, {"OEMNO", T::Text},
    {"KUR", T::Text}, {"SAAT", T::Text}, {"ACIKLAMA", T::Text}, {"OEM1", T::Text}, {"OEM2", T::Text},
    {"OEM3", T::Text}, {"OEM4", T::Text}, {"DIGERADI", T::Text}, {"DPKOD", T::Text}, {"PKOD", T::Text},
    {"MARKA", T::Text}, {"MODEL", T::Text}, {"ANAGRUP", T::Text}, {"OZELKOD", T::Text},
    {"INDIRIMORANI1", T::Float}, {"INDIRIMORANI2", T::Float}, {"INDIRIMORANI3", T::Float},
    {"INDIRIMORANI4", T::Float}, {"CARINO", T::Integer}, {"AKTAR", T::Integer}, {"STOKNO", T::Integer},
    {"INDIRIMTUTAR", T::Float}, {"KURTL", T::Float}, {"VERENIDNO", T::Integer}, {"TESLIMID", T::Integer},
    {"KARGOID", T::Integer}, {"IDNO", T::Integer}, {"VERENSIRANO", T::Integer}, {"CARIKOD", T::Text},
    {"CARIADI", T::Text}, {"STOK_STOKNO", T::Integer}, {"URETICIKODU", T::Text}, {"KALAN", T::Float}
};
inline constexpr Sutun kStoklar[] = {
    {"STOK_STOKNO", T::Integer}, {"BARKOD", T::Text}, {"ADI", T::Text}, {"MARKA", T::Text}, {"MODEL", T::Text},
    {"FINISHKOD", T::Text}, {"KDV", T::Float}, {"FIYAT", T::Float}, {"LISTEFIYAT1", T::Float},
    {"KAMPFIYAT", T::Float}, {"NETFIYAT", T::Float}, {"KDVDAHIL", T::Float}, {"IND1", T::Float},
    {"IND2", T::Float}, {"IND3", T::Float}, {"IND4", T::Float}, {"INDIRIMYAZI", T::Text}, {"K", T::Integer},
    {"Y", T::Integer}, {"DURUM", T::Integer}, {"DEPO2", T::Text}, {"RESIM", T::Integer}, {"OEM1", T::Text},
    {"OEM2", T::Text}, {"OEM3", T::Text}, {"OEM4", T::Text}, {"URETICIKODU", T::Text},
    {"BARKOD_BARKODNO", T::Integer}, {"DIGERADI", T::Text}, {"DPKOD", T::Text}, {"OEMNO", T::Text},
    {"BIRIM", T::Text}, {"ANAGRUP", T::Text}, {"OZELKOD", T::Text}, {"KALAN", T::Float}, {"PKOD", T::Text},
    {"ALINANSIPARIS", T::Float}, {"VERILENSIPARIS", T::Float}
};
inline constexpr Sutun kStokHareketleri[] = {
    {"BARKOD", T::Text}, {"TARIH", T::Date}, {"TURU", T::Text}, {"EVRAKSERI", T::Text}, {"EVRAKSIRA", T::Text},
    {"MIKTAR", T::Float}, {"TLBIRIMFIYAT", T::Float}, {"TLVERGI", T::Float}, {"TLTUTAR", T::Float},
    {"INDIRIM1", T::Float}, {"INDIRIM2", T::Float}, {"INDIRIM3", T::Float}, {"INDIRIM4", T::Float},
    {"INDIRIM5", T::Float}, {"INDIRIM6", T::Float}, {"INDIRIM7", T::Float}, {"INDIRIM8", T::Float},
    {"TOPLAMINDIRIM", T::Float}, {"MASRAF1", T::Float}, {"MASRAF2", T::Float}, {"TOPLAMMASRAF", T::Float},
    {"NETBIRIMFIYAT", T::Float}, {"NETTLTUTAR", T::Float}, {"VADE", T::Integer}, {"STOKCARIKOD", T::Text},
    {"KDVDAHILBIRIMFIYAT", T::Float}, {"KDVDAHILTUTAR", T::Float}, {"SATICI", T::Text}
};
inline constexpr Sutun kVitrin[] = {
    {"OEM1", T::Text}, {"OEM2", T::Text}, {"OEM3", T::Text}, {"BARKOD", T::Text}, {"ADI", T::Text},
    {"OEM4", T::Text}, {"STOK_STOKNO", T::Integer}, {"RESIM", T::Integer}, {"FINISHKOD", T::Text},
    {"URETICIKODU", T::Text}, {"BARKOD_BARKODNO", T::Integer}, {"DIGERADI", T::Text}, {"DPKOD", T::Text},
    {"OEMNO", T::Text}, {"BIRIM", T::Text}, {"MARKA", T::Text}, {"MODEL", T::Text}, {"ANAGRUP", T::Text},
    {"OZELKOD", T::Text}, {"KALAN", T::Float}, {"PKOD", T::Text}, {"KDV", T::Float},
    {"ALINANSIPARIS", T::Float}, {"VERILENSIPARIS", T::Float}, {"ESKIFIYAT", T::Float}, {"FIYAT", T::Float},
    {"Y", T::Integer}, {"K", T::Integer}, {"LISTEFIYAT1", T::Float}, {"KAMPFIYAT", T::Float},
    {"INDIRIM", T::Float}, {"INDIRIMYAZI", T::Text}, {"NETFIYAT", T::Float}, {"KDVDAHIL", T::Float},
    {"DURUM", T::Integer}, {"IND1", T::Float}, {"IND2", T::Float}, {"IND3", T::Float}, {"IND4", T::Float}
};
inline constexpr Sutun kCariler[] = {
    {"CARINO", T::Integer}, {"CARIKOD", T::Text}, {"CARIADI", T::Text}, {"SATICISI", T::Text},
    {"TLBAKIYE", T::Float}, {"DURUM", T::Text}, {"SEPET", T::Integer}, {"ALINDI", T::Integer},
    {"ONAYLANDI", T::Integer}, {"GORULDU", T::Integer}, {"PARCALIHAZIRLANDI", T::Integer},
    {"HAZIRLANDI", T::Integer}, {"SEVKEDILDI", T::Integer}, {"OZELKOD", T::Text}, {"KOD1", T::Text},
    {"KOD2", T::Text}, {"KOD3", T::Text}, {"KOD4", T::Text}, {"KOD5", T::Text}, {"TEL1", T::Text},
    {"TEL2", T::Text}, {"ILCE", T::Text}, {"IL", T::Text}, {"GSM", T::Text}, {"YETKILI", T::Text},
    {"INDIRIM", T::Float}, {"VADE", T::Integer}, {"VADEKONTROLGUN", T::Integer}, {"VADEKONTROLAY", T::Integer},
    {"VERGIDAIRESI", T::Text}, {"VERGINO", T::Text}, {"ADRES1", T::Text}, {"ADRES2", T::Text},
    {"ANAGRUP", T::Text}, {"ALTGRUP", T::Text}, {"FAX1", T::Text}, {"FAX2", T::Text}, {"EMAIL", T::Text}
};
inline constexpr Sutun kEkstre[] = {
    {"CARINO", T::Integer}, {"TARIH", T::Date}, {"TURADI", T::Text}, {"EVRAK", T::Text}, {"BORC", T::Float},
    {"ALACAK", T::Float}, {"KUR", T::Text}, {"BAKIYE", T::Float}, {"D", T::Text}, {"IDNO", T::Integer},
    {"ACIKLAMA", T::Text}, {"VADE", T::Date}
};
inline constexpr Sutun kFaturaSatirlari[] = {
    {"OEMNO", T::Text}, {"STOKADI", T::Text}, {"FINISHKOD", T::Text}, {"MARKA", T::Text}, {"MODEL", T::Text},
    {"ANAGRUP", T::Text}, {"BIRIM", T::Text}, {"STOKHAR_MIKTAR", T::Float},
    {"STOKHAR_TLBIRIMFIYATI", T::Float}, {"STOKHAR_TLTUTAR", T::Float}, {"STOKHAR_INDIRIM1", T::Float},
    {"STOKHAR_INDIRIM2", T::Float}, {"KDV", T::Float}, {"STOKHAR_TOPLAMINDIRIM", T::Float},
    {"STOKHAR_TOPLAMMASRAF", T::Float}, {"STOKHAR_NETTLBIRIMFIYATI", T::Float},
    {"STOKHAR_NETTLTUTAR", T::Float}, {"OZELKOD", T::Text}, {"BARKOD", T::Text},
    {"STOKHAR_HAREKETTARIHI", T::Date}, {"STOKHAR_HAREKETTIPI2", T::Text}, {"EVRAKNO", T::Text},
    {"STOKHAR_TLVERGI", T::Float}, {"IRSALIYEEVRAKNO", T::Text}, {"STOKHAR_IRSTARIHI", T::Date},
    {"SATIRACIKLMASI", T::Text}, {"STOKHAR_SAAT", T::Text}, {"STOKHAR_VADE", T::Integer},
    {"SIPARISEVRAKNO", T::Integer}, {"SIPARISTARIHI", T::Date}, {"IRSALIYETIP2", T::Text},
    {"STOKHAR_INDIRIM3", T::Float}, {"STOKHAR_INDIRIM4", T::Float}, {"STOKHAR_INDIRIM5", T::Float},
    {"STOKHAR_INDIRIM6", T::Float}, {"STOKHAR_INDIRIM7", T::Float}, {"STOKHAR_INDIRIM8", T::Float},
    {"STOKHAR_DOVIZBIRIMFIYATI", T::Float}, {"STOKHAR_DOVIZVERGI", T::Float}, {"STOKHAR_DOVIZTUTAR", T::Float},
    {"STOKHAR_PARTI", T::Text}, {"STOKHAR_BEDEN", T::Text}, {"STOKHAR_RENK", T::Text},
    {"STOKHAR_MASRAF1", T::Float}, {"STOKHAR_MASRAF2", T::Float}, {"STOKHAR_DOVIZTOPLAMINDIRIM", T::Float},
    {"STOKHAR_DOVIZTOPLAMMASRAF", T::Float}, {"STOKHAR_NETDOVIZBIRIMFIYATI", T::Float},
    {"STOKHAR_NETDOVIZTUTAR", T::Float}, {"STOKHAR_KURTL", T::Float}, {"SIPARISTIPI", T::Text},
    {"IRSALIYETIPINO", T::Integer}, {"STOKCARIKOD", T::Text}, {"SUBE_NO", T::Integer},
    {"STOKHAR_CARINO", T::Integer}, {"KUR_KURSIMGE", T::Text}, {"SATICIADI", T::Text},
    {"URETICIKODU", T::Text}, {"DPKOD", T::Text}, {"ENADI", T::Text}, {"PKOD", T::Text}, {"BELGENO", T::Text},
    {"IDNO", T::Integer}
};
inline constexpr Sutun kFaturaToplami[] = {
    {"TOPLAM", T::Float}, {"TOPLAMINDIRIM", T::Float}, {"MATRAH", T::Float}, {"KDVTUTAR", T::Float},
    {"KDVDAHIL", T::Float}
};
inline constexpr Sutun kTahsilat[] = {
    {"Tarih", T::Date}, {"Türü", T::Text}, {"Cins", T::Text}, {"Vade", T::Date}, {"Tutar", T::Float},
    {"Açıklama", T::Text}, {"EvrakNo", T::Text}, {"Ref", T::Text}, {"Saat", T::Text}, {"Kur", T::Text},
    {"KurTL", T::Float}, {"Döviz Tutar", T::Float}
};
inline constexpr Sutun kTeslimCinsleri[] = {
    {"TESLIMNO", T::Integer}, {"ADI", T::Text}
};
inline constexpr Sutun kKargoTurleri[] = {
    {"KARGOTURNO", T::Integer}, {"ADI", T::Text}
};
inline constexpr Sutun kKargoFirmalari[] = {
    {"SIRANO", T::Integer}, {"KARGOTURNO", T::Integer}, {"ADI", T::Text}, {"UYARI", T::Text}
};
inline constexpr Sutun kSayaclar[] = {
    {"SEPET", T::Integer}, {"YENI", T::Integer}, {"KAMPANYA", T::Integer}, {"DUYURU", T::Integer},
    {"BAKIYE", T::Float}
};
inline constexpr Sutun kRaporSiparisleri[] = {
    {"SATICIADI", T::Text, 50}, {"IDNO", T::Float}, {"CARINO", T::Integer}, {"TARIH", T::Date},
    {"KUR", T::Text, 5}, {"KURTL", T::Float}, {"VERENIDNO", T::Integer}, {"KARGO", T::Text, 50},
    {"TESLIM", T::Text, 50}, {"VEREN", T::Text, 50}, {"CARIKOD", T::Text, 25}, {"CARIADI", T::Text, 100},
    {"DURUM", T::Text, 100}, {"KARGOADI", T::Text, 50}, {"VERGI", T::Float}, {"NETTUTAR", T::Float},
    {"TUTAR", T::Float}
};
inline constexpr Sutun kRaporStoklari[] = {
    {"BARKOD", T::Text, 50}, {"KOD", T::Text, 50}, {"ADI", T::Text, 100}, {"DEPARTMAN", T::Text, 50},
    {"MIKTAR", T::Float}, {"NETTUTAR", T::Float}, {"TLVERGI", T::Float}, {"TUTAR", T::Float}
};
inline constexpr Sutun kHizliSiparis[] = {
    {"SATIR", T::Integer}, {"SONUC", T::Integer}, {"STOK_STOKNO", T::Integer}, {"BARKOD", T::Text},
    {"ADI", T::Text}, {"MARKA", T::Text}, {"MODEL", T::Text}, {"URETICI", T::Text}, {"URETICIKODU", T::Text},
    {"OEMNO", T::Text}, {"BIRIM", T::Text}, {"KDV", T::Float}, {"FIYAT", T::Float}, {"NETFIYAT", T::Float},
    {"KDVDAHIL", T::Float}, {"IND1", T::Float}, {"IND2", T::Float}, {"IND3", T::Float}, {"IND4", T::Float},
    {"INDIRIMYAZI", T::Text}, {"DURUM", T::Integer}
};
inline constexpr Sutun kTekrarSiparis[] = {
    {"STOKNO", T::Integer}, {"BARKOD", T::Text}, {"STOKADI", T::Text}, {"MIKTAR", T::Float},
    {"EKLENDI", T::Integer}
};
} // namespace detail

// Order lines (SiparisAyrintisi2, TumSiparislerVer, BakiyelerVer2), hidden ones included. SIRANO is
// the basket line the order line came from and STOKHAR_NO the order line itself: the balance
// operations name a line by the two. TESLIMEDILEN is what was delivered, KALAN the open balance;
// ELDEKI, ALINANSIPARIS and VERILENSIPARIS are the stock figures representatives see.
inline constexpr Tablo kSiparisSatirlari{detail::kSiparisSatirlari};

// The previous orders (OncekiSiparisler). SEVKKARGO is the cargo company that carried a shipped order,
// KARGOTAKIPNO its tracking number and KARGOTAKIPADRESI that company's tracking address pattern
// (kargotakip.h), all empty until the order is shipped.
inline constexpr Tablo kSiparisler{detail::kSiparisler};

// The basket's lines (SepetVer2), hidden ones included; SIPARISNO, AKTAR, TESLIMID, KARGOID and IDNO
// are 0 until the line becomes an order.
inline constexpr Tablo kSepet{detail::kSepet};

// The stock list (StokAraGetir).
inline constexpr Tablo kStoklar{detail::kStoklar};

// A product's movements on the dealer's invoices (StokHareketVer).
inline constexpr Tablo kStokHareketleri{detail::kStokHareketleri};

// The new and campaign products (YenilerVer2, KampanyaliVer2). FIYAT is the dealer's price (the
// campaign price of a campaign product), ESKIFIYAT the price it would be without the campaign,
// INDIRIM the discount of the rates together in percent.
inline constexpr Tablo kVitrin{detail::kVitrin};

// A representative's dealers (CariAra, CariSepetVer).
inline constexpr Tablo kCariler{detail::kCariler};

// The account statement (CariEkstreVer). BAKIYE and D are the client's: it writes the running balance
// and its marker into every row.
inline constexpr Tablo kEkstre{detail::kEkstre};

// An invoice's lines (FaturaGetir).
inline constexpr Tablo kFaturaSatirlari{detail::kFaturaSatirlari};

// An invoice's totals (FaturaAltGetir).
inline constexpr Tablo kFaturaToplami{detail::kFaturaToplami};

// A payment's entries (Tahsilat). The payment window shows the field names themselves as captions,
// so they are Turkish words.
inline constexpr Tablo kTahsilat{detail::kTahsilat};

// The delivery kinds (TeslimVer).
inline constexpr Tablo kTeslimCinsleri{detail::kTeslimCinsleri};

// The shipping kinds (KargoVer).
inline constexpr Tablo kKargoTurleri{detail::kKargoTurleri};

// A shipping kind's carriers (KargolarVer).
inline constexpr Tablo kKargoFirmalari{detail::kKargoFirmalari};

// The start-up counts (BalonGetir).
inline constexpr Tablo kSayaclar{detail::kSayaclar};

// The orders report (RaporAlinanSiparisler); texts with their declared widths.
inline constexpr Tablo kRaporSiparisleri{detail::kRaporSiparisleri};

// The most-sold products report (RaporEnCokSatilanStoklar); texts with their declared widths.
inline constexpr Tablo kRaporStoklari{detail::kRaporStoklari};

// A quick order's resolution (HizliSiparisCoz): one row per code of the list (SATIR, 0-based) that was
// found or not, several rows of one SATIR for a code with several candidates. SONUC is one of
// HizliSonuc; the product columns are empty (0) for a code not found; the prices are the dealer's, as
// the search gives them.
inline constexpr Tablo kHizliSiparis{detail::kHizliSiparis};
enum HizliSonuc { kBulunamadi = 0, kBulundu = 1, kAday = 2 };

// A reorder (TekrarSiparisVer): the order's lines, EKLENDI 1 for those put into the basket, 0 for
// products no longer sold.
inline constexpr Tablo kTekrarSiparis{detail::kTekrarSiparis};

} // namespace sonuc
