// The start-up content of the main window: the news line, the three banners, the opening-advertisement
// count and the notification counts, fetched one after another on the worker of the start-up run,
// each on its own clone of the main connection; and the opening advertisements presented after it.
#pragma once

#include "kit/ui/actionscope.h"
#include "session/baglantiu.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class HesapNesli;
class Oturum;
class QLabel;
class QWidget;
class TGifResim;
class TRealTimeMarquee;

namespace kit {
class Connection;
}

// Where the start-up run's results arrive, on the UI thread. The main window owns one and connects
// it to the controls they fill; the run reaches nothing else of the window.
class TanitimAlici : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void kayanYaziGeldi(const QString& metin);     // the news line's text
    void baslikResmiGeldi(const QByteArray& bytes); // the header picture
    void ustSeritGeldi(const QByteArray& gif);      // the strip above the tabs (empty: none)
    void altBannerGeldi(const QByteArray& bmp);     // the bottom banner (empty: none)
    // The opening advertisements' count: 0 while it is being asked for, then the server's count,
    // which the announcements' caption also shows (duyuruSayisi true).
    void acilisAdediGeldi(int adet, bool duyuruSayisi);
    // The notification counts' captions in BalonBasliklari's order, for the account generation nesil.
    void sayaclarGeldi(const QStringList& basliklar, int nesil);
};

// What the worker of the start-up run works from; made on the UI thread. The worker hands its
// results to the receiver on the UI thread, when the receiver is still there.
struct BaslangicBaglami {
    QPointer<TanitimAlici> alici;
    std::shared_ptr<kit::Connection> bagc; // settings of the main connection; each step clones it
    TSonucBilgisi bilgi;                    // copy of the session record
    int nesil = 0;                          // the account generation the counts are for
    kit::ActionScope kapsam;                // the run's: one series of connection messages for all steps
};
BaslangicBaglami BaslangicBaglamiAl(const Oturum& oturum, TanitimAlici* alici);

// The steps, in the order the start-up run calls them after the header labels (worker thread).
void KayanYaziAl(const BaslangicBaglami& b);
void BannerREsimAl(const BaslangicBaglami& b);
void BannerREsimAlUst(const BaslangicBaglami& b);
void BannerREsimAlAlt(const BaslangicBaglami& b);
void AcilisReklamAdetAl(const BaslangicBaglami& b);
// The notification counts; also run on the UI thread after the changes they follow (an order sent,
// another dealer chosen). A tab whose list is loaded keeps that list's count.
void BalonYaz(const BaslangicBaglami& b);
// All of them in that order, in the run's action: once a step could not connect, the later ones
// fail at once without messages.
void TanitimIcerigiAl(const BaslangicBaglami& b);

// The continuation of the start-up run (UI thread): the opening advertisements over pencere. The
// chosen one's search text, after the window has closed; empty when none was chosen.
QString AcilisReklamGoster(Oturum& oturum, QWidget* pencere);

// ---- pieces the steps are made of ----

// The four captions the notification counts write, in the order ssepet, syeniler, skampanyali,
// sTabbakiyeler: the basket count as a whole number in the shortest general form, the product
// counts as integers, the balances in the general form (up to 15 digits, the user's decimal
// separator, no thousands separator).
QStringList BalonBasliklari(double sepet, int yeni, int kampanya, double bakiye);
QString GenelSayi(double v);

// The news line from its text: emptied, then one HTML item when the text is not blank, and started.
void KayanYaziYaz(TRealTimeMarquee* m, const QString& metin);
// The top strip from the received GIF (empty: hidden at height 0). UI thread.
void UstSeritYaz(TGifResim* serit, const QByteArray& gif);
// The bottom banner from the received bitmap (empty: the news line alone, 40 pixels): the panel
// holding both, the label keeping the bitmap and the banner's marquee. UI thread.
void AltBannerYaz(QWidget* panel, QLabel* resimYeri, TRealTimeMarquee* banner, const QByteArray& bmp);
