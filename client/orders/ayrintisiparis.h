// The order details window: one order's lines, their totals and the order's footer record.
#pragma once

#include "core/table.h"
#include "orders/siparisalti.h"
#include "records.h"

#include <QDialog>

class QAction;
class QMenu;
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
    QMenu* popayrinti = nullptr;
    QAction* TekrarSiparis1 = nullptr; // "Tekrar Sipariş Ver"
    QAction* KargoTakip1 = nullptr;    // "Kargo Takip", when the order has a tracking number

    void SepetHesapla();
    void DipBilgiYaz();
    void SutunlariDuzenle();

signals:
    // "Tekrar Sipariş Ver": the opener, which knows the order and the session, puts its lines into the basket.
    void tekrarSiparisIstendi();
};
