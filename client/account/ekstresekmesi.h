// The account statement tab: the account's movements with a running balance the client computes, and
// the ways into a movement's invoice or payment.
#pragma once

#include "core/table.h"

#include <QWidget>

class QAction;
class QMenu;
class Oturum;

namespace kit {
class BusyIndicator;
class Connection;
class Grid;
} // namespace kit

class EkstreSekmesi : public QWidget {
    Q_OBJECT
public:
    // gif turns while the tab loads its list in the background.
    EkstreSekmesi(Oturum& oturum, kit::BusyIndicator* gif, QWidget* parent);

    kit::Table EKSTRE;
    kit::DataSource DataSource_EKSTRE{&EKSTRE};
    kit::Grid* cxGrid5 = nullptr;
    QMenu* popekstre = nullptr;
    QAction* H1 = nullptr; // "Hareket İncele"

    // Every time the tab is shown: the statement reloaded in the background.
    void sccariekstreShow();
    // On a worker: the statement into EKSTRE; true when it failed (an exception counts too).
    bool CariEkstreAl(kit::Connection& baglanti, int carino);
    void H1Click(); // also the grid's double-click
    void FaturaGoster(int idno);
    // The invoice's lines and its totals, over one opening of the main connection; false when it
    // could not be opened.
    bool FaturaAl(kit::Table& satirlar, kit::Table& alt, int idno);
    void TahsilatGoster(int idno);
    // The payment's entries and its card payment's number (0 when there is none).
    void TahsilatAl(kit::Table& hedef, int idno, int& sirano);

private:
    Oturum& oturum;
    kit::BusyIndicator* gif_;
};
