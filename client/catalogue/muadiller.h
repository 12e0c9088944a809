// The equivalents of a product: the active products that share an OEM number or a maker code with
// it, at the dealer's prices and with their stock status, each one step away from its line entry.
#pragma once

#include "catalogue/satirgirisi.h"
#include "core/table.h"
#include "session/cagri.h"

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace kit {
class Connection;
class Grid;
} // namespace kit

// The equivalents of product stokno for account carino into hedef, with the stock list's columns and
// number formats. False when the connection could not be opened (acilis says how that is told); a
// failed call throws.
bool MuadilleriAl(kit::Connection& baglanti, Acilis acilis, int carino, int stokno, kit::Table& hedef);

// The line entry of the product stokno of kaynak (a list of equivalents shown in kaynakGrid): the
// basket line for change when the product is in the basket already, else a new line.
void MuadilSatiriAc(const SatirGirisi& g, kit::Table& kaynak, const kit::Grid* kaynakGrid, int stokno);

// The window of one product's equivalents, in the stock list's grid.
class TMuadiller : public QDialog {
    Q_OBJECT
public:
    // For the product stokno, named by its code and description in the caption; the line entries it
    // opens belong to it.
    TMuadiller(const SatirGirisi& g, int stokno, const QString& barkod, const QString& adi);

    // Fetches the equivalents, then shows the window; nothing is shown when the connection could not
    // be opened.
    static void Goster(const SatirGirisi& g, int stokno, const QString& barkod, const QString& adi);

    // The list from the server; false when the connection could not be opened.
    bool Getir();
    // Double-click, Enter and "Sepete Ekle": the focused product's line entry.
    void SepeteEkle();

    kit::Table muadiller;
    kit::DataSource DataSource1{&muadiller};
    QLabel* baslik = nullptr;
    kit::Grid* cxGrid1 = nullptr;
    QMenu* popmuadil = nullptr;
    QAction* S2 = nullptr;          // "Sepete Ekle"
    QPushButton* Button1 = nullptr; // "Kapat"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    SatirGirisi g_;
    int stokno_;
    QString baslikMetni_; // the product named, without the count
};
