// The quantity dialog of an order balance.
#include "orders/bakiyedegistir.h"

#include "orders/degistirformu.h"

#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

Tbakiyedegistir::Tbakiyedegistir(QWidget* owner) : QDialog(owner)
{
    // v is the outer layout and f the labelled rows inside it; the rows below go into f, and the
    // buttons are appended to v afterwards, so they sit under them.
    const auto [v, f] = degistirFormu(*this, QStringLiteral("bakiyedegistir"), QStringLiteral("Bakiye Değiştir"), 460);
    struct Satir {
        QLabel** label;
        const char* name;
        const char* caption;
    };
    // Each entry pairs a member label pointer with its object name and caption; the loop creates
    // the labels through these pointers, so this order is the order of the rows.
    const Satir satirlar[] = {
        {&barkod, "barkod", "Barkod:"},
        {&adi, "adi", "Açıklama:"},
        {&finishkod, "finishkod", "Finish Kod:"},
        {&marka, "marka", "Marka:"},
        {&model, "model", "Model:"},
        {&alinansiparis, "alinansiparis", "Alınan sipariş:"},
        {&teslimedilen, "teslimedilen", "Teslim Edilen:"},
        {&elimizde, "elimizde", "Elimizde:"},
        {&eskibakiye, "eskibakiye", "Eski bakiye:"},
    };
    for (const auto& s : satirlar) {
        *s.label = new QLabel(this);
        (*s.label)->setObjectName(QString::fromLatin1(s.name));
        (*s.label)->setStyleSheet(QStringLiteral("font-weight: normal;"));
        (*s.label)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        f->addRow(QString::fromUtf8(s.caption), *s.label);
    }
    adi->setWordWrap(true);
    adet = new QSpinBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    adet->setRange(1, 1000);
    adet->setValue(1);
    adet->setMinimumHeight(30);
    f->addRow(QStringLiteral("Yeni bakiye:"), adet);

    degistirDugmeleri(*this, v, Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, [this] {
        adet->interpretText(); // the range applies to what was typed
        accept();
    });
    // The keys reach the box's own line edit first.
    adet->installEventFilter(this);
    if (auto* e = adet->findChild<QLineEdit*>())
        e->installEventFilter(this);
    adet->setFocus();
}

void Tbakiyedegistir::adetKeyDown()
{
    bool ok = false;
    // cleanText drops the box's prefix and suffix. A typed 0 gives n = 0 and the dialog stays
    // open; text that does not parse leaves ok false, counts as 1, and the dialog closes with the
    // box's value.
    const int n = adet->cleanText().trimmed().toInt(&ok);
    if ((ok ? n : 1) > 0) {
        adet->interpretText();
        accept();
    }
}

bool Tbakiyedegistir::eventFilter(QObject* o, QEvent* e)
{
    // The parent test catches the spin box's inner line edit, which receives the key before the
    // box does.
    if ((o == adet || o->parent() == adet) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            adetKeyDown();
            // Returning true consumes Enter, so neither the spin box nor the dialog also acts on
            // it.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
