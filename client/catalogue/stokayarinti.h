// The line entry dialog: one basket line's quantity (and for representatives price and rates), with
// the preview of discount, VAT-inclusive unit price and line total.
#pragma once

#include <QDialog>
#include <QSpinBox>

class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;
class MuadilBolumu;
class TAsyncResim;

namespace kit {
class CurrencyEdit;
class PictureBox;
} // namespace kit

// The quantity box: whole numbers typed freely (Enter sends what was typed); leaving the box clamps
// the text into the box's range.
class AdetKutusu : public QSpinBox {
    Q_OBJECT
public:
    explicit AdetKutusu(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

class Tstokayarinti : public QDialog {
    Q_OBJECT
public:
    explicit Tstokayarinti(QWidget* owner = nullptr);
    // Made for a product whose web picture is fetched by its stock number.
    static std::unique_ptr<Tstokayarinti> Ac(QWidget* owner, int _stokno);

    int stokno = 0;
    double kdvoran = 0;
    // The wholesaler's web host ("http://host/"); the picture address is made from it when shown.
    QString webAdresi;

    // The quantity: the text of adet as a number (as it was when confirmed); false when it holds none.
    bool miktar(double* out) const;

    // Preview of the line from the boxes (also run by every key on the amount boxes).
    void Hesapla();
    bool IndirimVarmi() const;

    // Controls, by the names the program and its tests use.
    QWidget* Panel1 = nullptr;
    QLabel* barkod = nullptr;
    QLabel* adi = nullptr;
    QLabel* finishkod = nullptr;
    QLabel* marka = nullptr;
    QLabel* model = nullptr;
    QLabel* stokyok = nullptr; // the note shown when the product has no stock
    kit::PictureBox* Image1 = nullptr;
    TAsyncResim* AsyncResim1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* GridPanel2 = nullptr;
    QWidget* GridPanel1 = nullptr;
    kit::CurrencyEdit* edindirim1 = nullptr;
    kit::CurrencyEdit* edindirim2 = nullptr;
    kit::CurrencyEdit* edindirim3 = nullptr;
    kit::CurrencyEdit* edindirim4 = nullptr;
    AdetKutusu* adet = nullptr;
    QLabel* Label2 = nullptr;
    kit::CurrencyEdit* birimfiyat = nullptr;
    QLabel* indirimoran = nullptr;
    kit::CurrencyEdit* indtutar = nullptr;
    kit::CurrencyEdit* kdvdahiltutar = nullptr;
    kit::CurrencyEdit* geneltutar = nullptr;
    QPushButton* ParcaliTus1 = nullptr;
    QPushButton* ParcaliTus2 = nullptr;
    MuadilBolumu* Panel4 = nullptr; // "Muadiller": the product's equivalents, loaded by the opener

    // The product's stock status (0 Yok, 1 Var, ...): the note when there is none.
    void stokDurumuYaz(int durum);

    // Makes the price and rate boxes editable (representatives) and shows or hides the rate panel.
    void fiyatDuzenlenebilir(bool on, bool oranPaneli);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormShow();
    void FormActivate();
    void onayla(bool kutudanCik); // result 1, unless the quantity box holds no number
    kit::CurrencyEdit* tutarKutusu(QWidget* parent, const char* name);
    bool gosterildi_ = false;
    bool onaylandi_ = false;
    double onaylanan_ = 0;
};
