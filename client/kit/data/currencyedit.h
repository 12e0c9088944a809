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
    // Whether the text reads as a number (the text setValue() wrote always does).
    bool hasNumber() const;
    // A typed value above it is brought down to it when the user leaves the box.
    void setMaximum(double m);
    void setValue(double v);
    void setDisplayFormat(const QString& pattern);

private:
    bool parse(double& v) const;

    double value_ = 0;
    double maximum_ = 0;
    bool hasMaximum_ = false;
    QString pattern_;
    QString shown_; // the text setValue() wrote
};

} // namespace kit
