// What the order windows share: the grid of their lines; and what they show under it: the order's
// footer record, the two notes, the five totals and the window's two buttons; and the totals themselves.
#pragma once

#include "catalogue/izgarastili.h"
#include "core/table.h"
#include "records.h"
#include "tutar.h"

#include <QWidget>

#include <span>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kit {
class Grid;
}

// The grid of order lines: read only with 40-pixel rows, the dark header, the discount text centred,
// the stock status as its icon, the lines counted and the quantities summed in the footer.
kit::Grid* siparisSatirIzgarasi(QWidget* parent, const QString& name, std::span<const SutunTanimi> tablo,
                                kit::DataSource* kaynak);

// The totals of order lines: running sums rounded after every row. VAT is the sum of the lines' own
// VAT, as the order's header holds it; a fixed 20 % of the net disagreed with the order list and was
// wrong for a line of another VAT rate.
using SiparisToplamlari = para::Toplamlar;

SiparisToplamlari siparisToplamlari(const kit::Table& t); // over TUTAR, INDIRIMTUTAR and VERGITUTARI

// Places an order window on its screen: 50 pixels in from the sides and the top, 100 from the bottom.
void siparisPenceresiYerlestir(QWidget& w);

class SiparisAlti : public QWidget {
    Q_OBJECT
public:
    explicit SiparisAlti(QWidget* parent);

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
    QLabel* _sevkkargo = nullptr; // the company that carried a shipped order
    QLabel* _takipno = nullptr;   // its tracking number
    QPlainTextEdit* _sizin = nullptr;
    QPlainTextEdit* _bizim = nullptr;
    QPushButton* Button1 = nullptr; // "Kapat"
    QPushButton* Button2 = nullptr; // "Excel Kaydet"

    // The five labels; the grand total with at least two integer digits.
    void toplamYaz(const SiparisToplamlari& s);
    // The footer record into the labels and the two notes (the representative's note left to the caller).
    void dipYaz(const TSiparisDipAyrinti& d);
};
