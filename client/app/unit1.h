// The main window: header, search bar, the tab set, status legend and news line; sign-in at creation.
#pragma once

#include "app/oturum.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QKeyEvent;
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
class TanitimAlici;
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

    // The session the tabs and windows work from, owned for the whole run.
    Oturum& oturum() { return oturum_; }
    const Oturum& oturum() const { return oturum_; }

    // Header labels from the session record; safe to call from a worker thread.
    void AnaBilgiAl();
    // "Başka Cari Seç": the customer selection, then the header, basket and stock list for the dealer.
    void CariDegistir();
    // The balances as a dialog.
    void BakiyeleriGoster();
    // The notification counts fetched again after a change they follow (an order sent, another
    // dealer chosen); on the UI thread.
    void SayaclariYenile();

    // The start-up run has fetched its content (set before the opening advertisements are shown).
    bool baslangicBitti = false;
    // The number of opening advertisements the server announced at start-up.
    int acilisAdedi() const { return _acilisadet; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Oturum oturum_;
    int _acilisadet = 0;
    bool _acilisgoruldu = false;

    // The controls; tests and tools find them by their object names, which are these names.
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
    QAction* HizliSiparis = nullptr; // "Hızlı Sipariş": the quick order window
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
    DuyuruSekmesi* duyuruSekmesi = nullptr;
    // The balances window inside the "Bakiyeler" tab while the tab is shown.
    Tbakiyesiparisler* benimbakiyesiparisler = nullptr;
    // What the start-up run brings, handed to the UI thread.
    TanitimAlici* tanitimAlici = nullptr;

    bool GirisYap(); // false when the process was ended
    // The account-type adjustments made once after sign-in.
    void HesapTipiUygula();
    // The user, "Firma:" and representative rows of the header from the session record (UI thread).
    void BasliklariYaz();
    // The "Firma:" row; a representative sees the code and name of the dealer he acts for, marked.
    void CariBasligiYaz();
    void FormCloseQuery();
    // The search button: runs the search of the search box as Enter does, when no search runs.
    void SpeedButton2Click();
    void SpeedButton1Click();
    // The search box's keys: letters the stock list maps, Enter starts the search.
    bool araeditKeyPress(QKeyEvent* e);
    void aramaKutusunaDon(); // the search box selected and focused, when no search runs
    // The jump of an announcement or opening advertisement: the campaign or new-products tab, or the
    // untrimmed text into the search box and the search as the search button runs it.
    void Atla(const QString& arama);
    void sekmeGosterildi(int index); // the show and hide events of the tabs
    void sTabbakiyelerShow(); // builds the balances window in the tab, every time it is shown
    void sTabbakiyelerHide(); // frees it when another tab is chosen
    void ssGoster();          // the payment tab: the page in the browser, or back to the stock list
    // The counted caption of a tab whose list is loaded and not being loaded again: it counts the
    // rows the tab shows (basket, new products, campaigns, announcements, balances). False, and
    // nothing written, while the tab has no such list.
    bool ListeSayisiniYaz(QWidget* sayfa);
    void G1Click();
    void R1Click(); // the reports window
    void M1Click();      // the mail form
    void N4Click();      // the password change request
    void webItemClick(); // the wholesaler's web site
    void BaslangicCalistir();
    void tanitimBagla(); // the start-up run's results onto the controls they fill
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
