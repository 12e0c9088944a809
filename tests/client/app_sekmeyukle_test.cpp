// The shared background tab load: what the user sees during the load, after it, and on failures.
#include "app/sekmeyukle.h"
#include "e2e/e2e_testing.h"
#include "kit/data/grid.h"
#include "kit/ui/busyindicator.h"
#include "session/hesapnesli.h"

#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "support/qt_main.h"

namespace {

// One tab page with a grid and a busy indicator, the grid bound through its data source to a
// single-column table; the tabs are shown so that isVisible checks on the indicator mean
// something.
struct Tab {
    Tab()
    {
        tabs.addTab(&page, QStringLiteral("Yeni Stoklar"));
        grid = new kit::Grid(&page);
        gif = new kit::BusyIndicator(&page);
        table.create({{QStringLiteral("STOKKODU"), kit::FieldType::Text, 20}});
        source.setTable(&table);
        kit::ColumnDef col;
        col.field = QStringLiteral("STOKKODU");
        col.caption = QStringLiteral("Stok Kodu");
        grid->setColumns({col});
        grid->setDataSource(&source);
        tabs.show();
    }
    QTabWidget tabs;
    QWidget page;
    kit::Grid* grid;
    kit::BusyIndicator* gif;
    kit::Table table;
    kit::DataSource source;
};

TEST(SekmeYukle, DetachesWhileLoadingThenShowsTheRowsAndTheCount)
{
    e2e::Script script;
    Tab t;
    // release and started are atomic because the load's work runs on another thread while the test
    // polls them from the UI thread.
    std::atomic<bool> release{false}, started{false};
    bool finished = false;
    SekmeYukle(&t.tabs, {t.gif, t.grid, &t.source,
                         [&] {
                             started = true;
                             while (!release)
                                 QThread::msleep(2);
                             t.table.disableControls();
                             for (const char* code : {"FR-100", "YF-200", "DS-300"}) {
                                 t.table.append();
                                 t.table.fieldByName(QStringLiteral("STOKKODU")).setValue(QString::fromLatin1(code));
                                 t.table.post();
                             }
                             t.table.enableControls();
                             return true;
                         },
                         [&](bool) {
                             finished = true;
                             SayacliBaslikYaz(&t.tabs, &t.page, t.table.rowCount(), QStringLiteral("Yeni Stoklar"));
                         }});
    // Checked only once the work has begun. While it runs, the indicator shows and the grid is
    // disabled and detached from its data source; after it, both are restored with the three rows
    // and the count in the tab title.
    ASSERT_TRUE(e2e::waitUntil([&] { return started.load(); }));
    EXPECT_TRUE(t.gif->isVisible());
    EXPECT_FALSE(t.grid->isEnabled());
    EXPECT_EQ(t.grid->dataSource(), nullptr);
    release = true;
    ASSERT_TRUE(e2e::waitUntil([&] { return finished; }));
    EXPECT_FALSE(t.gif->isVisible());
    EXPECT_TRUE(t.grid->isEnabled());
    EXPECT_EQ(t.grid->dataSource(), &t.source);
    EXPECT_EQ(t.grid->rowCount(), 3);
    EXPECT_EQ(t.tabs.tabText(0), QStringLiteral("3=Yeni Stoklar"));
    // A load that succeeds brings up no message box.
    EXPECT_TRUE(script.shown.empty());
}

// A false result shows the connection message and an exception shows its own text, in both cases
// only after the finishing step ran and the grid is enabled again with the indicator hidden.
TEST(SekmeYukle, FailuresAreReportedOnceTheGridIsUsableAgain)
{
    struct Case {
        const char* name;
        std::function<bool()> work;
        QString message;
    };
    const Case cases[] = {
        {"no connection", [] { return false; }, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")},
        {"a failing call", []() -> bool { throw std::runtime_error("Sunucu hatası: tablo yok"); }, QStringLiteral("Sunucu hatası: tablo yok")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Script script;
        Tab t;
        bool enabledAtMessage = false, gifHiddenAtMessage = false, finished = false;
        // Records the grid and indicator state at the moment the box appears, then closes the box
        // so the test goes on.
        script.on<QMessageBox>([&](QMessageBox& box) {
            enabledAtMessage = t.grid->isEnabled();
            gifHiddenAtMessage = !t.gif->isVisible();
            box.accept();
        });
        // The tab's own "a load runs" state ends before its finishing step, however the load ended.
        std::vector<bool> durumlar;
        // Starts true so the check below fails if the finishing step never runs.
        bool bitirirkenSuruyor = true;
        SekmeYukleme y{t.gif, t.grid, &t.source, c.work, [&](bool) {
                           finished = true;
                           // The last state reported by durum when the finishing step runs; the
                           // expected false shows the load counted as ended before that step.
                           bitirirkenSuruyor = durumlar.back();
                       }};
        y.durum = [&](bool calisiyor) { durumlar.push_back(calisiyor); };
        SekmeYukle(&t.tabs, y);
        ASSERT_TRUE(e2e::waitUntil([&] { return !script.shown.empty(); }));
        EXPECT_TRUE(finished) << "the continuation runs first";
        EXPECT_EQ(durumlar, (std::vector<bool>{true, false}));
        EXPECT_FALSE(bitirirkenSuruyor);
        EXPECT_TRUE(enabledAtMessage);
        EXPECT_TRUE(gifHiddenAtMessage);
        EXPECT_EQ(script.texts(), QStringList{c.message});
    }
}

TEST(SekmeYukle, ASecondLoadWhileOneRunsIsNotStartedAndCanBeWaitedFor)
{
    e2e::Script script;
    Tab t;
    std::atomic<bool> release{false};
    std::atomic<int> loads{0};
    auto work = [&] {
        ++loads;
        while (!release)
            QThread::msleep(2);
        return true;
    };
    // The first load starts and marks the grid as loading. The second, asked for while that work
    // is blocked, is refused with false and its work never runs, so loads stays 1.
    EXPECT_TRUE(SekmeYukle(&t.tabs, {t.gif, t.grid, &t.source, work, {}}));
    EXPECT_TRUE(SekmeYukleniyor(t.grid));
    EXPECT_FALSE(SekmeYukle(&t.tabs, {t.gif, t.grid, &t.source, work, {}}));
    // The release comes from a timer on the UI thread, so the wait must keep that thread's events
    // running for the load to end.
    QTimer::singleShot(50, [&] { release = true; });
    SekmeYuklemesiniBekle(t.grid);
    EXPECT_FALSE(SekmeYukleniyor(t.grid));
    EXPECT_EQ(loads.load(), 1);
    EXPECT_EQ(t.grid->dataSource(), &t.source);
    // Once the wait returns, a new load is accepted and runs its work.
    EXPECT_TRUE(SekmeYukle(&t.tabs, {t.gif, t.grid, &t.source, [&] { ++loads; return true; }, {}}));
    SekmeYuklemesiniBekle(t.grid);
    EXPECT_EQ(loads.load(), 2);
}

// A generation raised during the load marks its result as stale. The finishing step is skipped,
// the rows it added are removed, the grid and the locked widget come back, and no failure message
// is shown. A new load is asked for only when the page is visible.
TEST(SekmeYukle, ALoadThatFinishesForAnEarlierAccountIsDroppedAndTheVisibleTabLoadsAgain)
{
    for (const bool gorunur : {true, false}) {
        SCOPED_TRACE(gorunur ? "visible" : "hidden");
        e2e::Script script;
        Tab t;
        QWidget kutu;
        t.page.setVisible(gorunur);
        HesapNesli nesil;
        std::atomic<bool> release{false};
        int bitti = 0, yeniden = 0;
        SekmeYukleme y{t.gif, t.grid, &t.source,
                       [&] {
                           while (!release)
                               QThread::msleep(2);
                           t.table.disableControls();
                           t.table.append();
                           t.table.fieldByName(QStringLiteral("STOKKODU")).setValue(QStringLiteral("ILK-CARI"));
                           t.table.post();
                           t.table.enableControls();
                           return false; // a failure too: its message is the earlier dealer's
                       },
                       [&](bool) { ++bitti; }};
        // kilit names a widget that stays disabled for the length of the load.
        y.kilit = &kutu;
        std::vector<bool> durumlar;
        y.durum = [&](bool calisiyor) { durumlar.push_back(calisiyor); };
        y.nesil = &nesil;
        y.yeniden = [&] { ++yeniden; };
        ASSERT_TRUE(SekmeYukle(&t.tabs, y));
        EXPECT_FALSE(kutu.isEnabled());
        nesil.yukselt(); // the representative chose another dealer meanwhile
        release = true;
        // Waits for the load state to end rather than for the finishing step, which a dropped load
        // never calls.
        ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(t.grid); }));
        EXPECT_EQ(bitti, 0);
        EXPECT_EQ(t.table.rowCount(), 0) << "the earlier dealer's rows are not kept";
        EXPECT_EQ(t.grid->rowCount(), 0);
        EXPECT_TRUE(t.grid->isEnabled());
        EXPECT_EQ(t.grid->dataSource(), &t.source);
        EXPECT_TRUE(kutu.isEnabled());
        EXPECT_EQ(durumlar, (std::vector<bool>{true, false})) << "a dropped load has ended too";
        EXPECT_TRUE(script.shown.empty()) << script.texts().join(u'|').toStdString();
        EXPECT_EQ(yeniden, gorunur ? 1 : 0);
    }
}

} // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
