// The line entry routines of the main window.
#include "catalogue/satirgirisi.h"

#include "app/sekmeyukle.h"
#include "catalogue/muadilbolumu.h"
#include "catalogue/muadiller.h"
#include "catalogue/stokayarinti.h"
#include "catalogue/stoksekmesi.h"
#include "core/akis.h"
#include "core/table.h"
#include "kit/data/currencyedit.h"
#include "kit/net/connection.h"
#include "kit/ui/modal.h"
#include "kit/ui/picturebox.h"
#include "session/cagri.h"
#include "app/oturum.h"

#include <QIODevice>
#include <QImage>
#include <QLabel>

#include <cxxabi.h>
#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

namespace {

QString metin(const kit::Table& t, const char* field) { return t.fieldByName(QString::fromLatin1(field)).asString(); }
double sayi(const kit::Table& t, const char* field) { return t.fieldByName(QString::fromLatin1(field)).asFloat(); }
int tamsayi(const kit::Table& t, const char* field) { return t.fieldByName(QString::fromLatin1(field)).asInteger(); }

// The steps every opener shares: the dialog, the server picture, the VAT rate, the labels, and for
// representatives editable amounts (with the rate panel where the opener shows it).
std::unique_ptr<Tstokayarinti> Doldur(const SatirGirisi& g, const kit::Table& t, int acStokno, int resimStokno,
                                      const char* adiAlani, bool oranPaneli)
{
    std::unique_ptr<Tstokayarinti> d = acStokno ? Tstokayarinti::Ac(g.pencere, acStokno) : std::make_unique<Tstokayarinti>(g.pencere);
    d->webAdresi = g.oturum.ayar.webAdresi;
    StokResmiAl(g, resimStokno, d->Image1);
    d->kdvoran = sayi(t, "KDV");
    d->barkod->setText(metin(t, "BARKOD"));
    d->adi->setText(metin(t, adiAlani));
    d->marka->setText(metin(t, "MARKA"));
    d->finishkod->setText(metin(t, "FINISHKOD"));
    d->model->setText(metin(t, "MODEL"));
    d->stokDurumuYaz(tamsayi(t, "DURUM"));
    if (g.oturum.temsilci())
        d->fiyatDuzenlenebilir(true, oranPaneli);
    // The equivalents come while the dialog is up; one of them opens its own line entry over it.
    MuadilBolumu* muadil = d->Panel4;
    muadil->Yukle(g.oturum.bagc->clone(), g.oturum.sbilgi.FCARINO, resimStokno);
    const SatirGirisi ust{g.oturum, g.sepet, d.get()};
    QObject::connect(muadil, &MuadilBolumu::secildi, d.get(), [ust, muadil](int stokno) {
        kit::runReported([&] { MuadilSatiriAc(ust, muadil->tablo(), muadil->grid, stokno); });
    });
    return d;
}

void urunFiyati(Tstokayarinti& d, const kit::Table& t)
{
    d.birimfiyat->setValue(sayi(t, "FIYAT"));
    kit::CurrencyEdit* oranlar[] = {d.edindirim1, d.edindirim2, d.edindirim3, d.edindirim4};
    const char* alanlar[] = {"IND1", "IND2", "IND3", "IND4"};
    for (int i = 0; i < 4; ++i)
        oranlar[i]->setValue(sayi(t, alanlar[i]));
}

void kampanyaBasliklari(Tstokayarinti& d, const kit::Table& t)
{
    d.Label2->setText(QStringLiteral("Kampanyalı Fiyat:"));
    d.indirimoran->setText(QStringLiteral("Kampanyalı ") + metin(t, "INDIRIMYAZI"));
}

// Shows the dialog and, when it is confirmed, adds the line for the product stokno of kaynak. The
// cursor is put back on the product first: events ran while the dialog was open.
void ekle(const SatirGirisi& g, Tstokayarinti& d, kit::Table& kaynak, int stokno)
{
    if (kit::execModal(d) != 1)
        return;
    double miktar = 0;
    if (!d.miktar(&miktar))
        return;
    if (!kaynak.locate(QStringLiteral("STOK_STOKNO"), stokno))
        return;
    SepeteEkle(g, kaynak, miktar, d.birimfiyat->value(), d.edindirim1->value(), d.edindirim2->value(),
               d.edindirim3->value(), d.edindirim4->value());
}

// The short name of an exception's class, for the picture failure message.
QString sinifAdi(const std::exception& e)
{
    int status = 0;
    char* ad = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    QString s = QString::fromLatin1(status == 0 && ad ? ad : typeid(e).name());
    std::free(ad);
    return s.mid(s.lastIndexOf(QLatin1Char(':')) + 1);
}

class ResimHatasi : public std::runtime_error {
public:
    ResimHatasi() : std::runtime_error("JPEG resmi çözülemedi") {}
};

} // namespace

void UrunuSepeteKoy(const SatirGirisi& g, kit::Table& kaynak, const kit::Grid* kaynakGrid, int stokno,
                    const std::function<void()>& yeniSatir)
{
    kit::Table& sepet = g.sepet.sepetSatirlari();
    if (!sepet.isOpen())
        g.sepet.SepetAl();
    // A reload of the basket tab may be filling the basket, and events handled meanwhile may have
    // started one of the product list.
    while (SekmeYukleniyor(g.sepet.sepetIzgarasi()) || SekmeYukleniyor(kaynakGrid)) {
        SekmeYuklemesiniBekle(g.sepet.sepetIzgarasi());
        SekmeYuklemesiniBekle(kaynakGrid);
    }
    // While we waited the user may have moved to another row, or the lists may have been loaded again.
    if (sepet.isOpen() && sepet.locate(QStringLiteral("STOKNO"), stokno))
        SepetSatiriDegistir(g, sepet.fieldByName(QStringLiteral("SIRANO")).asInteger());
    else if (kaynak.locate(QStringLiteral("STOK_STOKNO"), stokno))
        yeniSatir();
}

void StokListesindenEkle(const SatirGirisi& g, kit::Table& stok, int stokno)
{
    const auto d = Doldur(g, stok, stokno, stokno, "ADI", true);
    const int k = tamsayi(stok, "K");
    // Price and rates come only with one of the two kinds of row; a negative mark leaves them at 0.
    if (k == 0) {
        urunFiyati(*d, stok);
        d->indirimoran->setText(QStringLiteral("İndirim: %") + metin(stok, "INDIRIMYAZI"));
    } else if (k > 0) {
        urunFiyati(*d, stok);
        kampanyaBasliklari(*d, stok);
    }
    d->adet->setValue(1);
    ekle(g, *d, stok, stokno);
}

void YenilerdenEkle(const SatirGirisi& g, kit::Table& YENILER, int stokno)
{
    const auto d = Doldur(g, YENILER, 0, stokno, "ADI", true);
    urunFiyati(*d, YENILER);
    if (tamsayi(YENILER, "K") > 0)
        kampanyaBasliklari(*d, YENILER);
    else
        d->indirimoran->setText(QStringLiteral("İndirim:  % ") + metin(YENILER, "INDIRIMYAZI"));
    d->adet->setValue(1);
    ekle(g, *d, YENILER, stokno);
}

void KampanyalidanEkle(const SatirGirisi& g, kit::Table& kampstok, int stokno)
{
    const auto d = Doldur(g, kampstok, 0, stokno, "ADI", false);
    urunFiyati(*d, kampstok);
    kampanyaBasliklari(*d, kampstok);
    d->adet->setValue(1);
    ekle(g, *d, kampstok, stokno);
}

void SepetSatiriDegistir(const SatirGirisi& g, int sirano)
{
    kit::Table& sepet = g.sepet.sepetSatirlari();
    const auto d = Doldur(g, sepet, 0, tamsayi(sepet, "STOKNO"), "STOKADI", true);
    d->birimfiyat->setValue(sayi(sepet, "BIRIMFIYAT"));
    kit::CurrencyEdit* oranlar[] = {d->edindirim1, d->edindirim2, d->edindirim3, d->edindirim4};
    const char* alanlar[] = {"INDIRIMORANI1", "INDIRIMORANI2", "INDIRIMORANI3", "INDIRIMORANI4"};
    for (int i = 0; i < 4; ++i)
        oranlar[i]->setValue(sayi(sepet, alanlar[i]));
    d->adet->setValue(int(sayi(sepet, "MIKTAR")));
    if (kit::execModal(*d) != 1)
        return;
    double miktar = 0;
    if (!d->miktar(&miktar))
        return;
    // The basket may have been loaded again while the dialog was open: the line is found anew, and
    // one that has gone meanwhile is not sent.
    SekmeYuklemesiniBekle(g.sepet.sepetIzgarasi());
    if (sepet.locate(QStringLiteral("SIRANO"), sirano))
        SepetiGuncelle(g, sirano, miktar, d->birimfiyat->value());
    g.sepet.SepetAl();
}

void SepeteEkle(const SatirGirisi& g, const kit::Table& kaynak, double miktar, double fiyat, double ind1, double ind2,
                double ind3, double ind4)
{
    auto bilgi = TSonucBilgisi::Kopyasi(g.oturum.sbilgi);
    Cagri cagri(*g.oturum.bagc, Acilis::SonMesajli);
    if (!cagri)
        return;
    const int sonuc = cagri->SepetEkle2(std::move(bilgi), g.oturum.sbilgi.FCARINO, tamsayi(kaynak, "STOK_STOKNO"),
                                        metin(kaynak, "BARKOD"), metin(kaynak, "ADI"), miktar,
                                        double(tamsayi(kaynak, "KDV")), fiyat, ind1, g.oturum.sbilgi.FSirano,
                                        tamsayi(kaynak, "K"), ind2, ind3, ind4);
    if (sonuc == 1)
        g.sepet.SepetAl();
}

void SepetiGuncelle(const SatirGirisi& g, int sirano, double miktar, double fiyat)
{
    const kit::Table& sepet = g.sepet.sepetSatirlari();
    auto bilgi = TSonucBilgisi::Kopyasi(g.oturum.sbilgi);
    Cagri cagri(*g.oturum.bagc, Acilis::SonMesajli);
    if (!cagri)
        return;
    const int sonuc = cagri->SepetGuncelle2(std::move(bilgi), g.oturum.sbilgi.FCARINO, 0, metin(sepet, "BARKOD"),
                                            metin(sepet, "STOKADI"), miktar, double(tamsayi(sepet, "KDV")), fiyat,
                                            sayi(sepet, "INDIRIMORANI1"), g.oturum.sbilgi.FSirano, sirano,
                                            sayi(sepet, "INDIRIMORANI2"), sayi(sepet, "INDIRIMORANI3"),
                                            sayi(sepet, "INDIRIMORANI4"));
    if (sonuc == 1)
        g.sepet.SepetAl();
}

void StokResmiAl(const SatirGirisi& g, int stokno, kit::PictureBox* target)
{
    Cagri cagri(*g.oturum.bagc, Acilis::SonMesajli);
    if (!cagri)
        return;
    // A failure is told while the connection is still open, and it is closed after.
    try {
        qint64 boy = 0;
        QIODevice* akis = cagri->ResimVer5(stokno, boy);
        akis->seek(0);
        if (boy != 0) {
            if (const std::optional<QByteArray> bellek = AkisOku(akis, boy)) {
                QImage resim;
                if (!resim.loadFromData(*bellek, "JPEG"))
                    throw ResimHatasi();
                target->setPicture(resim);
            }
        }
    } catch (const std::exception& e) {
        kit::plainMessage(sinifAdi(e) + QStringLiteral(": ") + QString::fromUtf8(e.what()), g.pencere);
    }
}
