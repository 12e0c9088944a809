// The line entry dialog's "Muadiller" section: a compact list of the equivalents of the product being
// entered, loaded in the background so the dialog stays usable meanwhile.
#pragma once

#include "core/table.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace kit {
class Connection;
class Grid;
} // namespace kit

class MuadilBolumu : public QWidget {
    Q_OBJECT
public:
    explicit MuadilBolumu(QWidget* parent = nullptr);

    // Starts the load of the equivalents of product stokno for account carino over baglanti (taken on
    // the UI thread; the load owns it). One attempt, no message box over the dialog: a failure is
    // written in the list.
    void Yukle(std::shared_ptr<kit::Connection> baglanti, int carino, int stokno);
    bool yukleniyor() const;

    // The equivalents as loaded; the list outlives the dialog while a load still fills it.
    kit::Table& tablo() { return *tablo_; }

    QLabel* baslik = nullptr;
    kit::Grid* grid = nullptr;
    QPushButton* ekleTus = nullptr; // "Muadili Ekle"

signals:
    // Double-click, Enter or "Muadili Ekle" on an equivalent: its own line entry is wanted.
    void secildi(int stokno);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void sec();
    std::shared_ptr<kit::Table> tablo_ = std::make_shared<kit::Table>();
    kit::DataSource kaynak_{tablo_.get()};
};
