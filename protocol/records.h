// Transfer records exchanged with the server; field names and order are the wire format.
#pragma once

#include "marshal.h"

#include <QString>

#include <memory>
#include <vector>

// The session record: who is signed in, for which dealer, on which workstation.
#define TSONUCBILGISI_FIELDS(X)                                                                    \
    X(QString, BILGISAYARID, {})                                                                   \
    X(QString, SaticiMail, {})                                                                     \
    X(int, Sirano, 0)                                                                              \
    X(QString, CariAdi, {})                                                                        \
    X(QString, SIFRE, {})                                                                          \
    X(int, SaticiNo, 0)                                                                            \
    X(int, CARINO, 0)                                                                              \
    X(int, AKTIF, 0)                                                                               \
    X(QString, Kullanicimail, {})                                                                  \
    X(QString, ADI, {})                                                                            \
    X(QString, SaticiTelefon, {})                                                                  \
    X(QString, carikod, {})                                                                        \
    X(bool, Varmi, false)                                                                          \
    X(QString, SaticiAdi, {})                                                                      \
    X(QString, BilgiSayarAdi, {})                                                                  \
    X(QString, Disip, {})                                                                          \
    X(QString, Icip, {})                                                                           \
    X(QString, BilgisayarKullanici, {})                                                            \
    X(int, MusteriTipi, 1)                                                                         \
    X(int, Version, 1)

// This is the session record. In the operation table every input of Kind::Record is one of these
// with Role::Session, and BuyukGetir, the sign-in call, answers with it. Each field goes on the
// wire under "F" plus its name, for example "FCARINO", inside "fields".
class TSonucBilgisi {
public:
    // WIRE_RECORD gives the type "baglantiu.TSonucBilgisi", which MarshalIn checks against "type",
    // and adds Kopyala and Kopyasi over every listed field. MusteriTipi and Version default to 1,
    // so a message without those members reads back as 1 and not 0. A field added to the list is
    // declared, visited and copied at once, and its place in the list sets where the writer emits
    // it.
    WIRE_RECORD(TSonucBilgisi, "baglantiu", TSONUCBILGISI_FIELDS)
};

// An order's footer details; the last three: the company that carried a shipped order, its tracking
// number and that company's tracking address pattern (kargotakip.h), empty until it is shipped.
#define TSIPARISDIPAYRINTI_FIELDS(X)                                                               \
    X(QString, SizinMesaj, {})                                                                     \
    X(QString, Durumu, {})                                                                         \
    X(QString, Veren, {})                                                                          \
    X(QString, Kargo, {})                                                                          \
    X(QString, BizimMesaj, {})                                                                     \
    X(QString, TeslimCinsi, {})                                                                    \
    X(QString, KargoCinsi, {})                                                                     \
    X(QString, SaticiNotu, {})                                                                     \
    X(QString, SevkKargo, {})                                                                      \
    X(QString, KargoTakipNo, {})                                                                   \
    X(QString, KargoTakipAdresi, {})

// SiparisAytintisiDip answers with this record. Its inputs carry an account sent as 0 that is not
// read, and the order's row number, which is looked up within the caller's accounts.
class TSiparisDipAyrinti {
public:
    // Every field is text with an empty default, so a member missing from the message reads as an
    // empty text. kargo::TakipAdresi(KargoTakipAdresi(), KargoTakipNo()) gives the tracking page,
    // and an empty text while either of them is unusable.
    WIRE_RECORD(TSiparisDipAyrinti, "baglantiu", TSIPARISDIPAYRINTI_FIELDS)
};

// Order counts by status, for the customer selection window.
#define TTUSSONUCLARI_FIELDS(X)                                                                    \
    X(int, Alindi, 0)                                                                              \
    X(int, Onaylandi, 0)                                                                           \
    X(int, ParcaliHazirlandi, 0)                                                                   \
    X(int, SevkEdildi, 0)                                                                          \
    X(int, Hazirlandi, 0)                                                                          \
    X(int, Goruldu, 0)

// TusSonuclariVer answers with this record when given the session record.
class TTusSonuclari {
public:
    // Each count defaults to 0, so a status the message leaves out reads as no orders in it.
    WIRE_RECORD(TTusSonuclari, "baglantiu", TTUSSONUCLARI_FIELDS)
};

// One opening screen or announcement card; the picture travels as hexadecimal text.
#define TACILISEKRAN_FIELDS(X)                                                                     \
    X(int, SiraNo, 0)                                                                              \
    X(QString, Resim, {})                                                                          \
    X(QString, Baslik, {})                                                                         \
    X(QString, Arama, {})

// This record is declared with WIRE_RECORD_FIELDS alone, so it has no Kopyala or Kopyasi.
// AcilisREklamVer answers with one of these for a position number, and the list records below
// carry it in arrays. Its type on the wire is "mobilstokunit.TAcilisEkran".
class TAcilisEkran {
public:
    // Resim is kept as the text that came, and nothing in this record turns it into picture bytes.
    WIRE_RECORD_FIELDS(TAcilisEkran, "mobilstokunit", TACILISEKRAN_FIELDS)
};

using TAcilisEkranList = std::vector<std::shared_ptr<TAcilisEkran>>;
// This is a single list field, on the wire as "FEkranlar". A message without that member leaves
// the default empty list, because the list reader returns before touching it.
#define TACILISEKRANLARIKI_FIELDS(X) X(TAcilisEkranList, Ekranlar, {})

// AcilisEkranlarVer2 answers with this record. Ekranlar is written as a JSON array, each element
// through MarshalOut::write, which numbers each distinct object. A pointer that occurs twice is
// written in full once and then as a "type" plus "ref" object. Reading resolves that ref to the
// same shared object, so both entries share it.
class TAcilisEkranlariki {
public:
    // When reading, a non-array member or a null element calls fail, which does not return, so the
    // whole record is refused rather than the one element being skipped.
    WIRE_RECORD_FIELDS(TAcilisEkranlariki, "mobilstokunit", TACILISEKRANLARIKI_FIELDS)
};

// A dealer's account card.
#define TMOBILCARIBILGISI_FIELDS(X)                                                                \
    X(QString, BILGISAYARID, {})                                                                   \
    X(QString, SEHIR, {})                                                                          \
    X(QString, FAX1, {})                                                                           \
    X(QString, SATICIMAIL, {})                                                                     \
    X(QString, SATICIADI, {})                                                                      \
    X(QString, CARIADI, {})                                                                        \
    X(QString, EMAIL, {})                                                                          \
    X(QString, VERGIDAIRESI, {})                                                                   \
    X(QString, YETKILI, {})                                                                        \
    X(QString, AltGrup, {})                                                                        \
    X(QString, TEL2, {})                                                                           \
    X(QString, SIFRE, {})                                                                          \
    X(QString, GSM, {})                                                                            \
    X(QString, TEL1, {})                                                                           \
    X(QString, ADRES2, {})                                                                         \
    X(double, TLBORC, 0.0)                                                                         \
    X(double, TLALACAK, 0.0)                                                                       \
    X(QString, ADRES1, {})                                                                         \
    X(QString, ULKE, {})                                                                           \
    X(QString, AnaGrup, {})                                                                        \
    X(int, CARINO, 0)                                                                              \
    X(double, TLBAKIYE, 0.0)                                                                       \
    X(QString, VERGINO, {})                                                                        \
    X(QString, MAIL, {})                                                                           \
    X(QString, OzelKod, {})                                                                        \
    X(QString, KULLANICIADI, {})                                                                   \
    X(QString, SATICITELEFON, {})                                                                  \
    X(QString, CARIKOD, {})                                                                        \
    X(QString, FAX2, {})                                                                           \
    X(QString, ILCE, {})

// MobilCariBilgisiGetir answers with this record. Its inputs are a row number sent as 0 that is
// not read, and the workstation identity. The three balances TLBORC, TLALACAK and TLBAKIYE are
// doubles, and CARINO is the only integer.
class TMobilCariBilgisi {
public:
    // Kopyala lets a caller refresh a card it already holds, field by field, from a newly read
    // one, and keep the same object.
    WIRE_RECORD(TMobilCariBilgisi, "mobilstokunit", TMOBILCARIBILGISI_FIELDS)
};

// Product record of the mobile operations; declared so that the wire names are complete.
#define TMOBILSTOK_FIELDS(X)                                                                       \
    X(int, StokNo, 0)                                                                              \
    X(int, ResimVar, 0)                                                                            \
    X(QString, Resim, {})                                                                          \
    X(int, Yeni, 0)                                                                                \
    X(QString, Departman, {})                                                                      \
    X(double, VerilenSiparis, 0.0)                                                                 \
    X(QString, AltGrup, {})                                                                        \
    X(int, Durum, 0)                                                                               \
    X(QString, Renk, {})                                                                           \
    X(QString, Birim, QStringLiteral("ADET"))                                                      \
    X(double, KDV, 20.0)                                                                           \
    X(double, AlinanSiparis, 0.0)                                                                  \
    X(double, Isk2, 0.0)                                                                           \
    X(QString, AnaGrup, {})                                                                        \
    X(QString, Kod, {})                                                                            \
    X(double, Isk3, 0.0)                                                                           \
    X(double, ListeFiyati, 0.0)                                                                    \
    X(QString, Beden, {})                                                                          \
    X(double, NetFiyat, 0.0)                                                                       \
    X(double, Isk1, 0.0)                                                                           \
    X(double, KDVliFiyat, 0.0)                                                                     \
    X(double, Isk4, 0.0)                                                                           \
    X(QString, OzelKod, {})                                                                        \
    X(int, Kampnayali, 0)                                                                          \
    X(QString, Barkod, {})                                                                         \
    X(double, IndirimOran, 0.0)                                                                    \
    X(double, Kalan, 0.0)                                                                          \
    X(QString, UreticiKod, {})                                                                     \
    X(double, KampanyaliFiyat, 0.0)                                                                \
    X(QString, OemNo, {})                                                                          \
    X(int, BarkodNo, 0)                                                                            \
    X(QString, PKod, {})                                                                           \
    X(QString, DpKod, {})                                                                          \
    X(QString, Adi, {})                                                                            \
    X(double, Fiyat, 0.0)

// Birim defaults to "ADET" and KDV to 20.0 instead of empty and 0. A member missing from a message
// reads as those values, and a record written untouched sends them too.
class TMobilStok {
public:
    // The visitor picks the field writer and reader overload by each member's C++ type. Changing a
    // type, say ResimVar from int to bool, therefore changes the JSON kind written and accepted
    // under "FResimVar".
    WIRE_RECORD(TMobilStok, "mobilstokunit", TMOBILSTOK_FIELDS)
};

// Basket line record of the mobile operations; dates are day counts.
#define TMOBILSEPET_FIELDS(X)                                                                      \
    X(int, KARGOID, 0)                                                                             \
    X(int, StokNo, 0)                                                                              \
    X(double, TARIH, 0.0)                                                                          \
    X(int, SIRANO, 0)                                                                              \
    X(QString, CARIADI, {})                                                                        \
    X(double, VERILISTARIHI, 0.0)                                                                  \
    X(int, Durum, 0)                                                                               \
    X(double, MIKTAR, 0.0)                                                                         \
    X(int, VERENIDNO, 0)                                                                           \
    X(double, NETTUTAR, 0.0)                                                                       \
    X(double, KDVLITUTAR, 0.0)                                                                     \
    X(double, KDV, 0.0)                                                                            \
    X(int, AKTAR, 0)                                                                               \
    X(QString, SAAT, {})                                                                           \
    X(double, VERGITUTARI, 0.0)                                                                    \
    X(QString, PKod, {})                                                                           \
    X(QString, MODEL, {})                                                                          \
    X(double, INDIRIMTUTAR, 0.0)                                                                   \
    X(int, STOK_STOKNO, 0)                                                                         \
    X(double, BIRIMFIYAT, 0.0)                                                                     \
    X(int, SEC, 0)                                                                                 \
    X(QString, OEM2, {})                                                                           \
    X(QString, OEM3, {})                                                                           \
    X(QString, AnaGrup, {})                                                                        \
    X(QString, MARKA, {})                                                                          \
    X(QString, VEREN, {})                                                                          \
    X(QString, STOKADI, {})                                                                        \
    X(QString, OEM1, {})                                                                           \
    X(int, CARINO, 0)                                                                              \
    X(int, VERENSIRANO, 0)                                                                         \
    X(int, ACIKLAMA, 0)                                                                            \
    X(double, INDIRIMORANI2, 0.0)                                                                  \
    X(QString, OEM4, {})                                                                           \
    X(QString, KUR, {})                                                                            \
    X(double, INDIRIMORANI3, 0.0)                                                                  \
    X(int, SIPARISNO, 0)                                                                           \
    X(double, IDNO, 0.0)                                                                           \
    X(QString, OzelKod, {})                                                                        \
    X(QString, DpKod, {})                                                                          \
    X(double, KURTL, 0.0)                                                                          \
    X(double, INDIRIMORANI1, 0.0)                                                                  \
    X(QString, DIGERADI, {})                                                                       \
    X(QString, Barkod, {})                                                                         \
    X(double, TUTAR, 0.0)                                                                          \
    X(QString, URETICIKODU, {})                                                                    \
    X(double, Kalan, 0.0)                                                                          \
    X(QString, FINISHKOD, {})                                                                      \
    X(QString, CARIKOD, {})                                                                        \
    X(double, NETBIRIMFIYAT, 0.0)                                                                  \
    X(QString, OemNo, {})                                                                          \
    X(int, TESLIMID, 0)                                                                            \
    X(int, ResimVar, 0)                                                                            \
    X(QString, Resim, {})

// Row numbers here do not all share one type: IDNO is a double while SIRANO, SIPARISNO and
// VERENSIRANO are ints, and ACIKLAMA is an int. Each goes through the handler of its declared
// type.
class TMobilSepet {
public:
    // Every field defaults to zero or an empty text, so any member a message omits reads as that
    // default.
    WIRE_RECORD(TMobilSepet, "mobilstokunit", TMOBILSEPET_FIELDS)
};

// Owning lists; they travel as a record whose one field holds the elements.
using TMobilStokList = std::vector<std::shared_ptr<TMobilStok>>;
using TMobilSepetList = std::vector<std::shared_ptr<TMobilSepet>>;
// Each of the three list macros declares one field named Items, which goes on the wire as
// "FItems".
#define TMOBILSTOKLAR_FIELDS(X) X(TMobilStokList, Items, {})
#define TMOBILSEPETLER_FIELDS(X) X(TMobilSepetList, Items, {})
#define TACILISEKRANLAR_FIELDS(X) X(TAcilisEkranList, Items, {})

// Its type on the wire is "mobilstokunit.TMobilStoklar". The three wrappers share the field name
// Items, so only "type" tells them apart, and MarshalIn::read passes the expected type to header
// for that check.
class TMobilStoklar {
public:
    // No Kopyala or Kopyasi here. Copying the wrapper copies a vector of shared pointers, so the
    // copy shares its element objects with the source.
    WIRE_RECORD_FIELDS(TMobilStoklar, "mobilstokunit", TMOBILSTOKLAR_FIELDS)
};
// The basket-line wrapper. Its elements are numbered in the same id space as the other records of
// one message, so a basket line met earlier in that message can come back as a ref.
class TMobilSepetler {
public:
    // Elements are written in list order. On reading, they are appended in array order after any
    // element the list already holds.
    WIRE_RECORD_FIELDS(TMobilSepetler, "mobilstokunit", TMOBILSEPETLER_FIELDS)
};
// This wrapper carries the same element type as TAcilisEkranlariki, but a different type string
// and field name ("FItems" instead of "FEkranlar"). A message meant for one of them is refused by
// the other's header check.
class TAcilisEkranlar {
public:
    // A null element or a non-array "FItems" makes the read fail as a whole, as for the other
    // lists.
    WIRE_RECORD_FIELDS(TAcilisEkranlar, "mobilstokunit", TACILISEKRANLAR_FIELDS)
};
