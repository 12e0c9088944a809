// The stock list tab: the search typed into the main window's search box, its result grid, the
// price-information cell, and the ways from a product into the basket, its orders and movements.
#pragma once

#include "core/table.h"

#include <QWidget>

#include <memory>

class QAction;
class QKeyEvent;
class QMenu;
class TForm1;
class TSonucBilgisi;

namespace kit {
class Connection;
class Grid;
class RowRef;
} // namespace kit

class StokSekmesi : public QWidget {
    Q_OBJECT
public:
    StokSekmesi(TForm1& ana, QWidget* parent);
    ~StokSekmesi() override;

    kit::Table stok;
    kit::DataSource DataSource1{&stok};
    kit::Grid* cxGrid1 = nullptr;
    QMenu* popstok = nullptr;
    QAction* S2 = nullptr;               // "Sepete Ekle"
    QAction* B1 = nullptr;               // "Sipariş Bakiyeleriniz"
    QAction* S3 = nullptr;               // "Siparişleri Göster"
    QAction* StokHareketleri1 = nullptr; // "Stok Hareketleri"

    // The text of the drawn price-information cell, lines ending in CR LF.
    static QString FiyatBilgisiMetni(const kit::RowRef& row);

    // Enter in the search box (and "Ara"): the search in the background.
    void Ara();
    // The clearing part of "Temizle".
    void Temizle();
    // On a worker: the search into stok; true when it failed.
    bool StokListesiAl(kit::Connection& baglanti, const QString& aranan, const TSonucBilgisi& bilgi);
    void StokSutunlariDuzenle();
    void cxGrid1Resize();
    void cxGrid1DBTableView1DblClick(); // also "Sepete Ekle"
    void S3Click();
    void StokHareketleriGoster();
    // The columns that depend on the account type, applied once after sign-in.
    void HesapTipiUygula(int tip);

    // Whether a search runs (the search box is disabled meanwhile).
    bool aramaSuruyor() const;

signals:
    // "Siparişleri Göster" for a product: the all-orders window opens on it.
    void siparisleriGoster(int stokno);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool araeditKeyPress(QKeyEvent* e); // true when the key was used up here
    TForm1& ana;
};
