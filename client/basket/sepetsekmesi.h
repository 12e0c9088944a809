// The basket tab: the dealer's basket lines from the server, their selection (stored line by line
// on the server), the totals of the selected lines, line change and delete, and the Excel export.
#pragma once

#include "catalogue/satirgirisi.h"
#include "core/table.h"
#include "tutar.h"

#include <QWidget>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class Oturum;

namespace kit {
class BusyIndicator;
class Connection;
class Grid;
} // namespace kit

// The five totals of the selected lines ("Ara Toplam" is net), each partial sum rounded to two decimals.
using SepetToplamlari = para::Toplamlar;

class SepetSekmesi : public QWidget, public SepetErisimi {
    Q_OBJECT
public:
    // gif turns while the tab loads the basket in the background.
    SepetSekmesi(Oturum& oturum, kit::BusyIndicator* gif, QWidget* parent);

    kit::Table sepet;
    kit::DataSource DataSource_SEPET{&sepet};
    kit::Grid* cxGrid2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Deitir1 = nullptr;     // "Satır Değiştir"
    QAction* SatrSil1 = nullptr;    // "Satır Sil"
    QAction* HepsiniSil1 = nullptr; // "Hepsini Sil"
    QAction* HizliSiparis1 = nullptr; // "Hızlı Sipariş": the quick order window
    QWidget* panelsec = nullptr;
    QPushButton* Button4 = nullptr; // "Hepsini Seç"
    QPushButton* Button5 = nullptr; // "Seçimleri Kaldır"
    QLabel* lbluyarbakiye = nullptr;
    QWidget* Panel4 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* aratoplaml = nullptr;
    QLabel* indiriml = nullptr;
    QLabel* nettutarl = nullptr;
    QLabel* vergil = nullptr;
    QLabel* geneltoplaml = nullptr;
    QPushButton* Button1 = nullptr; // "Gönder"
    QPushButton* Button2 = nullptr; // "Excel Kaydet"

    // Every time the tab is shown: the basket reloaded in the background.
    void ssepetShow();
    // On the UI thread: loads the basket into sepet (after a background reload still running), then
    // writes the tab's count and the totals from it. False when the connection could not be opened
    // (the table keeps its lines).
    bool SepetAl() override;
    kit::Table& sepetSatirlari() override { return sepet; }
    const kit::Grid* sepetIzgarasi() const override { return cxGrid2; }
    // The tab's count and the five totals, from the lines as they are now.
    void SepetOzetiYaz();
    void SepetToplamlariYaz();
    // Stores one line's selection on the server; false when that failed.
    bool SecimKaydet(int sirano, int secim);
    void Button4Click();
    void Button5Click();
    void Deitir1Click(); // also the grid's double-click
    void SatrSil1Click();
    void HepsiniSil1Click();
    void Button2Click();
    void Button1Click(); // "Gönder": the selected lines as an order, through the confirmation
    // Sends the order of one confirmation; anahtar marks that confirmation, so that a repeat of the
    // call after a lost answer makes no second order.
    bool SiparisGonder(int kargoyeni, int kargo, const QString& aciklama, int teslim, const QString& anahtar);
    void SepetSutunlariDuzenle();
    void HesapTipiUygula(int tip);

signals:
    // The basket's lines have changed (loaded, added, sent...): its counted caption follows them.
    void satirlarDegisti();
    // An order went out (the user has read "Siparişiniz Gönderildi !"): the notification counts it
    // changes should be fetched again, and the previous orders show it.
    void siparisGonderildi();
    // The user is done with a selection: the search box may take the next product.
    void aramaKutusunaDon();

private:
    // Loads the basket of account carino over the given connection (opened here, with the final
    // failure message); false when it could not be opened.
    bool SepetYukle(kit::Connection& baglanti, int carino);
    void hepsiniIsaretle(int secim);
    Oturum& oturum;
    kit::BusyIndicator* gif_;
};
