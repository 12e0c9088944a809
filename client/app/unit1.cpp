// The main window shell: layout, general menu, exit question, sign-in and account adjustments.
#include "app/unit1.h"

#include "account/caridurum.h"
#include "account/ekstresekmesi.h"
#include "account/raporform.h"
#include "account/seccari.h"
#include "app/sekmeyukle.h"
#include "core/arama.h"
#include "core/atlama.h"
#include "app/simgeler.h"
#include "basket/hizlisiparis.h"
#include "basket/sepetsekmesi.h"
#include "catalogue/stoksekmesi.h"
#include "catalogue/urunsekmesi.h"
#include "orders/bakiyesiparisler.h"
#include "orders/oncekisekmesi.h"
#include "promotions/duyurusekmesi.h"
#include "promotions/gifresim.h"
#include "promotions/tanitim.h"
#include "widgets/realtimemarquee.h"
#include "kit/net/connection.h"
#include "kit/ui/busyindicator.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "kit/ui/widgets.h"
#include "kit/ui/shell.h"
#include "remote/beklesinu.h"
#include "requests/kullanicikayitu.h"
#include "requests/mailformu.h"
#include "app/girisformu.h"
#include "session/kimlik.h"
#include "session/utils.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The window's caption. FormCreate writes it again after changing the application display name.
const QString kBaslik = QStringLiteral("Tezval Otomotiv B2B Programı");
// The balances tab's title, shared by ListeSayisiniYaz and bakiyeSayaci so that both write the
// same counted caption.
const char* const kBakiyeler = "Bakiyeler";

// Sets an object name only when one is given. The header uses these names in its style sheets and
// to find its widgets.
QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// Builds the panels from top to bottom. The search panel must come before sekmeleriKur, because
// the tabs are handed the busy indicators it creates and are connected to its search box. menuKur
// comes last, because it attaches the menu to the header's Button3. Signing in does not happen
// here; it happens in FormCreate.
TForm1::TForm1(const ProgramAyari& a, QWidget* parent) : QMainWindow(parent), oturum_(a)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kBaslik);
    setFont(kit::tahoma(13, true));

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(baslikPaneliKur());
    v->addWidget(aramaPaneliKur());
    RxGIFAnimator2 = new TGifResim(central);
    RxGIFAnimator2->setObjectName(QStringLiteral("RxGIFAnimator2"));
    // Zero height, so the strip takes no room until something gives it a height.
    RxGIFAnimator2->setFixedHeight(0);
    v->addWidget(RxGIFAnimator2);
    sekmeleriKur();
    // The stretch of 1 gives all spare height to the tabs; every other panel has a fixed height.
    v->addWidget(sPageControl1, 1);
    v->addWidget(durumPaneliKur());
    v->addWidget(haberPaneliKur());
    setCentralWidget(central);
    menuKur();
    araedit->setFocus();
}

TForm1::~TForm1() = default;

QWidget* TForm1::baslikPaneliKur()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // With the 3-pixel top and bottom margins, the 94-pixel picture and menu button fit exactly:
    // 100 - 3 - 3 = 94.
    Panel1->setFixedHeight(100);
    Panel1->setAutoFillBackground(true);
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dfe7ef);"
                                         " border-bottom: 1px solid #9aa9b9; }"));
    auto* h = new QHBoxLayout(Panel1);
    h->setContentsMargins(8, 3, 4, 3);

    auto* logo = label(QString(), Panel1, "logo");
    logo->setPixmap(logoResmi(84));
    h->addWidget(logo);
    h->addSpacing(16);

    auto* grid = new QGridLayout();
    grid->setVerticalSpacing(4);
    const char* captions[] = {"Kullanıcı: ", "Firma: ", "Temsilci: "};
    // Pointers to the member fields, so that the loop below both creates each value label and
    // stores it in its field.
    QLabel** values[] = {&kullanicilbl, &cariadilbl, &saticilbl};
    const char* names[] = {"kullanicilbl", "cariadilbl", "saticilbl"};
    for (int i = 0; i < 3; ++i) {
        auto* c = label(QString::fromUtf8(captions[i]), Panel1);
        c->setStyleSheet(QStringLiteral("color: #0f3a63;"));
        *values[i] = label(QString(), Panel1, names[i]);
        (*values[i])->setStyleSheet(QStringLiteral("color: #1d2a38; font-weight: normal;"));
        (*values[i])->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Long names must not keep the window from narrowing; the label then cuts them.
        (*values[i])->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        (*values[i])->setMinimumWidth(120);
        grid->addWidget(c, i, 0, Qt::AlignRight);
        grid->addWidget(*values[i], i, 1);
    }
    // Only the value column stretches, so the captions stay at their own width.
    grid->setColumnStretch(1, 1);
    h->addLayout(grid, 1);

    GifResim1 = new TGifResim(Panel1);
    GifResim1->setObjectName(QStringLiteral("GifResim1"));
    GifResim1->setFixedSize(409, 94);
    // Scaled contents stretch any picture received later to the fixed 409 x 94 box.
    GifResim1->setScaledContents(true);
    GifResim1->SetAnimate(true);
    GifResim1->setStyleSheet(QStringLiteral("#GifResim1 { background: #f4f7fa; border: 1px solid #c9d3dd; }"));
    h->addWidget(GifResim1);

    Button3 = new QToolButton(Panel1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setFixedSize(84, 94);
    Button3->setIcon(menuSimgesi());
    Button3->setIconSize(QSize(48, 48));
    // The menu itself is attached in menuKur. The button's main part and its arrow both lead to
    // it.
    Button3->setPopupMode(QToolButton::MenuButtonPopup);
    Button3->setToolTip(QStringLiteral("Genel Menü"));
    h->addWidget(Button3);
    return Panel1;
}

QWidget* TForm1::aramaPaneliKur()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(35);
    auto* h = new QHBoxLayout(Panel2);
    h->setContentsMargins(8, 2, 8, 2);
    h->setSpacing(4);
    auto* icon = label(QString(), Panel2, "aramaikon");
    icon->setPixmap(aramaResmi(26));
    h->addWidget(icon);

    araedit = new kit::UpperCaseEdit(Panel2);
    araedit->setObjectName(QStringLiteral("araedit"));
    araedit->setFont(kit::tahoma(20, true));
    araedit->setFixedWidth(340);
    araedit->setPlaceholderText(QStringLiteral("Stok kodu, adı veya OEM no"));
    // The window filters the box's key presses (see eventFilter) before the box sees them.
    araedit->installEventFilter(this);
    h->addWidget(araedit);

    SpeedButton2 = new QToolButton(Panel2);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("Ara"));
    SpeedButton2->setToolTip(QStringLiteral("Ara"));
    SpeedButton1 = new QToolButton(Panel2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Temizle"));
    SpeedButton1->setToolTip(QStringLiteral("Temizle"));
    for (auto* b : {SpeedButton2, SpeedButton1}) {
        // Buttons 29 pixels high fit the 35-pixel panel with its 2-pixel top and bottom margins.
        b->setFixedHeight(29);
        b->setMinimumWidth(70);
        h->addWidget(b);
    }
    connect(SpeedButton2, &QToolButton::clicked, this, kit::handler([this] { SpeedButton2Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, kit::handler([this] { SpeedButton1Click(); }));

    musteritus = new QPushButton(QStringLiteral("Başka Cari Seç"), Panel2);
    musteritus->setObjectName(QStringLiteral("musteritus"));
    musteritus->setFixedHeight(29);
    // Hidden until HesapTipiUygula shows it for a representative.
    musteritus->hide();
    h->addWidget(musteritus);
    connect(musteritus, &QPushButton::clicked, this, kit::handler([this] { CariDegistir(); }));

    // One busy indicator per tab that loads. They are created here, in the search bar, so that
    // sekmeleriKur can hand each one to its tab.
    kit::BusyIndicator** gifs[] = {&gifstokara, &gifyeniler, &gifkampanyali, &gifduyuru, &gifoncekiler, &gifsepet, &gifekstre};
    const char* names[] = {"gifstokara", "gifyeniler", "gifkampanyali", "gifduyuru", "gifoncekiler", "gifsepet", "gifekstre"};
    // The loop count must match both arrays above, which have seven entries each.
    for (int i = 0; i < 7; ++i) {
        *gifs[i] = new kit::BusyIndicator(Panel2);
        (*gifs[i])->setObjectName(QString::fromLatin1(names[i]));
        h->addWidget(*gifs[i]);
    }
    h->addStretch(1);
    return Panel2;
}

void TForm1::sekmeleriKur()
{
    sPageControl1 = new QTabWidget(this);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    sPageControl1->setIconSize(QSize(32, 32));
    sPageControl1->setFont(kit::tahoma(13, true));
    sPageControl1->setDocumentMode(false);
    sPageControl1->tabBar()->setExpanding(false);
    // Every tab button is a fixed 130 x 50. Because expanding is off, the buttons do not widen to
    // fill the bar.
    sPageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { width: 130px; height: 50px; }"));

    struct Sekme {
        QWidget** page;
        const char* name;
        const char* caption;
        int icon;
    };
    // The icon numbers are keys of the tab icon table. The order here is the order of the tab
    // buttons.
    const Sekme sekmeler[] = {
        {&sstoklistesi, "sstoklistesi", "Stok Listesi", 17},  {&ssepet, "ssepet", "Sepet", 8},
        {&sonceki, "sonceki", "Önceki Siparişler", 3},         {&sccariekstre, "sccariekstre", "Cari Ekstre", 20},
        {&syeniler, "syeniler", "Yeni Stoklar", 10},           {&skampanyali, "skampanyali", "Kampanyalı Stoklar", 6},
        {&sTabSheetduyuru, "sTabSheetduyuru", "Duyurular", 18}, {&sTabbakiyeler, "sTabbakiyeler", "Bakiyeler", 7},
        {&ss, "ss", "Sanal Pos", 12},
    };
    for (const auto& s : sekmeler) {
        *s.page = new QWidget(sPageControl1);
        (*s.page)->setObjectName(QString::fromLatin1(s.name));
        // Each page starts as an empty widget; its tab's content is put into it below.
        sPageControl1->addTab(*s.page, sekmeSimgesi(s.icon), QString::fromUtf8(s.caption));
    }
    // The card-payment page is reached only by the program, never by a tab button.
    sPageControl1->setTabVisible(sPageControl1->indexOf(ss), false);
    // The program always opens on the stock list.
    sPageControl1->setCurrentWidget(sstoklistesi);

    // Fills a page with its content and no margins.
    auto icine = [](QWidget* page, QWidget* content) {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(content);
    };
    // The basket first: the product lists put their lines into it.
    sepetSekmesi = new SepetSekmesi(oturum_, gifsepet, ssepet);
    icine(ssepet, sepetSekmesi);
    // The product lists take the basket by reference, so they can only be built after it.
    stokSekmesi = new StokSekmesi(oturum_, *sepetSekmesi, gifstokara, sstoklistesi);
    icine(sstoklistesi, stokSekmesi);
    yenilerSekmesi = new YenilerSekmesi(oturum_, *sepetSekmesi, gifyeniler, syeniler);
    icine(syeniler, yenilerSekmesi);
    kampanyaliSekmesi = new KampanyaliSekmesi(oturum_, *sepetSekmesi, gifkampanyali, skampanyali);
    icine(skampanyali, kampanyaliSekmesi);
    oncekiSekmesi = new OncekiSekmesi(oturum_, gifoncekiler, sonceki);
    icine(sonceki, oncekiSekmesi);
    ekstreSekmesi = new EkstreSekmesi(oturum_, gifekstre, sccariekstre);
    icine(sccariekstre, ekstreSekmesi);
    SanalPosSayfasiKur(ss);
    duyuruSekmesi = new DuyuruSekmesi(oturum_, gifduyuru, sTabSheetduyuru);
    icine(sTabSheetduyuru, duyuruSekmesi);

    // What the tabs ask of the main window.
    const auto baslik = [this](QWidget* sayfa) {
        return [this, sayfa](const QString& metin) { sPageControl1->setTabText(sPageControl1->indexOf(sayfa), metin); };
    };
    connect(stokSekmesi, &StokSekmesi::gosterilmekIstiyor, this, [this] {
        if (sPageControl1->currentWidget() != sstoklistesi)
            sPageControl1->setCurrentWidget(sstoklistesi);
    });
    connect(stokSekmesi, &StokSekmesi::baslikDegisti, this, baslik(sstoklistesi));
    // The search box takes no second search while one runs.
    connect(stokSekmesi, &StokSekmesi::aramaDurumuDegisti, araedit, [this](bool suruyor) { araedit->setEnabled(!suruyor); });
    connect(stokSekmesi, &StokSekmesi::aramaBitti, this, [this] {
        araedit->selectAll();
        araedit->setFocus();
    });
    // "Siparişleri Göster" of the stock list opens all orders of the product.
    connect(stokSekmesi, &StokSekmesi::siparisleriGoster, this,
            [this](int stokno) { kit::runReported([this, stokno] { oncekiSekmesi->TumSiparislerGoster(stokno); }); });
    // A change to the basket lines rewrites the basket's counted caption from the loaded table.
    connect(sepetSekmesi, &SepetSekmesi::satirlarDegisti, this, [this] { ListeSayisiniYaz(ssepet); });
    // A sent order: the counts it changes, and the previous orders opened on it.
    connect(sepetSekmesi, &SepetSekmesi::siparisGonderildi, this, [this] {
        // The counts come first, then the previous orders are opened on the new order, and the tab
        // is switched only when it is not already showing.
        SayaclariYenile();
        oncekiSekmesi->YeniSiparisiGoster();
        if (sPageControl1->currentWidget() != sonceki)
            sPageControl1->setCurrentWidget(sonceki);
    });
    connect(sepetSekmesi, &SepetSekmesi::aramaKutusunaDon, this, [this] { aramaKutusunaDon(); });
    connect(yenilerSekmesi, &UrunSekmesi::baslikDegisti, this, baslik(syeniler));
    connect(kampanyaliSekmesi, &UrunSekmesi::baslikDegisti, this, baslik(skampanyali));
    connect(oncekiSekmesi, &OncekiSekmesi::bakiyelerIstendi, this, [this] { BakiyeleriGoster(); });
    connect(oncekiSekmesi, &OncekiSekmesi::sepeteEklendi, this, [this] { sepetSekmesi->SepetAl(); });
    connect(duyuruSekmesi, &DuyuruSekmesi::yuklemeBitti, this, [this] { ListeSayisiniYaz(sTabSheetduyuru); });
    connect(duyuruSekmesi, &DuyuruSekmesi::atlamaIstendi, this, [this](const QString& arama) { Atla(arama); });
    // Every change of the current tab runs the show routine of the page that is now shown.
    connect(sPageControl1, &QTabWidget::currentChanged, this, kit::handler([this] { sekmeGosterildi(sPageControl1->currentIndex()); }));
    // Last, because the announcement's slots write the captions of tabs built above.
    tanitimBagla();
}

void TForm1::tanitimBagla()
{
    // Owned by the window through its parent, so its signals stop when the window goes.
    tanitimAlici = new TanitimAlici(this);
    tanitimAlici->setObjectName(QStringLiteral("tanitimAlici"));
    connect(tanitimAlici, &TanitimAlici::kayanYaziGeldi, this, [this](const QString& metin) { KayanYaziYaz(kayanyazi, metin); });
    // The header picture: the received one replaces the built-in one when it decodes; either way
    // its animation restarts.
    connect(tanitimAlici, &TanitimAlici::baslikResmiGeldi, this, [this](const QByteArray& bytes) {
        GifResim1->ResimYukle(bytes);
        GifResim1->SetAnimate(false);
        GifResim1->SetAnimate(true);
    });
    connect(tanitimAlici, &TanitimAlici::ustSeritGeldi, this, [this](const QByteArray& gif) { UstSeritYaz(RxGIFAnimator2, gif); });
    connect(tanitimAlici, &TanitimAlici::altBannerGeldi, this,
            [this](const QByteArray& bmp) { AltBannerYaz(Panel5, Image3, RealTimeMarquee1, bmp); });
    // The count is kept for the continuation of BaslangicCalistir, which shows the opening
    // advertisements only when it is not zero. When duyuruSayisi is set, the same count also
    // becomes the announcements' caption.
    connect(tanitimAlici, &TanitimAlici::acilisAdediGeldi, this, [this](int adet, bool duyuruSayisi) {
        _acilisadet = adet;
        if (duyuruSayisi)
            SayacliBaslikYaz(sPageControl1, sTabSheetduyuru, adet, QStringLiteral("Duyurular"));
    });
    connect(tanitimAlici, &TanitimAlici::sayaclarGeldi, this, [this](const QStringList& basliklar, int nesil) {
        // Each answer carries the account generation it was asked under. For example, if the
        // representative changes dealer after the request, the generation moves from 3 to 4, and
        // the counts tagged 3 are ignored.
        if (oturum_.hesapNesli.deger() != nesil)
            return; // the counts of the dealer worked for before the representative chose another
        // A list the window already shows is what its caption counts; the server's count stands in
        // for a list not loaded yet.
        QWidget* sayfalar[] = {ssepet, syeniler, skampanyali, sTabbakiyeler};
        for (int i = 0; i < 4; ++i)
            if (!ListeSayisiniYaz(sayfalar[i]))
                sPageControl1->setTabText(sPageControl1->indexOf(sayfalar[i]), basliklar[i]);
    });
}

void TForm1::sekmeGosterildi(int index)
{
    QWidget* page = sPageControl1->widget(index);
    // Remembers the page being left, so that leaving the balances tab releases its widget.
    const QWidget* onceki = std::exchange(sonSayfa_, page);
    // Leaving the balances tab drops its widget. Showing it again builds a new one and loads it
    // anew.
    if (onceki == sTabbakiyeler && page != sTabbakiyeler)
        sTabbakiyelerHide();
    if (page == ssepet)
        sepetSekmesi->ssepetShow();
    else if (page == syeniler)
        yenilerSekmesi->Goster();
    else if (page == skampanyali)
        kampanyaliSekmesi->Goster();
    else if (page == sonceki)
        oncekiSekmesi->soncekiShow();
    else if (page == sTabbakiyeler)
        sTabbakiyelerShow();
    else if (page == sccariekstre)
        ekstreSekmesi->sccariekstreShow();
    else if (page == ss)
        ssGoster();
    else if (page == sTabSheetduyuru)
        duyuruSekmesi->sTabSheetduyuruShow();
}

// Writes a page's caption from the row count of its loaded list. It returns true only when it
// wrote one. It returns false for a page not listed here, such as the stock list or the statement,
// for a list whose grid is still being loaded, and for a list that has not been loaded.
bool TForm1::ListeSayisiniYaz(QWidget* sayfa)
{
    struct Liste {
        QWidget* sayfa;
        const kit::Grid* grid; // null: a list loaded on the UI thread only
        std::function<const kit::Table*()> yuklenmis; // the list once it has been loaded, else null
        const char* baslik;
    };
    // Gives back the table only while it is open; a closed table counts as not loaded.
    const auto acikIse = [](const kit::Table& t) { return t.isOpen() ? &t : nullptr; };
    // The lambdas capture by reference and are called only inside the loop below, while this frame
    // is alive.
    const Liste listeler[] = {
        {ssepet, sepetSekmesi->cxGrid2, [&] { return acikIse(sepetSekmesi->sepet); }, "Sepet"},
        {syeniler, yenilerSekmesi->grid, [&] { return acikIse(yenilerSekmesi->tablo); }, "Yeni Stoklar"},
        {skampanyali, kampanyaliSekmesi->grid, [&] { return acikIse(kampanyaliSekmesi->tablo); }, "Kampanyalı"},
        {sTabSheetduyuru, duyuruSekmesi->cxGridduyuru,
         [&] { return duyuruSekmesi->Yuklendi() ? &duyuruSekmesi->duyurular : nullptr; }, "Duyurular"},
        {sTabbakiyeler, nullptr,
         [&] { return benimbakiyesiparisler ? acikIse(benimbakiyesiparisler->bakiyesepet) : nullptr; }, kBakiyeler},
    };
    for (const Liste& l : listeler) {
        if (l.sayfa != sayfa)
            continue;
        // A list being filled on a worker is not read here; its load writes the caption when it ends.
        if (l.grid && SekmeYukleniyor(l.grid))
            return false;
        const kit::Table* t = l.yuklenmis();
        if (!t)
            return false;
        // For example, 12 basket rows give the caption "12=Sepet".
        SayacliBaslikYaz(sPageControl1, sayfa, t->rowCount(), QString::fromUtf8(l.baslik));
        return true;
    }
    return false;
}

void TForm1::ssGoster()
{
    // When the payment page cannot be opened, the window returns to the stock list, so the hidden
    // page is not left on screen.
    if (!ssShow(oturum_, this))
        sPageControl1->setCurrentWidget(sstoklistesi);
}

void TForm1::sTabbakiyelerShow()
{
    // Any earlier widget is released first, so every showing builds and loads a new one.
    sTabbakiyelerHide();
    benimbakiyesiparisler = new Tbakiyesiparisler(sTabbakiyeler);
    benimbakiyesiparisler->setObjectName(QStringLiteral("benimbakiyesiparisler"));
    // The connection, the record and the count callback are set before Gom and the load, which
    // rely on them.
    benimbakiyesiparisler->bagim = oturum_.bagc.get();
    benimbakiyesiparisler->bilgi = &oturum_.sbilgi;
    // When the lines have loaded, the callback writes the tab's counted caption.
    benimbakiyesiparisler->yuklendi = bakiyeSayaci();
    benimbakiyesiparisler->HesapTipiUygula(oturum_.sbilgi.FMusteriTipi, Tbakiyesiparisler::Yer::Sekme);
    benimbakiyesiparisler->Gom(sTabbakiyeler);
    // A failed load leaves the tab empty until it is shown again.
    benimbakiyesiparisler->BakiyeAlalim();
    benimbakiyesiparisler->show();
}

void TForm1::sTabbakiyelerHide()
{
    // The member is cleared before Birak, so ListeSayisiniYaz and a second hide already see no
    // widget. With no widget, this does nothing.
    if (auto* w = std::exchange(benimbakiyesiparisler, nullptr)) {
        w->setObjectName(QString()); // no longer the tab's, even before it has gone
        w->Birak();
    }
}

void TForm1::BakiyeleriGoster()
{
    // The dialog lists the same open lines as the tab, so the tab's count follows its changes.
    Tbakiyesiparisler::Ac(this, *oturum_.bagc, oturum_.sbilgi, oturum_.sbilgi.FCARINO, Tbakiyesiparisler::Yer::Onceki, bakiyeSayaci());
}

std::function<void(const kit::Table&)> TForm1::bakiyeSayaci()
{
    // The callback uses the window, so it must not run after the window has gone.
    return [this](const kit::Table& satirlar) {
        SayacliBaslikYaz(sPageControl1, sTabbakiyeler, satirlar.rowCount(), QString::fromUtf8(kBakiyeler));
    };
}

QWidget* TForm1::durumPaneliKur()
{
    // The shared stock status legend, named so that it can be found as Panel3.
    Panel3 = durumAciklamasi(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    return Panel3;
}

QWidget* TForm1::haberPaneliKur()
{
    Panel5 = new QWidget(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedHeight(40);
    Panel5->setStyleSheet(QStringLiteral("#Panel5 { background: #0f3a63; }"));
    auto* v = new QVBoxLayout(Panel5);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The bottom banner: hidden until the server sends a picture; its one item is drawn from Image3.
    RealTimeMarquee1 = new TRealTimeMarquee(Panel5);
    RealTimeMarquee1->setObjectName(QStringLiteral("RealTimeMarquee1"));
    RealTimeMarquee1->SetSpacing(5);
    RealTimeMarquee1->SetColor(QColor(255, 255, 255));
    // The banner's single item is drawn by its owner rather than as text.
    RealTimeMarquee1->Items()->Add()->SetStyle(msOwnerDraw);
    // Zero height and hidden, so until it is given a picture the news line fills all 40 pixels of
    // the panel.
    RealTimeMarquee1->setFixedHeight(0);
    RealTimeMarquee1->hide();
    v->addWidget(RealTimeMarquee1, 1);
    Image3 = label(QString(), Panel5, "Image3");
    Image3->hide();
    kayanyazi = new TRealTimeMarquee(Panel5);
    kayanyazi->setObjectName(QStringLiteral("kayanyazi"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(24);
    kayanyazi->setFont(f);
    kayanyazi->SetSpacing(5);
    kayanyazi->SetColor(QColor(0xf4, 0xf7, 0xfa));
    QPalette pal = kayanyazi->palette();
    pal.setColor(QPalette::WindowText, QColor(0x0f, 0x3a, 0x63));
    kayanyazi->setPalette(pal);
    kayanyazi->setFixedHeight(40);
    // A link in the news line opens through the desktop, as the program's other pages do.
    kayanyazi->SetOnLink([](TRealTimeMarquee*, const QString& link) { kit::shellExecute(link); });
    v->addWidget(kayanyazi);
    return Panel5;
}

void TForm1::menuKur()
{
    // The actions are added in the order they appear on the menu, with separators between them.
    Genelmenu = new QMenu(this);
    Genelmenu->setObjectName(QStringLiteral("Genelmenu"));
    Genelmenu->setFont(kit::tahoma(13, true));
    M1 = Genelmenu->addAction(QStringLiteral("Mail Gönder"));
    Genelmenu->addSeparator();
    N4 = Genelmenu->addAction(QStringLiteral("Şifre Değiştirme İsteği"));
    Genelmenu->addSeparator();
    // Left empty here; FormCreate writes the web address into it once the settings are read.
    webItem = Genelmenu->addAction(QString());
    Genelmenu->addSeparator();
    // The payment tab has no button of its own; the menu selects it, when there is a page to open.
    OnlineOdeme = Genelmenu->addAction(QStringLiteral("Online Ödeme"));
    OnlineOdeme->setObjectName(QStringLiteral("OnlineOdeme"));
    // Shown only when the settings carry a payment address.
    OnlineOdeme->setVisible(!oturum_.ayar.odemeAdresi.isEmpty());
    connect(OnlineOdeme, &QAction::triggered, this, kit::handler([this] {
                // Chosen again on the payment page, it opens the page again.
                if (sPageControl1->currentWidget() == ss)
                    ssGoster();
                else
                    sPageControl1->setCurrentWidget(ss);
            }));
    Genelmenu->addSeparator();
    HizliSiparis = Genelmenu->addAction(QStringLiteral("Hızlı Sipariş"));
    HizliSiparis->setObjectName(QStringLiteral("HizliSiparis"));
    connect(HizliSiparis, &QAction::triggered, this,
            kit::handler([this] { THizliSiparis::Ac(this, oturum_, *sepetSekmesi); }));
    Genelmenu->addSeparator();
    G1 = Genelmenu->addAction(QStringLiteral("Çıkış"));
    Genelmenu->addSeparator();
    R1 = Genelmenu->addAction(QStringLiteral("Raporlar"));
    // Hidden until HesapTipiUygula shows it for a representative.
    R1->setVisible(false);
    M1->setObjectName(QStringLiteral("M1"));
    N4->setObjectName(QStringLiteral("N4"));
    G1->setObjectName(QStringLiteral("G1"));
    R1->setObjectName(QStringLiteral("R1"));
    webItem->setObjectName(QStringLiteral("webItem"));
    connect(M1, &QAction::triggered, this, kit::handler([this] { M1Click(); }));
    connect(N4, &QAction::triggered, this, kit::handler([this] { N4Click(); }));
    connect(webItem, &QAction::triggered, this, kit::handler([this] { webItemClick(); }));
    connect(G1, &QAction::triggered, this, kit::handler([this] { G1Click(); }));
    connect(R1, &QAction::triggered, this, kit::handler([this] { R1Click(); }));
    // Attached only now, once every action has been added and connected.
    Button3->setMenu(Genelmenu);
}

void TForm1::M1Click()
{
    // The form is shown modally and kept only for the duration of this call.
    const auto form = Tmailform::Ac(this, *oturum_.bagc, oturum_.sbilgi);
    kit::execModal(*form);
}

void TForm1::N4Click()
{
    const auto form = Tkullanicikayit::Ac(this, oturum_.sbilgi, *oturum_.bagc);
    kit::execModal(*form);
}

void TForm1::webItemClick()
{
    // After the address is opened, the focus goes back to the search box, ready for typing.
    kit::shellExecute(oturum_.ayar.webAdresi);
    araedit->selectAll();
    araedit->setFocus();
}

void TForm1::FormCreate()
{
    // The opening-advertisement state starts clear, so the advertisements can be shown once for
    // this session.
    _acilisadet = 0;
    _acilisgoruldu = false;
    QApplication::setApplicationDisplayName(kBaslik);
    setWindowTitle(kBaslik);
    // The taskbar and plain message boxes show this one; the window caption stays as above.
    QApplication::setApplicationDisplayName(QStringLiteral("Tezval Otomotiv B2B B2B"));
    setWindowTitle(kBaslik);

    // A fresh record, so nothing of an earlier session remains before the identity is filled in.
    oturum_.sbilgi = TSonucBilgisi();
    KimlikDoldur(oturum_.sbilgi, oturum_.ayar.kimlik());

    // The connection is configured before GirisYap, because the sign-in dialog works over this
    // same connection.
    oturum_.bagc->setHostName(oturum_.ayar.sunucuHost);
    oturum_.bagc->setPort(oturum_.ayar.sunucuPort);
    oturum_.bagc->setUsesTls(oturum_.ayar.sunucuTls);
    webItem->setText(oturum_.ayar.webAdresi);

    // Start-up runs only after a successful sign-in.
    if (!GirisYap())
        return; // the process has been ended (under test: the end was recorded)
    BaslangicCalistir();
}

bool TForm1::GirisYap()
{
    {
        // The dialog lives in its own block, so it is destroyed before the record it filled is
        // checked.
        Tgirisform giris(oturum_.ayar, this);
        giris.bagim = oturum_.bagc.get();
        giris.Bilgim = &oturum_.sbilgi;
        // Any result but Accepted ends the process.
        if (kit::execModal(giris) != QDialog::Accepted) {
            kit::endProcess();
            return false;
        }
    }
    // Even an accepted sign-in ends the process when the record's Disip is empty or only spaces.
    if (oturum_.sbilgi.Disip().trimmed().isEmpty()) {
        kit::endProcess();
        return false;
    }
    // The account's settings are applied only to a signed-in session.
    HesapTipiUygula();
    return true;
}

void TForm1::HesapTipiUygula()
{
    // The same type goes to the window and to each product and basket tab, so all of them agree on
    // what the account may see.
    const int tip = oturum_.sbilgi.MusteriTipi();
    musteritus->setVisible(oturum_.temsilci());
    R1->setVisible(oturum_.temsilci());
    // Accounts of type 4 get no campaign tab.
    if (tip == 4)
        sPageControl1->setTabVisible(sPageControl1->indexOf(skampanyali), false);
    stokSekmesi->HesapTipiUygula(tip);
    sepetSekmesi->HesapTipiUygula(tip);
    yenilerSekmesi->HesapTipiUygula(tip);
    kampanyaliSekmesi->HesapTipiUygula(tip);
}

void TForm1::AnaBilgiAl()
{
    // Everything runs on the UI thread, and not at all once the window has gone.
    QPointer<TForm1> self(this);
    // The header is written on the UI thread, and only while the window still exists.
    Senkronize([self] {
        if (!self)
            return;
        self->BasliklariYaz();
    });
}

void TForm1::BasliklariYaz()
{
    const TSonucBilgisi& b = oturum_.sbilgi;
    kullanicilbl->setText(b.ADI());
    CariBasligiYaz();
    // The representative's line joins the name, phone and email in one label.
    saticilbl->setText(b.SaticiAdi() + QStringLiteral(" Telefonu: ") + b.SaticiTelefon() + QStringLiteral(" email: ") +
                       b.SaticiMail());
}

void TForm1::CariBasligiYaz()
{
    // An account that is not a representative sees the dealer's name alone, in the label's own
    // style.
    if (!oturum_.temsilci()) {
        cariadilbl->setText(oturum_.sbilgi.CariAdi());
        return;
    }
    // A representative must always see for which dealer he is ordering.
    cariadilbl->setText(oturum_.sbilgi.carikod().isEmpty() ? oturum_.sbilgi.CariAdi() : oturum_.sbilgi.carikod() + QStringLiteral(" - ") + oturum_.sbilgi.CariAdi());
    cariadilbl->setStyleSheet(QStringLiteral("color: #b0141c; font-weight: bold;"));
    cariadilbl->setToolTip(QStringLiteral("Siparişler bu cari adına verilir"));
}

void TForm1::CariDegistir()
{
    {
        // The selection dialog is gone before anything below runs. The steps after it run whatever
        // the dialog's result was.
        Tseccari secim(this);
        secim.bag = oturum_.bagc.get();
        secim.bilgim = &oturum_.sbilgi;
        secim.nesil = &oturum_.hesapNesli;
        secim.SepetSayisiYaz();
        secim.TusSonuclari();
        kit::execModal(secim);
    }
    BasliklariYaz();
    // The basket, the stock list and its caption are reset for the dealer now chosen.
    sepetSekmesi->SepetAl();
    stokSekmesi->CariDegisti();
    // Written in the counted-caption form with a count of 0.
    sPageControl1->setTabText(sPageControl1->indexOf(sstoklistesi), QStringLiteral("0=Stok Listesi"));
    if (sPageControl1->currentWidget() != sstoklistesi)
        sPageControl1->setCurrentWidget(sstoklistesi);
    araedit->selectAll();
    araedit->setFocus();
    SayaclariYenile(); // the new dealer's balances and lists
}

// The counts are asked for again with the session as it is now, generation included.
void TForm1::SayaclariYenile() { BalonYaz(BaslangicBaglamiAl(oturum_, tanitimAlici)); }

void TForm1::R1Click()
{
    Traporform form(this);
    // The reports form gets a clone of the connection rather than the main one.
    form.bag = oturum_.bagc->clone();
    form.sbilgi = &oturum_.sbilgi;
    // Maximized; a desktop without a window manager gets the screen's work area instead.
    if (const QScreen* ekran = screen())
        form.setGeometry(ekran->availableGeometry());
    // Without a window manager, the work-area geometry set above is what keeps the form full-size.
    form.setWindowState(Qt::WindowMaximized);
    kit::execModal(form);
}

void TForm1::BaslangicCalistir()
{
    // The start-up content, fetched in a fixed order on a worker thread.
    // The work holds only a guarded pointer: the window may go while it runs.
    QPointer<TForm1> self(this);
    // The context is taken on the UI thread before the worker starts, so the worker reads no
    // session state.
    const BaslangicBaglami b = BaslangicBaglamiAl(oturum_, tanitimAlici);
    Async([self, b] {
        // The pointer is only looked at on the UI thread, where the window is destroyed.
        Senkronize([self] {
            if (self)
                self->AnaBilgiAl();
        });
        TanitimIcerigiAl(b);
    }).Await(this, [this] {
        // Set first, before the check below returns early.
        baslangicBitti = true;
        // The opening advertisements, at most once, when there are any; the chosen one's jump
        // after its window has gone.
        if (_acilisgoruldu || _acilisadet == 0)
            return;
        // The advertisement returns the search it stands for, and Atla acts on it only after the
        // advertisement's window has closed.
        Atla(AcilisReklamGoster(oturum_, this));
    });
}

void TForm1::closeEvent(QCloseEvent* e)
{
    // The window never closes by itself: every exit ends the process.
    e->ignore();
    FormCloseQuery();
}

void TForm1::FormCloseQuery()
{
    // Only Yes ends the process. Anything else leaves the program as it was.
    if (MesajVer(QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"), mtConfirmation, mbYesNo, mbYes, this) == mrYes)
        kit::endProcess();
}

// Goes through closeEvent, so the menu exit asks the same question.
void TForm1::G1Click() { close(); }

void TForm1::SpeedButton2Click()
{
    // A second search is not started while one is still filling the list.
    if (!stokSekmesi->aramaSuruyor())
        stokSekmesi->Ara(araedit->text());
}

void TForm1::SpeedButton1Click()
{
    // Nothing is cleared while a search runs, because the list is still being filled.
    if (stokSekmesi->aramaSuruyor())
        return;
    stokSekmesi->Temizle();
    sstoklistesi->setProperty("tag", 0);
    araedit->clear();
    araedit->selectAll();
    araedit->setFocus();
}

void TForm1::aramaKutusunaDon()
{
    // The focus stays where it is while a search runs.
    if (stokSekmesi->aramaSuruyor())
        return;
    araedit->selectAll();
    araedit->setFocus();
}

bool TForm1::eventFilter(QObject* o, QEvent* e)
{
    // Only key presses of the search box are looked at. Returning true keeps the key from the box.
    if (o == araedit && e->type() == QEvent::KeyPress) {
        bool used = false;
        kit::runReported([&] { used = araeditKeyPress(static_cast<QKeyEvent*>(e)); });
        return used;
    }
    return QMainWindow::eventFilter(o, e);
}

bool TForm1::araeditKeyPress(QKeyEvent* e)
{
    // When HarfCevir changes the text, a copy carrying the changed text is sent to the box. The
    // copy passes through this filter again, so it ends only because HarfCevir leaves the changed
    // text as it is.
    const QString mapped = HarfCevir(e->text());
    if (mapped != e->text()) {
        // The box gets the plain letter instead; it makes it a capital itself.
        QKeyEvent plain(QEvent::KeyPress, e->key(), e->modifiers(), mapped, e->isAutoRepeat(), ushort(e->count()));
        QApplication::sendEvent(araedit, &plain);
        return true;
    }
    // Any key other than Return or Enter reaches the box unchanged.
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    // No check for a running search is needed here: the box is disabled during a search, so it
    // gets no keys.
    stokSekmesi->Ara(araedit->text());
    return true;
}

void TForm1::Atla(const QString& arama)
{
    // Yok does nothing. The campaign and new-stock cases only switch tabs. Any other search text
    // is put into the box and searched for.
    switch (AtlamaTuru(arama)) {
    case Atlama::Yok:
        return;
    case Atlama::Kampanya:
        sPageControl1->setCurrentWidget(skampanyali);
        return;
    case Atlama::Yeni:
        sPageControl1->setCurrentWidget(syeniler);
        return;
    case Atlama::Arama:
        // As the search button: only when no search runs.
        araedit->setText(arama);
        // As with the search button, nothing starts while a search is running.
        SpeedButton2Click();
        return;
    }
}
