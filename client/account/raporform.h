// The reports window of the representatives: the orders received and the stocks sold in a date range,
// in grouped grids with group footers.
#pragma once

#include "core/table.h"

#include <QDialog>

#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class TSonucBilgisi;

namespace kit {
class Connection;
class Grid;
} // namespace kit

class Traporform : public QDialog {
    Q_OBJECT
public:
    explicit Traporform(QWidget* owner = nullptr);
    ~Traporform() override;

    // Set by the opener: a clone of the main connection made for this window, and the session record.
    std::unique_ptr<kit::Connection> bag;
    const TSonucBilgisi* sbilgi = nullptr;

    kit::Table siparis;
    kit::Table stok;
    kit::DataSource DataSource1{&siparis};
    kit::DataSource DataSource2{&stok};

    QLabel* Label1 = nullptr;
    QDateEdit* tarih1 = nullptr;
    QDateEdit* tarih2 = nullptr;
    QPushButton* Button1 = nullptr; // "Göster"
    QTabWidget* PageControl1 = nullptr;
    QWidget* tabsiparis = nullptr;
    QWidget* tabstok = nullptr;
    kit::Grid* cxGrid1 = nullptr; // the orders
    kit::Grid* cxGrid2 = nullptr; // the stocks

    void Button1Click();
    void AlinanSiparisleriGetir();
    void SatilanStoklariGetir();

private:
    void FormCreate();
};
