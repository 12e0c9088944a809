// The stock movements window: one product's movements on the current dealer account.
#pragma once

#include "core/table.h"

#include <QDialog>

#include <memory>

class QPushButton;
class QWidget;

namespace kit {
class Grid;
}
namespace wire {
class Table;
}

class Thareket_stok : public QDialog {
    Q_OBJECT
public:
    // Made with the movements the server answered, loaded into har.
    static std::unique_ptr<Thareket_stok> Ac(QWidget* AOwner, const wire::Table& _data);
    explicit Thareket_stok(QWidget* AOwner = nullptr);

    kit::Table har;
    kit::DataSource DataSource1{&har};
    kit::Grid* cxGrid1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* Button1 = nullptr; // "Kapat"
};
