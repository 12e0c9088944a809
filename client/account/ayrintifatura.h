// The invoice details window: an invoice's lines, its header and its totals.
#pragma once

#include "core/table.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kit {
class Grid;
}

class Tayrinti_fatura : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_fatura(QWidget* owner = nullptr);

    kit::Table fatura; // the lines
    kit::DataSource DataSource1{&fatura};
    kit::Table alt;    // the totals, one row
    kit::Grid* cxGrid1 = nullptr;
    QLabel* _tarih = nullptr;
    QLabel* _evrakcinsi = nullptr;
    QLabel* _saticiadi = nullptr;
    QLabel* _evrakno = nullptr;
    QLabel* _vadegun = nullptr;
    QLabel* aratoplaml = nullptr;
    QLabel* indiriml = nullptr;
    QLabel* nettutarl = nullptr;
    QLabel* vergil = nullptr;
    QLabel* geneltoplaml = nullptr;
    QPushButton* Kapat = nullptr;
    QPushButton* Button2 = nullptr; // "Excel Kaydet"

    // Column widths to the content, then FaturaBilgiYaz.
    void EnIyile();
    // Column widths: each as its content asks; when that is more than the grid's width, the
    // descriptive texts are narrowed first.
    void SutunlariSigdir();
    // Header and totals into their labels, the window placed, the amounts formatted.
    void FaturaBilgiYaz();
};
