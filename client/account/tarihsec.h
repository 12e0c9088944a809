// The small date dialog of the reports: one or two dates, confirmed with "Seç".
#pragma once

#include <QDate>
#include <QDialog>

#include <optional>
#include <utility>

class QDateEdit;
class QLabel;
class QPushButton;

class Ttarihsec : public QDialog {
    Q_OBJECT
public:
    explicit Ttarihsec(QWidget* owner = nullptr);

    QLabel* Label1 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QLabel* Label2 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QPushButton* Button1 = nullptr;

    // Shows the dialog modally (with the second date hidden unless ikiTarih); the two dates when it
    // was confirmed with "Seç" (one date: the same date twice), nothing otherwise.
    static std::optional<std::pair<QDate, QDate>> Sec(QWidget* owner, bool ikiTarih);

private:
    void FormCreate();
    void Button1Click();
};
