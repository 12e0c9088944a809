// The customer selection of the representatives: their dealers by search or by order state, the
// focused dealer's card, choosing the dealer to work for, its order balances and the PDF reports.
#pragma once

#include "core/table.h"

#include <QDate>
#include <QDialog>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class HesapNesli;
class TSonucBilgisi;

namespace kit {
class Connection;
class Grid;
class Reader;
} // namespace kit

// The search text as sent: every dotless "ı" becomes "i".
QString IDuzelt(const QString& text);

class Tseccari : public QDialog {
    Q_OBJECT
public:
    explicit Tseccari(QWidget* owner = nullptr);
    ~Tseccari() override;

    // Set by the opener, borrowed: the main connection and the session record, into which the chosen
    // dealer is written.
    kit::Connection* bag = nullptr;
    TSonucBilgisi* bilgim = nullptr;
    // The account generation kept with the record, raised when another dealer is chosen; may stay
    // null where nothing loads in the background yet (sign-in).
    HesapNesli* nesil = nullptr;

    kit::Table CARILER;
    kit::DataSource DataSource1{&CARILER};

    // The basket count and the order-state counts on the buttons; the opener calls both before showing.
    void SepetSayisiYaz();
    void TusSonuclari();

    void CariListele();
    void DurumaGoreListele(int n);
    void CariSec();
    // Asks the server for a PDF report, saves it in the documents folder and opens it.
    void RaporGoster(int raporno, int carino, const QDate& tarih1, const QDate& tarih2, const QString& saticiadi);
    // Documents folder + "rapor" + (raporno + carino) + ".pdf".
    static QString RaporDosyasi(int raporno, int carino);

    QToolButton* sBitBtn2 = nullptr;
    QToolButton* sepettus = nullptr;
    QToolButton* alinditus = nullptr;
    QToolButton* onaylanditus = nullptr;
    QToolButton* goruldutus = nullptr;
    QToolButton* parcalihazirlandi = nullptr;
    QToolButton* hazirlanditus = nullptr;
    QToolButton* sevktus = nullptr;
    QLineEdit* NEdit1 = nullptr;
    kit::Grid* cxGrid1 = nullptr;
    QGroupBox* cariBilgileri = nullptr;
    QLabel *carikod = nullptr, *cariadi = nullptr, *yetkili = nullptr, *ozelkod = nullptr, *anagrup = nullptr,
           *altgrup = nullptr, *adres1 = nullptr, *adres2 = nullptr, *ilce = nullptr, *vergi = nullptr,
           *telefon1 = nullptr, *telefon2 = nullptr, *fax1 = nullptr, *fax2 = nullptr, *gsm = nullptr,
           *email = nullptr, *indirim = nullptr, *vade = nullptr, *bakiye = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* C1 = nullptr;
    QAction* B1 = nullptr;
    QAction* CariAlSatTablosuSatcl1 = nullptr;
    QAction* CariTopluAlacakVadeleri1 = nullptr;
    QPushButton* Button1 = nullptr; // "Seç"
    QPushButton* Button2 = nullptr; // "Vazgeç"

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    bool NEdit1KeyDown(int key);
    void sBitBtn2Click();
    void cxGrid1DBTableView1FocusedRecordChanged(int record);
    void Button2Click();
    void B1Click();
    void C1Click();
    void CariAlSatTablosuSatcl1Click();
    void CariTopluAlacakVadeleri1Click();
    void listeyiYukle(kit::Reader* r); // the list into CARILER, shared by the search and the state lists
    int odaktakiCari() const;          // CARINO of the focused row, 0 when none

    QWidget* tuslariKur();
    QGroupBox* bilgileriKur();
};
