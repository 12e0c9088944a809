// The shared background load of a tab: busy indicator, detached and disabled grid, the load on a
// pool thread, then the grid back, the tab's own finishing steps and the failure message.
#pragma once

#include <QString>

#include <functional>
#include <utility>

class HesapNesli;
class QTabWidget;
class QWidget;

namespace kit {
class BusyIndicator;
class DataSource;
class Grid;
} // namespace kit

struct SekmeYukleme {
    SekmeYukleme(kit::BusyIndicator* g, kit::Grid* iz, kit::DataSource* k, std::function<bool()> yk,
                 std::function<void(bool hata)> bt = {}, const HesapNesli* n = nullptr, std::function<void()> yn = {})
        : gif(g), grid(iz), kaynak(k), yukle(std::move(yk)), bitir(std::move(bt)), nesil(n), yeniden(std::move(yn))
    {
    }

    kit::BusyIndicator* gif = nullptr;
    kit::Grid* grid = nullptr;
    kit::DataSource* kaynak = nullptr; // re-attached to the grid when the load has ended
    // Runs on a pool thread while the grid is detached; false when the connection could not be opened.
    // It may fill the grid's table; it must not touch any control.
    std::function<bool()> yukle;
    // Runs on the UI thread after the grid is usable again and before the failure message
    // (column widths, the counted caption); hata tells whether the load failed.
    std::function<void(bool hata)> bitir;
    // A control that must not start another load meanwhile (the search box): disabled while the load
    // runs, enabled again however it ends.
    QWidget* kilit = nullptr;
    // Told true when the load starts and false when it has ended, however it ends (before bitir):
    // the state of a tab that keeps no second load from starting by a control of its own.
    std::function<void(bool calisiyor)> durum;
    // The account generation of the dealer whose data the load brings (null: the data is nobody's
    // own). A load that finishes after the representative chose another dealer is dropped: its rows
    // are emptied, bitir does not run and nothing is said; then, while the grid is visible, yeniden
    // (the tab's show routine) loads the tab for the dealer chosen now.
    const HesapNesli* nesil = nullptr;
    std::function<void()> yeniden;
};

// Starts the load; returns at once. owner is the window the continuation belongs to: when it has
// gone, the continuation does nothing. While a load of the same grid runs, a second one is not
// started (both would fill the same table): false then, true when this one started. The load is a
// background run of its own as far as connection failures go (ArkaPlanKapsami): when it failed
// quietly because another series of connection messages was telling the user, its continuation
// says nothing either.
bool SekmeYukle(QWidget* owner, SekmeYukleme y);

// Whether a load of this grid is running.
bool SekmeYukleniyor(const kit::Grid* grid);

// On the UI thread: handles events until the running load of this grid (if any) has ended, so that
// code about to read or fill the grid's table does not race the worker.
void SekmeYuklemesiniBekle(const kit::Grid* grid);

// A counted caption: "count=title".
QString SayacliBaslik(int count, const QString& baslik);
// Writes a counted caption on the tab of page.
void SayacliBaslikYaz(QTabWidget* tabs, QWidget* page, int count, const QString& baslik);
