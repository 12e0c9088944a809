// The account statement tab.
#include "account/ekstresekmesi.h"

#include "account/ayrintifatura.h"
#include "account/ayrintitahsilat.h"
#include "app/sekmeyukle.h"
#include "catalogue/izgarastili.h"
#include "columns.h"
#include "core/ekstre.h"
#include "core/tablehelpers.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "app/oturum.h"
#include "session/cagri.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// CARINO and IDNO are hidden and never offered to the user; H1Click reads IDNO from the focused
// row to open the movement. The D column's caption is a single space.
constexpr SutunTanimi kSutunlar[] = {
    {"CARINO", nullptr, 1, false, false}, {"TARIH", "Tarih", 1, true, true},   {"TURADI", "Tür Adı", 2, true, true},
    {"EVRAK", "Evrak No", 1, true, true}, {"BORC", "Borç", 1, true, true},     {"ALACAK", "Alacak", 1, true, true},
    {"KUR", "Kur", 1, true, true},        {"BAKIYE", "Bakiye", 1, true, true}, {"D", " ", 1, true, true},
    {"IDNO", nullptr, 1, false, false},   {"ACIKLAMA", "Açıklama", 3, true, true},
};
// Checked at compile time, so a column renamed in the answer's description breaks the build
// instead of showing an empty column.
static_assert(sonuc::kEkstre.kapsar(kSutunlar), "every column of the grid is a column of the answer");

} // namespace

EkstreSekmesi::EkstreSekmesi(Oturum& ot, kit::BusyIndicator* gif, QWidget* parent)
    : QWidget(parent), oturum(ot), gif_(gif)
{
    setObjectName(QStringLiteral("ekstresekmesi"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    cxGrid5 = new kit::Grid(this);
    cxGrid5->setObjectName(QStringLiteral("cxGrid5"));
    std::vector<kit::ColumnDef> cols = Sutunlar(kSutunlar);
    for (auto& c : cols) {
        // The amounts are right-aligned, the D marker is centred and every other column is
        // left-aligned.
        if (c.field == QLatin1String("BORC") || c.field == QLatin1String("ALACAK") || c.field == QLatin1String("BAKIYE"))
            c.alignment = Qt::AlignRight;
        else if (c.field == QLatin1String("D"))
            c.alignment = Qt::AlignHCenter;
        else
            c.alignment = Qt::AlignLeft;
    }
    cxGrid5->setColumns(cols);
    kit::GridOptions o = SaltOkunurIzgara(40);
    // The running balance follows the server's order, so the user may not re-sort the rows.
    o.sorting = false;
    cxGrid5->setOptions(o);
    cxGrid5->setGridStyle(IzgaraStili(QColor(15, 58, 99), true, kit::tahoma(13, false)));
    // Only debit and credit get footer sums; the running balance has no total.
    cxGrid5->setFooterSummaries({{QStringLiteral("BORC"), kit::Summary::Sum, {}}, {QStringLiteral("ALACAK"), kit::Summary::Sum, {}}});
    cxGrid5->setDataSource(&DataSource_EKSTRE);
    v->addWidget(cxGrid5);

    popekstre = new QMenu(this);
    popekstre->setObjectName(QStringLiteral("popekstre"));
    H1 = popekstre->addAction(QStringLiteral("Hareket İncele"));
    H1->setObjectName(QStringLiteral("H1"));
    cxGrid5->setPopupMenu(popekstre);
    connect(H1, &QAction::triggered, this, kit::handler([this] { H1Click(); }));
    // A double-click does the same as the "Hareket İncele" menu entry.
    connect(cxGrid5, &kit::Grid::doubleClicked, this, kit::handler([this] { H1Click(); }));
}

void EkstreSekmesi::sccariekstreShow()
{
    // Returns at once when SekmeYukleniyor reports this grid as loading, so showing the tab again
    // does not start a second load.
    if (SekmeYukleniyor(cxGrid5))
        return;
    // The clone is made here on the UI thread and shared into the worker lambda, which uses only
    // it and the account number read now.
    std::shared_ptr<kit::Connection> kopya = oturum.bagc->clone();
    const int carino = oturum.sbilgi.FCARINO;
    // CariEkstreAl returns true on failure, so the worker lambda hands back true on success. The
    // generation pointer and the re-show lambda go along with the loader.
    SekmeYukle(this, {gif_, cxGrid5, &DataSource_EKSTRE,
                      [this, kopya, carino] { return !CariEkstreAl(*kopya, carino); },
                      [this](bool) {
                          // A statement never loaded is not open: nothing to compute or format.
                          if (!EKSTRE.isOpen())
                              return;
                          // The balance is computed over the rows in the server's order, which is
                          // why sorting is turned off in the constructor. Number formatting
                          // follows.
                          BakiyeHesapla(EKSTRE);
                          kit::SayiBicimle(EKSTRE);
                          // Widths from the content, then shared out to fill the grid: the marker
                          // column stays narrow and document numbers whole.
                          cxGrid5->autoWidth();
                      },
                      &oturum.hesapNesli, [this] { sccariekstreShow(); }});
}

bool EkstreSekmesi::CariEkstreAl(kit::Connection& baglanti, int carino)
{
    try {
        Cagri cagri(baglanti, Acilis::Sessiz);
        // A call that cannot be opened counts as a failure, just like an exception.
        if (!cagri)
            return true;
        kit::Reader* r = cagri->CariEkstreVer(carino);
        // The controls are turned off for the load and back on after it. The catch below turns
        // them on only if they are still off, so they are not left disabled.
        EKSTRE.disableControls();
        EKSTRE.loadReader(r->table());
        EKSTRE.enableControls();
        return false;
    } catch (const std::exception&) {
        // Told as a connection failure, as every failed load of the statement.
        if (EKSTRE.controlsDisabled())
            EKSTRE.enableControls();
        return true;
    }
}

void EkstreSekmesi::H1Click()
{
    // Nothing happens without a focused row or while the grid is disabled.
    if (cxGrid5->focusedRecord() < 0 || !cxGrid5->isEnabled())
        return;
    const QString turadi = cxGrid5->focusedValue(QStringLiteral("TURADI")).toString();
    const int idno = cxGrid5->focusedValue(QStringLiteral("IDNO")).toInt();
    // HareketTuru maps the type name to a kind: 2 opens the invoice, 1 opens the payment, and any
    // other value does nothing.
    switch (HareketTuru(turadi)) {
    case 2: FaturaGoster(idno); break;
    case 1: TahsilatGoster(idno); break;
    default: break;
    }
}

void EkstreSekmesi::FaturaGoster(int idno)
{
    // The window lives on the stack and is destroyed when this method returns, after the modal
    // run.
    Tayrinti_fatura pencere(window());
    // Unless both the lines and the totals came, the window is not shown.
    if (!FaturaAl(pencere.fatura, pencere.alt, idno))
        return;
    pencere.EnIyile();
    kit::execModal(pencere);
}

bool EkstreSekmesi::FaturaAl(kit::Table& satirlar, kit::Table& alt, int idno)
{
    // Uses the main connection on the UI thread; both answers are read over this one opening.
    Cagri cagri(*oturum.bagc, Acilis::SonMesajli);
    if (!cagri)
        return false;
    // The lines are asked with the account number and the movement's id, the totals with the id
    // alone.
    kit::Reader* r = cagri->FaturaGetir(oturum.sbilgi.FCARINO, idno);
    satirlar.disableControls();
    satirlar.loadReader(r->table());
    satirlar.enableControls();
    r = cagri->FaturaAltGetir(idno);
    alt.disableControls();
    alt.loadReader(r->table());
    alt.enableControls();
    return true;
}

void EkstreSekmesi::TahsilatGoster(int idno)
{
    Tayrinti_tahsilat pencere(window());
    int sirano = 0;
    // The window opens even when the call failed; sirano then stays 0 and the PDF button stays
    // hidden.
    TahsilatAl(pencere.TAH, idno, sirano);
    pencere.EnIyile();
    // The connection is only borrowed; the window is destroyed at the end of this method.
    pencere.con = oturum.bagc.get();
    pencere.sirano = sirano;
    // The receipt button appears only for a positive card payment number.
    pencere.belgeyaz->setVisible(sirano > 0);
    kit::execModal(pencere);
}

void EkstreSekmesi::TahsilatAl(kit::Table& hedef, int idno, int& sirano)
{
    Cagri cagri(*oturum.bagc, Acilis::SonMesajli);
    if (!cagri)
        return; // the window opens empty, without "PDF Al"
    kit::Reader* r = cagri->Tahsilat(idno);
    // The card payment number is read before the entries are loaded into the table.
    sirano = cagri->SanalposSiranoVer(idno);
    hedef.disableControls();
    hedef.loadReader(r->table());
    hedef.enableControls();
}
