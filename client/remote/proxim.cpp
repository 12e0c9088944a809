// Client proxy of TServerMethods1: marshalling of the inputs and typed reading of the answers.
#include "remote/proxim.h"

#include <QBuffer>

namespace {

// One input parameter, in the form of its declared type.
void put(wire::MessageWriter& w, const QString& v) { w.text(v); }
// Integers and reals go as their own wire kinds. A record goes by the raw pointer it holds, while
// the unique_ptr keeps ownership with the caller.
void put(wire::MessageWriter& w, int v) { w.integer(v); }
void put(wire::MessageWriter& w, double v) { w.real(v); }
template <class R> void put(wire::MessageWriter& w, const std::unique_ptr<R>& r) { w.record(r.get()); }

} // namespace

// The proxy keeps a reference, not a copy: the connection must outlive it, and every call below
// posts through it.
TServerMethods1Client::TServerMethods1Client(kit::Connection& connection) : connection_(connection) {}

TServerMethods1Client::~TServerMethods1Client() = default;

// Every method below comes through here. The operation name is a template argument, so the table
// check and the result kind are fixed at compile time. The method path is looked up once per proxy
// and name and cached in commands_. The inputs are then written under _parameters and posted, and
// the answer is parsed from its result part. For example, a second SepetVer2 call on the same
// proxy finds its path in commands_ and skips methodPath.
template <ops::Name Op, class... Args>
TServerMethods1Client::Answer<ops::get(Op.view()).result> TServerMethods1Client::invoke(const Args&... args)
{
    static_assert(fitsTable<Op, Args...>(), "the inputs differ from the operation table");
    constexpr std::string_view op = Op.view();
    auto command = commands_.find(op);
    if (command == commands_.end())
        command = commands_.emplace(std::string(op), connection_.methodPath(op)).first;
    wire::MessageWriter w("_parameters");
    (put(w, args), ...);
    // post blocks until the answer text comes back; anything it throws is not caught here and
    // reaches the caller.
    const std::string answer = connection_.post(command->second, w.finish());
    return {wire::MessageReader::parse(answer, "result")};
}

// Records are kept alive in records_ for the proxy's life, so a returned pointer stays valid until
// the proxy goes. A null record is not stored and comes back as null.
template <class R> R* TServerMethods1Client::keep(std::shared_ptr<R> record)
{
    R* raw = record.get();
    if (raw)
        records_.push_back(std::move(record));
    return raw;
}

// Each call adds a reader that lives as long as the proxy. Callers get a pointer they must neither
// delete nor use after the proxy is gone.
kit::Reader* TServerMethods1Client::keepReader(wire::Table table)
{
    readers_.push_back(std::make_unique<kit::Reader>(std::move(table)));
    return readers_.back().get();
}

// A stream answer carries its size first, then the bytes.
QIODevice* TServerMethods1Client::keepStream(const wire::MessageReader& answer, qint64& size)
{
    // The announced size comes from the first answer value and the bytes from the second. The two
    // are not compared here; that is left to the caller.
    size = answer.largeint(0);
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(answer.stream(1));
    buffer->open(QIODevice::ReadOnly);
    // The buffer is kept in streams_, so the device stays readable until the proxy goes.
    streams_.push_back(std::move(buffer));
    return streams_.back().get();
}

template <ops::Name Op, class... Args>
QIODevice* TServerMethods1Client::streamCall(qint64& size, const Args&... args)
{
    // Only operations whose result is Stream compile here. The size parameter comes first so the
    // variadic inputs can follow it.
    static_assert(ops::get(Op.view()).result == ops::Result::Stream, "the operation answers no stream");
    return keepStream(invoke<Op>(args...).reader, size);
}

TSonucBilgisi* TServerMethods1Client::BuyukGetir(const QString& idsi)
{
    return keep(invoke<"BuyukGetir">(idsi).record<TSonucBilgisi>());
}

// Table answers like this one are returned by value and belong to the caller, unlike the
// kit::Reader answers, which the proxy keeps.
wire::Table TServerMethods1Client::StokAraGetir(const QString& kod, Kayit bilgi)
{
    return invoke<"StokAraGetir">(kod, bilgi).table();
}

// A check on the inputs' types cannot tell apart two inputs of the same type. So ind1 to ind4, or
// miktar and fiyat, must stay in the wrapper's order.
int TServerMethods1Client::SepetEkle2(Kayit bilgim, int carino, int stokno, const QString& barkod,
                                      const QString& stokadi, double miktar, double kdv, double fiyat, double ind1,
                                      int verenid, int k, double ind2, double ind3, double ind4)
{
    return invoke<"SepetEkle2">(bilgim, carino, stokno, barkod, stokadi, miktar, kdv, fiyat, ind1, verenid, k, ind2,
                  ind3, ind4)
        .integer();
}

// Same inputs as SepetEkle2, except that _sepetsirano stands where k does, sent to a different
// operation.
int TServerMethods1Client::SepetGuncelle2(Kayit bilgim, int carino, int stokno, const QString& barkod,
                                          const QString& stokadi, double miktar, double kdv, double fiyat,
                                          double ind1, int verenid, int _sepetsirano, double ind2, double ind3,
                                          double ind4)
{
    return invoke<"SepetGuncelle2">(bilgim, carino, stokno, barkod, stokadi, miktar, kdv, fiyat, ind1, verenid,
                  _sepetsirano, ind2, ind3, ind4)
        .integer();
}

wire::Table TServerMethods1Client::YenilerVer2(int carino) { return invoke<"YenilerVer2">(carino).table(); }

wire::Table TServerMethods1Client::KampanyaliVer2(int cario, int satici)
{
    return invoke<"KampanyaliVer2">(cario, satici).table();
}

// The size comes back through boy; the returned device is owned by the proxy.
QIODevice* TServerMethods1Client::ResimVer5(int stokno, qint64& boy) { return streamCall<"ResimVer5">(boy, stokno); }

wire::Table TServerMethods1Client::StokHareketVer(int carino, int stokno)
{
    return invoke<"StokHareketVer">(carino, stokno).table();
}

wire::Table TServerMethods1Client::SepetVer2(int carino) { return invoke<"SepetVer2">(carino).table(); }

// The answer is parsed and dropped, but the call still waits for the server.
void TServerMethods1Client::SepetSecimGuncelle(int sirano, int secim) { invoke<"SepetSecimGuncelle">(sirano, secim); }

int TServerMethods1Client::SepetSatirSil(Kayit bilgi, int satirno, const QString& aciklamam)
{
    return invoke<"SepetSatirSil">(bilgi, satirno, aciklamam).integer();
}

int TServerMethods1Client::SepetHepsiniSil(Kayit bilgi) { return invoke<"SepetHepsiniSil">(bilgi).integer(); }

// Reader answers: each call keeps one more reader in the proxy, so repeated calls on a long-lived
// proxy hold all the earlier ones until it goes.
kit::Reader* TServerMethods1Client::TeslimVer() { return keepReader(invoke<"TeslimVer">().table()); }

kit::Reader* TServerMethods1Client::KargoVer() { return keepReader(invoke<"KargoVer">().table()); }

kit::Reader* TServerMethods1Client::KargolarVer(int gn) { return keepReader(invoke<"KargolarVer">(gn).table()); }

bool TServerMethods1Client::SiparisKaydet(Kayit BB, int _carino, int _teslim, int _kargo, const QString& _aciklama,
                                          int _verenid, int _kargoyeni)
{
    return invoke<"SiparisKaydet">(BB, _carino, _teslim, _kargo, _aciklama, _verenid, _kargoyeni).boolean();
}

kit::Reader* TServerMethods1Client::OncekiSiparisler(int carino)
{
    return keepReader(invoke<"OncekiSiparisler">(carino).table());
}

kit::Reader* TServerMethods1Client::SiparisAyrintisi2(int carino, int idnosu)
{
    return keepReader(invoke<"SiparisAyrintisi2">(carino, idnosu).table());
}

// Record answers go through keep: a null record stays null, and any other is owned by the proxy.
TSiparisDipAyrinti* TServerMethods1Client::SiparisAytintisiDip(int carino, int siranosu)
{
    return keep(invoke<"SiparisAytintisiDip">(carino, siranosu).record<TSiparisDipAyrinti>());
}

kit::Reader* TServerMethods1Client::TumSiparislerVer(int carino, int stokno)
{
    return keepReader(invoke<"TumSiparislerVer">(carino, stokno).table());
}

kit::Reader* TServerMethods1Client::BakiyelerVer2(int carino)
{
    return keepReader(invoke<"BakiyelerVer2">(carino).table());
}

// BakiyeDuzenle, BakiyeDegistir and BakiyeFiyatDegistir send the same first seven inputs to
// different operations; the last one also sends fiyat and ind.
int TServerMethods1Client::BakiyeDuzenle(Kayit k, int stokno, int sepetsirano, int siparissirano, double Adet,
                                         double Bakiye, const QString& barkod)
{
    return invoke<"BakiyeDuzenle">(k, stokno, sepetsirano, siparissirano, Adet, Bakiye, barkod).integer();
}

int TServerMethods1Client::BakiyeDegistir(Kayit k, int stokno, int sepetsirano, int siparissirano, double Adet,
                                          double Bakiye, const QString& barkod)
{
    return invoke<"BakiyeDegistir">(k, stokno, sepetsirano, siparissirano, Adet, Bakiye, barkod).integer();
}

int TServerMethods1Client::BakiyeFiyatDegistir(Kayit k, int stokno, int sepetsirano, int siparissirano, double Adet,
                                               double Bakiye, const QString& barkod, double fiyat, double ind)
{
    return invoke<"BakiyeFiyatDegistir">(k, stokno, sepetsirano, siparissirano, Adet, Bakiye, barkod, fiyat, ind)
        .integer();
}

kit::Reader* TServerMethods1Client::CariEkstreVer(int carino)
{
    return keepReader(invoke<"CariEkstreVer">(carino).table());
}

kit::Reader* TServerMethods1Client::FaturaGetir(int carino, int idnosu)
{
    return keepReader(invoke<"FaturaGetir">(carino, idnosu).table());
}

kit::Reader* TServerMethods1Client::FaturaAltGetir(int idnosu)
{
    return keepReader(invoke<"FaturaAltGetir">(idnosu).table());
}

kit::Reader* TServerMethods1Client::Tahsilat(int idnosu) { return keepReader(invoke<"Tahsilat">(idnosu).table()); }

int TServerMethods1Client::SanalposSiranoVer(int idnosu) { return invoke<"SanalposSiranoVer">(idnosu).integer(); }

// The answer arrives as a stream: boy gets the announced size, and the device holds the bytes.
QIODevice* TServerMethods1Client::SAnalPosPdfVer(int sirano, qint64& boy)
{
    return streamCall<"SAnalPosPdfVer">(boy, sirano);
}

QString TServerMethods1Client::CariDurumVer(int carino) { return invoke<"CariDurumVer">(carino).text(); }

QString TServerMethods1Client::CariVadeGunGecmismiBul(int carino)
{
    return invoke<"CariVadeGunGecmismiBul">(carino).text();
}

kit::Reader* TServerMethods1Client::CariAra(Kayit bil, const QString& aranan)
{
    return keepReader(invoke<"CariAra">(bil, aranan).table());
}

int TServerMethods1Client::SepetSayisi(Kayit bil) { return invoke<"SepetSayisi">(bil).integer(); }

TTusSonuclari* TServerMethods1Client::TusSonuclariVer(Kayit bil)
{
    return keep(invoke<"TusSonuclariVer">(bil).record<TTusSonuclari>());
}

kit::Reader* TServerMethods1Client::CariSepetVer(Kayit bil, int n)
{
    return keepReader(invoke<"CariSepetVer">(bil, n).table());
}

// size is the last parameter here but goes first to streamCall. The seven inputs are written in
// the order shown.
QIODevice* TServerMethods1Client::RaporGetir(int raporno, int bolum, int idno, int carino, const QString& saticiadi,
                                             double tarih1, double tarih2, qint64& size)
{
    return streamCall<"RaporGetir">(size, raporno, bolum, idno, carino, saticiadi, tarih1, tarih2);
}

kit::Reader* TServerMethods1Client::RaporAlinanSiparisler(Kayit bilgi, double tarih1, double tarih2)
{
    return keepReader(invoke<"RaporAlinanSiparisler">(bilgi, tarih1, tarih2).table());
}

kit::Reader* TServerMethods1Client::RaporEnCokSatilanStoklar(Kayit bilgi, double tarih1, double tarih2)
{
    return keepReader(invoke<"RaporEnCokSatilanStoklar">(bilgi, tarih1, tarih2).table());
}

// BalonYaz reads this reader's cells 0, 1, 2 and 4 row by row, on a proxy over its own connection
// clone.
kit::Reader* TServerMethods1Client::BalonGetir(Kayit bil) { return keepReader(invoke<"BalonGetir">(bil).table()); }

// DuyuruDoldur calls this and handles a null result by leaving the table empty.
TAcilisEkranlariki* TServerMethods1Client::AcilisEkranlarVer2()
{
    return keep(invoke<"AcilisEkranlarVer2">().record<TAcilisEkranlariki>());
}

// AcilisReklamAdetAl treats an exception here as no count.
int TServerMethods1Client::AcilisReklamAdet() { return invoke<"AcilisReklamAdet">().integer(); }

TAcilisEkran* TServerMethods1Client::AcilisREklamVer(int sira)
{
    return keep(invoke<"AcilisREklamVer">(sira).record<TAcilisEkran>());
}

// The news line's text for KayanYaziAl.
QString TServerMethods1Client::KayanYaziGetir() { return invoke<"KayanYaziGetir">().text(); }

// This is the header picture for BannerREsimAl. The 2 and 3 variants below feed the top strip and
// the bottom banner through bannerAdimi, which treats an announced size of 0 as no picture.
QIODevice* TServerMethods1Client::BannerResimVer(qint64& size) { return streamCall<"BannerResimVer">(size); }

QIODevice* TServerMethods1Client::BannerResimVer2(qint64& size) { return streamCall<"BannerResimVer2">(size); }

QIODevice* TServerMethods1Client::BannerResimVer3(qint64& size) { return streamCall<"BannerResimVer3">(size); }

// These are seventeen string inputs in a row, and a type check cannot catch two of them swapped,
// so the order must stay as written.
int TServerMethods1Client::MailGonserCariNormal(const QString& idsi, const QString& baslik, const QString& firmaadi,
                                                const QString& adres1, const QString& adres2, const QString& ilce,
                                                const QString& sehir, const QString& telefon, const QString& fax,
                                                const QString& vd, const QString& vn, const QString& yetkili,
                                                const QString& kullaniciadi, const QString& sifre,
                                                const QString& mail, const QString& kargoambar, const QString& konu)
{
    return invoke<"MailGonserCariNormal">(idsi, baslik, firmaadi, adres1, adres2, ilce, sehir, telefon, fax, vd, vn,
                  yetkili, kullaniciadi, sifre, mail, kargoambar, konu)
        .integer();
}

// The same inputs as MailGonserCariNormal without konu, sent to another operation.
int TServerMethods1Client::MailGonserCari(const QString& idsi, const QString& baslik, const QString& firmaadi,
                                          const QString& adres1, const QString& adres2, const QString& ilce,
                                          const QString& sehir, const QString& telefon, const QString& fax,
                                          const QString& vd, const QString& vn, const QString& yetkili,
                                          const QString& kullaniciadi, const QString& sifre, const QString& mail,
                                          const QString& kargoambar)
{
    return invoke<"MailGonserCari">(idsi, baslik, firmaadi, adres1, adres2, ilce, sehir, telefon, fax, vd, vn,
                  yetkili, kullaniciadi, sifre, mail, kargoambar)
        .integer();
}

// The record is owned by the proxy, like the others that go through keep.
TMobilCariBilgisi* TServerMethods1Client::MobilCariBilgisiGetir(int sirano, const QString& _idsi)
{
    return keep(invoke<"MobilCariBilgisiGetir">(sirano, _idsi).record<TMobilCariBilgisi>());
}

// HizliSiparisCoz gives a table by value and HizliSepeteEkle below gives an integer; both take
// carino first.
wire::Table TServerMethods1Client::HizliSiparisCoz(int carino, const QString& kodlar)
{
    return invoke<"HizliSiparisCoz">(carino, kodlar).table();
}

int TServerMethods1Client::HizliSepeteEkle(int carino, const QString& satirlar)
{
    return invoke<"HizliSepeteEkle">(carino, satirlar).integer();
}

kit::Reader* TServerMethods1Client::TekrarSiparisVer(int carino, int idnosu)
{
    return keepReader(invoke<"TekrarSiparisVer">(carino, idnosu).table());
}

// Returned by value, like the other table answers.
wire::Table TServerMethods1Client::MuadillerVer(int carino, int stokno)
{
    return invoke<"MuadillerVer">(carino, stokno).table();
}
