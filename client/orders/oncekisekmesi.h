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

    void soncekiShow();
    // On a worker: the list into ONCEKILER; true when it failed (an exception counts too).
    bool OncekiSiparisleriAl(kit::Connection& baglanti, int carino);
    void S1Click(); // also the grid's double-click
    // An order's lines into the table and its footer into the record; false when the lines could
    // not be loaded.
    bool SiparisAyrintisiAl(kit::Table& hedef, int idno);
    void SiparisDipAl(TSiparisDipAyrinti& hedef, int idno);
    void TumSiparislerGoster(int stokno);

signals:
    // "Sipariş Bakiyeleriniz": the balances, as a dialog.
    void bakiyelerIstendi();

private:
    Oturum& oturum;
    kit::BusyIndicator* gif_;
};
