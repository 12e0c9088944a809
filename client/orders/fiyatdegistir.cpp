// The price dialog of an order balance.
#include "orders/fiyatdegistir.h"

#include "core/numberformat.h"
#include "kit/data/currencyedit.h"
#include "orders/degistirformu.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfiyatdegistir::Tfiyatdegistir(QWidget* owner) : QDialog(owner)
{
    const auto [v, f] = degistirFormu(*this, QStringLiteral("fiyatdegistir"), QStringLiteral("Fiyat Değiştir"), 380);
    setSizeGripEnabled(true);
    auto kutu = [this](const char* name) {
        auto* e = new kit::CurrencyEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(false);
        e->setDisplayFormat(QStringLiteral(",0.00 TL"));
        e->setMinimumHeight(30);
        // The dialog filters each box's events, so every key release recomputes the net and VAT
        // labels.
        e->installEventFilter(this);
        return e;
    };
    _fiyat = kutu("_fiyat");
    _iskonto = kutu("_iskonto");
    // The discount is a percentage and is capped at 100; the price gets no cap here.
    _iskonto->setMaximum(100);
    LBLNET = new QLabel(this);
    LABELKDV = new QLabel(this);
    LBLNET->setObjectName(QStringLiteral("LBLNET"));
    LABELKDV->setObjectName(QStringLiteral("LABELKDV"));
    for (auto* l : {LBLNET, LABELKDV})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->addRow(QStringLiteral("Fiyat:"), _fiyat);
    f->addRow(QStringLiteral("İndirim Oranı %:"), _iskonto);
    f->addRow(QStringLiteral("Net Fiyat:"), LBLNET);
    f->addRow(QStringLiteral("KDV Dahil Fiyat:"), LABELKDV);
    v->addStretch(1);

    degistirDugmeleri(*this, v, Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void Tfiyatdegistir::NetHesapla()
{
    const double fiyat = _fiyat->hasNumber() ? _fiyat->value() : 0;
    const double iskonto = _iskonto->hasNumber() ? _iskonto->value() : 0;
    // A discount of 0 or less leaves the price as it is. Example: price 200 and discount 15 give
    // 200 − 15·200/100 = 170, and the VAT label shows 170 × 1.2 = 204.
    const double net = iskonto > 0 ? fiyat - iskonto * fiyat / 100 : fiyat;
    const QString desen = QStringLiteral("#,###,##00.00");
    LBLNET->setText(kit::formatNumber(net, desen));
    LABELKDV->setText(kit::formatNumber(net * 1.2, desen));
}

bool Tfiyatdegistir::eventFilter(QObject* o, QEvent* e)
{
    // Key release rather than key press, so the box already holds the new text when NetHesapla
    // reads it.
    if ((o == _fiyat || o == _iskonto) && e->type() == QEvent::KeyRelease)
        NetHesapla();
    // The event is always passed on, so the boxes still receive their keys.
    return QDialog::eventFilter(o, e);
}
