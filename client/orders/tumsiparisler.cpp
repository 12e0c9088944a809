// The all-orders window.
#include "orders/tumsiparisler.h"

#include "catalogue/izgarastili.h"
#include "columns.h"
#include "core/tablehelpers.h"
#include "kit/data/excelexport.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "orders/siparisalti.h"
#include "session/cagri.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The columns of the all-orders grid, handed whole to siparisSatirIzgarasi. They include
// VERILISTARIHI, MIKTAR and KALAN, which its footer summaries name, and DURUM, which it turns into
// the status column. INDIRIMYAZI is not among them, so the centring step does nothing here.
constexpr SutunTanimi kSutunlar[] = {
    {"VERILISTARIHI", "Sipariş Tarihi", 1, true, true}, {"BARKOD", "Barkod", 2, true, true},
    {"FINISHKOD", "FinishKod", 2, true, true},          {"OEMNO", "OEMNo", 2, true, true},
    {"STOKADI", "Stok Açıklama", 3, true, true},        {"MIKTAR", "Miktar", 1, true, true},
    {"BIRIMFIYAT", "Birim Fiyat", 1, true, true},       {"TUTAR", "Tutar", 1, true, true},
    {"INDIRIMORANI1", "İn.Oranı%", 1, true, true},      {"NETBIRIMFIYAT", "Net Fiyat", 1, true, true},
    {"KDV", nullptr, 1, true, true},                    {"VERGITUTARI", "Vergi Tutarı", 1, true, true},
    {"NETTUTAR", "Net Tutar", 1, true, true},           {"VEREN", "Veren", 1, true, true},
    {"TESLIMEDILEN", "Teslim Edilen", 1, true, true},   {"KALAN", "Kalan Bakiye", 1, true, true},
    {"DURUM", "Durum", 1, true, true},                  {"TARIH", "Tarih", 1, false, true},
    {"KUR", "Kur", 1, false, true},                     {"SAAT", "Saat", 1, false, true},
    {"ACIKLAMA", "Açıklama", 1, false, true},           {"MARKA", "Marka", 1, false, true},
    {"MODEL", "Model", 1, false, true},                 {"ANAGRUP", "Ana Grup", 1, false, true},
    {"OZELKOD", "Özel Kod", 1, false, true},            {"OEM1", nullptr, 1, false, true},
    {"OEM2", nullptr, 1, false, true},                  {"OEM3", nullptr, 1, false, true},
    {"OEM4", nullptr, 1, false, true},                  {"DIGERADI", nullptr, 1, false, true},
    {"DPKOD", nullptr, 1, false, true},                 {"PKOD", nullptr, 1, false, true},
    {"SIPARISNO", "Sipariş No", 0, false, false},       {"AKTAR", nullptr, 1, false, false},
    {"KURTL", nullptr, 1, false, false},                {"VERENIDNO", nullptr, 1, false, false},
    {"TESLIMID", nullptr, 1, false, false},             {"KARGOID", nullptr, 1, false, false},
    {"VERENSIRANO", nullptr, 1, false, false},          {"CARIKOD", nullptr, 1, false, false},
    {"CARIADI", nullptr, 1, false, false},              {"STOK_STOKNO", nullptr, 1, false, false},
    {"URETICIKODU", nullptr, 1, false, false},          {"TESLIM", nullptr, 1, false, false},
    {"KARGO", nullptr, 1, false, false},
    {"INDIRIMORANI2", nullptr, 1, false, false},        {"INDIRIMORANI3", nullptr, 1, false, false},
    {"ILKFIYAT", "İlk Fiyat", 1, false, false},         {"STOKHAR_NO", nullptr, 1, false, false},
    {"IDNO", nullptr, 1, false, false},                 {"ELDEKI", "Eldeki", 1, false, false},
    {"ALINANSIPARIS", nullptr, 1, false, false},        {"VERILENSIPARIS", nullptr, 1, false, false},
    {"SIRANO", nullptr, 1, false, false},               {"CARINO", nullptr, 1, false, false},
    {"STOKNO", nullptr, 1, false, false},               {"INDIRIMTUTAR", "İndirim Tutar", 1, false, false},
};
// Checked when the code is compiled: a column added here that the answer's row layout does not
// cover stops the build instead of showing an empty column at run time.
static_assert(sonuc::kSiparisSatirlari.kapsar(kSutunlar), "every column of the grid is a column of the answer");

} // namespace

Ttumsiparisler::Ttumsiparisler(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("tumsiparisler"));
    setWindowTitle(QStringLiteral("Sipariş Hareketleri"));
    // Drops the title bar's context-help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);
    // The grid is bound to DataSource1, which wraps bakiyesepet, so loading bakiyesepet in Getir
    // fills the grid.
    cxGrid1 = siparisSatirIzgarasi(this, QStringLiteral("cxGrid1"), kSutunlar, &DataSource1);
    v->addWidget(cxGrid1, 1);
    auto* h = new QHBoxLayout();
    // Button2 is created and added first, so "Excel Kaydet" sits left of "Kapat", both pushed to
    // the right edge by the stretch.
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    h->addStretch(1);
    for (auto* b : {Button2, Button1}) {
        b->setMinimumSize(130, 36);
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    v->addLayout(h);
    // "Kapat" closes the dialog with the Accepted result.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // The export writes out what the grid currently shows.
    connect(Button2, &QPushButton::clicked, this, kit::handler([this] { kit::saveGridAsExcel(*cxGrid1, this); }));
    // The columns share the window's width by what their content asks.
    connect(cxGrid1, &kit::Grid::resized, this, [this] { cxGrid1->autoWidth(); });
}

// Defined here, where kit::Connection is a complete type, because the unique_ptr member bagim must
// destroy a Connection and the header only declares that class.
Ttumsiparisler::~Ttumsiparisler() = default;

// bagim and bilgi must be set before the call, since both are dereferenced without a check; stokno
// is passed as set by the caller.
void Ttumsiparisler::Getir()
{
    // Unlike TekrarSiparisVer, the call's state is not checked here; any failure thrown while
    // opening or asking goes to whoever called Getir.
    Cagri cagri(*bagim, Acilis::TekDeneme);
    kit::Reader* r = cagri->TumSiparislerVer(bilgi->FCARINO, stokno);
    // Loading and number formatting run between disableControls and enableControls on the table
    // behind the grid.
    bakiyesepet.disableControls();
    bakiyesepet.loadReader(r->table());
    kit::SayiBicimle(bakiyesepet);
    bakiyesepet.enableControls();
}

// Only sets the geometry; showing or running the dialog is left to the caller.
void Ttumsiparisler::Goster() { siparisPenceresiYerlestir(*this); }
