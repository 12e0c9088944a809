// The overdue warning and the card-payment page.
#include "account/caridurum.h"

#include "app/unit1.h"
#include "basket/sepetsekmesi.h"
#include "core/odeme.h"
#include "kit/net/connection.h"
#include "kit/ui/shell.h"
#include "remote/beklesinu.h"
#include "remote/proxim.h"
#include "session/kimlik.h"
#include "session/utils.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

QStringList ChromeYerleri()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe"),
            QStringLiteral("C:\\Program Files (x86)\\Google\\Application\\chrome.exe"),
            QStringLiteral("C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"),
            QStringLiteral("C:\\Program Files\\Google\\Chrome\\chrome.exe"),
            QStringLiteral("C:\\Users\\") + KullaniciAdiAl() + QStringLiteral("\\AppData\\Local\\Google\\Chrome\\Application\\chrome.exe")};
#else
    return {QStringLiteral("/usr/bin/google-chrome"),   QStringLiteral("/usr/bin/google-chrome-stable"),
            QStringLiteral("/opt/google/chrome/chrome"), QStringLiteral("/usr/bin/chromium"),
            QStringLiteral("/usr/bin/chromium-browser"), QStringLiteral("/snap/bin/chromium")};
#endif
}

namespace {
std::optional<QStringList>& yerine()
{
    static std::optional<QStringList> y;
    return y;
}
} // namespace

void ChromeYerleriDegistir(std::optional<QStringList> yerler) { yerine() = std::move(yerler); }

QStringList ArananChromeYerleri() { return yerine() ? *yerine() : ChromeYerleri(); }

QString ChromeYolu(const QStringList& yerler)
{
    for (const QString& yol : yerler)
        if (QFileInfo(yol).isFile())
            return yol;
    return {};
}

QThread* CariBakiyeUyariBak(TForm1& ana)
{
    // The thread owns its clone and proxy; it reaches the window only on the UI thread, guarded.
    std::shared_ptr<kit::Connection> kopya = ana.bagc->clone();
    const int carino = ana.sbilgi.FCARINO;
    const int nesil = ana.hesapNesli.deger();
    const kit::ActionScope kapsam = ArkaPlanKapsami();
    QPointer<TForm1> pencere(&ana);
    QThread* is = QThread::create([kopya, carino, nesil, kapsam, pencere] {
        const kit::ActionScope::Enter icinde(kapsam);
        QString AL;
        if (!BaglantiAc(*kopya, 0))
            return;
        try {
            TServerMethods1Client proxy(*kopya);
            AL = proxy.CariVadeGunGecmismiBul(carino);
        } catch (const std::exception&) {
            AL.clear();
        }
        kopya->close();
        Senkronize([pencere, nesil, AL] {
            // The warning of the dealer worked for before is dropped. Nothing is asked again here:
            // choosing another dealer leaves the basket tab, and showing it again asks for the
            // dealer chosen now.
            if (pencere && pencere->hesapNesli.deger() == nesil)
                pencere->sepetSekmesi->lbluyarbakiye->setText(AL);
        });
    });
    QObject::connect(is, &QThread::finished, is, &QObject::deleteLater);
    is->start();
    return is;
}

QString CariDurumAl(TForm1& ana)
{
    QString durum;
    std::unique_ptr<kit::Connection> kopya = ana.bagc->clone();
    if (!BaglantiAc(*kopya, 0))
        return durum;
    try {
        TServerMethods1Client proxy(*kopya);
        durum = proxy.CariDurumVer(ana.sbilgi.FCARINO);
    } catch (const std::exception&) {
        durum.clear();
    }
    kopya->close();
    return durum;
}

void SanalPosSayfasiKur(QWidget* sayfa)
{
    auto* l = new QVBoxLayout(sayfa);
    auto* yazi = new QLabel(QStringLiteral("Online ödeme sayfası Chrome tarayıcısında açılır.\n"
                                           "Ödemenizi açılan sayfada tamamlayabilirsiniz."),
                            sayfa);
    yazi->setObjectName(QStringLiteral("sanalposbilgi"));
    yazi->setAlignment(Qt::AlignCenter);
    yazi->setStyleSheet(QStringLiteral("color: #0f3a63; font-size: 18px;"));
    l->addWidget(yazi);
}

void ssShow(TForm1& ana)
{
    const QString durum = CariDurumAl(ana);
    if (durum.isEmpty()) {
        MesajVer(QStringLiteral("Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !"), mtError, mbOKOnly, mbOK, &ana);
        ana.sPageControl1->setCurrentWidget(ana.sstoklistesi);
        return;
    }
    const QString adres = OdemeAdresi(ana.ayar.odemeAdresi, ana.sbilgi.FCARINO, ana.sbilgi.CariAdi(), durum);
    const QString chrome = ChromeYolu();
    if (chrome.isEmpty()) {
        MesajVer(QStringLiteral("Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz"), mtWarning,
                 mbOKOnly, mbOK, &ana);
        return;
    }
    kit::shellExecute(chrome, {adres});
}
