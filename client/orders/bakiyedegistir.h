// The quantity dialog of an order balance: the line's product and quantities, and the new balance.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

class Tbakiyedegistir : public QDialog {
    Q_OBJECT
public:
    explicit Tbakiyedegistir(QWidget* owner = nullptr);

    QLabel* barkod = nullptr;
    QLabel* adi = nullptr;
    QLabel* finishkod = nullptr;
    QLabel* marka = nullptr;
    QLabel* model = nullptr;
    QLabel* alinansiparis = nullptr;
    QLabel* teslimedilen = nullptr;
    QLabel* elimizde = nullptr;
    QLabel* eskibakiye = nullptr;
    QSpinBox* adet = nullptr; // the new balance, 1 to 1000
    QPushButton* Button1 = nullptr; // "Değiştir"
    QPushButton* Button2 = nullptr; // "Vazgeç"

    // Enter in the quantity box: closes with OK when the typed number is above 0 (text that is no
    // whole number counts as 1); swallowed either way.
    void adetKeyDown();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
