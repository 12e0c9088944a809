// The main window: header, search bar, the tab set, status legend and news line; sign-in at creation.
#pragma once

#include "app/ayar.h"
#include "session/hesapnesli.h"
#include "records.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class EkstreSekmesi;
class DuyuruSekmesi;
class KampanyaliSekmesi;
class OncekiSekmesi;
class SepetSekmesi;
class StokSekmesi;
class Tbakiyesiparisler;
class TGifResim;
class TRealTimeMarquee;
class YenilerSekmesi;

namespace kit {
class BusyIndicator;
class Connection;
class Table;
} // namespace kit

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(const ProgramAyari& ayar = ProgramAyari::varsayilan(), QWidget* parent = nullptr);
    ~TForm1() override;

    // Runs after construction: identity, connection settings, sign-in (modal), account adjustments,
    // and the start-up background run. The process ends inside it when sign-in does not succeed.
    void FormCreate();

    // Header labels from the session record; safe to call from a worker thread.
    void AnaBilgiAl();
    // The account-type adjustments made once after sign-in.
    void HesapTipiUygula();
    // "Başka Cari Seç": the customer selection, then the header, basket and stock list for the dealer.
    void CariDegistir();
    // The "Firma:" row; a representative sees the code and name of the dealer he acts for, marked.
    void CariBasligiYaz();

    // Owned for the whole run.
    TSonucBilgisi sbilgi;
    HesapNesli hesapNesli; // raised when a representative chooses another dealer
    std::unique_ptr<kit::Connection> bagc;
    int _acilisadet = 0;
    bool _acilisgoruldu = false;
    const ProgramAyari ayar;

    // Controls the program and its tests reach by name.
    QWidget* Panel1 = nullptr;
    QLabel* kullanicilbl = nullptr;
    QLabel* cariadilbl = nullptr;
    QLabel* saticilbl = nullptr;
    TGifResim* GifResim1 = nullptr;
    QToolButton* Button3 = nullptr;
    QMenu* Genelmenu = nullptr;
    QAction* M1 = nullptr;
    QAction* N4 = nullptr;
    QAction* webItem = nullptr;
    QAction* G1 = nullptr;
    QAction* R1 = nullptr;
    QAction* OnlineOdeme = nullptr; // "Online Ödeme": the card-payment tab, when a payment host is set
    QWidget* Panel2 = nullptr;
    QLineEdit* araedit = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* musteritus = nullptr;
    kit::BusyIndicator* gifstokara = nullptr;
    kit::BusyIndicator* gifyeniler = nullptr;
    kit::BusyIndicator* gifkampanyali = nullptr;
    kit::BusyIndicator* gifduyuru = nullptr;
    kit::BusyIndicator* gifoncekiler = nullptr;
    kit::BusyIndicator* gifsepet = nullptr;
    kit::BusyIndicator* gifekstre = nullptr;
    QTabWidget* sPageControl1 = nullptr;
    QWidget* sstoklistesi = nullptr;
    QWidget* ssepet = nullptr;
    QWidget* sonceki = nullptr;
    QWidget* sccariekstre = nullptr;
    QWidget* syeniler = nullptr;
    QWidget* skampanyali = nullptr;
    QWidget* sTabSheetduyuru = nullptr;
    QWidget* sTabbakiyeler = nullptr;
    QWidget* ss = nullptr;
    QWidget* Panel3 = nullptr;
    QWidget* Panel5 = nullptr;
    TRealTimeMarquee* kayanyazi = nullptr;
    TRealTimeMarquee* RealTimeMarquee1 = nullptr; // the bottom banner, above the news line
    QLabel* Image3 = nullptr;                     // holds the bottom banner's bitmap
    TGifResim* RxGIFAnimator2 = nullptr;          // the strip above the tabs; height 0 without a picture

    // The tabs' own classes, inside their pages.
    StokSekmesi* stokSekmesi = nullptr;
    SepetSekmesi* sepetSekmesi = nullptr;
    YenilerSekmesi* yenilerSekmesi = nullptr;
    KampanyaliSekmesi* kampanyaliSekmesi = nullptr;
    OncekiSekmesi* oncekiSekmesi = nullptr;
    EkstreSekmesi* ekstreSekmesi = nullptr;
    // The balances window inside the "Bakiyeler" tab while the tab is shown.
    Tbakiyesiparisler* benimbakiyesiparisler = nullptr;

    void sTabbakiyelerShow(); // builds the balances window in the tab, every time it is shown
    void sTabbakiyelerHide(); // frees it when another tab is chosen
    void SipariBakiyeleriniz1Click();
    void BakiyeleriGoster(); // the balances as a dialog
    DuyuruSekmesi* duyuruSekmesi = nullptr;

    // The start-up run has fetched its content (set before the opening advertisements are shown).
    bool baslangicBitti = false;

    // The search button: runs the search of the search box as Enter would, when no search runs.
    void SpeedButton2Click();

    // The counted caption of a tab whose list is loaded and not being loaded again: it counts the
    // rows the tab shows (basket, new products, campaigns, announcements, balances). False, and
    // nothing written, while the tab has no such list.
    bool ListeSayisiniYaz(QWidget* sayfa);
    // The notification counts fetched again after a change they follow (an order sent, another
    // dealer chosen); on the UI thread.
    void SayaclariYenile();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool GirisYap(); // false when the process was ended
    void FormCloseQuery();
    void SpeedButton1Click();
    void sekmeGosterildi(int index); // the show and hide events of the tabs
    void G1Click();
    void R1Click(); // the reports window
    void M1Click();      // the mail form
    void N4Click();      // the password change request
    void webItemClick(); // the wholesaler's web site
    void BaslangicCalistir();
    // Writes the balances tab's count from a loaded list of the dealer's open lines.
    std::function<void(const kit::Table&)> bakiyeSayaci();

    QWidget* baslikPaneliKur();
    QWidget* aramaPaneliKur();
    QWidget* durumPaneliKur();
    QWidget* haberPaneliKur();
    QWidget* sonSayfa_ = nullptr; // the tab shown last
    void sekmeleriKur();
    void menuKur();
};
