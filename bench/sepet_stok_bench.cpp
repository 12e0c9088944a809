// The client's side of the stock search, the basket and the previous orders, against the in-process
// server: from Enter in the search box to the filled grid for a full result, a large basket loaded and
// totalled, and 2,000 orders from the tab's showing to its first paint, each next to the bare remote
// call it wraps, measured in the same run.
#include "anaform.h"
#include "app/sekmeyukle.h"
#include "app/unit1.h"
#include "basket/sepetsekmesi.h"
#include "catalogue/stoksekmesi.h"
#include "orders/oncekisekmesi.h"
#include "figures.h"
#include "kit/data/grid.h"
#include "core/tablehelpers.h"
#include "core/toplamlar.h"
#include "kit/net/connection.h"
#include "remote/proxim.h"
#include "support/test_server.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

#include <cstdio>

namespace {

const QString kIstasyon = QStringLiteral("BENCH-ISTASYON");

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenTurkish();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;

    srvtest::Options o;
    o.demoProducts = 20000;
    o.workstations = {{kIstasyon, 0}};
    o.threads = 2;
    srvtest::TestServer server(o);
    bench::AnaForm ana(server, kIstasyon);
    TForm1& form = ana.form;
    // The start-up content is fetched behind the window; the measurements start after it.
    while (!form.baslangicBitti)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);

    // ---- search: Enter to the filled, painted grid, against the bare call on an open clone ----
    // The text whose answer is the longest: part-code prefixes fill the answer up to its cap.
    QString aranan;
    {
        auto k = form.oturum().bagc->clone();
        k->open();
        int most = -1;
        for (const char* t : {"SEL", "KAR", "DUR", "EKI", "FREN"}) {
            auto bilgi = TSonucBilgisi::Kopyasi(form.oturum().sbilgi);
            TServerMethods1Client p(*k);
            const int n = int(p.StokAraGetir(QString::fromLatin1(t), std::move(bilgi)).rowCount());
            if (n > most) {
                most = n;
                aranan = QString::fromLatin1(t);
            }
        }
    }
    std::vector<double> bare, full;
    int rows = 0;
    for (int i = 0; i < rounds; ++i) {
        {
            auto k = form.oturum().bagc->clone();
            k->open();
            auto bilgi = TSonucBilgisi::Kopyasi(form.oturum().sbilgi);
            const auto t0 = bench::Clock::now();
            TServerMethods1Client p(*k);
            const wire::Table t = p.StokAraGetir(aranan, std::move(bilgi));
            bare.push_back(bench::millis(bench::Clock::now() - t0));
        }
        e2e::Ana(form).araedit()->setText(aranan);
        const auto t0 = bench::Clock::now();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(e2e::Ana(form).araedit(), &enter);
        bench::bekle([&] { return e2e::Ana(form).araedit()->isEnabled(); });
        e2e::Ana(form).stokSekmesi()->cxGrid1->view()->viewport()->repaint(); // the first screen of rows drawn
        full.push_back(bench::millis(bench::Clock::now() - t0));
        rows = e2e::Ana(form).stokSekmesi()->stok.rowCount();
    }

    // ---- basket: 1000 lines loaded by the tab and totalled, against the bare call ----
    {
        auto k = form.oturum().bagc->clone();
        k->open();
        QVariantList ids;
        for (int i = 0; i < 1000; ++i) {
            auto bilgi = TSonucBilgisi::Kopyasi(form.oturum().sbilgi);
            TServerMethods1Client p(*k);
            const int stokno = srvtest::scalar(server.store(), QStringLiteral("SELECT STOK_STOKNO FROM STOK WHERE AKTIF = 1 ORDER BY STOK_STOKNO LIMIT 1 OFFSET ?"), {i}).toInt();
            p.SepetEkle2(std::move(bilgi), form.oturum().sbilgi.FCARINO, stokno, QString(), QString(), 2, 20, 100, 0,
                         form.oturum().sbilgi.FSirano, 0, 0, 0, 0);
        }
    }
    std::vector<double> bareSepet, fullSepet, loadSepet, totalSepet;
    int lines = 0;
    for (int i = 0; i < rounds; ++i) {
        {
            auto k = form.oturum().bagc->clone();
            k->open();
            const auto t0 = bench::Clock::now();
            TServerMethods1Client p(*k);
            const wire::Table t = p.SepetVer2(form.oturum().sbilgi.FCARINO);
            bareSepet.push_back(bench::millis(bench::Clock::now() - t0));
            kit::Table yerel;
            const auto t1 = bench::Clock::now();
            yerel.loadPacket(t);
            kit::SayiBicimle(yerel);
            const auto t2 = bench::Clock::now();
            const SepetToplamlari toplam = SatirToplamlari(yerel, true);
            totalSepet.push_back(bench::millis(bench::Clock::now() - t2));
            loadSepet.push_back(bench::millis(t2 - t1));
            if (toplam.genel < 0)
                std::printf("impossible total\n");
        }
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sstoklistesi());
        QApplication::processEvents();
        const auto t0 = bench::Clock::now();
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).ssepet());
        bench::bekle([&] { return !SekmeYukleniyor(e2e::Ana(form).sepetSekmesi()->cxGrid2); });
        e2e::Ana(form).sepetSekmesi()->cxGrid2->view()->viewport()->repaint();
        fullSepet.push_back(bench::millis(bench::Clock::now() - t0));
        lines = e2e::Ana(form).sepetSekmesi()->sepet.rowCount();
    }

    // ---- previous orders: 2,000 orders of the dealer, from the tab's showing to its first paint ----
    {
        const int ornek = srvtest::scalar(server.store(), QStringLiteral("SELECT MIN(IDNO) FROM SIPARIS WHERE CARINO = ?"),
                                          {form.oturum().sbilgi.FCARINO})
                              .toInt();
        const int enBuyuk = srvtest::scalar(server.store(), QStringLiteral("SELECT MAX(IDNO) FROM SIPARIS")).toInt();
        const int var = srvtest::scalar(server.store(), QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE CARINO = ?"),
                                        {form.oturum().sbilgi.FCARINO})
                            .toInt();
        srvtest::scalar(server.store(), QStringLiteral(
            "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
            "INSERT INTO SIPARIS (IDNO, CARINO, TARIH, VERENIDNO, VEREN, TESLIMNO, KARGOTURNO, KARGOFIRMANO, DURUM, "
            "VERENINNOTU, ALANNOTU, SATICINOTU, TUTAR, NETTUTAR, VERGI) "
            "SELECT ? + N.I, S.CARINO, S.TARIH, S.VERENIDNO, S.VEREN, S.TESLIMNO, S.KARGOTURNO, S.KARGOFIRMANO, S.DURUM, "
            "S.VERENINNOTU, S.ALANNOTU, S.SATICINOTU, S.TUTAR, S.NETTUTAR, S.VERGI FROM N, SIPARIS S WHERE S.IDNO = ?"),
            {2000 - var, enBuyuk, ornek});
    }
    std::vector<double> bareOnceki, fullOnceki;
    int siparisler = 0;
    for (int i = 0; i < rounds; ++i) {
        {
            auto k = form.oturum().bagc->clone();
            k->open();
            const auto t0 = bench::Clock::now();
            TServerMethods1Client p(*k);
            p.OncekiSiparisler(form.oturum().sbilgi.FCARINO);
            bareOnceki.push_back(bench::millis(bench::Clock::now() - t0));
        }
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sstoklistesi());
        QApplication::processEvents();
        const auto t0 = bench::Clock::now();
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sonceki());
        bench::bekle([&] { return !SekmeYukleniyor(e2e::Ana(form).oncekiSekmesi()->cxGrid3); });
        e2e::Ana(form).oncekiSekmesi()->cxGrid3->view()->viewport()->repaint();
        fullOnceki.push_back(bench::millis(bench::Clock::now() - t0));
        siparisler = e2e::Ana(form).oncekiSekmesi()->ONCEKILER.rowCount();
    }

    const double s1 = bench::percentile(full, 0.5), s0 = bench::percentile(bare, 0.5);
    const double b1 = bench::percentile(fullSepet, 0.5), b0 = bench::percentile(bareSepet, 0.5);
    std::printf("search \"%s\": %d rows, %d rounds\n", qPrintable(aranan), rows, rounds);
    std::printf("  bare StokAraGetir call (median)        %8.1f ms\n", s0);
    std::printf("  Enter to the filled grid (median)      %8.1f ms  = %.2fx the bare call  (target < 150 ms)\n", s1, s1 / s0);
    std::printf("basket: %d lines\n", lines);
    std::printf("  bare SepetVer2 call (median)           %8.1f ms\n", b0);
    std::printf("  of which the local table's load          %8.2f ms, the totals %.2f ms\n",
                bench::percentile(loadSepet, 0.5), bench::percentile(totalSepet, 0.5));
    std::printf("  tab shown to loaded and totalled       %8.1f ms  = %.2fx the bare call  (target < 200 ms)\n", b1, b1 / b0);
    const double o1 = bench::percentile(fullOnceki, 0.5), o0 = bench::percentile(bareOnceki, 0.5);
    std::printf("previous orders: %d orders\n", siparisler);
    std::printf("  bare OncekiSiparisler call (median)    %8.1f ms\n", o0);
    std::printf("  tab shown to its first paint (median)  %8.1f ms  = %.2fx the bare call  (target < 150 ms)\n", o1, o1 / o0);
    return 0;
}
