// The account's status reaching the user: the overdue warning on the basket tab, and the card-payment
// page opened in Chrome with the account's number, name and balance.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QThread;
class Oturum;
class QLabel;

// The places Chrome is looked for, in order: on Windows the usual installation folders and the
// user's own application data; elsewhere the usual Chrome and Chromium programs.
QStringList ChromeYerleri();
// The places the payment tab looks in: ChromeYerleri(), or the list a test put in their stead
// (std::nullopt restores the system's).
void ChromeYerleriDegistir(std::optional<QStringList> yerler);
QStringList ArananChromeYerleri();
// The first of the places that exists; empty when none does.
QString ChromeYolu(const QStringList& yerler = ArananChromeYerleri());

// On a thread of its own: asks the server for the overdue warning and writes it into etiket (the
// basket tab's label) on the UI thread, unless the label has gone. A failure leaves the label as it
// is; an answer that comes after the representative chose another dealer is dropped. Returns the
// thread, which deletes itself once it has ended.
QThread* CariBakiyeUyariBak(Oturum& oturum, QLabel* etiket);

// The account's status text from the server on the UI thread; empty on any failure.
QString CariDurumAl(Oturum& oturum);

class QWidget;
// What the payment tab's page shows while the payment page is open in the browser.
void SanalPosSayfasiKur(QWidget* sayfa);

// The payment tab became active: the status text, then the payment page in Chrome; the messages
// (over pencere) when either is missing. False when the status could not be had: the caller then
// leaves the tab.
bool ssShow(Oturum& oturum, QWidget* pencere);
