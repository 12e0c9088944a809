// Tacilisreklam: the opening advertisements, one picture at a time with previous / next; a click on a
// picture that carries a search text closes the window with OK, and the opener follows the text.
#pragma once

#include "session/baglantiu.h"

#include <QDialog>

#include <atomic>
#include <memory>

class QLabel;
class QPushButton;

namespace kit {
class BusyIndicator;
class Connection;
class PictureBox;
} // namespace kit

class Tacilisreklam : public QDialog {
    Q_OBJECT
public:
    explicit Tacilisreklam(QWidget* AOwner = nullptr);
    ~Tacilisreklam() override;

    // Clones the connection and copies the session record, then loads advertisement 1.
    void Ac(const kit::Connection& _c, const TSonucBilgisi& _b);

    QLabel* Label1 = nullptr;          // title
    kit::PictureBox* cxImage1 = nullptr; // picture; a click chooses it
    QPushButton* Button1 = nullptr;    // previous
    QPushButton* Button2 = nullptr;    // next
    kit::BusyIndicator* gifstokara = nullptr;
    QLabel* Label2 = nullptr;          // "position / count"
    QPushButton* Button1xxx = nullptr; // "Kapat"

    int adet = 0;
    int sirasi = 1;
    QString arama;
    std::shared_ptr<kit::Connection> con;
    TSonucBilgisi Bilgim;

    // Loads the advertisement at this 1-based position in the background. While one loads, another
    // is not started on the window's connection: false then.
    bool REsimGoster(int sira);
    bool Yukleniyor() const { return yukleniyor_; }

    void Button1Click();
    void Button2Click();
    void Button1xxxClick();
    void cxImage1Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void KonumYaz();
    bool yukleniyor_ = false;
    // Set when the window goes: a load that has not started by then does not start, so no
    // connection message appears for a window the user has already closed.
    std::shared_ptr<std::atomic<bool>> kapandi_ = std::make_shared<std::atomic<bool>>(false);
};
