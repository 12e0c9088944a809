// The date dialog.
#include "account/tarihsec.h"

#include "kit/ui/modal.h"
#include "kit/ui/style.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

Ttarihsec::Ttarihsec(QWidget* owner) : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("tarihsec"));
    setWindowTitle(QStringLiteral("Tarih Seç"));
    setFont(kit::tahoma(13, true));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(16, 14, 16, 12);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(10);
    Label1 = new QLabel(QStringLiteral("Tarih 1:"), this);
    Label2 = new QLabel(QStringLiteral("Tarih 1:"), this);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker2 = new QDateEdit(this);
    int row = 0;
    // Each label and picker pair fills one grid row, so row ends at 2 and the button spans both
    // columns of the third row, aligned right.
    for (auto [label, picker, name] : {std::tuple{Label1, DateTimePicker1, "DateTimePicker1"},
                                       std::tuple{Label2, DateTimePicker2, "DateTimePicker2"}}) {
        picker->setObjectName(QString::fromLatin1(name));
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        picker->setMinimumWidth(150);
        g->addWidget(label, row, 0);
        g->addWidget(picker, row, 1);
        ++row;
    }
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumSize(110, 32);
    g->addWidget(Button1, row, 0, 1, 2, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, kit::handler([this] { Button1Click(); }));
    // Both pickers start at today's date, so confirming without touching them yields today.
    FormCreate();
    DateTimePicker1->setFocus();
}

void Ttarihsec::FormCreate()
{
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
}

// Button1 is the only code here that ends the dialog as Accepted; closing the window any other way
// gives Sec its empty result.
void Ttarihsec::Button1Click() { done(QDialog::Accepted); }

std::optional<std::pair<QDate, QDate>> Ttarihsec::Sec(QWidget* owner, bool ikiTarih)
{
    Ttarihsec d(owner);
    if (!ikiTarih) {
        d.Label2->hide();
        d.DateTimePicker2->hide();
    }
    // Shrinks the dialog to its visible widgets, so with the second pair hidden no empty row is
    // left, and the size is known before centring.
    d.adjustSize();
    if (owner) // centred on its owner
        d.move(owner->geometry().center() - d.rect().center());
    if (kit::execModal(d) != QDialog::Accepted)
        return std::nullopt;
    const QDate t1 = d.DateTimePicker1->date();
    // With one date, t1 fills both halves, so callers always get a range.
    return std::pair{t1, ikiTarih ? d.DateTimePicker2->date() : t1};
}
