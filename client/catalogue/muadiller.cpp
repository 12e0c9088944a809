// The equivalents window.
#include "catalogue/muadiller.h"

#include "app/oturum.h"
#include "catalogue/stokizgarasi.h"
#include "core/tablehelpers.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The grid's empty-list text when the server finds no equivalents.
const QString kMuadilYok = QStringLiteral("Bu ürünün muadili bulunamadı.");

} // namespace

bool MuadilleriAl(kit::Connection& baglanti, Acilis acilis, int carino, int stokno, kit::Table& hedef)
{
    // Acilis decides how a connection that will not open is reported; in that case nothing is
    // loaded and false is returned.
    Cagri cagri(baglanti, acilis);
    if (!cagri)
        return false;
    // An exception from the call passes to the caller, leaving hedef as it was.
    const wire::Table t = cagri->MuadillerVer(carino, stokno);
    // The guard lives until the return, so the load and the number formatting both run with
    // hedef's controls disabled.
    const kit::ControlsDisabled sessiz(hedef);
    hedef.loadPacket(t);
    kit::SayiBicimle(hedef);
    return true;
}

// The basket line is opened when the product is already in the basket; otherwise the lambda opens
// a new line from the stock list.
void MuadilSatiriAc(const SatirGirisi& g, kit::Table& kaynak, const kit::Grid* kaynakGrid, int stokno)
{
    // The equivalents carry the search's columns, so the stock list's opener fills the dialog.
    UrunuSepeteKoy(g, kaynak, kaynakGrid, stokno, [&] { StokListesindenEkle(g, kaynak, stokno); });
}

TMuadiller::TMuadiller(const SatirGirisi& g, int stokno, const QString& barkod, const QString& adi)
    : QDialog(g.pencere), g_{g.oturum, g.sepet, this}, stokno_(stokno)
{
    setObjectName(QStringLiteral("muadiller"));
    setWindowTitle(QStringLiteral("Muadiller - ") + barkod + QLatin1Char(' ') + adi);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1340, 660);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    baslik = new QLabel(this);
    baslik->setObjectName(QStringLiteral("baslik"));
    // Plain text, so markup characters in the code or description show as written.
    baslik->setTextFormat(Qt::PlainText);
    // Kept so Getir can rebuild the header with the count.
    baslikMetni_ = QStringLiteral("Muadiller: ") + barkod + QStringLiteral(" - ") + adi;
    baslik->setText(baslikMetni_);
    baslik->setFont(kit::tahoma(15, true));
    baslik->setStyleSheet(QStringLiteral("background: #f4f7fa; color: #0f3a63; padding: 10px 14px;"
                                         "border-bottom: 1px solid #c9d3dd;"));
    v->addWidget(baslik);

    cxGrid1 = StokIzgarasiKur(this, QStringLiteral("cxGrid1"), &DataSource1);
    // Price columns follow the session's customer type.
    StokIzgarasiHesapTipi(*cxGrid1, g.oturum.sbilgi.FMusteriTipi);
    cxGrid1->view()->installEventFilter(this);
    v->addWidget(cxGrid1, 1);

    popmuadil = new QMenu(this);
    popmuadil->setObjectName(QStringLiteral("popmuadil"));
    S2 = popmuadil->addAction(QStringLiteral("Sepete Ekle"));
    S2->setObjectName(QStringLiteral("S2"));
    cxGrid1->setPopupMenu(popmuadil);

    auto* alt = new QWidget(this);
    auto* h = new QHBoxLayout(alt);
    h->setContentsMargins(10, 8, 10, 8);
    auto* ipucu = new QLabel(QStringLiteral("Sepete eklemek için satıra çift tıklayın veya Enter'a basın."), alt);
    h->addWidget(ipucu, 1);
    Button1 = new QPushButton(QStringLiteral("Kapat"), alt);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Not auto-default, so Enter does not close the dialog through Kapat.
    Button1->setAutoDefault(false);
    Button1->setMinimumSize(110, 34);
    h->addWidget(Button1);
    v->addWidget(alt);

    connect(S2, &QAction::triggered, this, kit::handler([this] { SepeteEkle(); }));
    connect(cxGrid1, &kit::Grid::doubleClicked, this, kit::handler([this] { SepeteEkle(); }));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void TMuadiller::Goster(const SatirGirisi& g, int stokno, const QString& barkod, const QString& adi)
{
    // The window is on the stack and is shown only when Getir succeeds.
    TMuadiller pencere(g, stokno, barkod, adi);
    if (!pencere.Getir())
        return;
    kit::execModal(pencere);
}

bool TMuadiller::Getir()
{
    // A connection that will not open is reported here, and the window is not shown; a failed call
    // throws out of Getir.
    if (!MuadilleriAl(*g_.oturum.bagc, Acilis::SonMesajli, g_.oturum.sbilgi.FCARINO, stokno_, muadiller))
        return false;
    // With 3 rows the header becomes the stored text plus "  (3 muadil)"; with none the grid shows
    // kMuadilYok.
    cxGrid1->setEmptyText(muadiller.rowCount() == 0 ? kMuadilYok : QString());
    baslik->setText(muadiller.rowCount() > 0 ? baslikMetni_ + QStringLiteral("  (%1 muadil)").arg(muadiller.rowCount())
                                             : baslikMetni_);
    // Columns are laid out for the current width after loading; resizeEvent repeats this.
    StokIzgarasiDuzenle(*cxGrid1, width());
    return true;
}

void TMuadiller::SepeteEkle()
{
    // Without a focused row nothing opens.
    if (cxGrid1->focusedRecord() < 0)
        return;
    MuadilSatiriAc(g_, muadiller, cxGrid1, cxGrid1->focusedValue(QStringLiteral("STOK_STOKNO")).toInt());
}

bool TMuadiller::eventFilter(QObject* o, QEvent* e)
{
    if (o == cxGrid1->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter runs the same action through runReported.
            kit::runReported([this] { SepeteEkle(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TMuadiller::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Skips the layout until the grid exists.
    if (cxGrid1)
        StokIzgarasiDuzenle(*cxGrid1, width());
}
