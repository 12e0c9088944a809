// The grid of the search's products.
#include "catalogue/stokizgarasi.h"

#include "app/simgeler.h"
#include "catalogue/izgarastili.h"
#include "columns.h"
#include "core/numberformat.h"
#include "kit/data/grid.h"
#include "kit/ui/style.h"

#include <QFontMetrics>
#include <QPainter>

#include <stdexcept>

namespace {

// The price columns the window width switches, and the drawn cell that stands in for them.
const char* const kFiyatSutunlari[] = {"KDVDAHIL", "NETFIYAT", "KAMPFIYAT", "LISTEFIYAT1"};
// The name of the appended drawn column. StokIzgarasiDuzenle shows it in place of the four price
// columns on narrow windows.
const QString kFiyatBilgisi = QStringLiteral("FiyatBilgisi");

// The grid's columns in display order. Price columns start shown; the first layout sets them by
// the window's width.
constexpr SutunTanimi kSutunlar[] = {
    {"DURUM", "Depo1", 1, true, true},
    {"DEPO2", "Depo2", 1, false, false},
    {"OEM1", "Oem1", 2, false, true},
    {"OEM2", "Oem2", 2, false, true},
    {"OEM3", "Oem3", 2, false, true},
    {"BARKOD", "Barkod", 2, true, true},
    {"ADI", "Açıklama", 3, true, true},
    {"OEM4", "Oem4", 2, false, true},
    {"STOK_STOKNO", nullptr, 1, false, false},
    {"FINISHKOD", "Finish Kod", 2, false, true},
    {"URETICIKODU", "Üretici Kod", 2, false, true},
    {"RESIM", "Resim", 1, true, true},
    {"BARKOD_BARKODNO", nullptr, 1, false, false},
    {"DIGERADI", "Diğer Adı", 3, false, true},
    {"DPKOD", nullptr, 2, false, false},
    {"OEMNO", "Oem No", 2, false, true},
    {"BIRIM", "Birim", 1, false, true},
    {"MARKA", "Marka", 2, true, true},
    {"MODEL", "Model", 2, true, true},
    {"ANAGRUP", "Ana Grup", 2, false, true},
    {"OZELKOD", "Özel Kod", 2, true, true},
    {"KALAN", nullptr, 1, false, false},
    {"PKOD", nullptr, 1, false, false},
    {"KDV", nullptr, 1, false, true},
    {"ALINANSIPARIS", nullptr, 1, false, false},
    {"VERILENSIPARIS", nullptr, 1, false, false},
    {"LISTEFIYAT1", "Liste Fiyatı", 2, true, true},
    {"KAMPFIYAT", "Kampanyalı Fiyat", 2, true, true},
    {"FIYAT", "Liste Fiyatı", 2, false, true},
    {"Y", "Yeni", 1, true, true},
    {"K", "Kampanyalı", 1, true, true},
    {"INDIRIMYAZI", "İndirim Oran", 2, true, true},
    {"NETFIYAT", "Net Fiyatı", 2, true, true},
    {"KDVDAHIL", "KDV Dahil Fiyat", 3, true, true},
};
// A compile-time check that every field in kSutunlar is a column of the stock answer, so a missing
// field fails the build.
static_assert(sonuc::kStoklar.kapsar(kSutunlar), "every column of the grid is a column of the answer");

// The definitions are built from kSutunlar in order. Some are then adjusted by field name, and the
// drawn price column is appended last.
std::vector<kit::ColumnDef> sutunlar()
{
    std::vector<kit::ColumnDef> cols = Sutunlar(kSutunlar);
    // at finds a column by its field. An unknown field throws logic_error carrying that field's
    // name, so a misspelt field fails when the grid is built.
    auto at = [&cols](const char* field) -> kit::ColumnDef& {
        for (auto& c : cols)
            if (c.field == QLatin1String(field))
                return c;
        throw std::logic_error(field);
    };
    at("DURUM") = DurumSutunu(at("DURUM"));
    kit::ColumnDef& depo2 = at("DEPO2");
    depo2.editor = kit::Editor::ImageCombo;
    depo2.images = durumResimleri();
    depo2.items = {{QStringLiteral("VAR"), 0, QStringLiteral("VAR")}, {QStringLiteral("YOK"), 4, QStringLiteral("YOK")}};
    at("OEM1").editor = kit::Editor::WrappedLabel;
    kit::ColumnDef& resim = at("RESIM");
    resim.editor = kit::Editor::ImageCombo;
    resim.images = resimResimleri();
    resim.items = {{1, 0, QStringLiteral("Var")}, {0, -1, QStringLiteral("Yok")}};
    for (const char* f : {"Y", "K"}) {
        kit::ColumnDef& c = at(f);
        c.editor = kit::Editor::ImageCombo;
        c.images = isaretResimleri();
        c.items = {{0, 0, QStringLiteral("Hayır")}, {1, 1, QStringLiteral("Evet")}};
    }
    at("INDIRIMYAZI").alignment = Qt::AlignHCenter;

    // The drawn column has no field of its own. Both its text and its painting come from
    // StokFiyatBilgisi for the row.
    kit::ColumnDef fb;
    fb.name = kFiyatBilgisi;
    fb.caption = QStringLiteral("Fiyat Bilgisi");
    fb.weight = 2;
    fb.editor = kit::Editor::CustomDraw;
    fb.text = [](const kit::RowRef& r) -> QString { return StokFiyatBilgisi(r); };
    fb.paint = [](kit::CellPaint& c) {
        // Selected: the selection colour; otherwise the odd or even row colour by the grid row.
        const QColor zemin = c.selected ? c.style->selection : c.style->rowColor(c.viewRow);
        c.painter->fillRect(c.rect, zemin);
        c.painter->setFont(c.font);
        c.painter->setPen(c.selected ? c.style->selectionText : c.style->text);
        QString t = StokFiyatBilgisi(c.row);
        // StokFiyatBilgisi ends every line with CRLF. Dropping the carriage returns and the final
        // newline leaves no empty last line, which would otherwise push the centred text upward.
        t.remove(QLatin1Char('\r'));
        if (t.endsWith(QLatin1Char('\n')))
            t.chop(1);
        const QRect alan = c.rect.adjusted(10, 0, -10, 0);
        // Where the grid font is wider than the one the widths were made for, the lines shrink to fit
        // rather than lose their first letters.
        QFont f = c.font;
        // The font shrinks one pixel at a time until the text fits the cell less 10 px on each
        // side, stopping at 9 px. For a font sized in points, pixelSize() is -1, so it never
        // shrinks.
        while (f.pixelSize() > 9 && QFontMetrics(f).boundingRect(alan, Qt::AlignRight | Qt::AlignVCenter, t).width() > alan.width()) {
            f.setPixelSize(f.pixelSize() - 1);
            c.painter->setFont(f);
        }
        c.painter->drawText(alan, Qt::AlignRight | Qt::AlignVCenter, t);
        return true;
    };
    cols.push_back(std::move(fb));
    return cols;
}

} // namespace

kit::Grid* StokIzgarasiKur(QWidget* parent, const QString& ad, kit::DataSource* kaynak)
{
    auto* grid = new kit::Grid(parent);
    grid->setObjectName(ad);
    grid->setColumns(sutunlar());
    // The grid is read-only. Its price columns start visible until StokIzgarasiDuzenle applies the
    // window width.
    kit::GridOptions o = SaltOkunurIzgara(60);
    o.indicatorWidth = 5;
    grid->setOptions(o);
    grid->setGridStyle(IzgaraStili(QColor(210, 0, 1), false, kit::arial(13, false)));
    // The footer shows the row count under OEM1.
    grid->setFooterSummaries({{QStringLiteral("OEM1"), kit::Summary::Count, {}}});
    grid->setDataSource(kaynak);
    return grid;
}

void StokIzgarasiDuzenle(kit::Grid& grid, int pencereGenisligi)
{
    grid.beginUpdate();
    // Only a width above 1152 px counts as wide; 1152 itself is narrow. Wide shows the four price
    // columns with 60 px rows. Narrow shows the combined cell with 100 px rows, tall enough for
    // its up to four lines.
    const bool genis = pencereGenisligi > 1152;
    for (const char* f : kFiyatSutunlari)
        grid.setColumnVisible(QString::fromLatin1(f), genis);
    grid.setColumnVisible(kFiyatBilgisi, !genis);
    grid.setRowHeight(genis ? 60 : 100);
    // Widths are spread by weight first. In narrow mode the fixed widths below then override the
    // three OEM columns and the price cell.
    grid.spreadByWeights();
    if (!genis) {
        for (const char* f : {"OEM1", "OEM2", "OEM3"})
            grid.setColumnWidth(QString::fromLatin1(f), 80);
        grid.setColumnWidth(kFiyatBilgisi, 150);
    }
    grid.endUpdate();
}

void StokIzgarasiHesapTipi(kit::Grid& grid, int tip)
{
    // Types 1 and 2 show and offer the quantity columns, and type 4 hides and withdraws the
    // campaign columns. Any other type changes nothing, and nothing here reverses an earlier call.
    if (tip == 1 || tip == 2) {
        for (const char* f : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
            grid.setColumnVisible(QString::fromLatin1(f), true);
            grid.setColumnOffered(QString::fromLatin1(f), true);
        }
    } else if (tip == 4) {
        for (const char* f : {"KAMPFIYAT", "K"}) {
            grid.setColumnVisible(QString::fromLatin1(f), false);
            grid.setColumnOffered(QString::fromLatin1(f), false);
        }
    }
}

QString StokFiyatBilgisi(const kit::RowRef& r)
{
    const QString amount = QString::fromUtf16(kit::kAmountPattern);
    auto f = [&](const char* field) { return kit::formatNumber(r.real(QString::fromLatin1(field)), amount); };
    const QString crlf = QStringLiteral("\r\n");
    QString t = QStringLiteral("Liste Fiyatı: ") + f("LISTEFIYAT1") + crlf;
    // The campaign line appears only for a campaign price above 0. Example: KAMPFIYAT 0 gives
    // three lines, each ending in CRLF.
    if (r.real(QStringLiteral("KAMPFIYAT")) > 0)
        t += QStringLiteral("Kampanyalı Fiyat: ") + f("KAMPFIYAT") + crlf;
    t += QStringLiteral("NetFiyat: ") + f("NETFIYAT") + crlf;
    t += QStringLiteral("KDV li Fiyat: ") + f("KDVDAHIL") + crlf;
    return t;
}
