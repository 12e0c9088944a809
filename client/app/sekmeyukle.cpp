// The shared background load of a tab.
#include "app/sekmeyukle.h"

#include "core/table.h"
#include "kit/data/grid.h"
#include "kit/ui/busyindicator.h"
#include "remote/beklesinu.h"
#include "session/hesapnesli.h"
#include "session/utils.h"

#include <QCoreApplication>
#include <QTabWidget>

#include <memory>

namespace {

// The grid's own mark that a load runs; only the UI thread reads or writes it.
constexpr const char* kYukleniyor = "sekmeYukleniyor";

} // namespace

bool SekmeYukleniyor(const kit::Grid* grid) { return grid->property(kYukleniyor).toBool(); }

void SekmeYuklemesiniBekle(const kit::Grid* grid)
{
    // The worker may need the UI thread meanwhile (its connection messages), so wait by handling events.
    while (SekmeYukleniyor(grid))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

bool SekmeYukle(QWidget* owner, SekmeYukleme y)
{
    if (SekmeYukleniyor(y.grid))
        return false;
    y.grid->setProperty(kYukleniyor, true);
    auto hata = std::make_shared<bool>(false);
    if (y.gif)
        y.gif->start();
    if (y.kilit)
        y.kilit->setEnabled(false);
    if (y.durum)
        y.durum(true);
    y.grid->setEnabled(false);
    y.grid->setDataSource(nullptr);
    y.grid->beginUpdate();
    const int nesil = y.nesil ? y.nesil->deger() : 0;
    const kit::ActionScope kapsam = ArkaPlanKapsami();
    auto yukle = y.yukle;
    // An exception of the load is not a connection failure: it is reported on its own after the
    // continuation (by the background run).
    Async([hata, yukle, kapsam] {
        const kit::ActionScope::Enter icinde(kapsam);
        *hata = !yukle();
    }).Await(owner, [hata, y, nesil, kapsam] {
        const bool eski = y.nesil && y.nesil->deger() != nesil;
        kit::Table* tablo = y.kaynak ? y.kaynak->table() : nullptr;
        if (eski && tablo && tablo->isOpen())
            tablo->emptyTable(); // the earlier dealer's rows are never shown
        // The grid is usable again first, whatever re-attaching it (which reads the new rows) or the
        // tab's own steps then throw.
        y.grid->setProperty(kYukleniyor, false);
        y.grid->setEnabled(true);
        if (y.gif)
            y.gif->stop();
        if (y.kilit)
            y.kilit->setEnabled(true);
        if (y.durum)
            y.durum(false);
        y.grid->endUpdate();
        y.grid->setDataSource(y.kaynak);
        if (eski) {
            if (y.yeniden && y.grid->isVisible())
                y.yeniden();
            return;
        }
        if (y.bitir)
            y.bitir(*hata);
        if (*hata && kapsam.outage() != kit::ActionScope::Outage::Quiet)
            MesajVer(BaglantiKurulamiyor(), mtError, mbOKOnly, mbOK, y.grid->window());
    });
    return true;
}

QString SayacliBaslik(int count, const QString& baslik) { return QString::number(count) + QLatin1Char('=') + baslik; }

void SayacliBaslikYaz(QTabWidget* tabs, QWidget* page, int count, const QString& baslik)
{
    tabs->setTabText(tabs->indexOf(page), SayacliBaslik(count, baslik));
}
