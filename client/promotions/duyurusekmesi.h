// The announcements tab ("Duyurular"): the wholesaler's picture cards one under the other, fetched
// again each time the tab is shown; a double-click asks for the card's jump (the rule is the core's,
// core/atlama).
#pragma once

#include "core/table.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <atomic>

class Oturum;

namespace kit {
class BusyIndicator;
class Connection;
class Grid;
} // namespace kit

class DuyuruSekmesi : public QWidget {
    Q_OBJECT
public:
    // gif turns while the tab loads the cards in the background.
    DuyuruSekmesi(Oturum& oturum, kit::BusyIndicator* gif, QWidget* sayfa);

    // The unbound grid's rows: the picture bytes, the title and the search text of each card.
    kit::Table duyurular;
    kit::DataSource kaynak{&duyurular};
    kit::Grid* cxGridduyuru = nullptr;

    // The tab's show event: the cards fetched in the background.
    void sTabSheetduyuruShow();
    // On a worker while the grid is detached: the cards into the table; true when the connection
    // could not be opened (the table then keeps its rows).
    bool DuyuruDoldur(kit::Connection& baglanti);
    // The grid's double-click: the focused card's jump.
    void cxGridduyuruBandedDuyuruDblClick();
    // Whether the cards have been fetched once (the table exists, empty, before that).
    bool Yuklendi() const { return yuklendi_; }

signals:
    // The cards have been loaded: the tab's counted caption follows them.
    void yuklemeBitti();
    // A card's search text to follow (the jump rule, AtlamaTuru).
    void atlamaIstendi(const QString& arama);

private:
    Oturum& oturum_;
    kit::BusyIndicator* gif_;
    std::atomic<bool> yuklendi_{false};
};
