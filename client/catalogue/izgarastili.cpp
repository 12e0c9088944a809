// The product grids' shared look.
#include "catalogue/izgarastili.h"

#include "app/simgeler.h"

kit::GridStyle IzgaraStili(const QColor& baslik, bool ciftBeyaz, const QFont& font)
{
    // Only two row colours are used; ciftBeyaz swaps which of the even and odd rows gets grey.
    const QColor gri(239, 239, 239), beyaz(255, 255, 255);
    kit::GridStyle s;
    // The content colour always equals the even-row colour.
    s.content = ciftBeyaz ? beyaz : gri;
    s.even = ciftBeyaz ? beyaz : gri;
    s.odd = ciftBeyaz ? gri : beyaz;
    s.header = baslik;
    s.headerText = beyaz;
    s.selection = QColor(210, 240, 249);
    s.selectionText = QColor(0, 0, 0);
    s.indicator = QColor(66, 66, 66);
    // Grid lines are white like the header text, so they show only between grey rows.
    s.gridLine = beyaz;
    s.font = font;
    // The header font keeps the given font's size but is always Arial and bold, whatever family
    // was passed.
    QFont h = font;
    h.setFamily(QStringLiteral("Arial"));
    h.setBold(true);
    s.headerFont = h;
    return s;
}

kit::GridOptions SaltOkunurIzgara(int satirYuksekligi, bool satirSecimi)
{
    kit::GridOptions o;
    o.readOnly = true;
    o.rowSelect = satirSecimi;
    o.incrementalSearch = true;
    o.filterButtons = true;
    o.quickCustomization = true;
    o.groupByBox = false;
    o.rowHeight = satirYuksekligi;
    o.headerHeight = 40;
    o.showFooter = true;
    return o;
}

// Only the editor, images, alignment and items are overwritten; field, caption, width and
// visibility come in with c.
kit::ColumnDef DurumSutunu(kit::ColumnDef c)
{
    c.editor = kit::Editor::ImageCombo;
    c.images = durumResimleri();
    c.alignment = Qt::AlignHCenter;
    c.items = {{0, 4, QStringLiteral("Yok")},           {1, 0, QStringLiteral("Var")},
               {2, 8, QStringLiteral("Telefon Açınız")}, {3, 2, QStringLiteral("Yolda")},
               {4, 1, QStringLiteral("Özel Sipariş")},   {5, 5, QStringLiteral("Tedarik Sürecinde")}};
    return c;
}

// One column per table entry, in table order; an empty span gives an empty vector.
std::vector<kit::ColumnDef> Sutunlar(std::span<const SutunTanimi> tablo)
{
    std::vector<kit::ColumnDef> cols;
    cols.reserve(tablo.size());
    for (const SutunTanimi& s : tablo) {
        kit::ColumnDef c;
        c.field = QString::fromLatin1(s.field);
        // A null caption leaves the column's caption unset.
        if (s.caption)
            c.caption = QString::fromUtf8(s.caption);
        c.weight = s.weight;
        c.visible = s.visible;
        c.offered = s.offered;
        cols.push_back(std::move(c));
    }
    return cols;
}
