// The order details window: one order's lines, their totals and the order's footer record.
#pragma once

#include "kit/data/table.h"
#include "orders/siparisalti.h"
#include "records.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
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
    QLabel* aratoplaml = nullptr;
    QLabel* indiriml = nullptr;
    QLabel* nettutarl = nullptr;
    QLabel* vergil = nullptr;
    QLabel* geneltoplaml = nullptr;
    QLabel* _sipdurun = nullptr;
    QLabel* _teslimcinsi = nullptr;
    QLabel* _kargocinsi = nullptr;
    QLabel* _kargo = nullptr;
    QLabel* _veren = nullptr;
    QPlainTextEdit* _sizin = nullptr;
    QPlainTextEdit* _bizim = nullptr;
    QPushButton* Button1 = nullptr; // "Kapat"
    QPushButton* Button2 = nullptr; // "Excel Kaydet"
    SiparisAlti* alt = nullptr;     // holds the labels, notes and buttons above

    void SepetHesapla();
    void DipBilgiYaz();
    void SutunlariDuzenle();
};
