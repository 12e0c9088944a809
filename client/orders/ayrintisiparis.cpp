// The order details window.
#include "orders/ayrintisiparis.h"

#include "catalogue/izgarastili.h"
#include "columns.h"
#include "kit/data/excelexport.h"
#include "kit/data/grid.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "orders/siparisislemi.h"

#include <QAction>
#include <QMenu>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The table is handed to siparisSatirIzgarasi to build the grid; each row starts with a column
// name of the order-line answer, which the static_assert below checks at compile time.
constexpr SutunTanimi kSutunlar[] = {
    {"VERILISTARIHI", "Sipariş Tarihi", 1, true, true}, {"BARKOD", "Barkod", 2, true, true},
    {"FINISHKOD", "FinishKod", 2, true, true},          {"OEMNO", "OEMNo", 2, true, true},
    {"STOKADI", "Stok Açıklama", 3, true, true},        {"MIKTAR", "Miktar", 1, true, true},
    {"BIRIMFIYAT", "Birim Fiyat", 1, true, true},       {"TUTAR", "Tutar", 1, true, true},
    {"INDIRIMYAZI", "İn.Oranı%", 2, true, true},        {"NETBIRIMFIYAT", "Net Fiyat", 1, true, true},
    {"KDV", nullptr, 1, true, true},                    {"VERGITUTARI", "Vergi Tutarı", 1, true, true},
    {"NETTUTAR", "Net Tutar", 1, true, true},           {"VEREN", "Veren", 1, true, true},
    {"TESLIMEDILEN", "Teslim Edilen", 1, true, true},   {"KALAN", "Kalan Bakiye", 1, true, true},
    {"TARIH", "Tarih", 1, false, true},                 {"INDIRIMORANI1", "İn.Oranı%", 1, false, true},
    {"INDIRIMORANI2", nullptr, 1, false, true},         {"INDIRIMORANI3", nullptr, 1, false, true},
    {"INDIRIMORANI4", nullptr, 1, false, true},         {"KUR", "Kur", 1, false, true},
    {"SAAT", "Saat", 1, false, true},                   {"ACIKLAMA", "Açıklama", 1, false, true},
    {"OEM1", nullptr, 1, false, true},                  {"OEM2", nullptr, 1, false, true},
    {"OEM3", nullptr, 1, false, true},                  {"OEM4", nullptr, 1, false, true},
    {"DIGERADI", nullptr, 1, false, true},              {"DPKOD", nullptr, 1, false, true},
    {"MARKA", "Marka", 1, false, true},                 {"MODEL", "Model", 1, false, true},
    {"ANAGRUP", "Ana Grup", 1, false, true},            {"OZELKOD", "Özel Kod", 1, false, true},
    {"PKOD", nullptr, 1, false, true},                  {"SIPARISNO", "Sipariş No", 0, false, true},
    {"SIRANO", nullptr, 1, false, false},               {"CARINO", nullptr, 1, false, false},
    {"AKTAR", nullptr, 1, false, false},                {"STOKNO", nullptr, 1, false, false},
    {"INDIRIMTUTAR", "İndirim Tutar", 1, false, false}, {"KURTL", nullptr, 1, false, false},
    {"VERENIDNO", nullptr, 1, false, false},            {"TESLIMID", nullptr, 1, false, false},
    {"KARGOID", nullptr, 1, false, false},              {"IDNO", nullptr, 1, false, false},
    {"VERENSIRANO", nullptr, 1, false, false},          {"CARIKOD", nullptr, 1, false, false},
    {"CARIADI", nullptr, 1, false, false},              {"STOK_STOKNO", nullptr, 1, false, false},
    {"URETICIKODU", nullptr, 1, false, false},          {"TESLIM", nullptr, 1, false, false},
    {"KARGO", nullptr, 1, false, false},
};
static_assert(sonuc::kSiparisSatirlari.kapsar(kSutunlar), "every column of the grid is a column of the answer");

} // namespace

Tayrinti_siparis::Tayrinti_siparis(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ayrinti_siparis"));
    setWindowTitle(QStringLiteral("Sipariş Ayrıntısı"));
    // Without this flag Qt may add a help button to a dialog's title bar on Windows.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);
    // The grid gets the address of the member DataSource1, so the data source lives as long as the
    // dialog.
    cxGrid2 = siparisSatirIzgarasi(this, QStringLiteral("cxGrid2"), kSutunlar, &DataSource1);
    v->addWidget(cxGrid2, 1);

    alt = new SiparisAlti(this);
    v->addWidget(alt);
    // Button1 and Button2 are the footer's own buttons, kept as members so the connections below
    // can reach them.
    Button1 = alt->Button1;
    Button2 = alt->Button2;

    popayrinti = new QMenu(this);
    popayrinti->setObjectName(QStringLiteral("popayrinti"));
    TekrarSiparis1 = popayrinti->addAction(QStringLiteral("Tekrar Sipariş Ver"));
    KargoTakip1 = popayrinti->addAction(QStringLiteral("Kargo Takip"));
    TekrarSiparis1->setObjectName(QStringLiteral("TekrarSiparis1"));
    KargoTakip1->setObjectName(QStringLiteral("KargoTakip1"));
    // Cargo tracking stays disabled until DipBilgiYaz finds a tracking number in asagi.
    KargoTakip1->setEnabled(false);
    cxGrid2->setPopupMenu(popayrinti);
    // The dialog itself places no order; it only emits tekrarSiparisIstendi.
    connect(TekrarSiparis1, &QAction::triggered, this, [this] { emit tekrarSiparisIstendi(); });
    // asagi is read when the item is chosen, not when connected, so the tracking values it holds
    // at click time apply; kit::handler runs the call as its own action and shows any exception in
    // an error box.
    connect(KargoTakip1, &QAction::triggered, this,
            kit::handler([this] { KargoTakipAc(asagi.FKargoTakipAdresi, asagi.FKargoTakipNo, this); }));

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, kit::handler([this] { kit::saveGridAsExcel(*cxGrid2, this); }));
    // Each resize re-spreads the columns through SutunlariDuzenle.
    connect(cxGrid2, &kit::Grid::resized, this, kit::handler([this] { SutunlariDuzenle(); }));
}

void Tayrinti_siparis::SepetHesapla()
{
    // Totals are computed from sepet and written to the footer before DipBilgiYaz, which ends by
    // placing the window.
    alt->toplamYaz(siparisToplamlari(sepet));
    DipBilgiYaz();
}

void Tayrinti_siparis::DipBilgiYaz()
{
    alt->dipYaz(asagi);
    // Checking the trimmed number means a number made only of spaces also keeps the item disabled.
    KargoTakip1->setEnabled(!asagi.FKargoTakipNo.trimmed().isEmpty());
    // The seller's note is appended under a separator line and a heading, after what _bizim
    // already holds.
    if (!asagi.FSaticiNotu.trimmed().isEmpty()) {
        alt->_bizim->appendPlainText(QStringLiteral("----------------------"));
        alt->_bizim->appendPlainText(QStringLiteral("Satıcı Notu:"));
        alt->_bizim->appendPlainText(asagi.FSaticiNotu);
    }
    // Placement is the last step, after the footer text and the cargo item are set.
    siparisPenceresiYerlestir(*this);
}

void Tayrinti_siparis::SutunlariDuzenle()
{
    // spreadByWeights runs between beginUpdate and endUpdate; any further column change here
    // belongs inside the same pair.
    cxGrid2->beginUpdate();
    cxGrid2->spreadByWeights();
    cxGrid2->endUpdate();
}
