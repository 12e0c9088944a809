// The reports window.
#include "account/raporform.h"

#include "catalogue/izgarastili.h"
#include "columns.h"
#include "core/tablehelpers.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/net/reader.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "session/cagri.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The columns the window declares, the reports' own: the server's answer must bring them by name and type.
std::vector<kit::FieldDef> alanlar(const sonuc::Tablo& rapor)
{
    // Produces one field per declared column of the report, carrying its name, its type converted
    // from the wire type, and its size.
    std::vector<kit::FieldDef> out;
    for (const wire::Column& c : rapor.kolonlar())
        out.push_back({c.name, kit::fromWire(c.type), c.size});
    return out;
}
// Built once when the program starts; FormCreate creates the tables from them, and
// bildirilenleYukle checks each answer against them.
const std::vector<kit::FieldDef> kSiparisAlanlari = alanlar(sonuc::kRaporSiparisleri);
const std::vector<kit::FieldDef> kStokAlanlari = alanlar(sonuc::kRaporStoklari);

// The order columns carry no captions. SATICIADI is hidden but offered, and FormCreate groups the
// grid by it.
constexpr SutunTanimi kSiparisSutunlari[] = {
    {"SATICIADI", nullptr, 1, false, true}, {"TARIH", nullptr, 1, true, true},   {"VERGI", nullptr, 1, true, true},
    {"NETTUTAR", nullptr, 1, true, true},   {"TUTAR", nullptr, 1, true, true},   {"KARGO", nullptr, 1, true, true},
    {"TESLIM", nullptr, 1, true, true},     {"VEREN", nullptr, 1, true, true},   {"CARIKOD", nullptr, 1, true, true},
    {"CARIADI", nullptr, 3, true, true},    {"DURUM", nullptr, 1, true, true},   {"KARGOADI", nullptr, 1, true, true},
    {"IDNO", nullptr, 1, false, true},      {"CARINO", nullptr, 1, false, true}, {"KUR", nullptr, 1, false, true},
    {"KURTL", nullptr, 1, false, true},     {"VERENIDNO", nullptr, 1, false, true},
};
// Checked at compile time, like the stock columns below.
static_assert(sonuc::kRaporSiparisleri.kapsar(kSiparisSutunlari), "every column of the grid is a column of the answer");
constexpr SutunTanimi kStokSutunlari[] = {
    {"BARKOD", nullptr, 1, true, true},   {"KOD", nullptr, 1, true, true},      {"ADI", nullptr, 3, true, true},
    {"DEPARTMAN", nullptr, 1, true, true}, {"MIKTAR", nullptr, 1, true, true},  {"NETTUTAR", nullptr, 1, true, true},
    {"TLVERGI", nullptr, 1, true, true},  {"TUTAR", nullptr, 1, true, true},
};
static_assert(sonuc::kRaporStoklari.kapsar(kStokSutunlari), "every column of the grid is a column of the answer");

// Loads the answer into a table whose columns are declared; an answer with other columns is refused
// with a clear text and leaves the table as it was.
void bildirilenleYukle(kit::Table& t, const std::vector<kit::FieldDef>& alanlar, const wire::Table& cevap)
{
    // Every declared column is checked by name and type before anything is loaded. If TUTAR is
    // missing or arrives with another type, a DataError is thrown and the table is untouched.
    // Columns the answer has beyond the declared ones pass unchecked.
    for (const kit::FieldDef& a : alanlar) {
        const int i = cevap.columnIndex(a.name);
        if (i < 0)
            throw kit::DataError(QStringLiteral("Sunucunun cevabında \"%1\" sütunu yok.").arg(a.name));
        if (kit::fromWire(cevap.columns()[std::size_t(i)].type) != a.type)
            throw kit::DataError(QStringLiteral("Sunucunun cevabında \"%1\" sütununun tipi beklenenden farklı.").arg(a.name));
    }
    // Formatting runs while the controls are still off, so the grid shows the rows only once they
    // are formatted.
    t.disableControls();
    t.loadReader(cevap);
    kit::SayiBicimle(t);
    t.enableControls();
}

// Builds a read-only grid with its columns, a group-by box, group footers that are always shown,
// and the row indicator; the caller sets its data source.
kit::Grid* izgara(QWidget* parent, const char* name, std::span<const SutunTanimi> sutunlar)
{
    auto* g = new kit::Grid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumns(Sutunlar(sutunlar));
    kit::GridOptions o = SaltOkunurIzgara(26);
    o.groupByBox = true;
    o.groupFooters = kit::GroupFooters::Always;
    o.showIndicator = true;
    g->setOptions(o);
    g->setGridStyle(IzgaraStili(QColor(61, 65, 74), true, kit::tahoma(13, false)));
    return g;
}

} // namespace

Traporform::Traporform(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("raporform"));
    setWindowTitle(QStringLiteral("Raporlar"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Adds the maximize button, since the report grids can be wide.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setFont(kit::tahoma(13, true));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);

    auto* ust = new QWidget(this);
    ust->setObjectName(QStringLiteral("Panel1"));
    auto* h = new QHBoxLayout(ust);
    h->setContentsMargins(4, 2, 4, 2);
    Label1 = new QLabel(QStringLiteral("Tarihler"), ust);
    tarih1 = new QDateEdit(ust);
    tarih2 = new QDateEdit(ust);
    tarih1->setObjectName(QStringLiteral("tarih1"));
    tarih2->setObjectName(QStringLiteral("tarih2"));
    // Both date fields get a calendar popup and the dd.MM.yyyy format.
    for (auto* t : {tarih1, tarih2}) {
        t->setCalendarPopup(true);
        t->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        t->setMinimumWidth(140);
    }
    Button1 = new QPushButton(QStringLiteral("Göster"), ust);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumSize(120, 32);
    h->addWidget(Label1);
    h->addWidget(tarih1);
    h->addWidget(tarih2);
    h->addWidget(Button1);
    h->addStretch(1);
    v->addWidget(ust);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tabsiparis = new QWidget(PageControl1);
    tabstok = new QWidget(PageControl1);
    tabsiparis->setObjectName(QStringLiteral("tabsiparis"));
    tabstok->setObjectName(QStringLiteral("tabstok"));
    PageControl1->addTab(tabsiparis, QStringLiteral("Alınan Siparişler"));
    PageControl1->addTab(tabstok, QStringLiteral("Satılan Stoklar"));
    cxGrid1 = izgara(tabsiparis, "cxGrid1", kSiparisSutunlari);
    cxGrid2 = izgara(tabstok, "cxGrid2", kStokSutunlari);
    // Each tab page gets a margin-free layout holding its own grid.
    for (auto [page, grid] : {std::pair{tabsiparis, cxGrid1}, std::pair{tabstok, cxGrid2}}) {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(grid);
    }
    v->addWidget(PageControl1, 1);
    // The columns share the window's width by what their content asks.
    for (kit::Grid* g : {cxGrid1, cxGrid2})
        connect(g, &kit::Grid::resized, this, [g] { g->autoWidth(); });
    connect(Button1, &QPushButton::clicked, this, kit::handler([this] { Button1Click(); }));
    // Runs last, because it needs the date fields and both grids to exist already.
    FormCreate();
}

Traporform::~Traporform() = default;

void Traporform::FormCreate()
{
    // Both dates start at today, so the first query covers a single day.
    tarih1->setDate(QDate::currentDate());
    tarih2->setDate(QDate::currentDate());
    // The tables are created with the declared fields before any data arrives, so the grids show
    // their columns while empty, and every later load must match these fields.
    siparis.create(kSiparisAlanlari);
    stok.create(kStokAlanlari);
    kit::SayiBicimle(siparis);
    kit::SayiBicimle(stok);

    cxGrid1->setDataSource(&DataSource1);
    // Orders are grouped by seller. The same TUTAR sum and TARIH count appear in the footer and in
    // each group's footer.
    cxGrid1->setGroupedColumns({QStringLiteral("SATICIADI")});
    const std::vector<kit::SummaryDef> siparisToplamlari{{QStringLiteral("TUTAR"), kit::Summary::Sum, {}},
                                                         {QStringLiteral("TARIH"), kit::Summary::Count, {}}};
    cxGrid1->setFooterSummaries(siparisToplamlari);
    cxGrid1->setGroupSummaries(siparisToplamlari);

    cxGrid2->setDataSource(&DataSource2);
    std::vector<kit::SummaryDef> stokToplamlari;
    // Quantity, net amount, tax and amount are each summed, both in the footer and per group.
    for (const char* c : {"MIKTAR", "NETTUTAR", "TLVERGI", "TUTAR"})
        stokToplamlari.push_back({QString::fromLatin1(c), kit::Summary::Sum, {}});
    cxGrid2->setFooterSummaries(stokToplamlari);
    cxGrid2->setGroupSummaries(stokToplamlari);
}

void Traporform::Button1Click()
{
    // Only the report of the visible tab is loaded; the other tab keeps what it showed before.
    if (PageControl1->currentWidget() == tabsiparis)
        AlinanSiparisleriGetir();
    else
        SatilanStoklariGetir();
}

void Traporform::AlinanSiparisleriGetir()
{
    {
        // bag and sbilgi must be set by the opener before the button is clicked. When the call
        // cannot be opened, nothing is shown.
        Cagri cagri(*bag, Acilis::Sessiz);
        if (!cagri)
            return;
        // Both dates are sent as day counts, and the session record goes as a copy.
        kit::Reader* r = cagri->RaporAlinanSiparisler(TSonucBilgisi::Kopyasi(*sbilgi), wire::toDayCount(tarih1->date()),
                                                      wire::toDayCount(tarih2->date()));
        // A refused answer throws out of this method here, before the grid is touched.
        bildirilenleYukle(siparis, kSiparisAlanlari, r->table());
    }
    // Groups start collapsed, and widths are fitted to the new rows.
    cxGrid1->collapseAll();
    cxGrid1->autoWidth();
    // Again once the rows have settled the scroll bar, which takes from the width.
    QTimer::singleShot(0, cxGrid1, [g = cxGrid1] { g->autoWidth(); });
}

void Traporform::SatilanStoklariGetir()
{
    {
        Cagri cagri(*bag, Acilis::Sessiz);
        if (!cagri)
            return;
        kit::Reader* r = cagri->RaporEnCokSatilanStoklar(TSonucBilgisi::Kopyasi(*sbilgi), wire::toDayCount(tarih1->date()),
                                                         wire::toDayCount(tarih2->date()));
        bildirilenleYukle(stok, kStokAlanlari, r->table());
        // After the load the cursor is put on the first stock row; the order report does not do
        // this.
        stok.first();
    }
    cxGrid2->collapseAll();
    cxGrid2->autoWidth();
    // Again once the rows have settled the scroll bar, which takes from the width.
    QTimer::singleShot(0, cxGrid2, [g = cxGrid2] { g->autoWidth(); });
}
