// An amount box: holds a double, shows it with the amount pattern, and when editable parses what
// the user typed in the user's number settings.
#pragma once

#include <QLineEdit>

namespace kit {

class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    // The value set last, unchanged by its display; once the user has typed, what the text reads
    // as (the last value when the text is no number).
    double value() const;
    void setValue(double v);
    void setDisplayFormat(const QString& pattern);

private:
    double value_ = 0;
    QString pattern_;
    QString shown_; // the text setValue() wrote
};

} // namespace kit
