// The start-up content: news line, banners, advertisement count, notification counts.
#include "promotions/tanitim.h"

#include "core/akis.h"
#include "core/numberformat.h"

#include "kit/net/connection.h"
#include "kit/net/reader.h"
#include "kit/ui/modal.h"
#include "promotions/acilisreklam.h"
#include "promotions/gifresim.h"
#include "remote/beklesinu.h"
#include "session/cagri.h"
#include "app/oturum.h"
#include "session/utils.h"
#include "widgets/realtimemarquee.h"

#include <QIODevice>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <exception>
#include <functional>

namespace {

// Runs one step on its own clone of the main connection, opened with the final failure message.
// False when the connection could not be opened.
bool kopyaIle(const BaslangicBaglami& b, const std::function<void(TServerMethods1Client&)>& f)
{
    std::unique_ptr<kit::Connection> k = b.bagc->clone();
    Cagri cagri(*k, Acilis::SonMesajli);
    if (!cagri)
        return false;
    f(cagri.proxy());
    return true;
}

// Hands f to the UI thread and waits; nothing happens when the receiver has gone.
void arayuzde(const BaslangicBaglami& b, const std::function<void(TanitimAlici&)>& f)
{
    QPointer<TanitimAlici> alici = b.alici;
    Senkronize([alici, &f] {
        if (alici)
            f(*alici);
    });
}

// A banner step: fetch, copy, and hand the bytes (or nothing for an announced length of 0) to the
// UI thread. Errors during the transfer change nothing and are not shown.
void bannerAdimi(const BaslangicBaglami& b, QIODevice* (TServerMethods1Client::*op)(qint64&),
                 void (TanitimAlici::*yaz)(const QByteArray&), bool bosIseYaz)
{
    kopyaIle(b, [&](TServerMethods1Client& proxy) {
        try {
            qint64 boy = 0;
            QIODevice* akis = (proxy.*op)(boy);
            if (boy == 0) {
                if (bosIseYaz)
                    arayuzde(b, [&](TanitimAlici& a) { emit(a.*yaz)(QByteArray()); });
                return;
            }
            if (const std::optional<QByteArray> bytes = AkisOku(akis, boy))
                arayuzde(b, [&](TanitimAlici& a) { emit(a.*yaz)(*bytes); });
        } catch (const std::exception&) {
        }
    });
}

} // namespace

BaslangicBaglami BaslangicBaglamiAl(const Oturum& oturum, TanitimAlici* alici)
{
    BaslangicBaglami b;
    b.alici = alici;
    b.bagc = oturum.bagc->clone();
    b.bilgi.Kopyala(oturum.sbilgi);
    b.nesil = oturum.hesapNesli.deger();
    b.kapsam = ArkaPlanKapsami();
    return b;
}


QString GenelSayi(double v) { return kit::generalNumber(v); }

QStringList BalonBasliklari(double sepet, int yeni, int kampanya, double bakiye)
{
    return {GenelSayi(sepet) + QStringLiteral("=Sepet"), QString::number(yeni) + QStringLiteral("=Yeni Stoklar"),
            QString::number(kampanya) + QStringLiteral("=Kampanyalı"), GenelSayi(bakiye) + QStringLiteral("=Bakiyeler")};
}

void KayanYaziYaz(TRealTimeMarquee* m, const QString& metin)
{
    m->SetActive(false);
    m->Items()->Clear();
    if (!metin.trimmed().isEmpty()) {
        TMarqueeItem* item = m->Items()->Add();
        item->SetText(metin);
        m->Items()->Items(0)->SetStyle(msHTML);
    }
    m->SetActive(true);
}

void KayanYaziAl(const BaslangicBaglami& b)
{
    QString metin;
    if (!kopyaIle(b, [&](TServerMethods1Client& proxy) { metin = proxy.KayanYaziGetir(); }))
        return;
    arayuzde(b, [&](TanitimAlici& a) { emit a.kayanYaziGeldi(metin); });
}

void BannerREsimAl(const BaslangicBaglami& b)
{
    // The header picture: the received one replaces the built-in one when it decodes; either way
    // its animation restarts.
    bannerAdimi(b, &TServerMethods1Client::BannerResimVer, &TanitimAlici::baslikResmiGeldi, false);
}

void UstSeritYaz(TGifResim* serit, const QByteArray& gif)
{
    if (gif.isEmpty() || !serit->ResimYukle(gif)) {
        if (gif.isEmpty())
            serit->setFixedHeight(0);
        return;
    }
    serit->SetAnimate(true);
    serit->setFixedHeight(serit->ResimBoyu().height());
}

void BannerREsimAlUst(const BaslangicBaglami& b)
{
    bannerAdimi(b, &TServerMethods1Client::BannerResimVer2, &TanitimAlici::ustSeritGeldi, true);
}

void AltBannerYaz(QWidget* panel, QLabel* resimYeri, TRealTimeMarquee* m, const QByteArray& bmp)
{
    if (bmp.isEmpty()) {
        panel->setFixedHeight(40);
        return;
    }
    if (bmp.size() <= 10)
        return;
    QImage resim;
    if (!resim.loadFromData(bmp, "BMP"))
        return; // not a bitmap: the news line alone stays
    resimYeri->setPixmap(QPixmap::fromImage(resim));
    // The owner-drawn item takes the picture when it is next prepared; a copy of the image is safe
    // to read from the marquee's timer thread.
    m->SetOnDrawItem([resim](TRealTimeMarquee*, TMarqueeItem*, TMarqueeBitmap& bitmap) { bitmap.Image = resim; });
    m->Lock();
    m->Items()->Items(0)->Unprepare();
    m->Unlock();
    m->setVisible(true);
    m->SetActive(true);
    m->setFixedHeight(resim.height());
    panel->setFixedHeight(resim.height() + 40);
}

void BannerREsimAlAlt(const BaslangicBaglami& b)
{
    bannerAdimi(b, &TServerMethods1Client::BannerResimVer3, &TanitimAlici::altBannerGeldi, true);
}

void AcilisReklamAdetAl(const BaslangicBaglami& b)
{
    arayuzde(b, [](TanitimAlici& a) { emit a.acilisAdediGeldi(0, false); });
    int adet = -1; // without a count the caption stays and no window opens
    const bool acildi = kopyaIle(b, [&](TServerMethods1Client& proxy) {
        try {
            adet = proxy.AcilisReklamAdet();
        } catch (const std::exception&) {
            adet = -1;
        }
    });
    if (!acildi || adet < 0)
        return;
    arayuzde(b, [adet](TanitimAlici& a) { emit a.acilisAdediGeldi(adet, true); });
}

void BalonYaz(const BaslangicBaglami& b)
{
    kopyaIle(b, [&](TServerMethods1Client& proxy) {
        kit::Reader* r = proxy.BalonGetir(TSonucBilgisi::Kopyasi(b.bilgi));
        if (!r)
            return;
        while (r->next()) {
            const QStringList basliklar = BalonBasliklari(double(std::int32_t(r->cell(0).toInt())), int(r->cell(1).toInt()),
                                                          int(r->cell(2).toInt()), r->cell(4).toReal());
            arayuzde(b, [&](TanitimAlici& a) { emit a.sayaclarGeldi(basliklar, b.nesil); });
        }
    });
}

void TanitimIcerigiAl(const BaslangicBaglami& b)
{
    // A failed call of one step does not keep the next from running; the first such failure is
    // reported once the run has ended (banner failures are not shown at all).
    const kit::ActionScope::Enter icinde(b.kapsam);
    std::exception_ptr ilk;
    const auto adim = [&](void (*f)(const BaslangicBaglami&)) {
        try {
            f(b);
        } catch (...) {
            if (!ilk)
                ilk = std::current_exception();
        }
    };
    adim(KayanYaziAl);
    adim(BannerREsimAl);
    adim(BannerREsimAlUst);
    adim(BannerREsimAlAlt);
    adim(AcilisReklamAdetAl);
    adim(BalonYaz);
    if (ilk)
        std::rethrow_exception(ilk);
}

QString AcilisReklamGoster(Oturum& oturum, QWidget* pencere)
{
    Tacilisreklam reklam(pencere);
    reklam.Ac(*oturum.bagc, oturum.sbilgi);
    if (kit::execModal(reklam) != QDialog::Accepted)
        return {};
    return reklam.arama;
}
