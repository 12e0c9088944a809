// The order confirmation dialog: who orders for which account and the total, the delivery kind,
// cargo type and company, and a note.
#pragma once

#include "core/table.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TSonucBilgisi;

namespace kit {
class Connection;
class RadioGroup;
} // namespace kit

class TONAYSIP : public QDialog {
    Q_OBJECT
public:
    // Filled from the server at once (delivery kinds and cargo types). mesaj: the overdue warning.
    static std::unique_ptr<TONAYSIP> Ac(QWidget* AOwner, kit::Connection& _c, const QString& mesaj,
                                        const TSonucBilgisi& _sbilgi, const QString& _toplam);

    kit::Table kargo;
    QString toplam;
    int td = 0;
    int kt = 0;
    int KN = 0;

    kit::RadioGroup* teslimbox = nullptr;
    kit::RadioGroup* boxkargo = nullptr;
    QComboBox* kargocombo = nullptr;
    QLabel* uyarikargo = nullptr;
    QPlainTextEdit* aciklamagir = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr; // "Evet"
    QPushButton* Button2 = nullptr; // "Hayır"

    void boxkargoClick();
    void kargocomboChange();
    void Button1Click();

private:
    TONAYSIP(QWidget* AOwner, kit::Connection& c, const TSonucBilgisi& b);
    void TeslimKargoDoldur();
    void KargolariDoldur(int gn);

    kit::Connection& bagc;
    const TSonucBilgisi& sbilgi;
};
