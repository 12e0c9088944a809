// What the new-products and campaign tabs share: a product list fetched again each time the tab is
// shown, its grid laid out by the screen width, and a double-click into the basket.
#pragma once

#include "catalogue/izgarastili.h"
#include "catalogue/satirgirisi.h"
#include "core/table.h"

#include <QWidget>

#include <span>

class Oturum;
class TServerMethods1Client;

namespace kit {
class BusyIndicator;
class Connection;
class Grid;
} // namespace kit
namespace wire {
class Table;
}

class UrunSekmesi : public QWidget {
    Q_OBJECT
public:
    kit::Table tablo;
    kit::DataSource kaynak{&tablo};
    kit::Grid* grid = nullptr;

    // The tab's show event: the list fetched in the background.
    void Goster();
    // On a worker: the list into the table; true when the connection could not be opened.
    bool Al(kit::Connection& baglanti, int carino, int tip);
    // The grid's double-click: the focused product into the basket (its line when it is there).
    void DblClick();
    void SutunlariDuzenle();
    // The per-account-type columns, applied once after sign-in.
    virtual void HesapTipiUygula(int tip);

signals:
    // The tab's caption after a load: "count=title".
    void baslikDegisti(const QString& baslik);

protected:
    // baslik: the caption's base name after a load; sayfa: the tab's page.
    UrunSekmesi(Oturum& oturum, SepetErisimi& sepet, QWidget* sayfa, kit::BusyIndicator* gif, const QString& baslik,
                std::vector<kit::ColumnDef> sutunlar, const kit::GridStyle& stil);
    virtual wire::Table Getir(TServerMethods1Client& proxy, int carino, int tip) = 0;
    // Opens the new-line dialog for the current row of the table.
    virtual void YeniSatir(int stokno) = 0;
    // Whether a resize lays out the columns while a load runs (the grid is then disabled).
    virtual bool yuklenirkenDuzenle() const { return false; }

    // The line entry's context for this tab's products.
    SatirGirisi satirGirisi();

    Oturum& oturum;

private:
    SepetErisimi& sepet_;
    kit::BusyIndicator* gif_;
    QString baslik_;
};

// The new products ("Yeni Stoklar").
class YenilerSekmesi : public UrunSekmesi {
    Q_OBJECT
public:
    YenilerSekmesi(Oturum& oturum, SepetErisimi& sepet, kit::BusyIndicator* gif, QWidget* sayfa);
    kit::Table& YENILER = tablo;
    kit::Grid*& cxGrid6 = grid;
    void HesapTipiUygula(int tip) override;

protected:
    wire::Table Getir(TServerMethods1Client& proxy, int carino, int tip) override;
    void YeniSatir(int stokno) override;
    bool yuklenirkenDuzenle() const override { return true; }
};

// The campaign products ("Kampanyalı Stoklar").
class KampanyaliSekmesi : public UrunSekmesi {
    Q_OBJECT
public:
    KampanyaliSekmesi(Oturum& oturum, SepetErisimi& sepet, kit::BusyIndicator* gif, QWidget* sayfa);
    kit::Table& kampstok = tablo;
    kit::Grid*& cxkampanyali = grid;

protected:
    wire::Table Getir(TServerMethods1Client& proxy, int carino, int tip) override;
    void YeniSatir(int stokno) override;
};
