// The amount box.
#include "kit/data/currencyedit.h"

#include "core/numberformat.h"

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
            setValue(hasMaximum_ && value() > maximum_ ? maximum_ : value());
    });
}

bool CurrencyEdit::parse(double& v) const
{
    if (text() == shown_) {
        v = value_;
        return true;
    }
    const QLocale loc;
    QString t = text();
    t.remove(loc.groupSeparator());
    // A unit the display pattern adds ("TL") and blanks are no part of the number.
    t.removeIf([](QChar c) { return c.isLetter() || c.isSpace(); });
    bool ok = false;
    const double d = loc.toDouble(t, &ok);
    if (ok)
        v = d;
    return ok;
}

double CurrencyEdit::value() const
{
    double v = value_;
    parse(v);
    return v;
}

bool CurrencyEdit::hasNumber() const
{
    double v = 0;
    return parse(v);
}

void CurrencyEdit::setMaximum(double m)
{
    maximum_ = m;
    hasMaximum_ = true;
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
