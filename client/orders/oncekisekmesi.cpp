// The previous-orders tab.
#include "orders/oncekisekmesi.h"

#include "app/sekmeyukle.h"
#include "catalogue/izgarastili.h"
#include "columns.h"
#include "core/tablehelpers.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "orders/ayrintisiparis.h"
#include "orders/siparisislemi.h"
#include "orders/tumsiparisler.h"
#include "session/cagri.h"
#include "app/oturum.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace {

// The previous orders list; the static_assert below checks at compile time that each field is in
// sonuc::kSiparisler. KARGOTAKIPADRESI stays hidden but is read by the tracking command.
constexpr SutunTanimi kSutunlar[] = {
    {"CARINO", nullptr, 1, false, false},   {"IDNO", "Sipariş No", 1, true, true},
    {"TARIH", "Tarih", 1, true, true},      {"KUR", "Kur", 1, false, false},
    {"KURTL", "Kur TL", 1, false, false},   {"VERENIDNO", nullptr, 1, false, false},
    {"KARGO", "Kargo Türü", 1, true, true}, {"TESLIM", "Teslim", 1, true, true},
    {"VEREN", "Veren", 1, true, true},      {"CARIKOD", "Cari Kod", 1, false, true},
    {"CARIADI", "Cari Adı", 1, false, true}, {"VERGI", "Vergi Tutarı", 1, true, true},
    {"NETTUTAR", "Net Tutar", 1, true, true}, {"TUTAR", "Tutar", 1, true, true},
    {"DURUM", "Durum", 1, true, true},      {"KARGOADI", "Kargo Adı", 1, true, true},
    {"SEVKKARGO", "Kargo Firması", 1, true, true}, {"KARGOTAKIPNO", "Takip No", 1, true, true},
    {"VERENINNOTU", "Verenin Notu", 1, true, true}, {"ALANNOTU", "Alanın Notu", 1, true, true},
    {"KARGOTAKIPADRESI", nullptr, 1, false, false},
};
static_assert(sonuc::kSiparisler.kapsar(kSutunlar), "every column of the grid is a column of the answer");

} // namespace

OncekiSekmesi::OncekiSekmesi(Oturum& ot, kit::BusyIndicator* gif, QWidget* parent)
    : QWidget(parent), oturum(ot), gif_(gif)
{
    setObjectName(QStringLiteral("oncekisekmesi"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    cxGrid3 = new kit::Grid(this);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    // The two note columns get a memo editor; the other columns keep what Sutunlar gives them.
    std::vector<kit::ColumnDef> cols = Sutunlar(kSutunlar);
    for (auto& c : cols)
        if (c.field == QLatin1String("VERENINNOTU") || c.field == QLatin1String("ALANNOTU"))
            c.editor = kit::Editor::Memo;
    cxGrid3->setColumns(cols);
    kit::GridOptions o = SaltOkunurIzgara(40);
    cxGrid3->setOptions(o);
    cxGrid3->setGridStyle(IzgaraStili(QColor(210, 0, 1), true, kit::tahoma(13, false)));
    // The footer counts the orders by IDNO.
    cxGrid3->setFooterSummaries({{QStringLiteral("IDNO"), kit::Summary::Count, {}}});
    cxGrid3->setDataSource(&DataSource_ONCEKI);
    v->addWidget(cxGrid3);

    poponceki = new QMenu(this);
    poponceki->setObjectName(QStringLiteral("poponceki"));
    S1 = poponceki->addAction(QStringLiteral("Siparişi İncele"));
    poponceki->addSeparator();
    SipariBakiyeleriniz1 = poponceki->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    poponceki->addSeparator();
    T1 = poponceki->addAction(QStringLiteral("Tüm Siparişler"));
    poponceki->addSeparator();
    TekrarSiparis1 = poponceki->addAction(QStringLiteral("Tekrar Sipariş Ver"));
    KargoTakip1 = poponceki->addAction(QStringLiteral("Kargo Takip"));
    TekrarSiparis1->setObjectName(QStringLiteral("TekrarSiparis1"));
    KargoTakip1->setObjectName(QStringLiteral("KargoTakip1"));
    KargoTakip1->setEnabled(false);
    S1->setObjectName(QStringLiteral("S1"));
    SipariBakiyeleriniz1->setObjectName(QStringLiteral("SipariBakiyeleriniz1"));
    T1->setObjectName(QStringLiteral("T1"));
    cxGrid3->setPopupMenu(poponceki);
    connect(S1, &QAction::triggered, this, kit::handler([this] { S1Click(); }));
    connect(cxGrid3, &kit::Grid::doubleClicked, this, kit::handler([this] { S1Click(); }));
    connect(SipariBakiyeleriniz1, &QAction::triggered, this, kit::handler([this] { emit bakiyelerIstendi(); }));
    connect(T1, &QAction::triggered, this, kit::handler([this] { TumSiparislerGoster(0); }));
    // Both row commands act only on a focused record and only while the grid is enabled.
    connect(TekrarSiparis1, &QAction::triggered, this, kit::handler([this] {
        if (cxGrid3->focusedRecord() >= 0 && cxGrid3->isEnabled())
            TekrarSiparisVer(cxGrid3->focusedValue(QStringLiteral("IDNO")).toInt(), window());
    }));
    connect(KargoTakip1, &QAction::triggered, this, kit::handler([this] {
        if (cxGrid3->focusedRecord() >= 0 && cxGrid3->isEnabled())
            KargoTakipAc(cxGrid3->focusedValue(QStringLiteral("KARGOTAKIPADRESI")).toString(),
                         cxGrid3->focusedValue(QStringLiteral("KARGOTAKIPNO")).toString(), window());
    }));
    // "Kargo Takip" only for an order that has its tracking number.
    connect(cxGrid3, &kit::Grid::focusedRowChanged, this, [this] { KargoTakipDurumu(); });
    // The states are also checked just before the menu opens, so they match the focused row even
    // when no focus change was signalled.
    connect(poponceki, &QMenu::aboutToShow, this, [this] { KargoTakipDurumu(); });
}

void OncekiSekmesi::KargoTakipDurumu()
{
    // A tracking number made only of spaces counts as none.
    const bool var = cxGrid3->focusedRecord() >= 0 && cxGrid3->isEnabled() &&
                     !cxGrid3->focusedValue(QStringLiteral("KARGOTAKIPNO")).toString().trimmed().isEmpty();
    KargoTakip1->setEnabled(var);
    TekrarSiparis1->setEnabled(cxGrid3->focusedRecord() >= 0 && cxGrid3->isEnabled());
}

// The leading :: calls the free function of the same name rather than this member; the callback it
// is given emits sepeteEklendi.
void OncekiSekmesi::TekrarSiparisVer(int idno, QWidget* pencere)
{
    ::TekrarSiparisVer(oturum, idno, pencere, [this] { emit sepeteEklendi(); });
}

void OncekiSekmesi::YeniSiparisiGoster()
{
    // A load that started before the order was sent would not have it: the list is loaded anew.
    SekmeYuklemesiniBekle(cxGrid3);
    // The flag lasts until a load finishes, so a tab that is not visible focuses the new order
    // after its next soncekiShow.
    yeniSiparis_ = true;
    if (isVisible())
        soncekiShow();
}

void OncekiSekmesi::YeniSipariseOdaklan()
{
    // Picks the row with the largest IDNO: with IDNO 1040, 1052 and 1047 in rows 0 to 2, row 1 is
    // chosen. A list with no rows or no IDNO column leaves the focus alone.
    const int idno = ONCEKILER.fieldIndex(QStringLiteral("IDNO"));
    int enYeni = -1;
    for (int r = 0; r < ONCEKILER.rowCount() && idno >= 0; ++r)
        if (enYeni < 0 || ONCEKILER.integer(r, idno) > ONCEKILER.integer(enYeni, idno))
            enYeni = r;
    if (enYeni < 0)
        return;
    // The filter is cleared and IDNO is shown, so the new order cannot be filtered out and the
    // scroll has a visible column to reach.
    cxGrid3->clearFilter();
    cxGrid3->setColumnVisible(QStringLiteral("IDNO"), true);
    cxGrid3->setFocusedRecord(enYeni);
    if (const int satir = cxGrid3->focusedRowIndex(); satir >= 0)
        cxGrid3->view()->scrollTo(cxGrid3->model()->index(satir, cxGrid3->columnIndex(QStringLiteral("IDNO"))));
    cxGrid3->setFocus();
}

void OncekiSekmesi::soncekiShow()
{
    // A load already under way is not started a second time.
    if (SekmeYukleniyor(cxGrid3))
        return;
    // The load works on its own clone of the connection and on the carino taken now, so it uses
    // the account that was selected when it started.
    std::shared_ptr<kit::Connection> kopya = oturum.bagc->clone();
    const int carino = oturum.sbilgi.FCARINO;
    // OncekiSiparisleriAl returns true on failure, so the load lambda returns true when the list
    // was loaded.
    SekmeYukle(this, {gif_, cxGrid3, &DataSource_ONCEKI,
                      [this, kopya, carino] { return !OncekiSiparisleriAl(*kopya, carino); },
                      [this](bool hata) {
                          cxGrid3->bestFit();
                          cxGrid3->setColumnWidth(QStringLiteral("VERENINNOTU"), 200);
                          cxGrid3->setColumnWidth(QStringLiteral("ALANNOTU"), 200);
                          // std::exchange reads and clears the flag in one step, so the new order
                          // is focused at most once, and only after a load without error.
                          if (std::exchange(yeniSiparis_, false) && !hata)
                              YeniSipariseOdaklan();
                          KargoTakipDurumu();
                      },
                      &oturum.hesapNesli, [this] { soncekiShow(); }});
}

bool OncekiSekmesi::OncekiSiparisleriAl(kit::Connection& baglanti, int carino)
{
    try {
        Cagri cagri(baglanti, Acilis::Sessiz);
        // A connection that did not open counts as a failed load.
        if (!cagri)
            return true;
        kit::Reader* r = cagri->OncekiSiparisler(carino);
        ONCEKILER.disableControls();
        ONCEKILER.loadReader(r->table());
        kit::SayiBicimle(ONCEKILER);
        ONCEKILER.enableControls();
        return false;
    } catch (const std::exception&) {
        // The controls are enabled again only if the failure came after disableControls.
        if (ONCEKILER.controlsDisabled())
            ONCEKILER.enableControls();
        return true; // told as a connection failure, as every failed load of this list
    }
}

void OncekiSekmesi::S1Click()
{
    if (cxGrid3->focusedRowIndex() < 0 || !cxGrid3->isEnabled())
        return;
    const int idno = cxGrid3->focusedValue(QStringLiteral("IDNO")).toInt();
    // pencere stays on the stack for the whole modal run, which keeps the &pencere capture valid
    // for the reorder handler.
    Tayrinti_siparis pencere(window());
    connect(&pencere, &Tayrinti_siparis::tekrarSiparisIstendi, this,
            kit::handler([this, &pencere, idno] { TekrarSiparisVer(idno, &pencere); }));
    // If the details cannot be fetched, the window is not shown.
    if (!SiparisAyrintisiAl(pencere.sepet, idno))
        return;
    SiparisDipAl(pencere.asagi, idno);
    // The totals are computed after both the lines and the footer are in.
    pencere.SepetHesapla();
    kit::execModal(pencere);
}

bool OncekiSekmesi::SiparisAyrintisiAl(kit::Table& hedef, int idno)
{
    // A connection that fails to open gives false, and the caller shows nothing.
    Cagri cagri(*oturum.bagc, Acilis::SonMesajli);
    if (!cagri)
        return false;
    kit::Reader* r = cagri->SiparisAyrintisi2(oturum.sbilgi.FCARINO, idno);
    hedef.disableControls();
    hedef.loadReader(r->table());
    kit::SayiBicimle(hedef);
    hedef.enableControls();
    return true;
}

void OncekiSekmesi::SiparisDipAl(TSiparisDipAyrinti& hedef, int idno)
{
    Cagri cagri(*oturum.bagc, Acilis::SonMesajli);
    if (!cagri)
        return;
    // With no footer record returned, hedef keeps its current contents.
    if (const TSiparisDipAyrinti* dip = cagri->SiparisAytintisiDip(0, idno))
        hedef.Kopyala(*dip);
}

void OncekiSekmesi::TumSiparislerGoster(int stokno)
{
    Ttumsiparisler pencere(window());
    pencere.bilgi = &oturum.sbilgi;
    pencere.stokno = stokno;
    // The all-orders window gets its own clone of the session connection.
    pencere.bagim = oturum.bagc->clone();
    const int tip = oturum.sbilgi.FMusteriTipi;
    // Types 1 and 2 see ELDEKI and type 3 loses DURUM; other types keep the grid's own column
    // settings.
    if (tip == 1 || tip == 2) {
        pencere.cxGrid1->setColumnVisible(QStringLiteral("ELDEKI"), true);
        pencere.cxGrid1->setColumnOffered(QStringLiteral("ELDEKI"), true);
    } else if (tip == 3) {
        pencere.cxGrid1->setColumnVisible(QStringLiteral("DURUM"), false);
        pencere.cxGrid1->setColumnOffered(QStringLiteral("DURUM"), false);
    }
    pencere.Getir();
    pencere.Goster();
    kit::execModal(pencere);
}
