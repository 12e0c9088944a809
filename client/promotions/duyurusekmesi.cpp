// The announcements tab and the jump on the main window.
#include "promotions/duyurusekmesi.h"

#include "app/sekmeyukle.h"
#include "core/atlama.h"
#include "core/onaltilik.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "session/cagri.h"
#include "app/oturum.h"

#include <QVBoxLayout>

namespace {

// Field names shared by the table and the grid columns. The table is created in this order, so
// picture, title and search text are columns 0, 1 and 2 for setValue in DuyuruDoldur.
const QString kResim = QStringLiteral("duyuru");
const QString kBaslik = QStringLiteral("baslik");
const QString kArama = QStringLiteral("arama");

} // namespace

DuyuruSekmesi::DuyuruSekmesi(Oturum& oturum, kit::BusyIndicator* gif, QWidget* sayfa)
    : QWidget(sayfa), oturum_(oturum), gif_(gif)
{
    setObjectName(QStringLiteral("duyurusekmesi"));
    duyurular.create({{kResim, kit::FieldType::Blob}, {kBaslik, kit::FieldType::Text}, {kArama, kit::FieldType::Text}});

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    cxGridduyuru = new kit::Grid(this);
    cxGridduyuru->setObjectName(QStringLiteral("cxGridduyuru"));
    // Only the picture column shows: it is 605 wide against the 405-pixel rows set below, one card
    // per row. The title and search text stay hidden but are still carried for the double-click to
    // read.
    kit::ColumnDef resim{kResim};
    resim.name = QStringLiteral("cxGridduyuruBandedDuyuruduyuru");
    resim.editor = kit::Editor::Picture;
    resim.width = 605;
    kit::ColumnDef baslik{kBaslik};
    baslik.name = QStringLiteral("cxGridduyuruBandedDuyurubaslik");
    baslik.visible = false;
    baslik.offered = false;
    kit::ColumnDef arama{kArama};
    arama.name = QStringLiteral("cxGridduyuruBandedDuyuruarama");
    arama.visible = false;
    arama.offered = false;
    cxGridduyuru->setColumns({resim, baslik, arama});

    kit::GridOptions o;
    o.readOnly = true;
    o.showHeader = false;
    o.groupByBox = false;
    o.showIndicator = false;
    o.rowHeight = 405;
    o.pixelScrolling = true;
    o.filterButtons = false;
    o.filtering = false;
    o.sorting = false;
    o.columnMoving = false;
    o.columnSizing = false;
    o.quickCustomization = false;
    o.incrementalSearch = false;
    o.focusRect = false;
    cxGridduyuru->setOptions(o);
    kit::GridStyle stil;
    stil.font = kit::arial(8, false);
    stil.content = QColor(232, 236, 241); // the silver look around the cards
    stil.gridLine = QColor(200, 206, 214);
    stil.selection = QColor(214, 224, 236);
    stil.selectionText = QColor(0, 0, 0);
    cxGridduyuru->setGridStyle(stil);
    cxGridduyuru->setDataSource(&kaynak);
    v->addWidget(cxGridduyuru);
    connect(cxGridduyuru, &kit::Grid::doubleClicked, this, kit::handler([this] { cxGridduyuruBandedDuyuruDblClick(); }));
}

void DuyuruSekmesi::sTabSheetduyuruShow()
{
    if (SekmeYukleniyor(cxGridduyuru))
        return; // the load already running brings the cards
    // The clone is made here on the UI thread and captured by shared pointer, so the worker never
    // uses the main connection and the clone lives as long as the worker's lambda.
    std::shared_ptr<kit::Connection> kopya = oturum_.bagc->clone();
    // The worker's result is the inverse of DuyuruDoldur's: true when the cards came in, false
    // when the connection could not be opened. The finishing step ignores it and emits
    // yuklemeBitti either way.
    SekmeYukle(this, {gif_, cxGridduyuru, &kaynak, [this, kopya] { return !DuyuruDoldur(*kopya); },
                      [this](bool) { emit yuklemeBitti(); }});
}

bool DuyuruSekmesi::DuyuruDoldur(kit::Connection& baglanti)
{
    Cagri cagri(baglanti, Acilis::Sessiz);
    if (!cagri)
        return true;
    const TAcilisEkranlariki* ekranlar = cagri->AcilisEkranlarVer2();
    const kit::ControlsDisabled sessiz(duyurular);
    // The table is emptied even when the answer is null, which leaves no cards.
    duyurular.emptyTable();
    if (ekranlar) {
        for (const auto& e : ekranlar->FEkranlar) {
            if (!e)
                continue;
            // The row is added before the picture is checked, so every non-null entry becomes a
            // card, even one with no usable picture.
            const int row = duyurular.appendRow();
            // A picture whose text is not hexadecimal is left out; the card keeps its row and its jump.
            if (!e->FResim.isEmpty())
                if (const std::optional<QByteArray> resim = HexAkisaCevir(e->FResim))
                    duyurular.setValue(row, 0, *resim);
            duyurular.setValue(row, 2, e->FArama);
            duyurular.setValue(row, 1, e->FBaslik);
        }
    }
    // Reached only after a successful call. It is atomic because it is written here on the worker
    // and read through Yuklendi on the UI thread.
    yuklendi_ = true;
    return false;
}

void DuyuruSekmesi::cxGridduyuruBandedDuyuruDblClick()
{
    const int row = cxGridduyuru->focusedRowIndex();
    // No focused row gives -1, and a disabled grid asks for nothing. A card with an empty search
    // text still emits it.
    if (row < 0 || !cxGridduyuru->isEnabled())
        return;
    emit atlamaIstendi(cxGridduyuru->focusedValue(kArama).toString());
}
