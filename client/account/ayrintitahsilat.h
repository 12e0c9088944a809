// The payment details window: a payment's or collection's entries, and the receipt of a card payment.
#pragma once

#include "core/table.h"

#include <QDialog>

class QPushButton;

namespace kit {
class Connection;
class Grid;
} // namespace kit

class Tayrinti_tahsilat : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_tahsilat(QWidget* owner = nullptr);

    kit::Table TAH;
    kit::DataSource DataSource1{&TAH};
    kit::Grid* cxGrid1 = nullptr;
    QPushButton* Kapat = nullptr;
    QPushButton* Button2 = nullptr;  // "Excel Kaydet"
    QPushButton* belgeyaz = nullptr; // "PDF Al", only for a card payment
    int sirano = 0;                   // the card payment's number; 0 when there is none
    kit::Connection* con = nullptr;   // the main connection, borrowed

    // The amount columns' format.
    void EnIyile();
    // "PDF Al": the receipt into the documents folder as sanalposodeme<sirano>.pdf, then opened.
    void belgeyazClick();
    // Where the receipt of a card payment is saved.
    static QString DekontDosyasi(const QString& klasor, int sirano);
};
