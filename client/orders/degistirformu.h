// The frame the dialogs that change an order balance share: a tool window of labelled rows over the
// "Değiştir" and "Vazgeç" buttons.
#pragma once

#include <QString>

class QDialog;
class QFormLayout;
class QPushButton;
class QVBoxLayout;

struct DegistirFormu {
    QVBoxLayout* v; // the window's layout
    QFormLayout* f; // the labelled rows, already in v
};

// Names and titles d as a tool window at least minWidth wide, with its rows' layout.
DegistirFormu degistirFormu(QDialog& d, const QString& name, const QString& title, int minWidth);

// The two buttons, right-aligned under what v holds so far; "Vazgeç" rejects the dialog, what
// "Değiştir" does is left to the caller.
void degistirDugmeleri(QDialog& d, QVBoxLayout* v, QPushButton*& degistir, QPushButton*& vazgec);
