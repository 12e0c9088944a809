/*
 * Sets up the shared frame of the balance-change dialogs. degistirFormu names the dialog and
 * returns its outer layout v and the form f for the caller to fill with rows, and
 * degistirDugmeleri then appends the button row to v, so it must be called after the rows are
 * added.
 */
#include "orders/degistirformu.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DegistirFormu degistirFormu(QDialog& d, const QString& name, const QString& title, int minWidth)
{
    d.setObjectName(name);
    d.setWindowTitle(title);
    d.setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d.setMinimumWidth(minWidth);
    auto* v = new QVBoxLayout(&d);
    auto* f = new QFormLayout();
    f->setLabelAlignment(Qt::AlignRight);
    f->setHorizontalSpacing(12);
    v->addLayout(f);
    return {v, f};
}

void degistirDugmeleri(QDialog& d, QVBoxLayout* v, QPushButton*& degistir, QPushButton*& vazgec)
{
    auto* h = new QHBoxLayout();
    h->addStretch(1);
    degistir = new QPushButton(QStringLiteral("Değiştir"), &d);
    vazgec = new QPushButton(QStringLiteral("Vazgeç"), &d);
    degistir->setObjectName(QStringLiteral("Button1"));
    vazgec->setObjectName(QStringLiteral("Button2"));
    for (auto* b : {degistir, vazgec}) {
        b->setMinimumSize(110, 34);
        // With auto-default off, neither button becomes default on focus, so Enter does not press
        // it; the quantity dialog handles Enter itself.
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    v->addLayout(h);
    QObject::connect(vazgec, &QPushButton::clicked, &d, &QDialog::reject);
}
