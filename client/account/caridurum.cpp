// The overdue warning and the card-payment page.
#include "account/caridurum.h"

#include "core/odeme.h"
#include "kit/net/connection.h"
#include "kit/ui/shell.h"
#include "remote/beklesinu.h"
#include "session/cagri.h"
#include "session/kimlik.h"
#include "app/oturum.h"
#include "session/utils.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

// Lists the candidate paths that ChromeYolu checks, in this order. On Windows the last entry is
// built from the current user's name, so it points into that user's own profile folder; on other
// systems the list is fixed.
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
// A function-local static, so the override exists once and is made on first use. An empty optional
// means no override is in place.
std::optional<QStringList>& yerine()
{
    static std::optional<QStringList> y;
    return y;
}
} // namespace

// Passing std::nullopt clears the override, and ArananChromeYerleri then falls back to the system
// list again.
void ChromeYerleriDegistir(std::optional<QStringList> yerler) { yerine() = std::move(yerler); }

// With no override set, the system list is rebuilt on every call rather than cached.
QStringList ArananChromeYerleri() { return yerine() ? *yerine() : ChromeYerleri(); }

// QFileInfo::isFile is false both for a missing path and for a directory, so only an existing file
// counts. The first match wins: if the first two places are missing and the third exists, the
// third is returned.
QString ChromeYolu(const QStringList& yerler)
{
    for (const QString& yol : yerler)
        if (QFileInfo(yol).isFile())
            return yol;
    return {};
}

QThread* CariBakiyeUyariBak(Oturum& oturum, QLabel* etiket)
{
    // The thread owns its clone and proxy; it reaches the label only on the UI thread, guarded.
    std::shared_ptr<kit::Connection> kopya = oturum.bagc->clone();
    const int carino = oturum.sbilgi.FCARINO;
    const int nesil = oturum.hesapNesli.deger();
    const kit::ActionScope kapsam = ArkaPlanKapsami();
    const HesapNesli* simdiki = &oturum.hesapNesli;
    // The QPointer becomes null once the label is destroyed, and the UI-side lambda tests it
    // before writing.
    QPointer<QLabel> hedef(etiket);
    QThread* is = QThread::create([kopya, carino, nesil, kapsam, simdiki, hedef] {
        // The scope taken on the UI thread is entered for the whole run of the worker.
        const kit::ActionScope::Enter icinde(kapsam);
        QString AL;
        try {
            Cagri cagri(*kopya, Acilis::Sessiz);
            // When the call cannot be opened, the thread ends without posting anything, so the
            // label keeps its text.
            if (!cagri)
                return;
            AL = cagri->CariVadeGunGecmismiBul(carino);
        } catch (const std::exception&) {
            // An exception empties AL and still reaches the post below, so the label is then set
            // to empty text.
            AL.clear();
        }
        // The generation check drops a late answer. For example, the thread starts with nesil 3,
        // the dealer is changed meanwhile and the generation becomes 4, so the text is not
        // written.
        Senkronize([simdiki, hedef, nesil, AL] {
            // The warning of the dealer worked for before is dropped. Nothing is asked again here:
            // choosing another dealer leaves the basket tab, and showing it again asks for the
            // dealer chosen now.
            // The session lives as long as the window the label is in.
            if (hedef && simdiki->deger() == nesil)
                hedef->setText(AL);
        });
    });
    // The thread deletes itself after finishing, so the returned pointer is only usable until
    // then.
    QObject::connect(is, &QThread::finished, is, &QObject::deleteLater);
    is->start();
    return is;
}

QString CariDurumAl(Oturum& oturum)
{
    QString durum;
    std::unique_ptr<kit::Connection> kopya = oturum.bagc->clone();
    try {
        Cagri cagri(*kopya, Acilis::Sessiz);
        // A call that cannot be opened leaves durum empty, just as an exception does; callers
        // treat empty as failure.
        if (cagri)
            durum = cagri->CariDurumVer(oturum.sbilgi.FCARINO);
    } catch (const std::exception&) {
        durum.clear();
    }
    return durum;
}

// Installs a layout on sayfa, so sayfa must not already have one, or Qt refuses the new layout.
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

bool ssShow(Oturum& oturum, QWidget* pencere)
{
    const QString durum = CariDurumAl(oturum);
    // Returning false is what makes the caller leave the payment tab.
    if (durum.isEmpty()) {
        MesajVer(QStringLiteral("Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !"), mtError, mbOKOnly, mbOK, pencere);
        return false;
    }
    const QString adres = OdemeAdresi(oturum.ayar.odemeAdresi, oturum.sbilgi.FCARINO, oturum.sbilgi.CariAdi(), durum);
    const QString chrome = ChromeYolu();
    if (chrome.isEmpty()) {
        MesajVer(QStringLiteral("Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz"), mtWarning,
                 mbOKOnly, mbOK, pencere);
        // A missing browser still returns true: the tab stays, only the warning is shown and no
        // page opens.
        return true;
    }
    // The whole payment address is passed to the browser as its single argument.
    kit::shellExecute(chrome, {adres});
    return true;
}
