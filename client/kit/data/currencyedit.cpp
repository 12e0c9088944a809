// The amount box.
#include "kit/data/currencyedit.h"

#include "kit/data/numberformat.h"

#include <QLocale>

namespace kit {

CurrencyEdit::CurrencyEdit(QWidget* parent) : QLineEdit(parent), pattern_(QString::fromUtf16(kAmountPattern))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setReadOnly(true);
    setValue(0);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // A typed amount is kept exactly and shown in the pattern once the user leaves the box.
        if (!isReadOnly() && text() != shown_)
            setValue(value());
    });
}

double CurrencyEdit::value() const
{
    if (text() == shown_)
        return value_;
    const QLocale loc;
    QString t = text().trimmed();
    t.remove(loc.groupSeparator());
    bool ok = false;
    const double v = loc.toDouble(t, &ok);
    return ok ? v : value_;
}

void CurrencyEdit::setValue(double v)
{
    value_ = v;
    shown_ = formatNumber(v, pattern_);
    if (shown_.isEmpty())
        shown_ = QLocale().toString(v, 'f', 2);
    setText(shown_);
}

void CurrencyEdit::setDisplayFormat(const QString& pattern)
{
    pattern_ = pattern;
    setValue(value_);
}

} // namespace kit
