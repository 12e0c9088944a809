// The stock list tab.
#include "catalogue/stoksekmesi.h"

#include "app/sekmeyukle.h"
#include "app/simgeler.h"
#include "catalogue/hareketstok.h"
#include "catalogue/muadiller.h"
#include "catalogue/stokizgarasi.h"
#include "catalogue/satirgirisi.h"
#include "columns.h"
#include "core/arama.h"
#include "core/tablehelpers.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/ui/busyindicator.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "session/cagri.h"
#include "app/oturum.h"
#include "session/utils.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The plain caption, sent when the list is emptied or a search fails, and the base name
// SayacliBaslik counts on after a search that succeeds.
const QString kBaslik = QStringLiteral("Stok Listesi");
// Written in the empty grid after a search that found nothing.
const QString kSonucYok = QStringLiteral("Sonuç bulunamadı");

} // namespace

// Builds the grid over DataSource1, which shows stok, then builds the popup menu and wires its
// actions, the double-click and the resize to the handlers below.
StokSekmesi::StokSekmesi(Oturum& ot, SepetErisimi& sepet, kit::BusyIndicator* gif, QWidget* parent)
    : QWidget(parent), oturum(ot), sepet_(sepet), gif_(gif)
{
    setObjectName(QStringLiteral("stoksekmesi"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    cxGrid1 = StokIzgarasiKur(this, QStringLiteral("cxGrid1"), &DataSource1);
    v->addWidget(cxGrid1);

    popstok = new QMenu(this);
    popstok->setObjectName(QStringLiteral("popstok"));
    S2 = popstok->addAction(QStringLiteral("Sepete Ekle"));
    popstok->addSeparator();
    B1 = popstok->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    popstok->addSeparator();
    S3 = popstok->addAction(QStringLiteral("Siparişleri Göster"));
    popstok->addSeparator();
    StokHareketleri1 = popstok->addAction(QStringLiteral("Stok Hareketleri"));
    popstok->addSeparator();
    Muadiller1 = popstok->addAction(QStringLiteral("Muadiller"));
    Muadiller1->setObjectName(QStringLiteral("Muadiller1"));
    S2->setObjectName(QStringLiteral("S2"));
    B1->setObjectName(QStringLiteral("B1"));
    S3->setObjectName(QStringLiteral("S3"));
    StokHareketleri1->setObjectName(QStringLiteral("StokHareketleri1"));
    cxGrid1->setPopupMenu(popstok);

    // "Sepete Ekle" and the grid's double-click run the same handler, so both are refused while a
    // search runs.
    connect(S2, &QAction::triggered, this, kit::handler([this] { cxGrid1DBTableView1DblClick(); }));
    connect(S3, &QAction::triggered, this, kit::handler([this] { S3Click(); }));
    connect(StokHareketleri1, &QAction::triggered, this, kit::handler([this] { StokHareketleriGoster(); }));
    connect(Muadiller1, &QAction::triggered, this, kit::handler([this] { MuadilleriGoster(); }));
    connect(cxGrid1, &kit::Grid::doubleClicked, this, kit::handler([this] { cxGrid1DBTableView1DblClick(); }));
    // A resize lays out the price columns again for the window's width, but not while a search is
    // filling the table.
    connect(cxGrid1, &kit::Grid::resized, this, kit::handler([this] { cxGrid1Resize(); }));
}

StokSekmesi::~StokSekmesi() = default;

QString StokSekmesi::FiyatBilgisiMetni(const kit::RowRef& r) { return StokFiyatBilgisi(r); }

void StokSekmesi::Ara(const QString& aranan)
{
    emit gosterilmekIstiyor();
    // The length is counted after trimming, so "  ab " has 2 letters and only gets the warning;
    // the tab has already asked to be shown by then.
    if (aranan.trimmed().size() < 3) {
        MesajVer(QStringLiteral("Lütfen en az 3 harf giriniz !"), mtWarning, mbOKOnly, mbOK, window());
        return;
    }
    // The old "Sonuç bulunamadı" text and any filter are cleared first, so neither shows over or
    // hides the new result.
    cxGrid1->setEmptyText({});
    cxGrid1->clearFilter();
    // What the worker needs is taken here, on the UI thread, where the session record and the
    // connection's settings change.
    std::shared_ptr<const TSonucBilgisi> bilgi = TSonucBilgisi::Kopyasi(oturum.sbilgi);
    std::shared_ptr<kit::Connection> kopya = oturum.bagc->clone();
    // The worker lambda captures the cloned connection, the text and the copied session record by
    // value, and returns the negation of StokListesiAl's failure flag, which is true on success.
    SekmeYukleme y{gif_, cxGrid1, &DataSource1,
                   [this, kopya, aranan, bilgi] { return !StokListesiAl(*kopya, aranan, *bilgi); },
                   [this](bool hata) {
                       emit aramaBitti();
                       if (!hata) {
                           // With 25 rows the caption becomes SayacliBaslik(25, "Stok Listesi");
                           // an empty result also gets the "Sonuç bulunamadı" text in the grid.
                           emit baslikDegisti(SayacliBaslik(stok.rowCount(), kBaslik));
                           if (stok.rowCount() == 0)
                               cxGrid1->setEmptyText(kSonucYok);
                           return;
                       }
                       // On failure whatever the worker loaded is emptied and the caption drops
                       // its count.
                       if (stok.isOpen())
                           stok.emptyTable();
                       emit baslikDegisti(kBaslik);
                   },
                   // A search for the dealer worked for before is not run again: the dealer change
                   // empties the list.
                   &oturum.hesapNesli};
    // No second search meanwhile, however this one ends.
    y.durum = [this](bool suruyor) {
        // aramaSuruyor_ is what Temizle, the double-click, the resize and "Muadiller" check before
        // they act.
        aramaSuruyor_ = suruyor;
        emit aramaDurumuDegisti(suruyor);
    };
    SekmeYukle(this, std::move(y));
}

bool StokSekmesi::StokListesiAl(kit::Connection& baglanti, const QString& aranan, const TSonucBilgisi& bilgi)
{
    // Records whether this call disabled the table's controls, so the catch re-enables them only
    // in that case.
    bool kapali = false;
    try {
        Cagri cagri(baglanti, Acilis::Sessiz);
        // The connection could not be opened: failure, with the table untouched.
        if (!cagri)
            return true;
        stok.disableControls();
        kapali = true;
        stok.loadPacket(cagri->StokAraGetir(aranan, TSonucBilgisi::Kopyasi(bilgi)));
        stok.fieldByName(QStringLiteral("IND1")); // a packet without it is no search result
        kit::SayiBicimle(stok);
        stok.enableControls();
        return false;
    } catch (...) {
        if (kapali)
            stok.enableControls();
        return true;
    }
}

void StokSekmesi::Temizle()
{
    // A running search is filling stok, so clearing waits for no one and does nothing.
    if (aramaSuruyor())
        return;
    cxGrid1->setEmptyText({});
    if (stok.isOpen()) {
        stok.emptyTable();
        // The caption is reset only when there was an open table to empty.
        emit baslikDegisti(kBaslik);
    }
    emit gosterilmekIstiyor();
    cxGrid1->clearFilter();
}

void StokSekmesi::CariDegisti()
{
    // Waits for a load still running on this grid, so the worker cannot refill the table after it
    // is emptied for the new dealer.
    SekmeYuklemesiniBekle(cxGrid1);
    if (stok.isOpen())
        stok.emptyTable();
    cxGrid1->setEmptyText({});
}

void StokSekmesi::cxGrid1Resize()
{
    if (!aramaSuruyor())
        StokSutunlariDuzenle();
}

void StokSekmesi::StokSutunlariDuzenle() { StokIzgarasiDuzenle(*cxGrid1, window()->width()); }

void StokSekmesi::HesapTipiUygula(int tip) { StokIzgarasiHesapTipi(*cxGrid1, tip); }

void StokSekmesi::cxGrid1DBTableView1DblClick()
{
    // No focused row (index -1) or a search running: nothing goes to the basket.
    if (cxGrid1->focusedRowIndex() < 0 || aramaSuruyor())
        return;
    const int stokno = cxGrid1->focusedValue(QStringLiteral("STOK_STOKNO")).toInt();
    const SatirGirisi g{oturum, sepet_, window()};
    // The lambda captures g and stokno by reference, which holds only while UrunuSepeteKoy runs.
    UrunuSepeteKoy(g, stok, cxGrid1, stokno, [&] { StokListesindenEkle(g, stok, stokno); });
}

void StokSekmesi::S3Click()
{
    if (cxGrid1->focusedRowIndex() < 0)
        return;
    emit siparisleriGoster(cxGrid1->focusedValue(QStringLiteral("STOK_STOKNO")).toInt());
}

void StokSekmesi::StokHareketleriGoster()
{
    if (cxGrid1->focusedRowIndex() < 0)
        return;
    const int stokno = cxGrid1->focusedValue(QStringLiteral("STOK_STOKNO")).toInt();
    // This fetch runs synchronously on the UI thread over a cloned connection, and it does not
    // check whether a search is running.
    std::unique_ptr<kit::Connection> kopya = oturum.bagc->clone();
    wire::Table har;
    {
        // The call lives only in this block, so it is gone before the modal window runs.
        Cagri cagri(*kopya, Acilis::Sessiz);
        // A connection that fails to open ends the action without a window or a message.
        if (!cagri)
            return;
        har = cagri->StokHareketVer(oturum.sbilgi.FCARINO, stokno);
    }
    const auto pencere = Thareket_stok::Ac(window(), har);
    kit::execModal(*pencere);
}

void StokSekmesi::MuadilleriGoster()
{
    // No focused record or a search running: no window opens.
    if (cxGrid1->focusedRecord() < 0 || aramaSuruyor())
        return;
    // Reads a field of the focused row by its Latin-1 name.
    auto deger = [this](const char* alan) { return cxGrid1->focusedValue(QString::fromLatin1(alan)); };
    TMuadiller::Goster({oturum, sepet_, window()}, deger("STOK_STOKNO").toInt(), deger("BARKOD").toString(),
                       deger("ADI").toString());
}
