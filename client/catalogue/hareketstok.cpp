// The stock movements window.
#include "catalogue/hareketstok.h"

#include "catalogue/izgarastili.h"
#include "columns.h"
#include "kit/data/grid.h"
#include "kit/ui/style.h"
#include "wire.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Display order; none has a caption of its own, so each header shows the field name.
struct Sutun {
    // Field name of the answer column, converted with QString::fromLatin1 when the grid columns
    // are built, so it must stay plain ASCII.
    const char* field;
    // False still gives the grid the column, with visible off, so every entry below reaches
    // setColumns whatever this flag says.
    bool visible;
};
constexpr Sutun kSutunlar[] = {
    {"BARKOD", false},      {"TARIH", true},         {"TURU", true},          {"EVRAKSERI", true},
    {"EVRAKSIRA", true},    {"MIKTAR", true},        {"TLBIRIMFIYAT", true},  {"TLVERGI", true},
    {"TLTUTAR", true},      {"INDIRIM1", false},     {"INDIRIM2", false},     {"INDIRIM3", false},
    {"INDIRIM4", false},    {"INDIRIM5", false},     {"INDIRIM6", false},     {"INDIRIM7", false},
    {"INDIRIM8", false},    {"TOPLAMINDIRIM", true}, {"MASRAF1", false},      {"MASRAF2", false},
    {"TOPLAMMASRAF", false}, {"NETBIRIMFIYAT", true}, {"NETTLTUTAR", true},   {"VADE", false},
    {"STOKCARIKOD", false}, {"KDVDAHILBIRIMFIYAT", true}, {"KDVDAHILTUTAR", true}, {"SATICI", false},
};
// Fails the build when a field in the table above is not among the columns of the stock movements
// answer, instead of leaving that column empty at run time.
static_assert(sonuc::kStokHareketleri.kapsar(kSutunlar), "every column of the grid is a column of the answer");

} // namespace

Thareket_stok::Thareket_stok(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("hareket_stok"));
    setWindowTitle(QStringLiteral("Stok Hareketleri"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // As wide as designed where the screen allows it.
    QSize boy(1857, 619);
    // Uses the owner's screen, else the primary one; when neither gives a screen, the designed
    // size is used as it is.
    if (const QScreen* ekran = AOwner ? AOwner->screen() : QGuiApplication::primaryScreen())
        boy = boy.boundedTo(ekran->availableGeometry().size() - QSize(40, 60));
    resize(boy);

    // No margins or spacing, so the grid and the button panel take the whole window.
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    std::vector<kit::ColumnDef> cols;
    for (const Sutun& s : kSutunlar) {
        kit::ColumnDef c;
        c.field = QString::fromLatin1(s.field);
        c.visible = s.visible;
        // Every column starts 120 pixels wide; Ac refits them to the loaded rows with bestFit.
        c.width = 120;
        cols.push_back(std::move(c));
    }
    cxGrid1->setColumns(cols);
    // Rows 40 pixels high with whole-row selection, the default of SaltOkunurIzgara, whose
    // showFooter makes the summaries below visible.
    kit::GridOptions o = SaltOkunurIzgara(40);
    o.indicatorWidth = 5;
    cxGrid1->setOptions(o);
    // Dark header, with even rows grey and odd rows white because ciftBeyaz is false.
    cxGrid1->setGridStyle(IzgaraStili(QColor(61, 65, 74), false, kit::arial(13, false)));
    cxGrid1->setFooterSummaries({{QStringLiteral("TARIH"), kit::Summary::Count, {}},
                                 {QStringLiteral("MIKTAR"), kit::Summary::Count, {}},
                                 {QStringLiteral("NETBIRIMFIYAT"), kit::Summary::Average, {}},
                                 {QStringLiteral("NETTLTUTAR"), kit::Summary::Average, {}},
                                 {QStringLiteral("KDVDAHILBIRIMFIYAT"), kit::Summary::Average, {}},
                                 {QStringLiteral("KDVDAHILTUTAR"), kit::Summary::Average, {}}});
    // DataSource1 is bound to har, so the grid shows whatever Ac loads into har.
    cxGrid1->setDataSource(&DataSource1);
    v->addWidget(cxGrid1, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(54);
    auto* h = new QHBoxLayout(Panel1);
    h->setContentsMargins(10, 8, 10, 8);
    h->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Kapat"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumSize(120, 36);
    h->addWidget(Button1);
    v->addWidget(Panel1);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

std::unique_ptr<Thareket_stok> Thareket_stok::Ac(QWidget* AOwner, const wire::Table& _data)
{
    // The window is built before loading, so the grid's columns and data source are in place when
    // rows arrive.
    auto w = std::make_unique<Thareket_stok>(AOwner);
    w->har.disableControls();
    // The packet is loaded between disableControls and enableControls; both calls stay paired so
    // the table's controls are enabled again before the fit.
    w->har.loadPacket(_data);
    w->har.enableControls();
    // Fitted after loading, so the widths follow the loaded rows, not the fixed 120.
    w->cxGrid1->bestFit();
    // The caller owns the window and decides how to show it; Ac does not show it.
    return w;
}
