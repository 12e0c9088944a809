// The price dialog of an order balance.
#include "orders/fiyatdegistir.h"

#include "kit/data/currencyedit.h"
#include "kit/data/numberformat.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfiyatdegistir::Tfiyatdegistir(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fiyatdegistir"));
    setWindowTitle(QStringLiteral("Fiyat Değiştir"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setMinimumWidth(380);
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout();
    f->setLabelAlignment(Qt::AlignRight);
    f->setHorizontalSpacing(12);
    auto kutu = [this](const char* name) {
        auto* e = new kit::CurrencyEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(false);
        e->setDisplayFormat(QStringLiteral(",0.00 TL"));
        e->setMinimumHeight(30);
        e->installEventFilter(this);
        return e;
    };
    _fiyat = kutu("_fiyat");
    _iskonto = kutu("_iskonto");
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
    v->addLayout(f);
    v->addStretch(1);

    auto* h = new QHBoxLayout();
    h->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Değiştir"), this);
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    for (auto* b : {Button1, Button2}) {
        b->setMinimumSize(110, 34);
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    v->addLayout(h);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfiyatdegistir::NetHesapla()
{
    const double fiyat = _fiyat->hasNumber() ? _fiyat->value() : 0;
    const double iskonto = _iskonto->hasNumber() ? _iskonto->value() : 0;
    const double net = iskonto > 0 ? fiyat - iskonto * fiyat / 100 : fiyat;
    const QString desen = QStringLiteral("#,###,##00.00");
    LBLNET->setText(kit::formatNumber(net, desen));
    LABELKDV->setText(kit::formatNumber(net * 1.2, desen));
}

bool Tfiyatdegistir::eventFilter(QObject* o, QEvent* e)
{
    if ((o == _fiyat || o == _iskonto) && e->type() == QEvent::KeyRelease)
        NetHesapla();
    return QDialog::eventFilter(o, e);
}
