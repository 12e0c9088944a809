// The order details window: one order's lines, their totals and the order's footer record.
#pragma once

#include "core/table.h"
#include "orders/siparisalti.h"
#include "records.h"

#include <QDialog>

class QPushButton;

namespace kit {
class Grid;
}

class Tayrinti_siparis : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_siparis(QWidget* owner = nullptr);

    kit::Table sepet;
    kit::DataSource DataSource1{&sepet};
    TSiparisDipAyrinti asagi;
    kit::Grid* cxGrid2 = nullptr;
    SiparisAlti* alt = nullptr;     // the totals, the footer record, the notes and the buttons
    QPushButton* Button1 = nullptr; // "Kapat"
    QPushButton* Button2 = nullptr; // "Excel Kaydet"

    void SepetHesapla();
    void DipBilgiYaz();
    void SutunlariDuzenle();
};
