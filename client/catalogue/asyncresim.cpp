// The background picture download of the line entry dialog.
#include "catalogue/asyncresim.h"

#include <QBuffer>

#include <atomic>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
std::atomic<int> teslimler{0};
} // namespace

int TAsyncResim::teslimSayisi() { return teslimler; }

TAsyncResim::TAsyncResim(QWidget* owner) : kit::PictureBox(owner), FHTTPClient(new QNetworkAccessManager(this)) {}

TAsyncResim::~TAsyncResim()
{
    iptal = true;
    // The reply goes with its manager; queued hand-overs whose context was this control are
    // dropped by Qt when the control is destroyed, so none can reach it afterwards.
    if (FHTTPRequest) {
        FHTTPRequest->disconnect(this);
        FHTTPRequest->abort();
    }
}

void TAsyncResim::setUrl(const QString& url)
{
    if (url == FUrl)
        return;
    FUrl = url;
    IndirmeyiBaslat();
}

void TAsyncResim::IndirmeyiBaslat()
{
    if (FUrl.isEmpty())
        return;
    ++indirmeler_;
    if (FHTTPRequest) {
        // A newer address replaces the transfer still running for the old one.
        FHTTPRequest->disconnect(this);
        FHTTPRequest->abort();
        FHTTPRequest->deleteLater();
    }
    QNetworkRequest req{QUrl(FUrl)};
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setTransferTimeout(30000);
    QNetworkReply* reply = FHTTPClient->get(req);
    FHTTPRequest = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (iptal)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply != FHTTPRequest)
            return;
        FHTTPRequest = nullptr;
        if (reply->error() != QNetworkReply::NoError)
            return; // silently nothing: the picture below stays
        Geldi(reply->header(QNetworkRequest::ContentTypeHeader).toString(), reply->readAll());
    });
}

void TAsyncResim::Geldi(const QString& contentType, const QByteArray& body)
{
    if (body.isEmpty())
        return;
    // Queued with this control as the context: if the control goes first, the call is dropped.
    QMetaObject::invokeMethod(
        this,
        [this, contentType, body] {
            ++teslimler;
            QBuffer buffer;
            buffer.setData(body);
            buffer.open(QIODevice::ReadOnly);
            if (ResmiCoz(contentType, buffer)) {
                update();
                emit resimGeldi();
            }
        },
        Qt::QueuedConnection);
}

bool TAsyncResim::ResmiCoz(const QString& contentType, QIODevice& body)
{
    const QString tur = contentType.mid(6).toLower();
    QByteArray bicim;
    if (tur == QLatin1String("png"))
        bicim = "PNG";
    else if (tur == QLatin1String("bmp"))
        bicim = "BMP";
    else if (tur == QLatin1String("jpeg") || tur == QLatin1String("jpg"))
        bicim = "JPEG";
    else
        return false;
    body.seek(0);
    QImageReader reader(&body, bicim);
    reader.setDecideFormatFromContent(false);
    // A picture is at most a few megapixels; a hostile header must not make us allocate gigabytes.
    reader.setAllocationLimit(64);
    const QImage img = reader.read();
    if (img.isNull())
        return false;
    setPicture(img);
    return true;
}
