// The program update download.
#include "requests/dosyaindiru.h"

#include "kit/ui/modal.h"
#include "kit/ui/shell.h"
#include "kit/ui/style.h"
#include "surum.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace {
// Transfer time-out in milliseconds for each GET. Qt aborts a transfer once no bytes have moved
// for 60 seconds, and the reply then ends with an error.
constexpr int kZamanAsimi = 60000;
constexpr qsizetype kImzaBoyu = 64;     // a raw Ed25519 signature
constexpr qsizetype kAnahtarBoyu = 32;  // a raw Ed25519 public key
} // namespace

bool KurulumImzasiDogru(const QByteArray& kurulum, const QByteArray& imza, const QByteArray& anahtar)
{
    // Wrong lengths are refused before OpenSSL sees them, so a truncated or padded signature file
    // fails here rather than inside key parsing.
    if (imza.size() != kImzaBoyu || anahtar.size() != kAnahtarBoyu)
        return false;
    // EVP_PKEY_new_raw_public_key gives null for a key it cannot accept. That null is carried into
    // the check below instead of being thrown.
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> k(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(anahtar.constData()),
                                    std::size_t(anahtar.size())),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> c(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 signs the message itself: no digest is named, and the whole file goes in at once.
    const bool dogru = k && c && EVP_DigestVerifyInit(c.get(), nullptr, nullptr, nullptr, k.get()) == 1 &&
                       EVP_DigestVerify(c.get(), reinterpret_cast<const unsigned char*>(imza.constData()), std::size_t(imza.size()),
                                        reinterpret_cast<const unsigned char*>(kurulum.constData()), std::size_t(kurulum.size())) == 1;
    // A refusal leaves its reasons in this thread's error queue, where a later TLS call would find them.
    ERR_clear_error();
    // True only when every step returned 1, since the && chain stops at the first missing object
    // or failing call.
    return dogru;
}

QString YerelVeriKlasoru()
{
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

Tdosyaindir::Tdosyaindir(int _y, const ProgramAyari& ayar, QWidget* AOwner) : QDialog(AOwner), anahtar_(ayar.surumAnahtari)
{
    setObjectName(QStringLiteral("dosyaindir"));
    setWindowTitle(QStringLiteral("Dosya İndir"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint);
    setFixedSize(543, 309);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    sLabel1 = new QLabel(this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setFont(kit::tahoma(27, false));
    sLabel1->setStyleSheet(QStringLiteral("color: #434C58;")); // colour value 5786691 in the platform's BGR order
    sLabel1->setAlignment(Qt::AlignCenter);
    sLabel1->setWordWrap(true);
    // Shows the version the server requires, a dash, then kProgramSurumu. For example, 12-11 when
    // _y is 12 and kProgramSurumu is 11.
    sLabel1->setText(QStringLiteral("Tezval Otomotiv B2B Programının\r\nYeni versiyonu indirilecektir\r\nLütfen Bekleyiniz...!\r\nVersion: ") +
                     QString::number(_y) + QLatin1Char('-') + QString::number(kProgramSurumu));
    v->addWidget(sLabel1, 1);
    bilgi = new QLabel(this);
    bilgi->setObjectName(QStringLiteral("bilgi"));
    QFont small(QStringLiteral("Tahoma"));
    small.setPointSize(10);
    small.setBold(true);
    bilgi->setFont(small);
    v->addWidget(bilgi);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    v->addWidget(ProgressBar1);
    // indirmeAdresi is joined as it stands, with no separator added. The signature is fetched from
    // this same address with ".sig" appended.
    adres = ayar.indirmeAdresi + QStringLiteral("exe/TezvalSetup.exe");
    basladi = false;
    // Centred on the primary screen's free area, using rect() with the fixed 543 by 309 size
    // already set. Skipped when no screen is reported.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void Tdosyaindir::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Once the window is up, as activation would start it.
    QTimer::singleShot(0, this, &Tdosyaindir::GuncellemeIndir);
}

void Tdosyaindir::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Activation may arrive before or after the timer from showEvent. Whichever runs first starts
    // the download, and basladi turns the other into a no-op.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        GuncellemeIndir();
}

QString Tdosyaindir::IlerlemeMetni(qint64 uzunluk, qint64 okunan)
{
    const QLocale l;
    // Percent of the content length. For example, 1,048,576 of 3,145,728 bytes gives 33.33 and
    // "1.00/3.00 Mb", with separators from the default locale. The caller must pass a positive
    // uzunluk, as the receive handler does.
    const double yuzde = double(okunan) / double(uzunluk) * 100.0;
    const double mb = 1024.0 * 1024.0;
    return QStringLiteral("Bilgi: %") + l.toString(yuzde, 'f', 2) + QStringLiteral("  İndirilen: ") +
           l.toString(okunan / mb, 'f', 2) + QLatin1Char('/') + l.toString(uzunluk / mb, 'f', 2) + QStringLiteral(" Mb");
}

void Tdosyaindir::NetHTTPClient1ReceiveData(qint64 uzunluk, qint64 okunan)
{
    // An unknown or zero length leaves the text and bar unchanged, which also keeps IlerlemeMetni
    // from dividing by zero.
    if (uzunluk <= 0)
        return;
    bilgi->setText(IlerlemeMetni(uzunluk, okunan));
    // The bar counts in kilobytes so that files beyond 2 GB still fit its range.
    ProgressBar1->setMaximum(int(uzunluk / 1024) + 1);
    // For 3,145,728 bytes the maximum is 3073. After 1,048,576 bytes the value is 1024, and only a
    // complete download adds the extra 1 to reach 3073, so the bar never looks full early.
    ProgressBar1->setValue(int(okunan / 1024) + (okunan >= uzunluk ? 1 : 0));
}

void Tdosyaindir::NetHTTPClient1RequestError(const QString& hata)
{
    QMessageBox box(QMessageBox::Critical, kit::applicationTitle(), QStringLiteral("Hata Oluştu !\r\nHata: ") + hata,
                    QMessageBox::Ok, this);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
    // The reason is shown modally first; only after the user closes it is the process told to end
    // and the dialog closed as Rejected.
    kit::execModal(box);
    kit::endProcess();
    done(QDialog::Rejected);
}

Tdosyaindir::Yanit Tdosyaindir::Getir(const QString& adr, bool ilerleme)
{
    QNetworkAccessManager nam;
    nam.setCookieJar(nullptr);
    QNetworkRequest req{QUrl(adr)};
    // Redirects are followed only when they do not go from HTTPS to plain HTTP.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setTransferTimeout(kZamanAsimi);
    req.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8");
    req.setRawHeader("Accept-Encoding", "gzip, deflate");
    req.setRawHeader("Accept-Language", "en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4");
    req.setRawHeader("User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                   "Chrome/60.0.3112.32 Safari/537.36");
    QNetworkReply* reply = nam.get(req);
    if (ilerleme)
        connect(reply, &QNetworkReply::downloadProgress, this,
                [this](qint64 got, qint64 total) { NetHTTPClient1ReceiveData(total, got); });
    // The window stays responsive while the download runs, as the synchronous call with progress did.
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // This nested event loop keeps paint, input and activation events running, which is why
    // GuncellemeIndir guards against re-entry with basladi.
    loop.exec();

    // A reply without an HTTP status, such as one for a non-HTTP URL, gives 0 here and is treated
    // below as a failure.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    Yanit y;
    y.govde = reply->readAll();
    y.hata = reply->error() != QNetworkReply::NoError ? reply->errorString() : QString();
    reply->deleteLater();
    // An error page is never taken for the file: a failure status counts as a request error.
    if (y.hata.isEmpty() && (status < 200 || status >= 300))
        y.hata = QStringLiteral("HTTP %1").arg(status);
    // The body is cleared on any failure, so govde is always empty whenever hata is set.
    if (!y.hata.isEmpty())
        y.govde.clear();
    return y;
}

void Tdosyaindir::GuncellemeIndir()
{
    if (basladi)
        return;
    // Set before anything else, because Getir's nested loop lets the timer or an activation call
    // back in. It is never reset, so a failed attempt is not retried in this window.
    basladi = true;
    const QString yer = YerelVeriKlasoru();
    QDir().mkpath(yer);
    const QString dosya = QDir(yer).filePath(QStringLiteral("TezvalSetup.exe"));
    // Any earlier setup file is removed first, so a failure below leaves no older copy at that
    // path.
    if (QFile::exists(dosya))
        QFile::remove(dosya);

    // The whole setup program is held in memory as one QByteArray until it is verified and
    // written.
    const Yanit kurulum = Getir(adres, true);
    if (!kurulum.hata.isEmpty())
        return NetHTTPClient1RequestError(kurulum.hata);
    // Whoever sits between this machine and the download host could hand over any program: only one
    // signed with the release key is saved and started.
    const Yanit imza = Getir(adres + QStringLiteral(".sig"), false);
    if (!imza.hata.isEmpty())
        return NetHTTPClient1RequestError(QStringLiteral("Kurulum programının imzası indirilemedi (%1).").arg(imza.hata));
    // The signature covers exactly the downloaded bytes and is checked before anything is written
    // to disk.
    if (!KurulumImzasiDogru(kurulum.govde, imza.govde, anahtar_))
        return NetHTTPClient1RequestError(QStringLiteral("Kurulum programının imzası doğrulanamadı."));

    // Written whole or not at all: a failed write leaves no half program behind.
    QSaveFile f(dosya);
    // A short write also counts as failure. commit moves the temporary file into place only when
    // every step succeeded.
    if (!f.open(QIODevice::WriteOnly) || f.write(kurulum.govde) != kurulum.govde.size() || !f.commit())
        return NetHTTPClient1RequestError(
            QStringLiteral("%1 yazılamadı: %2").arg(QDir::toNativeSeparators(dosya), f.errorString()));
    // Adds owner execute permission so the saved file can be started where that bit is checked.
    QFile::setPermissions(dosya, QFile::permissions(dosya) | QFileDevice::ExeOwner);
    KurulumCalistir(dosya);
}

void Tdosyaindir::KurulumCalistir(const QString& dosya)
{
    // Started with /silent and not waited for. This process then ends and the dialog closes as
    // Accepted.
    kit::shellExecute(dosya, {QStringLiteral("/silent")});
    kit::endProcess();
    done(QDialog::Accepted);
}
