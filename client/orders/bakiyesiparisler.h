// The order balances window: the account's ordered lines not yet delivered, their totals, the
// footer record of the focused line's order, and the commands that cancel a balance, change its
// quantity or (account type 2) its price. Embedded in the main window's balances tab, or a dialog.
#pragma once

#include "core/table.h"
#include "records.h"

#include <QDialog>

#include <functional>

#include <memory>

class QAction;
class QMenu;
class QPushButton;
class SiparisAlti;

namespace kit {
class Connection;
class Grid;
} // namespace kit

class Tbakiyesiparisler : public QDialog {
    Q_OBJECT
public:
    // Where the window is used; the columns and the menu differ.
    enum class Yer {
        Sekme,      // the main window's "Bakiyeler" tab
        Onceki,     // a dialog from the previous orders' "Sipariş Bakiyeleriniz"
        CariSecimi, // a dialog over the representative's customer selection, for a chosen dealer
    };

    explicit Tbakiyesiparisler(QWidget* owner = nullptr);
    ~Tbakiyesiparisler() override;

    // Account carino's balances as a modal dialog over parent for bilgi's user; a failed load throws, nothing shown.
    static void Ac(QWidget* parent, kit::Connection& bagim, const TSonucBilgisi& bilgi, int carino,
                   Yer yer = Yer::CariSecimi, std::function<void(const kit::Table&)> yuklendi = {});

    kit::Connection* bagim = nullptr;     // not owned
    const TSonucBilgisi* bilgi = nullptr; // borrowed; its FCARINO selects the account
    TSiparisDipAyrinti asagi;
    // Told the lines after every load (the first and the reloads after a change).
    std::function<void(const kit::Table& satirlar)> yuklendi;
    kit::Table bakiyesepet;
    kit::DataSource bakiyeDataSource1{&bakiyesepet};
    kit::Grid* cxGrid2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* B1 = nullptr; // "Bakiyeyi Sil"
    QAction* B2 = nullptr; // "Bakiye Değiştir"
    QAction* F1 = nullptr; // "Fiyat Değiştir"
    QWidget* durumlar = nullptr; // the legend of the status icons
    SiparisAlti* alt = nullptr;
    QPushButton* Button1 = nullptr; // "Kapat"
    QPushButton* Button2 = nullptr; // "Excel Kaydet"

    // The columns and the price entry the account type sees at this place.
    void HesapTipiUygula(int tip, Yer yer);
    // Makes the window a borderless part of page, filling it.
    void Gom(QWidget* page);
    // The list and its totals; one attempt to connect, failures are thrown.
    void BakiyeAlalim();
    void Goster(); // dialog placement
    void ToplamHesapla();
    void DipBilgiYaz();
    void SutunlariDuzenle();
    void SiparisDipAl(int idno);
    void B1Click();
    void B2Click();
    void F1Click();
    // Frees the window now, or, while one of its commands waits in a dialog, once that command
    // has ended (the tab can change under an open dialog).
    void Birak();

public slots:
    void reject() override; // Escape closes the dialog, never the embedded window

private:
    // Runs a command of the window; Birak meanwhile only marks the window for freeing.
    void Komut(const std::function<void()>& komut);
    int calisanKomut_ = 0;
    bool birakildi_ = false;

    // The focused line's columns the commands read.
    struct Satir {
        int stokno = 0, sirano = 0, stokharNo = 0;
        double miktar = 0, kalan = 0, teslimEdilen = 0, birimFiyat = 0, indirim1 = 0;
        QString barkod, aciklama, stokadi, finishkod, marka, model, eldeki;
    };
    bool odaktakiSatir(Satir& s) const; // false when no row is focused
    void BakiyeSil(const Satir& s);
    int BakiyeGuncelle(const Satir& s, int n);
    int FiyatGuncelle(const Satir& s, double fiyat, double ind);
    void odakDegisti();
    // The server changed nothing (the line is closed meanwhile, or the account may not do it).
    void degismedi();

    bool gomulu_ = false;
    bool yukleniyor_ = false;
};
