// The price dialog of an order balance: a new unit price and discount rate, with the net and the
// VAT-inclusive price shown as they are typed.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kit {
class CurrencyEdit;
}

class Tfiyatdegistir : public QDialog {
    Q_OBJECT
public:
    explicit Tfiyatdegistir(QWidget* owner = nullptr);

    kit::CurrencyEdit* _fiyat = nullptr;
    kit::CurrencyEdit* _iskonto = nullptr; // at most 100
    QLabel* LBLNET = nullptr;
    QLabel* LABELKDV = nullptr;
    QPushButton* Button1 = nullptr; // "Değiştir"
    QPushButton* Button2 = nullptr; // "Vazgeç"

    // The net price (price less the discount) and the same with 20 % VAT, from what the boxes hold
    // (an unreadable box counts as 0).
    void NetHesapla();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
