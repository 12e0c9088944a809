// The line entry dialog's equivalents.
#include "catalogue/muadilbolumu.h"

#include "app/sekmeyukle.h"
#include "app/simgeler.h"
#include "catalogue/izgarastili.h"
#include "catalogue/muadiller.h"
#include "columns.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The equivalents differ by their maker's code and price; their description is mostly the product's own.
constexpr SutunTanimi kSutunlar[] = {
    {"DURUM", "Depo", 1, true, false},          {"BARKOD", "Barkod", 3, true, false},
    {"ADI", "Açıklama", 3, true, false},        {"NETFIYAT", "Net Fiyatı", 2, true, false},
    {"STOK_STOKNO", nullptr, 0, false, false},
};
// Fails the build when a field of this list is not a column of the stock answer.
static_assert(sonuc::kStoklar.kapsar(kSutunlar), "every column of the list is a column of the answer");

// Empty-list texts: while loading, when the load found no rows, and when the load failed.
const QString kYukleniyor = QStringLiteral("Muadiller yükleniyor...");
const QString kYok = QStringLiteral("Bu ürünün muadili yok.");
const QString kAlinamadi = QStringLiteral("Muadiller alınamadı.");

} // namespace

MuadilBolumu::MuadilBolumu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("muadilbolumu"));
    setAttribute(Qt::WA_StyledBackground, true);
    // The selector matches the object name set above; WA_StyledBackground lets this plain QWidget
    // paint the stylesheet background.
    setStyleSheet(QStringLiteral("#muadilbolumu { background: #f4f7fa; border-left: 1px solid #c9d3dd; }"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(6);
    baslik = new QLabel(QStringLiteral("Muadiller"), this);
    baslik->setObjectName(QStringLiteral("baslik"));
    baslik->setFont(kit::tahoma(13, true));
    baslik->setStyleSheet(QStringLiteral("color: #0f3a63;"));
    v->addWidget(baslik);

    grid = new kit::Grid(this);
    grid->setObjectName(QStringLiteral("muadilGrid"));
    std::vector<kit::ColumnDef> cols = Sutunlar(kSutunlar);
    // The status editor is put on the first column, so DURUM must stay first in kSutunlar.
    cols.front() = DurumSutunu(cols.front());
    grid->setColumns(cols);
    // A compact list: 24-pixel rows and header, with no filter buttons, customisation or footer.
    kit::GridOptions o = SaltOkunurIzgara(24);
    o.filterButtons = false;
    o.quickCustomization = false;
    o.showFooter = false;
    o.headerHeight = 24;
    o.indicatorWidth = 5;
    grid->setOptions(o);
    grid->setGridStyle(IzgaraStili(QColor(210, 0, 1), false, kit::arial(11, false)));
    grid->setDataSource(&kaynak_);
    // Enter on the view is caught by eventFilter.
    grid->view()->installEventFilter(this);
    v->addWidget(grid, 1);

    ekleTus = new QPushButton(QStringLiteral("Muadili Ekle"), this);
    ekleTus->setObjectName(QStringLiteral("muadilTus"));
    ekleTus->setAutoDefault(false);
    // Enabled only by a finished load that found at least one row.
    ekleTus->setEnabled(false);
    v->addWidget(ekleTus);

    connect(grid, &kit::Grid::resized, this, [this] {
        // Widths are not refitted during a load; the finishing step calls autoWidth itself.
        if (!yukleniyor())
            grid->autoWidth();
    });
    connect(grid, &kit::Grid::doubleClicked, this, [this] { sec(); });
    connect(ekleTus, &QPushButton::clicked, this, [this] { sec(); });
}

void MuadilBolumu::Yukle(std::shared_ptr<kit::Connection> baglanti, int carino, int stokno)
{
    // Each call resets the list to the loading text and disables the button until the load ends.
    grid->setEmptyText(kYukleniyor);
    ekleTus->setEnabled(false);
    // The table's shared pointer is copied into the load, so the table lives on if this section is
    // destroyed first.
    auto tablo = tablo_;
    // The outcome is shared between the load step and the finishing step through this flag.
    auto alindi = std::make_shared<bool>(false);
    SekmeYukle(this, {nullptr, grid, &kaynak_,
                      [baglanti, carino, stokno, tablo, alindi] {
                          // Any std::exception, like a connection that would not open, leaves the
                          // flag false, so the finishing step shows kAlinamadi.
                          try {
                              *alindi = MuadilleriAl(*baglanti, Acilis::TekDeneme, carino, stokno, *tablo);
                          } catch (const std::exception&) {
                              *alindi = false;
                          }
                          // Always true, so the loader raises no error of its own.
                          return true; // told in the list, not in a message over the dialog
                      },
                      [this, alindi](bool) {
                          // A table that is not open counts as zero rows.
                          const int adet = tablo_->isOpen() ? tablo_->rowCount() : 0;
                          // A failed load shows kAlinamadi, zero rows kYok; with 3 rows the empty
                          // text is cleared, the title reads "Muadiller (3)" and the button is
                          // enabled.
                          grid->setEmptyText(!*alindi ? kAlinamadi : adet == 0 ? kYok : QString());
                          baslik->setText(adet > 0 ? QStringLiteral("Muadiller (%1)").arg(adet) : QStringLiteral("Muadiller"));
                          ekleTus->setEnabled(adet > 0);
                          grid->autoWidth();
                      }});
}

// Whether this grid's tab load has not finished yet.
bool MuadilBolumu::yukleniyor() const { return SekmeYukleniyor(grid); }

void MuadilBolumu::sec()
{
    // Nothing is chosen while loading or when no row has focus (a negative record).
    if (yukleniyor() || grid->focusedRecord() < 0)
        return;
    // The hidden STOK_STOKNO column of the focused row gives the product number.
    emit secildi(grid->focusedValue(QStringLiteral("STOK_STOKNO")).toInt());
}

bool MuadilBolumu::eventFilter(QObject* o, QEvent* e)
{
    if (o == grid->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Return and Enter both choose; returning true keeps the key from the view and from the
        // dialog's default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sec();
            return true;
        }
    }
    // All other events and objects keep their normal handling.
    return QWidget::eventFilter(o, e);
}
