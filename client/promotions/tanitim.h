// The start-up content of the main window: the news line, the three banners, the opening-advertisement
// count and the notification counts, fetched one after another on the worker of the start-up run,
// each on its own clone of the main connection; and the opening advertisements presented after it.
#pragma once

#include "kit/ui/actionscope.h"
#include "session/baglantiu.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QIODevice;
class TForm1;
class TRealTimeMarquee;

namespace kit {
class Connection;
}

// What the worker of the start-up run works from; made on the UI thread. The worker reaches the
// window only through procedures it hands to the UI thread, which check that it is still there.
struct BaslangicBaglami {
    QPointer<TForm1> ana;
    std::shared_ptr<kit::Connection> bagc; // settings of the main connection; each step clones it
    TSonucBilgisi bilgi;                    // copy of the session record
    int nesil = 0;                          // the account generation the counts are for
    kit::ActionScope kapsam;                // the run's: one series of connection messages for all steps
};
BaslangicBaglami BaslangicBaglamiAl(TForm1& ana);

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

// The continuation of the start-up run (UI thread): the opening advertisements, at most once, when
// there are any; the chosen one's search text is followed after the window has closed.
void AcilisReklamGoster(TForm1& ana);

// ---- pieces the steps are made of ----

// Copies a banner stream in chunks of 1024 bytes until a read brings fewer; the bytes only when
// as many came as were announced.
std::optional<QByteArray> BannerOku(QIODevice* akis, qint64 boy);

// The four captions the notification counts write, in the order ssepet, syeniler, skampanyali,
// sTabbakiyeler: the basket count as a whole number in the shortest general form, the product
// counts as integers, the balances in the general form (up to 15 digits, the user's decimal
// separator, no thousands separator).
QStringList BalonBasliklari(double sepet, int yeni, int kampanya, double bakiye);
QString GenelSayi(double v);

// The news line from its text: emptied, then one HTML item when the text is not blank, and started.
void KayanYaziYaz(TRealTimeMarquee* m, const QString& metin);
// The top strip from the received GIF (empty: hidden at height 0). UI thread.
void UstSeritYaz(TForm1& ana, const QByteArray& gif);
// The bottom banner from the received bitmap (empty: the news line alone, 40 pixels). UI thread.
void AltBannerYaz(TForm1& ana, const QByteArray& bmp);
