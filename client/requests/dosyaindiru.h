// The program update: downloads the new setup program and its signature, starts it silently when the
// signature verifies, and ends the client either way.
#pragma once

#include "app/ayar.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace kit {
class Connection;
}

// Whether `imza` is the release key's detached signature over exactly the bytes of `kurulum`: a raw
// Ed25519 signature (64 bytes) checked with the raw public key `anahtar` (32 bytes).
bool KurulumImzasiDogru(const QByteArray& kurulum, const QByteArray& imza, const QByteArray& anahtar);

// The user's local (non-roaming) application-data folder; empty when the system cannot name it.
QString YerelVeriKlasoru();

class Tdosyaindir : public QDialog {
    Q_OBJECT
public:
    // `_y`: the version the server requires.
    Tdosyaindir(int _y, const ProgramAyari& ayar, QWidget* AOwner = nullptr);

    kit::Connection* bag = nullptr; // set by the opener; not used here
    QLabel* sLabel1 = nullptr;
    QLabel* bilgi = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    bool basladi = false;
    QString adres; // the setup program's address; its signature is at the same address + ".sig"

    void GuncellemeIndir();
    void KurulumCalistir(const QString& dosya);
    // Progress of the download: content length (0 when unknown) and bytes read so far.
    void NetHTTPClient1ReceiveData(qint64 uzunluk, qint64 okunan);
    void NetHTTPClient1RequestError(const QString& hata);

    static QString IlerlemeMetni(qint64 uzunluk, qint64 okunan);

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void reject() override {} // the window never closes normally

private:
    // What a GET of the download host brought: the body, or why not (an error or failure status).
    struct Yanit {
        QByteArray govde;
        QString hata;
    };
    // With the download's headers and time-outs; `ilerleme`: report the progress in the window.
    Yanit Getir(const QString& adr, bool ilerleme);

    const QByteArray anahtar_; // the release public key
};
