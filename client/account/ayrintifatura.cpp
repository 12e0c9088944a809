// The invoice details window.
#include "account/ayrintifatura.h"

#include "catalogue/izgarastili.h"
#include "columns.h"
#include "core/numberformat.h"
#include "core/tablehelpers.h"
#include "kit/data/excelexport.h"
#include "kit/data/grid.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Shown, then hidden but offered, then hidden and not offered.
constexpr SutunTanimi kSutunlar[] = {
    {"OEMNO", "Oem No", 1, true, true},
    {"STOKADI", "Açıklama", 1, true, true},
    {"FINISHKOD", "Finish Kod", 1, true, true},
    {"MARKA", "Marka", 1, true, true},
    {"MODEL", "Model", 1, true, true},
    {"ANAGRUP", "Ana Grup", 1, true, true},
    {"BIRIM", "Birim", 1, true, true},
    {"STOKHAR_MIKTAR", "Miktar", 1, true, true},
    {"STOKHAR_TLBIRIMFIYATI", "Birim Fiyat", 1, true, true},
    {"STOKHAR_TLTUTAR", "Tutar", 1, true, true},
    {"STOKHAR_INDIRIM1", "%İnd1 ", 1, true, true},
    {"STOKHAR_INDIRIM2", "%İnd2", 1, true, true},
    {"KDV", "Kdv", 1, true, true},
    {"STOKHAR_TOPLAMINDIRIM", "İndirim Tutarı", 1, true, true},
    {"STOKHAR_TOPLAMMASRAF", "Masraf Toplamı", 1, true, true},
    {"STOKHAR_NETTLBIRIMFIYATI", "Net Birim Fiyat", 1, true, true},
    {"STOKHAR_NETTLTUTAR", "Net Tutar", 1, true, true},
    {"OZELKOD", "Özel Kod", 1, false, true},
    {"BARKOD", "Barkod", 1, false, true},
    {"STOKHAR_HAREKETTARIHI", "Tarih", 1, false, true},
    {"STOKHAR_HAREKETTIPI2", "Türü", 1, false, true},
    {"EVRAKNO", "Evrak No", 1, false, true},
    {"STOKHAR_TLVERGI", "Vergi", 1, false, true},
    {"IRSALIYEEVRAKNO", "İrsaliye No", 1, false, true},
    {"STOKHAR_IRSTARIHI", "İrsaliye Tarihi", 1, false, true},
    {"SATIRACIKLMASI", "Açıklama", 1, false, true},
    {"STOKHAR_SAAT", "Saat", 1, false, true},
    {"STOKHAR_VADE", "Vade(Gün)", 1, false, true},
    {"SIPARISEVRAKNO", "Sipariş EvrakNo", 1, false, true},
    {"SIPARISTARIHI", "Sipariş Tarihi", 1, false, true},
    {"IRSALIYETIP2", "İrsaliye Tipi", 1, false, true},
    {"STOKHAR_INDIRIM3", "%İnd3", 1, false, false},
    {"STOKHAR_INDIRIM4", "%İnd4", 1, false, false},
    {"STOKHAR_INDIRIM5", "%İnd5", 1, false, false},
    {"STOKHAR_INDIRIM6", "%İnd6", 1, false, false},
    {"STOKHAR_INDIRIM7", "%İnd7", 1, false, false},
    {"STOKHAR_INDIRIM8", "%İnd8", 1, false, false},
    {"STOKHAR_DOVIZBIRIMFIYATI", "Döviz Birim Fiyat", 1, false, false},
    {"STOKHAR_DOVIZVERGI", "Döviz Vergi", 1, false, false},
    {"STOKHAR_DOVIZTUTAR", "Döviz Tutar", 1, false, false},
    {"STOKHAR_PARTI", "Parti", 1, false, false},
    {"STOKHAR_BEDEN", "Beden", 1, false, false},
    {"STOKHAR_RENK", "Renk", 1, false, false},
    {"STOKHAR_MASRAF1", "%Masraf1", 1, false, false},
    {"STOKHAR_MASRAF2", "%Masraf2", 1, false, false},
    {"STOKHAR_DOVIZTOPLAMINDIRIM", "Döviz İndirim Tutar", 1, false, false},
    {"STOKHAR_DOVIZTOPLAMMASRAF", "Döviz Masraf Tutarı", 1, false, false},
    {"STOKHAR_NETDOVIZBIRIMFIYATI", "Net Döviz Birim Fiyat", 1, false, false},
    {"STOKHAR_NETDOVIZTUTAR", "Net Döviz Tutar", 1, false, false},
    {"STOKHAR_KURTL", "KurTL", 1, false, false},
    {"SIPARISTIPI", nullptr, 1, false, false},
    {"IRSALIYETIPINO", nullptr, 1, false, false},
    {"STOKCARIKOD", nullptr, 1, false, false},
    {"SUBE_NO", nullptr, 1, false, false},
    {"STOKHAR_CARINO", nullptr, 1, false, false},
    {"KUR_KURSIMGE", nullptr, 1, false, false},
    {"SATICIADI", "Satıcısı", 1, false, false},
    {"URETICIKODU", nullptr, 1, false, false},
    {"DPKOD", nullptr, 1, false, false},
    {"ENADI", nullptr, 1, false, false},
    {"PKOD", nullptr, 1, false, false},
    {"BELGENO", nullptr, 1, false, false},
    {"IDNO", nullptr, 1, false, false},
};
// Fails the build unless sonuc::kFaturaSatirlari.kapsar accepts kSutunlar, so a grid column whose
// field is missing from the answer stops compilation.
static_assert(sonuc::kFaturaSatirlari.kapsar(kSutunlar), "every column of the grid is a column of the answer");

// One caption and its value label in a form grid; the value label is named for tests.
QLabel* satir(QGridLayout* g, int row, int col, const char* baslik, const char* ad, QWidget* parent, bool sag)
{
    auto* b = new QLabel(QString::fromUtf8(baslik), parent);
    b->setStyleSheet(QStringLiteral("font-weight: normal; color: #33404d;"));
    // The value label starts empty and is filled later by FaturaBilgiYaz; only it gets an object
    // name, from ad, while the caption label stays unnamed.
    auto* v = new QLabel(parent);
    v->setObjectName(QString::fromLatin1(ad));
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Right-aligned value labels with at least 120 pixels are the ones the totals box asks for, so
    // amounts line up on their decimal places.
    if (sag) {
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setMinimumWidth(120);
    }
    // The caption takes column col and the value col + 1, so a form with two pairs side by side
    // uses columns 0 and 2, as the invoice box does.
    g->addWidget(b, row, col, Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(v, row, col + 1);
    return v;
}

} // namespace

Tayrinti_fatura::Tayrinti_fatura(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ayrinti_fatura"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntısı"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);

    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The grid's columns come from kSutunlar in its order: the first seventeen shown, the next
    // fourteen hidden but offered, the rest hidden and not offered.
    cxGrid1->setColumns(Sutunlar(kSutunlar));
    cxGrid1->setOptions(SaltOkunurIzgara(40));
    cxGrid1->setGridStyle(IzgaraStili(QColor(61, 65, 74), false, kit::tahoma(13, false)));
    // Footer totals: a count of lines on OEMNO and the summed quantity on STOKHAR_MIKTAR.
    cxGrid1->setFooterSummaries({{QStringLiteral("OEMNO"), kit::Summary::Count, {}},
                                 {QStringLiteral("STOKHAR_MIKTAR"), kit::Summary::Sum, {}}});
    // DataSource1 was built with &fatura; the header declares fatura before DataSource1, so the
    // table exists when the source is made.
    cxGrid1->setDataSource(&DataSource1);
    v->addWidget(cxGrid1, 1);

    auto* altPanel = new QWidget(this);
    auto* h = new QHBoxLayout(altPanel);
    h->setContentsMargins(0, 0, 0, 0);
    auto* bilgiler = new QGroupBox(QStringLiteral("Evrak Bilgileri"), altPanel);
    auto* bg = new QGridLayout(bilgiler);
    bg->setHorizontalSpacing(10);
    _tarih = satir(bg, 0, 0, "Tarih:", "_tarih", bilgiler, false);
    _evrakcinsi = satir(bg, 1, 0, "Evrak Cinsi:", "_evrakcinsi", bilgiler, false);
    _saticiadi = satir(bg, 2, 0, "Temsilci:", "_saticiadi", bilgiler, false);
    _evrakno = satir(bg, 0, 2, "Evrak No:", "_evrakno", bilgiler, false);
    _vadegun = satir(bg, 1, 2, "Vade (Gün):", "_vadegun", bilgiler, false);
    // Columns 1 and 3 hold the value labels, so they take the box's spare width and the captions
    // stay tight.
    bg->setColumnStretch(1, 1);
    bg->setColumnStretch(3, 1);
    // Stretch 1 lets the invoice box take the bottom panel's spare width, while the totals box and
    // buttons keep their natural size.
    h->addWidget(bilgiler, 1);

    auto* toplamlar = new QGroupBox(QStringLiteral("Tutar"), altPanel);
    auto* tg = new QGridLayout(toplamlar);
    aratoplaml = satir(tg, 0, 0, "Toplam:", "aratoplaml", toplamlar, true);
    indiriml = satir(tg, 1, 0, "İndirim Toplam:", "indiriml", toplamlar, true);
    nettutarl = satir(tg, 2, 0, "Ara Toplam:", "nettutarl", toplamlar, true);
    vergil = satir(tg, 3, 0, "Vergi:", "vergil", toplamlar, true);
    geneltoplaml = satir(tg, 4, 0, "Genel Toplam:", "geneltoplaml", toplamlar, true);
    geneltoplaml->setStyleSheet(QStringLiteral("font-weight: bold;"));
    h->addWidget(toplamlar);

    auto* dugmeler = new QVBoxLayout();
    Kapat = new QPushButton(QStringLiteral("Kapat"), altPanel);
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), altPanel);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    Button2->setObjectName(QStringLiteral("Button2"));
    for (auto* b : {Kapat, Button2}) {
        b->setMinimumSize(130, 40);
        // With autoDefault off, pressing Enter in the dialog does not fire Kapat or the Excel
        // export through the focused button.
        b->setAutoDefault(false);
        dugmeler->addWidget(b);
    }
    dugmeler->addStretch(1);
    h->addLayout(dugmeler);
    v->addWidget(altPanel);

    connect(Kapat, &QPushButton::clicked, this, &QDialog::accept);
    // The columns share the grid's width, also once the window has its final size; after the grid's
    // own layout, so that its viewport has that width too.
    connect(cxGrid1, &kit::Grid::resized, this, [this] {
        QTimer::singleShot(0, this, kit::handler([this] { SutunlariSigdir(); }));
    });
    // Saves the grid as it is shown; the dialog is passed as parent for whatever the export opens.
    connect(Button2, &QPushButton::clicked, this, kit::handler([this] { kit::saveGridAsExcel(*cxGrid1, this); }));
}

void Tayrinti_fatura::EnIyile()
{
    // Amounts formatted first, so the widths fit what is shown.
    kit::SayiBicimle(fatura);
    // The width changes are wrapped in beginUpdate and endUpdate so the grid takes them as one
    // batch.
    cxGrid1->beginUpdate();
    SutunlariSigdir();
    cxGrid1->endUpdate();
    // FaturaBilgiYaz also places the window, which resizes the grid and reruns SutunlariSigdir
    // through the resized signal.
    FaturaBilgiYaz();
}

void Tayrinti_fatura::SutunlariSigdir()
{
    // Each column as wide as its widest cell and the longest word of its caption (captions wrap).
    // Amounts and codes keep that width; the descriptive texts share what is left, or give up the
    // difference when the lines are wider than the grid, down to a readable minimum.
    static const QStringList metinler = {QStringLiteral("STOKADI"), QStringLiteral("MODEL"), QStringLiteral("MARKA"),
                                         QStringLiteral("ANAGRUP"), QStringLiteral("OEMNO")};
    // kEnAz is the least width a text column gets from the share, kBosluk is added to each cell's
    // text width, and kFiltreDugmesi to each caption word's width.
    constexpr int kEnAz = 64, kBosluk = 14, kFiltreDugmesi = 30;
    const QFontMetrics hucre(cxGrid1->gridStyle().font), baslik(cxGrid1->gridStyle().headerFont);
    const std::vector<int> gorunen = cxGrid1->visibleColumns();
    std::vector<int> genislik;
    int toplam = 0, esnek = 0;
    for (int c : gorunen) {
        const kit::ColumnDef& col = cxGrid1->column(c);
        int w = 0;
        // Only the longest word of the caption counts, since captions wrap at spaces; its width
        // plus 30 is the column's starting width.
        for (const QString& kelime : col.shownCaption().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            w = std::max(w, baslik.horizontalAdvance(kelime) + kFiltreDugmesi);
        // A field the table lacks gives -1, so no cell is measured and the column keeps its
        // caption width.
        const int f = fatura.fieldIndex(col.field);
        for (int r = 0; f >= 0 && r < fatura.rowCount(); ++r)
            w = std::max(w, hucre.horizontalAdvance(fatura.displayText(r, f)) + kBosluk);
        genislik.push_back(w);
        toplam += w;
        // esnek sums the content widths of just the visible descriptive columns; toplam sums all
        // visible ones.
        if (metinler.contains(col.key()))
            esnek += w;
    }
    const int alan = cxGrid1->view()->viewport()->width();
    // Before the window is shown the viewport can have no width; nothing is set then, and the
    // resized signal calls this again later.
    if (alan <= 0 || gorunen.empty())
        return;
    // What the texts get in all: the rest of the grid, at least their minimum.
    const int metinPayi = std::max(int(metinler.size()) * kEnAz, alan - (toplam - esnek));
    for (std::size_t i = 0; i < gorunen.size(); ++i) {
        const kit::ColumnDef& col = cxGrid1->column(gorunen[i]);
        int w = genislik[i];
        // Each text column is scaled by metinPayi / esnek, 200 becoming 200 × 320 / 500 = 128 in
        // the example; esnek > 0 guards the division.
        if (metinler.contains(col.key()) && esnek > 0)
            w = std::max(kEnAz, int(double(w) * metinPayi / esnek));
        cxGrid1->setColumnWidth(col.key(), w);
        genislik[i] = w;
    }
    // Still wider than the grid: the texts give up the rest evenly, as far as they can.
    int fazla = -alan;
    for (int w : genislik)
        fazla += w;
    // At most four passes, so some overrun can remain when the text columns are already narrow.
    for (int tur = 0; fazla > 0 && tur < 4; ++tur)
        for (std::size_t i = 0; i < gorunen.size() && fazla > 0; ++i) {
            const QString key = cxGrid1->column(gorunen[i]).key();
            if (!metinler.contains(key))
                continue;
            // The share divides by all five text keys even when fewer are visible, and a column
            // keeps at least 36 pixels, below kEnAz. With fazla 20 the first column gives 20 / 5 +
            // 1 = 5.
            const int al = std::min(fazla, std::min(genislik[i] - 36, fazla / int(metinler.size()) + 1));
            if (al <= 0)
                continue;
            genislik[i] -= al;
            fazla -= al;
            cxGrid1->setColumnWidth(key, genislik[i]);
        }
}

void Tayrinti_fatura::FaturaBilgiYaz()
{
    // Totals from the current row of alt; header from the current row of the lines (after loading,
    // the last line read). Both are empty when their table is.
    auto tutar = [this](const char* sutun) {
        // A missing column or an alt with no current row gives an empty text rather than a number.
        const int c = alt.fieldIndex(QString::fromLatin1(sutun));
        const int r = alt.currentRow();
        // Amounts get thousands separators and two decimals, with at least one digit before the
        // point.
        return c >= 0 && r >= 0 ? kit::formatNumber(alt.real(r, c), QStringLiteral("#,###,##0.00")) : QString();
    };
    aratoplaml->setText(tutar("TOPLAM"));
    indiriml->setText(tutar("TOPLAMINDIRIM"));
    nettutarl->setText(tutar("MATRAH"));
    vergil->setText(tutar("KDVTUTAR"));
    geneltoplaml->setText(tutar("KDVDAHIL"));
    auto metin = [this](const char* sutun) {
        const int c = fatura.fieldIndex(QString::fromLatin1(sutun));
        const int r = fatura.rowCount() - 1; // the last line read, as the loader leaves its cursor
        return c >= 0 && r >= 0 ? fatura.displayText(r, c) : QString();
    };
    _tarih->setText(metin("STOKHAR_HAREKETTARIHI"));
    _evrakcinsi->setText(metin("STOKHAR_HAREKETTIPI2"));
    _saticiadi->setText(metin("SATICIADI"));
    _evrakno->setText(metin("EVRAKNO"));
    _vadegun->setText(metin("STOKHAR_VADE"));
    // screen() can be null before the window has a screen, so the primary screen is used instead;
    // with neither, the geometry stays as it was.
    if (const QScreen* ekran = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect g = ekran->geometry();
        // The window fills the screen less 40 pixels on each side and 75 at top and bottom: on
        // 1920 × 1080 it is 1840 × 930 at (40, 75).
        setGeometry(g.left() + 40, g.top() + 75, g.width() - 80, g.height() - 150);
    }
    // The header texts above are read before this formatting, and the amounts are formatted here
    // also when FaturaBilgiYaz is called without EnIyile.
    kit::SayiBicimle(fatura);
}
