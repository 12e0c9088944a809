// The previous-orders tab: the account's orders, one row each, and the ways into an order's
// details and into all ordered lines.
#pragma once

#include "core/table.h"

#include <QWidget>

class QAction;
class QMenu;
class Oturum;
class TSiparisDipAyrinti;

namespace kit {
class BusyIndicator;
class Connection;
class Grid;
} // namespace kit

class OncekiSekmesi : public QWidget {
    Q_OBJECT
public:
    // gif turns while the tab loads its list in the background.
    OncekiSekmesi(Oturum& oturum, kit::BusyIndicator* gif, QWidget* parent);

    kit::Table ONCEKILER;
    kit::DataSource DataSource_ONCEKI{&ONCEKILER};
    kit::Grid* cxGrid3 = nullptr;
    QMenu* poponceki = nullptr;
    QAction* S1 = nullptr;                   // "Siparişi İncele"
    QAction* SipariBakiyeleriniz1 = nullptr; // "Sipariş Bakiyeleriniz"
    QAction* T1 = nullptr;                   // "Tüm Siparişler"
    QAction* TekrarSiparis1 = nullptr;       // "Tekrar Sipariş Ver"
    QAction* KargoTakip1 = nullptr;          // "Kargo Takip", for an order with a tracking number

    void soncekiShow();
    // On a worker: the list into ONCEKILER; true when it failed (an exception counts too).
    bool OncekiSiparisleriAl(kit::Connection& baglanti, int carino);
    void S1Click(); // also the grid's double-click
    // An order's lines into the table and its footer into the record; false when the lines could
    // not be loaded.
    bool SiparisAyrintisiAl(kit::Table& hedef, int idno);
    void SiparisDipAl(TSiparisDipAyrinti& hedef, int idno);
    void TumSiparislerGoster(int stokno);
    // The lines of order idno into the basket again (from the list or from the order's details, pencere).
    void TekrarSiparisVer(int idno, QWidget* pencere);
    // After an order was sent: the list loaded anew (now when the tab is shown, else when it is next
    // shown), then the newest order, the highest number, focused with its number in view.
    void YeniSiparisiGoster();

signals:
    // "Sipariş Bakiyeleriniz": the balances, as a dialog.
    void bakiyelerIstendi();
    // A reorder put lines into the basket: its figures follow.
    void sepeteEklendi();

private:
    void KargoTakipDurumu();
    void YeniSipariseOdaklan();
    bool yeniSiparis_ = false;
    Oturum& oturum;
    kit::BusyIndicator* gif_;
};
