// The all-orders window: every ordered line of the account (or of one product) with what was
// delivered and what is still open.
#pragma once

#include "core/table.h"

#include <QDialog>

#include <memory>

class QPushButton;
class TSonucBilgisi;

namespace kit {
class Connection;
class Grid;
} // namespace kit

class Ttumsiparisler : public QDialog {
    Q_OBJECT
public:
    explicit Ttumsiparisler(QWidget* owner = nullptr);
    ~Ttumsiparisler() override;

    const TSonucBilgisi* bilgi = nullptr;
    int stokno = 0;
    std::unique_ptr<kit::Connection> bagim;
    kit::Table bakiyesepet;
    kit::DataSource DataSource1{&bakiyesepet};
    kit::Grid* cxGrid1 = nullptr;
    QPushButton* Button1 = nullptr; // "Kapat"
    QPushButton* Button2 = nullptr; // "Excel Kaydet"

    void Getir(); // one attempt to connect; failures are thrown
    void Goster();
};
