// The announcements tab ("Duyurular"): the wholesaler's picture cards one under the other, fetched
// again each time the tab is shown; a double-click follows the card's search text. Also the jump on
// the main window that the opening advertisements share (the rule itself is the core's, core/atlama).
#pragma once

#include "core/table.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <atomic>

#include <optional>

class TForm1;

namespace kit {
class Connection;
class Grid;
} // namespace kit

// Applies the jump rule on the main window: the campaign or new-products tab becomes the active
// page, or the untrimmed text goes into the search box and the search runs as the search button runs it.
void Atla(TForm1& ana, const QString& arama);

class DuyuruSekmesi : public QWidget {
    Q_OBJECT
public:
    DuyuruSekmesi(TForm1& ana, QWidget* sayfa);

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

private:
    TForm1& ana_;
    std::atomic<bool> yuklendi_{false};
};
