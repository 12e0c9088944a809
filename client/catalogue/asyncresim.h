// A picture control that downloads its picture from a web address in the background.
#pragma once

#include "kit/ui/picturebox.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

class TAsyncResim : public kit::PictureBox {
    Q_OBJECT
    Q_PROPERTY(QString Url READ Url WRITE setUrl)
public:
    explicit TAsyncResim(QWidget* owner = nullptr);
    ~TAsyncResim() override;

    QString Url() const { return FUrl; }
    // A different address starts one download; the same one again does nothing.
    void setUrl(const QString& url);

    // Sets the picture from a body of the given content type: "image/png", "image/bmp",
    // "image/jpeg" or "image/jpg" (the subtype in any case, nothing after it). False, with the
    // picture unchanged, for any other type or a body that does not decode.
    bool ResmiCoz(const QString& contentType, QIODevice& body);

    // The completed request: a body of at least one byte is handed to the UI thread (queued) and
    // decoded there. Public so that a test can hand a response over without a network.
    void Geldi(const QString& contentType, const QByteArray& body);

    // Downloads started so far (each different address starts one).
    int indirmeSayisi() const { return indirmeler_; }
    // Hand-overs that reached a control, in the whole process (a dropped one never counts).
    static int teslimSayisi();

signals:
    // A picture arrived and was set.
    void resimGeldi();

private:
    void IndirmeyiBaslat();

    QString FUrl;
    QNetworkAccessManager* FHTTPClient;
    QPointer<QNetworkReply> FHTTPRequest;
    bool iptal = false;
    int indirmeler_ = 0;
};
