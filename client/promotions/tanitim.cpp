// The start-up content: news line, banners, advertisement count, notification counts.
#include "promotions/tanitim.h"

#include "core/numberformat.h"

#include "app/sekmeyukle.h"
#include "app/unit1.h"
#include "kit/net/connection.h"
#include "kit/net/reader.h"
#include "kit/ui/modal.h"
#include "promotions/acilisreklam.h"
#include "promotions/duyurusekmesi.h"
#include "promotions/gifresim.h"
#include "remote/beklesinu.h"
#include "remote/proxim.h"
#include "session/utils.h"
#include "widgets/realtimemarquee.h"

#include <QIODevice>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>

#include <exception>
#include <functional>

namespace {

// Runs one step on its own clone of the main connection, opened with the final failure message.
// False when the connection could not be opened.
bool kopyaIle(const BaslangicBaglami& b, const std::function<void(kit::Connection&)>& f)
{
    std::unique_ptr<kit::Connection> k = b.bagc->clone();
    if (!BaglantiAc(*k, 1))
        return false;
    struct Kapat {
        kit::Connection& k;
        ~Kapat() { k.close(); }
    } kapat{*k};
    f(*k);
    return true;
}

// Hands f to the UI thread and waits; nothing happens when the window has gone.
void arayuzde(const BaslangicBaglami& b, const std::function<void(TForm1&)>& f)
{
    QPointer<TForm1> ana = b.ana;
    Senkronize([ana, &f] {
        if (ana)
            f(*ana);
    });
}

// A banner step: fetch, copy, and hand the bytes (or nothing for an announced length of 0) to the
// UI thread. Errors during the transfer change nothing and are not shown.
void bannerAdimi(const BaslangicBaglami& b, QIODevice* (TServerMethods1Client::*op)(qint64&),
                 const std::function<void(TForm1&, const QByteArray&)>& yaz, bool bosIseYaz)
{
    kopyaIle(b, [&](kit::Connection& k) {
        try {
            TServerMethods1Client proxy(k);
            qint64 boy = 0;
            QIODevice* akis = (proxy.*op)(boy);
            if (boy == 0) {
                if (bosIseYaz)
                    arayuzde(b, [&](TForm1& ana) { yaz(ana, QByteArray()); });
                return;
            }
            if (const std::optional<QByteArray> bytes = BannerOku(akis, boy))
                arayuzde(b, [&](TForm1& ana) { yaz(ana, *bytes); });
        } catch (const std::exception&) {
        }
    });
}

} // namespace

BaslangicBaglami BaslangicBaglamiAl(TForm1& ana)
{
    BaslangicBaglami b;
    b.ana = &ana;
    b.bagc = ana.bagc->clone();
    b.bilgi.Kopyala(ana.sbilgi);
    b.nesil = ana.hesapNesli.deger();
    b.kapsam = ArkaPlanKapsami();
    return b;
}

std::optional<QByteArray> BannerOku(QIODevice* akis, qint64 boy)
{
    if (!akis)
        return std::nullopt;
    QByteArray out;
    char buf[1024];
    for (;;) {
        const qint64 n = akis->read(buf, sizeof buf);
        if (n > 0)
            out.append(buf, qsizetype(n));
        if (n < qint64(sizeof buf))
            break;
    }
    if (qint64(out.size()) != boy)
        return std::nullopt;
    return out;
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
    if (!kopyaIle(b, [&](kit::Connection& k) {
            TServerMethods1Client proxy(k);
            metin = proxy.KayanYaziGetir();
        }))
        return;
    arayuzde(b, [&](TForm1& ana) { KayanYaziYaz(ana.kayanyazi, metin); });
}

void BannerREsimAl(const BaslangicBaglami& b)
{
    // The header picture: the received one replaces the built-in one when it decodes; either way
    // its animation restarts.
    bannerAdimi(b, &TServerMethods1Client::BannerResimVer, [](TForm1& ana, const QByteArray& bytes) {
        ana.GifResim1->ResimYukle(bytes);
        ana.GifResim1->SetAnimate(false);
        ana.GifResim1->SetAnimate(true);
    }, false);
}

void UstSeritYaz(TForm1& ana, const QByteArray& gif)
{
    if (gif.isEmpty() || !ana.RxGIFAnimator2->ResimYukle(gif)) {
        if (gif.isEmpty())
            ana.RxGIFAnimator2->setFixedHeight(0);
        return;
    }
    ana.RxGIFAnimator2->SetAnimate(true);
    ana.RxGIFAnimator2->setFixedHeight(ana.RxGIFAnimator2->ResimBoyu().height());
}

void BannerREsimAlUst(const BaslangicBaglami& b)
{
    bannerAdimi(b, &TServerMethods1Client::BannerResimVer2, UstSeritYaz, true);
}

void AltBannerYaz(TForm1& ana, const QByteArray& bmp)
{
    if (bmp.isEmpty()) {
        ana.Panel5->setFixedHeight(40);
        return;
    }
    if (bmp.size() <= 10)
        return;
    QImage resim;
    if (!resim.loadFromData(bmp, "BMP"))
        return; // not a bitmap: the news line alone stays
    ana.Image3->setPixmap(QPixmap::fromImage(resim));
    TRealTimeMarquee* m = ana.RealTimeMarquee1;
    // The owner-drawn item takes the picture when it is next prepared; a copy of the image is safe
    // to read from the marquee's timer thread.
    m->SetOnDrawItem([resim](TRealTimeMarquee*, TMarqueeItem*, TMarqueeBitmap& bitmap) { bitmap.Image = resim; });
    m->Lock();
    m->Items()->Items(0)->Unprepare();
    m->Unlock();
    m->setVisible(true);
    m->SetActive(true);
    m->setFixedHeight(resim.height());
    ana.Panel5->setFixedHeight(resim.height() + 40);
}

void BannerREsimAlAlt(const BaslangicBaglami& b)
{
    bannerAdimi(b, &TServerMethods1Client::BannerResimVer3, AltBannerYaz, true);
}

void AcilisReklamAdetAl(const BaslangicBaglami& b)
{
    arayuzde(b, [](TForm1& ana) { ana._acilisadet = 0; });
    int adet = -1; // without a count the caption stays and no window opens
    const bool acildi = kopyaIle(b, [&](kit::Connection& k) {
        try {
            TServerMethods1Client proxy(k);
            adet = proxy.AcilisReklamAdet();
        } catch (const std::exception&) {
            adet = -1;
        }
    });
    if (!acildi || adet < 0)
        return;
    arayuzde(b, [adet](TForm1& ana) {
        ana._acilisadet = adet;
        SayacliBaslikYaz(ana.sPageControl1, ana.sTabSheetduyuru, adet, QStringLiteral("Duyurular"));
    });
}

void BalonYaz(const BaslangicBaglami& b)
{
    kopyaIle(b, [&](kit::Connection& k) {
        TServerMethods1Client proxy(k);
        auto bil = std::make_unique<TSonucBilgisi>();
        bil->Kopyala(b.bilgi);
        kit::Reader* r = proxy.BalonGetir(std::move(bil));
        if (!r)
            return;
        while (r->next()) {
            const QStringList basliklar = BalonBasliklari(double(std::int32_t(r->cell(0).toInt())), int(r->cell(1).toInt()),
                                                          int(r->cell(2).toInt()), r->cell(4).toReal());
            arayuzde(b, [&](TForm1& ana) {
                if (ana.hesapNesli.deger() != b.nesil)
                    return; // the counts of the dealer worked for before the representative chose another
                // A list the window already shows is what its caption counts; the server's count
                // stands in for a list not loaded yet.
                QWidget* sayfalar[] = {ana.ssepet, ana.syeniler, ana.skampanyali, ana.sTabbakiyeler};
                for (int i = 0; i < 4; ++i)
                    if (!ana.ListeSayisiniYaz(sayfalar[i]))
                        ana.sPageControl1->setTabText(ana.sPageControl1->indexOf(sayfalar[i]), basliklar[i]);
            });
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

void AcilisReklamGoster(TForm1& ana)
{
    if (ana._acilisgoruldu || ana._acilisadet == 0)
        return;
    QString arama;
    {
        Tacilisreklam reklam(&ana);
        reklam.Ac(*ana.bagc, ana.sbilgi);
        if (kit::execModal(reklam) != QDialog::Accepted)
            return;
        arama = reklam.arama;
    } // the window is gone before the search starts
    Atla(ana, arama);
}
