// The stock list tab: the search for a text the main window hands it, its result grid, the
// price-information cell, and the ways from a product into the basket, its orders and movements.
#pragma once

#include "core/table.h"

#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class Oturum;
class SepetErisimi;
class TSonucBilgisi;

namespace kit {
class BusyIndicator;
class Connection;
class Grid;
class RowRef;
} // namespace kit

class StokSekmesi : public QWidget {
    Q_OBJECT
public:
    // gif turns while a search runs; sepet is the basket lines go into.
    StokSekmesi(Oturum& oturum, SepetErisimi& sepet, kit::BusyIndicator* gif, QWidget* parent);
    ~StokSekmesi() override;

    kit::Table stok;
    kit::DataSource DataSource1{&stok};
    kit::Grid* cxGrid1 = nullptr;
    QMenu* popstok = nullptr;
    QAction* S2 = nullptr;               // "Sepete Ekle"
    QAction* B1 = nullptr;               // "Sipariş Bakiyeleriniz"
    QAction* S3 = nullptr;               // "Siparişleri Göster"
    QAction* StokHareketleri1 = nullptr; // "Stok Hareketleri"
    QAction* Muadiller1 = nullptr;       // "Muadiller"

    // The text of the drawn price-information cell, lines ending in CR LF.
    static QString FiyatBilgisiMetni(const kit::RowRef& row);

    // The search for aranan in the background (Enter in the search box, "Ara", a jump); the tab is
    // asked for first. Less than 3 letters: a warning and no search.
    void Ara(const QString& aranan);
    // The clearing part of "Temizle": the list emptied and the tab asked for; nothing while a
    // search runs.
    void Temizle();
    // Another dealer was chosen: the list of the one before emptied (after a search still running),
    // and nothing said in it.
    void CariDegisti();
    // On a worker: the search into stok; true when it failed.
    bool StokListesiAl(kit::Connection& baglanti, const QString& aranan, const TSonucBilgisi& bilgi);
    void StokSutunlariDuzenle();
    void cxGrid1Resize();
    void cxGrid1DBTableView1DblClick(); // also "Sepete Ekle"
    void S3Click();
    void StokHareketleriGoster();
    // "Muadiller": the window of the focused product's equivalents.
    void MuadilleriGoster();
    // The columns that depend on the account type, applied once after sign-in.
    void HesapTipiUygula(int tip);

    // Whether a search runs.
    bool aramaSuruyor() const { return aramaSuruyor_; }

signals:
    // "Siparişleri Göster" for a product: the all-orders window opens on it.
    void siparisleriGoster(int stokno);
    // The tab wants to be the shown one (a search or a clearing started elsewhere).
    void gosterilmekIstiyor();
    // The tab's caption: "count=Stok Listesi" after a search, the plain title when the list is empty.
    void baslikDegisti(const QString& baslik);
    // A search started (true) or ended however it ended (false).
    void aramaDurumuDegisti(bool suruyor);
    // A search has ended: the search box may take the next one.
    void aramaBitti();

private:
    Oturum& oturum;
    SepetErisimi& sepet_;
    kit::BusyIndicator* gif_;
    bool aramaSuruyor_ = false;
};
