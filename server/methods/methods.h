// Families of operations; each registers its handlers with the dispatcher.
#pragma once

namespace srv {
class Dispatcher;

void registerOturum(Dispatcher& d); // sign-in: BuyukGetir
void registerKatalog(Dispatcher& d); // catalogue: StokAraGetir, MuadillerVer, ResimVer5, StokHareketVer
void registerSepet(Dispatcher& d);   // basket: SepetVer2, SepetEkle2, SepetGuncelle2, SepetSecimGuncelle, SepetSatirSil, SepetHepsiniSil
void registerVitrin(Dispatcher& d);  // new and campaign products: YenilerVer2, KampanyaliVer2
void registerSiparis(Dispatcher& d); // orders: TeslimVer, KargoVer, KargolarVer, SiparisKaydet, OncekiSiparisler,
                                     // SiparisAyrintisi2, SiparisAytintisiDip, TumSiparislerVer
void registerBakiye(Dispatcher& d);  // balances: BakiyelerVer2, BakiyeDuzenle, BakiyeDegistir, BakiyeFiyatDegistir

// The most rows a catalogue search answers, best matches first.
inline constexpr int kStokAraSatirSiniri = 500;
// The most of those rows that come from description words alone: a code narrows a search to a few
// products, while two common words match thousands, of which a dealer reads the first screens and
// then types one more word.
inline constexpr int kStokAraAciklamaSiniri = 100;
void registerIstek(Dispatcher& d);  // dealer card, mail and password-change requests to the outbox
void registerCari(Dispatcher& d);   // account: CariEkstreVer, FaturaGetir, FaturaAltGetir, Tahsilat, SanalposSiranoVer,
                                    // SAnalPosPdfVer, CariDurumVer, CariVadeGunGecmismiBul
void registerDuyuru(Dispatcher& d); // announcements, counts, opening advertisements, banners, news line
void registerTemsilci(Dispatcher& d); // representatives: CariAra, CariSepetVer, SepetSayisi, TusSonuclariVer,
                                      // RaporAlinanSiparisler, RaporEnCokSatilanStoklar, RaporGetir
void registerHizli(Dispatcher& d);    // quick order and reorder: HizliSiparisCoz, HizliSepeteEkle, TekrarSiparisVer
} // namespace srv
