// The stock list, the line entry dialog, the movements window and the basket against the real
// server: what a dealer sees and what the server stores.
#include "e2e_testing.h"

#include "app/sekmeyukle.h"
#include "app/unit1.h"
#include "basket/onaysip.h"
#include "basket/sepetsekmesi.h"
#include "catalogue/hareketstok.h"
#include "catalogue/stokayarinti.h"
#include "catalogue/stoksekmesi.h"
#include "catalogue/urunsekmesi.h"
#include "core/numberformat.h"
#include "core/toplamlar.h"
#include "demo/demo.h"
#include "http/dispatch.h"
#include "kit/data/currencyedit.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/ui/busyindicator.h"
#include "kit/ui/radiogroup.h"
#include "orders/ayrintisiparis.h"
#include "orders/bakiyesiparisler.h"
#include "orders/oncekisekmesi.h"
#include "orders/tumsiparisler.h"
#include "promotions/duyurusekmesi.h"
#include "app/girisformu.h"

#include <QFileDialog>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/qt_main.h"

namespace {

// Workstation seeded on the server and used at sign-in for every test here.
const QString kIstasyon = QStringLiteral("TEST-ISTASYON-SEPET");

// Types text as a keyboard would, one key event per character (Turkish letters included).
void yaz(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

class KatalogSepetTest : public ::testing::Test {
protected:
    // The expected amounts such as "0,00" use the Turkish decimal comma.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // A server with a bound dealer of the given account type, and the main window signed in there.
    void baslat(int tip = 3, std::function<void(srv::Dispatcher&)> handlers = {})
    {
        srvtest::Options o;
        o.workstations = {{kIstasyon, 0}};
        o.handlers = std::move(handlers);
        server = std::make_unique<srvtest::TestServer>(o);
        ASSERT_NO_FATAL_FAILURE(e2e::signIn(script, *server, kIstasyon, tip, form));
    }

    // Types as a person would and presses Enter; waits until the search has ended.
    void ara(const QString& text)
    {
        // The field is cleared first, because typing appends.
        e2e::Ana(form).araedit()->clear();
        yaz(e2e::Ana(form).araedit(), text);
        QTest::keyClick(e2e::Ana(form).araedit(), Qt::Key_Return);
        // The search disables the edit until it ends, so its being enabled again marks the end.
        ASSERT_TRUE(e2e::waitUntil([&] { return e2e::Ana(form).araedit()->isEnabled(); }));
    }

    QString stokBasligi() const { return e2e::Ana(form).sPageControl1()->tabText(e2e::Ana(form).sPageControl1()->indexOf(e2e::Ana(form).sstoklistesi())); }
    QString sepetBasligi() const { return e2e::Ana(form).sPageControl1()->tabText(e2e::Ana(form).sPageControl1()->indexOf(e2e::Ana(form).ssepet())); }

    // Returns the first column of the first row. It is also used for the UPDATEs below, where the
    // result is ignored.
    QVariant db(const QString& sql, const QVariantList& values = {}) const { return srvtest::scalar(server->store(), sql, values); }
    int carino() const { return server->carinoOf(0); }

    // The stock list's row whose product is not yet in the basket, focused.
    int odakla(int row)
    {
        kit::Grid* g = e2e::Ana(form).stokSekmesi()->cxGrid1;
        g->setFocusedRowIndex(row);
        return g->focusedValue(QStringLiteral("STOK_STOKNO")).toInt();
    }

    // The basket's count and its five totals as the tab shows them.
    QStringList sepetOzeti() const
    {
        const SepetSekmesi& sp = *e2e::Ana(form).sepetSekmesi();
        return {sepetBasligi(), sp.aratoplaml->text(), sp.indiriml->text(), sp.nettutarl->text(), sp.vergil->text(),
                sp.geneltoplaml->text()};
    }
    // What they must be for the basket's lines as they are now, as the server has them.
    QStringList beklenenOzet() const
    {
        // Checks first that the client table has as many lines as the server's SEPET for this
        // account. The five totals are then computed from the table, as the tab would compute
        // them.
        const kit::Table& t = e2e::Ana(form).sepetSekmesi()->sepet;
        EXPECT_EQ(t.rowCount(), db(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {carino()}).toInt());
        const SepetToplamlari s = SatirToplamlari(t, true);
        return {QStringLiteral("%1=Sepet").arg(t.rowCount()), tutar(s.toplam), tutar(s.indirim), tutar(s.net), tutar(s.vergi),
                tutar(s.genel)};
    }
    // Two decimals with grouping; 0 gives "0,00" under the Turkish default.
    static QString tutar(double v) { return kit::formatNumber(v, QStringLiteral("#,###,##0.00")); }

    // Confirms the order dialog with the cargo type that has one company.
    void onayla(TONAYSIP& d)
    {
        // The lowest cargo type with exactly one company. Choosing it makes the dialog pick that
        // company by itself, so no company warning comes.
        const int tur = db(QStringLiteral("SELECT KARGOTURNO FROM KARGOFIRMA GROUP BY KARGOTURNO HAVING COUNT(*) = 1 "
                                          "ORDER BY KARGOTURNO")).toInt();
        for (int i = 0; i < d.boxkargo->count(); ++i)
            if (d.boxkargo->itemNumber(i) == tur)
                d.boxkargo->button(i)->click();
        d.Button1->click();
    }

    void sepetiGoster()
    {
        // Switching away first makes the basket page a change of tab, so its load runs even when
        // it was already current.
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sstoklistesi());
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).ssepet());
        ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(e2e::Ana(form).sepetSekmesi()->cxGrid2); }));
    }

    e2e::Script script;
    e2e::DataHome home;
    std::unique_ptr<srvtest::TestServer> server;
    // Declared after server, so it is destroyed first, while its server still exists.
    std::unique_ptr<TForm1> form;
};

TEST_F(KatalogSepetTest, SearchesGiveCountedCaptionsAndShortTextsAWarning)
{
    baslat();
    // Turkish letters are mapped to plain ones, then capitalized.
    yaz(e2e::Ana(form).araedit(), QStringLiteral("çağ"));
    EXPECT_EQ(e2e::Ana(form).araedit()->text(), QStringLiteral("CAG")) << "mapped, then capitals";

    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).ssepet());
    // Two letters once the blanks are trimmed, so the search is refused. The box shows, and the
    // stock list page is brought forward.
    e2e::Ana(form).araedit()->setText(QStringLiteral(" AB "));
    e2e::Ana(form).SpeedButton2()->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Lütfen en az 3 harf giriniz !")});
    EXPECT_EQ(script.shown.back().title, QStringLiteral("Uyarı"));
    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).sstoklistesi());
    EXPECT_EQ(stokBasligi(), QStringLiteral("Stok Listesi"));

    // Starts clean so the searches below can assert that no box was shown.
    script.shown.clear();
    ara(QStringLiteral("fren balata"));
    StokSekmesi& s = *e2e::Ana(form).stokSekmesi();
    ASSERT_GT(s.stok.rowCount(), 0);
    // The caption is the row count followed by "=Stok Listesi".
    EXPECT_EQ(stokBasligi(), QString::number(s.stok.rowCount()) + QStringLiteral("=Stok Listesi"));
    EXPECT_EQ(s.cxGrid1->rowCount(), s.stok.rowCount());
    EXPECT_EQ(s.stok.fieldByName(QStringLiteral("FIYAT")).displayFormat(), QStringLiteral("#,###,##0.00"));
    // The busy animation is hidden again once the search ends.
    EXPECT_FALSE(e2e::Ana(form).gifstokara()->isVisible());
    EXPECT_TRUE(script.shown.empty());

    // No matches: the caption reads "0=" and no box is shown.
    ara(QStringLiteral("QQQZZZXX"));
    EXPECT_EQ(stokBasligi(), QStringLiteral("0=Stok Listesi"));
    EXPECT_EQ(s.cxGrid1->rowCount(), 0);
    EXPECT_TRUE(script.shown.empty());

    // The window's width decides between the price columns and the drawn price cell.
    ara(QStringLiteral("fren balata"));
    // 1152 pixels is still narrow: the drawn price cell with rows 100 high. From 1153 the separate
    // price columns show, with rows 60 high.
    for (const auto& [w, genis] : {std::pair{1152, false}, std::pair{1153, true}}) {
        SCOPED_TRACE(w);
        s.StokSutunlariDuzenle(); // the layout reads the window's width, set here without a screen
        // Without this the window's minimum could keep it wider than 1152.
        form->setMinimumWidth(0);
        form->resize(w, 768);
        s.StokSutunlariDuzenle();
        EXPECT_EQ(s.cxGrid1->isColumnVisible(QStringLiteral("KDVDAHIL")), genis);
        EXPECT_EQ(s.cxGrid1->isColumnVisible(QStringLiteral("FiyatBilgisi")), !genis);
        EXPECT_EQ(s.cxGrid1->rowHeight(), genis ? 60 : 100);
    }

    // Clearing resets the caption without a count, empties the list and the search text.
    e2e::Ana(form).SpeedButton1()->click(); // "Temizle"
    EXPECT_EQ(stokBasligi(), QStringLiteral("Stok Listesi"));
    EXPECT_EQ(s.stok.rowCount(), 0);
    EXPECT_TRUE(e2e::Ana(form).araedit()->text().isEmpty());
}

TEST_F(KatalogSepetTest, AFailedSearchEmptiesTheListAndSaysSo)
{
    baslat();
    ara(QStringLiteral("fren balata"));
    ASSERT_GT(e2e::Ana(form).stokSekmesi()->stok.rowCount(), 0);
    // The server stops after a filled list, to show that the failure empties it.
    server->stop();
    const e2e::KisaDenemeAraligi kisa;
    ara(QStringLiteral("fren diski"));
    ASSERT_FALSE(script.shown.empty());
    // The last box carries the connection error, titled "Hata".
    EXPECT_EQ(script.shown.back().text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
    EXPECT_EQ(script.shown.back().title, QStringLiteral("Hata"));
    EXPECT_EQ(e2e::Ana(form).stokSekmesi()->stok.rowCount(), 0);
    EXPECT_EQ(stokBasligi(), QStringLiteral("Stok Listesi"));
    EXPECT_TRUE(e2e::Ana(form).araedit()->isEnabled());
}

TEST_F(KatalogSepetTest, ALineGoesInWithThePreviewedAmountsAndOpensAgainForChange)
{
    // Account type 3 is a dealer.
    baslat(3);
    ara(QStringLiteral("fren balata"));
    const int stokno = odakla(0);
    const double listeFiyati = e2e::Ana(form).stokSekmesi()->stok.fieldByName(QStringLiteral("FIYAT")).asFloat();

    double onizleme = 0;
    // Runs when the line dialog opens for the double-clicked product.
    script.on<Tstokayarinti>([&](Tstokayarinti& d) {
        EXPECT_EQ(d.stokno, stokno);
        EXPECT_TRUE(d.birimfiyat->isReadOnly()) << "a dealer does not set prices";
        EXPECT_FALSE(d.GridPanel2->isVisible());
        // F4 on the read-only price leaves the dealer's list price.
        QTest::keyClick(d.birimfiyat, Qt::Key_F4);
        EXPECT_DOUBLE_EQ(d.birimfiyat->value(), listeFiyati) << "F4 leaves a dealer's price";
        d.birimfiyat->setValue(1.0); // even a price a changed client sends is not what the server stores
        d.adet->setValue(3);
        // The list price is restored before Hesapla, so the preview is computed as the server will
        // compute the line.
        d.birimfiyat->setValue(listeFiyati);
        d.Hesapla();
        onizleme = d.geneltutar->value();
        // 1.0 goes into the sent line, yet the stored price below is the list price.
        d.birimfiyat->setValue(1.0);
        d.ParcaliTus1->click();
    });
    e2e::Ana(form).stokSekmesi()->cxGrid1DBTableView1DblClick();
    SepetSekmesi& sp = *e2e::Ana(form).sepetSekmesi();
    ASSERT_EQ(sp.sepet.rowCount(), 1);
    sp.sepet.first();
    EXPECT_EQ(sp.sepet.fieldByName(QStringLiteral("STOKNO")).asInteger(), stokno);
    EXPECT_DOUBLE_EQ(sp.sepet.fieldByName(QStringLiteral("MIKTAR")).asFloat(), 3);
    EXPECT_DOUBLE_EQ(sp.sepet.fieldByName(QStringLiteral("BIRIMFIYAT")).asFloat(), listeFiyati);
    // The stored VAT-inclusive amount equals the dialog's preview.
    EXPECT_DOUBLE_EQ(sp.sepet.fieldByName(QStringLiteral("KDVLITUTAR")).asFloat(), onizleme);

    // The same product again opens its line, with the line's quantity, and changes it.
    bool degisti = false;
    // Drops the first handler, so only the second one answers the next dialog.
    script.reset();
    script.on<Tstokayarinti>([&](Tstokayarinti& d) {
        // stokno is 0 when the dialog opens the existing basket line rather than a product.
        EXPECT_EQ(d.stokno, 0);
        EXPECT_EQ(d.adet->value(), 3);
        EXPECT_EQ(d.adi->text(), sp.sepet.fieldByName(QStringLiteral("STOKADI")).asString());
        d.adet->setValue(5);
        degisti = true;
        d.ParcaliTus1->click();
    });
    odakla(0);
    e2e::Ana(form).stokSekmesi()->cxGrid1DBTableView1DblClick();
    EXPECT_TRUE(degisti);
    // Still one line, with quantity 5 replacing 3 rather than adding up to 8.
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {carino()}).toInt(), 1);
    EXPECT_DOUBLE_EQ(db(QStringLiteral("SELECT MIKTAR FROM SEPET WHERE CARINO = ?"), {carino()}).toDouble(), 5);
    EXPECT_DOUBLE_EQ(sp.sepet.fieldByName(QStringLiteral("MIKTAR")).asFloat(), 5);
}

TEST_F(KatalogSepetTest, BasketTabTotalsSelectionChangesAndDeletes)
{
    baslat(3);
    ara(QStringLiteral("fren balata"));
    ASSERT_GE(e2e::Ana(form).stokSekmesi()->stok.rowCount(), 3);
    // Every product goes in with quantity 2.
    script.on<Tstokayarinti>([](Tstokayarinti& d) {
        d.adet->setValue(2);
        d.ParcaliTus1->click();
    });
    for (int r = 0; r < 3; ++r) {
        odakla(r);
        e2e::Ana(form).stokSekmesi()->cxGrid1DBTableView1DblClick();
    }
    sepetiGoster();
    SepetSekmesi& sp = *e2e::Ana(form).sepetSekmesi();
    ASSERT_EQ(sp.sepet.rowCount(), 3);
    EXPECT_EQ(sepetBasligi(), QStringLiteral("3=Sepet"));
    // The totals follow the SEC flag: with all lines unselected the grand total shows "0,00".
    auto toplamMetni = [&] { return kit::formatNumber(SatirToplamlari(sp.sepet, true).genel, QStringLiteral("#,###,##0.00")); };
    EXPECT_EQ(sp.geneltoplaml->text(), toplamMetni());

    // Double-click on the "Seç" cell toggles the line without a dialog, here and on the server.
    sp.cxGrid2->setFocusedRowIndex(1);
    sp.cxGrid2->view()->setCurrentIndex(sp.cxGrid2->view()->model()->index(1, sp.cxGrid2->columnIndex(QStringLiteral("SEC"))));
    ASSERT_EQ(sp.cxGrid2->focusedColumn()->shownCaption(), QStringLiteral("Seç"));
    const int sirano = sp.cxGrid2->focusedValue(QStringLiteral("SIRANO")).toInt();
    const int onceki = sp.cxGrid2->focusedValue(QStringLiteral("SEC")).toInt();
    script.reset();
    sp.Deitir1Click();
    EXPECT_TRUE(script.shown.empty());
    // The server's flag flips from its previous value: 0 becomes 1 and 1 becomes 0.
    EXPECT_EQ(db(QStringLiteral("SELECT SEC FROM SEPET WHERE SIRANO = ?"), {sirano}).toInt(), 1 - onceki);
    EXPECT_EQ(sp.geneltoplaml->text(), toplamMetni());

    // Button5 unselects all lines, and Button4 selects them all again.
    sp.Button5->click();
    EXPECT_EQ(db(QStringLiteral("SELECT SUM(SEC) FROM SEPET WHERE CARINO = ?"), {carino()}).toInt(), 0);
    EXPECT_EQ(sp.geneltoplaml->text(), QStringLiteral("0,00"));
    EXPECT_EQ(sp.cxGrid2->rowCount(), 3) << "unselected lines stay listed";
    sp.Button4->click();
    EXPECT_EQ(db(QStringLiteral("SELECT SUM(SEC) FROM SEPET WHERE CARINO = ?"), {carino()}).toInt(), 3);
    EXPECT_NE(sp.geneltoplaml->text(), QStringLiteral("0,00"));

    // Excel: the grid's lines in a workbook.
    const QString dosya = home.path() + QStringLiteral("/sepet.xlsx");
    // Answers the save dialog with a path in the test's data home.
    script.on<QFileDialog>([&](QFileDialog& f) {
        f.selectFile(dosya);
        static_cast<QDialog&>(f).accept();
    });
    sp.Button2->click();
    // An .xlsx is a zip archive. unzip -p prints the sheet XML, which must hold each line's
    // barcode and the column caption. unzip must be on the PATH.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), dosya, QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished(20000));
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(strings.contains(sp.sepet.text(r, sp.sepet.fieldIndex(QStringLiteral("BARKOD")))));
    EXPECT_TRUE(strings.contains(QStringLiteral("Stok Açıklama")));

    // One line deleted after "Evet"; "Hayır" keeps it.
    sp.cxGrid2->setFocusedRowIndex(0);
    script.reset();
    // "Hayır" on the question keeps the line.
    script.answer = QStringLiteral("Hayır");
    sp.SatrSil1Click();
    EXPECT_EQ(sp.sepet.rowCount(), 3);
    script.reset();
    script.answer = QStringLiteral("Evet");
    sp.SatrSil1Click();
    // The question, then the confirmation.
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Satırı silmek istiyor musunuz "), QStringLiteral("Satır silindi !")}));
    EXPECT_EQ(sp.sepet.rowCount(), 2);

    script.reset();
    script.answer = QStringLiteral("Evet");
    sp.HepsiniSil1Click();
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "), QStringLiteral("Sepet Silindi !")}));
    EXPECT_EQ(sp.sepet.rowCount(), 0);
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {carino()}).toInt(), 0);
    script.reset();
    // No lines means no question and no confirmation.
    sp.HepsiniSil1Click();
    EXPECT_TRUE(script.shown.empty()) << "an empty basket asks nothing";

    sepetiGoster();
    EXPECT_EQ(sepetBasligi(), QStringLiteral("0=Sepet"));
    EXPECT_EQ(sp.aratoplaml->text(), QStringLiteral("0,00"));
}

TEST_F(KatalogSepetTest, MovementsOpenInTheirWindowAndAFailingCallIsShownAndSurvived)
{
    // Atomic because the server runs the handler on its own thread.
    std::atomic<bool> bozuk{false};
    baslat(3, [&bozuk](srv::Dispatcher& d) {
        // The original handler is kept and wrapped, so the call works normally until bozuk is set.
        srv::Handler asil = d.find("StokHareketVer")->handler;
        d.handle("StokHareketVer", [asil, &bozuk](srv::Call& c) {
            if (bozuk)
                throw srv::CallError{500, QStringLiteral("Hareketler okunamadı")};
            asil(c);
        });
    });
    ara(QStringLiteral("fren balata"));
    const int stokno = odakla(0);
    // The movements the server holds for this account and product.
    const int beklenen = db(QStringLiteral("SELECT COUNT(*) FROM STOKHAR WHERE STOKHAR_CARINO = ? AND STOKHAR_STOKNO = ?"),
                            {carino(), stokno})
                             .toInt();
    int satir = -1;
    script.on<Thareket_stok>([&](Thareket_stok& w) {
        satir = w.cxGrid1->rowCount();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Stok Hareketleri"));
        w.Button1->click();
    });
    e2e::Ana(form).stokSekmesi()->StokHareketleri1->trigger();
    EXPECT_EQ(satir, beklenen);

    // The server fails the call: the default error display shows its text, and the window goes on.
    bozuk = true;
    satir = -1;
    script.shown.clear();
    e2e::Ana(form).stokSekmesi()->StokHareketleri1->trigger();
    // The window never opened, and exactly one box was shown.
    EXPECT_EQ(satir, -1);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_TRUE(script.shown[0].text.contains(QStringLiteral("Hareketler okunamadı"))) << script.shown[0].text.toStdString();
    // A search afterwards still fills the list, so the window goes on working.
    ara(QStringLiteral("fren diski"));
    EXPECT_GT(e2e::Ana(form).stokSekmesi()->stok.rowCount(), 0);
}

TEST_F(KatalogSepetTest, NewAndCampaignListsLoadOnEveryShowAndFeedTheBasket)
{
    // Account type 1, which the checks below call a representative.
    baslat(1);
    QTabWidget* tabs = e2e::Ana(form).sPageControl1();
    UrunSekmesi* sekmeler[] = {e2e::Ana(form).yenilerSekmesi(), e2e::Ana(form).kampanyaliSekmesi()};
    QWidget* sayfalar[] = {e2e::Ana(form).syeniler(), e2e::Ana(form).skampanyali()};
    const QString basliklar[] = {QStringLiteral("=Yeni Stoklar"), QStringLiteral("=Kampanyalı")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        tabs->setCurrentWidget(sayfalar[i]);
        // Each page starts its load when it is shown; the wait lasts until the grid is no longer
        // loading.
        ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(sekmeler[i]->grid); }));
        ASSERT_GT(sekmeler[i]->tablo.rowCount(), 0);
        EXPECT_EQ(tabs->tabText(tabs->indexOf(sayfalar[i])), QString::number(sekmeler[i]->tablo.rowCount()) + basliklar[i]);
        EXPECT_TRUE(sekmeler[i]->grid->isColumnVisible(QStringLiteral("KALAN"))) << "a representative sees the stock";
    }
    // A second showing fetches again: a product taken off the list is gone from it.
    const int ilk = e2e::Ana(form).yenilerSekmesi()->YENILER.fieldByName(QStringLiteral("STOK_STOKNO")).asInteger();
    // Takes the list's first product off the new list by setting its Y to 0.
    db(QStringLiteral("UPDATE STOK SET Y = 0 WHERE STOK_STOKNO = ?"), {ilk});
    const int once = e2e::Ana(form).yenilerSekmesi()->YENILER.rowCount();
    // Switching away and back shows the page again, and showing it fetches again.
    tabs->setCurrentWidget(e2e::Ana(form).sstoklistesi());
    tabs->setCurrentWidget(e2e::Ana(form).syeniler());
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(e2e::Ana(form).yenilerSekmesi()->grid); }));
    EXPECT_EQ(e2e::Ana(form).yenilerSekmesi()->YENILER.rowCount(), once - 1);

    // A campaign product: a representative may set the price, but no rates; a second double-click
    // opens the line instead of a second one.
    KampanyaliSekmesi& k = *e2e::Ana(form).kampanyaliSekmesi();
    k.cxkampanyali->setFocusedRowIndex(0);
    const double kampanyaFiyati = k.cxkampanyali->focusedValue(QStringLiteral("FIYAT")).toDouble();
    // Counts the opens. The first is for the campaign product. The second finds the line already
    // in the basket and opens that line, with its rates shown.
    int acilis = 0;
    script.on<Tstokayarinti>([&](Tstokayarinti& d) {
        ++acilis;
        EXPECT_FALSE(d.birimfiyat->isReadOnly());
        EXPECT_EQ(d.GridPanel2->isVisible(), acilis == 2) << "the basket line shows its rates";
        if (acilis == 1) {
            EXPECT_EQ(d.Label2->text(), QStringLiteral("Kampanyalı Fiyat:"));
            EXPECT_DOUBLE_EQ(d.birimfiyat->value(), kampanyaFiyati);
            // Quantity 4, which the second open must show.
            d.adet->setValue(4);
        } else {
            EXPECT_EQ(d.adet->value(), 4);
        }
        d.ParcaliTus1->click();
    });
    k.DblClick();
    k.DblClick();
    EXPECT_EQ(acilis, 2);
    // One basket line after two double-clicks.
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {carino()}).toInt(), 1);
}

TEST_F(KatalogSepetTest, AccountTypeFourSeesNoCampaignColumnsOrTab)
{
    // Account type 4.
    baslat(4);
    EXPECT_FALSE(e2e::Ana(form).sPageControl1()->isTabVisible(e2e::Ana(form).sPageControl1()->indexOf(e2e::Ana(form).skampanyali())));
    for (const char* f : {"K", "KAMPFIYAT"}) {
        EXPECT_FALSE(e2e::Ana(form).yenilerSekmesi()->cxGrid6->isColumnVisible(QString::fromLatin1(f)));
        // Absent from the customization list too, so the user cannot bring the columns back.
        EXPECT_FALSE(e2e::Ana(form).yenilerSekmesi()->cxGrid6->customizationList().contains(QString::fromLatin1(f)));
    }
    EXPECT_FALSE(e2e::Ana(form).stokSekmesi()->cxGrid1->isColumnVisible(QStringLiteral("K")));
    // KALAN is hidden here, unlike for account type 1.
    EXPECT_FALSE(e2e::Ana(form).yenilerSekmesi()->cxGrid6->isColumnVisible(QStringLiteral("KALAN")));
}

// The cargo type of the given number's position in the dialog's group.
int turSirasi(const kit::RadioGroup* g, int number)
{
    for (int i = 0; i < g->count(); ++i)
        if (g->itemNumber(i) == number)
            return i;
    return -1;
}

TEST_F(KatalogSepetTest, OrderGoesThroughTheConfirmationsChecksAndLeavesTheBasket)
{
    std::atomic<bool> bozuk{false};
    baslat(3, [&bozuk](srv::Dispatcher& d) {
        srv::Handler asil = d.find("SiparisKaydet")->handler;
        d.handle("SiparisKaydet", [asil, &bozuk](srv::Call& c) {
            // A refusal: the answer is false, and the original handler never runs.
            if (bozuk)
                c.out.boolean(false);
            else
                asil(c);
        });
    });
    ara(QStringLiteral("fren balata"));
    // Each line dialog is accepted as it comes.
    script.on<Tstokayarinti>([](Tstokayarinti& d) { d.ParcaliTus1->click(); });
    for (int r = 0; r < 2; ++r) {
        odakla(r);
        e2e::Ana(form).stokSekmesi()->cxGrid1DBTableView1DblClick();
    }
    sepetiGoster();
    SepetSekmesi& sp = *e2e::Ana(form).sepetSekmesi();
    ASSERT_EQ(sp.sepet.rowCount(), 2);

    sp.Button5->click(); // nothing selected: no dialog
    script.reset();
    // With no line selected, the send only shows this box and opens no dialog.
    sp.Button1->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Gönderilecek Parça Yok ")});
    sp.Button4->click();

    const int tekFirmali = db(QStringLiteral("SELECT KARGOTURNO FROM KARGOFIRMA GROUP BY KARGOTURNO HAVING COUNT(*) = 1 ORDER BY KARGOTURNO")).toInt();
    const QString uyari = db(QStringLiteral("SELECT UYARI FROM KARGOFIRMA WHERE KARGOTURNO = ?"), {tekFirmali}).toString();
    // A cargo type with no company, which must leave the company unchosen.
    const int firmasiz = db(QStringLiteral("SELECT KARGOTURNO FROM KARGOTURU WHERE KARGOTURNO NOT IN (SELECT KARGOTURNO FROM KARGOFIRMA) ORDER BY KARGOTURNO")).toInt();
    ASSERT_GT(tekFirmali, 0);
    ASSERT_GT(firmasiz, 0);
    const QString siparisSay = QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE CARINO = ?");
    const int onceki = db(siparisSay, {carino()}).toInt();
    QStringList uyarilar;
    bool onaylandi = false;
    script.reset();
    // Every box is recorded and closed, with Ok when it has one.
    script.on<QMessageBox>([&](QMessageBox& m) {
        uyarilar << m.text();
        m.button(QMessageBox::Ok) ? m.button(QMessageBox::Ok)->click() : m.accept();
    });
    // Each Button1 click with a missing choice warns and leaves the dialog open. The warnings come
    // as delivery kind, cargo type, then company.
    script.on<TONAYSIP>([&](TONAYSIP& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Sipariş Onay"));
        EXPECT_TRUE(d.Label2->text().endsWith(QStringLiteral("Tutar    : ") + sp.geneltoplaml->text()));
        ASSERT_GE(d.teslimbox->count(), 2);
        EXPECT_EQ(d.teslimbox->itemIndex(), 1) << "the second delivery kind comes chosen";
        // Clears the delivery kind to raise the first warning.
        d.teslimbox->setItemIndex(-1);
        d.Button1->click();
        d.teslimbox->setItemIndex(1);
        d.Button1->click();
        d.boxkargo->button(turSirasi(d.boxkargo, firmasiz))->click();
        // A type with no company gives a combo with one entry, so the company stays unchosen.
        EXPECT_EQ(d.kargocombo->count(), 1);
        d.Button1->click();
        d.boxkargo->button(turSirasi(d.boxkargo, tekFirmali))->click();
        // Index 1, past the combo's first entry, is chosen without the user.
        EXPECT_EQ(d.kargocombo->currentIndex(), 1) << "the one company is chosen at once";
        EXPECT_EQ(d.uyarikargo->text(), uyari);
        d.aciklamagir->setPlainText(QStringLiteral("Öğleden önce teslim"));
        onaylandi = true;
        d.Button1->click();
    });
    sp.Button1->click();
    ASSERT_TRUE(onaylandi);
    // The three warnings in order, then the success box.
    EXPECT_EQ(uyarilar, (QStringList{QStringLiteral("Lütfen Teslim Durumu Seçiniz !"), QStringLiteral("Lütfen Kargo Türünü Seçiniz !"),
                                     QStringLiteral("Lütfen Kargo  Seçiniz !"), QStringLiteral("Siparişiniz Gönderildi !")}));
    EXPECT_EQ(sp.sepet.rowCount(), 0) << "the ordered lines left the basket";
    EXPECT_EQ(db(siparisSay, {carino()}).toInt(), onceki + 1);

    // A refused order: the error, and the basket stays.
    script.reset();
    script.on<Tstokayarinti>([](Tstokayarinti& d) { d.ParcaliTus1->click(); });
    odakla(0);
    e2e::Ana(form).stokSekmesi()->cxGrid1DBTableView1DblClick();
    bozuk = true;
    script.on<TONAYSIP>([&](TONAYSIP& d) {
        d.boxkargo->button(turSirasi(d.boxkargo, tekFirmali))->click();
        d.Button1->click();
    });
    sp.Button1->click();
    // The refusal shows this error; the basket line stays, and no order is added.
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Sipariş Göndermede Hata")});
    EXPECT_EQ(sp.sepet.rowCount(), 1);
    EXPECT_EQ(db(siparisSay, {carino()}).toInt(), onceki + 1);
}

TEST_F(KatalogSepetTest, PreviousOrdersOpenTheirDetailsAndAllOrderedLines)
{
    baslat(3);
    QTabWidget* tabs = e2e::Ana(form).sPageControl1();
    OncekiSekmesi& o = *e2e::Ana(form).oncekiSekmesi();
    // Showing the page starts its load.
    tabs->setCurrentWidget(e2e::Ana(form).sonceki());
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(o.cxGrid3); }));
    const int siparisler = db(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE CARINO = ?"), {carino()}).toInt();
    ASSERT_GT(siparisler, 0);
    // One row for each order the account has on the server.
    EXPECT_EQ(o.ONCEKILER.rowCount(), siparisler);
    EXPECT_TRUE(script.shown.empty());

    o.cxGrid3->setFocusedRowIndex(0);
    const int idno = o.cxGrid3->focusedValue(QStringLiteral("IDNO")).toInt();
    const int satir = db(QStringLiteral("SELECT COUNT(*) FROM SIPARISSATIR WHERE IDNO = ?"), {idno}).toInt();
    int gorulen = -1;
    QString genel, toplam, araToplam, vergi;
    // Reads the footer's figures while the window is open, then closes it.
    script.on<Tayrinti_siparis>([&](Tayrinti_siparis& w) {
        gorulen = w.sepet.rowCount();
        genel = w.alt->geneltoplaml->text();
        toplam = w.alt->aratoplaml->text();
        araToplam = w.alt->nettutarl->text();
        vergi = w.alt->vergil->text();
        EXPECT_FALSE(w.alt->_sipdurun->text().isEmpty()) << "the footer record arrived";
        w.Button1->click();
    });
    o.S1->trigger();
    EXPECT_EQ(gorulen, satir);
    EXPECT_FALSE(genel.isEmpty());
    // The details' strip shows the order list's figures for the same order.
    const auto listede = [&](const char* sutun) {
        return kit::formatNumber(o.cxGrid3->focusedValue(QString::fromLatin1(sutun)).toDouble(), QStringLiteral("#,###,##0.00"));
    };
    // The list's TUTAR shows as the footer's subtotal, NETTUTAR as its net amount and VERGI as its
    // tax.
    EXPECT_EQ(toplam, listede("TUTAR"));
    EXPECT_EQ(araToplam, listede("NETTUTAR"));
    EXPECT_EQ(vergi, listede("VERGI"));

    // All ordered lines, and one product's from the stock list; account type 3 sees no status column.
    int hepsi = -1;
    bool durumVar = true;
    script.on<Ttumsiparisler>([&](Ttumsiparisler& w) {
        hepsi = w.bakiyesepet.rowCount();
        durumVar = w.cxGrid1->isColumnVisible(QStringLiteral("DURUM"));
        w.Button1->click();
    });
    // T1 lists every ordered line. For account type 3 the status column is hidden.
    o.T1->trigger();
    EXPECT_GT(hepsi, 0);
    EXPECT_FALSE(durumVar);
    ara(QStringLiteral("fren balata"));
    odakla(0);
    hepsi = -1;
    // S3 opens the same window for the focused stock product. The handler set at 861 is still in
    // place and records its row count.
    e2e::Ana(form).stokSekmesi()->S3->trigger();
    const int urunun = db(QStringLiteral("SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS S ON S.IDNO = L.IDNO "
                                         "WHERE S.CARINO = ? AND L.STOKNO = ?"),
                          {carino(), e2e::Ana(form).stokSekmesi()->cxGrid1->focusedValue(QStringLiteral("STOK_STOKNO"))})
                           .toInt();
    EXPECT_EQ(hepsi, urunun);
}

// From the line dialog to the order's details every figure is the same: the preview is the basket
// line, the basket's count and totals follow every add, change and delete without the tab being
// shown again, the confirmation asks for the total the order gets, and the order list and details
// show it. Once as a dealer (his price list) and once as a representative who sets a price and a
// discount rate himself.
TEST_F(KatalogSepetTest, FiguresAgreeFromTheLineDialogToTheOrderDetails)
{
    // fiyat and oran apply only when fiyat is above 0. The dealer case leaves both at 0 and takes
    // the price list's values.
    struct Case {
        const char* who;
        int tip;
        double fiyat, oran; // 0: the price list's
    };
    const Case cases[] = {{"bayi", 3, 0, 0}, {"temsilci, 47,90 ve % 25", 2, 47.90, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // The window goes before its server. Each case then starts from a fresh server and a fresh
        // window.
        form.reset();
        server.reset();
        script.reset();
        ASSERT_NO_FATAL_FAILURE(baslat(c.tip));
        ASSERT_NO_FATAL_FAILURE(ara(QStringLiteral("fren balata")));
        ASSERT_GE(e2e::Ana(form).stokSekmesi()->stok.rowCount(), 3);
        SepetSekmesi& sp = *e2e::Ana(form).sepetSekmesi();

        // A product's line entered with a quantity; the dialog's preview of the line's total is kept.
        QString onizleme;
        // For the representative, the price and the first discount rate are set, and the other
        // three rates are zeroed. The preview is read after Hesapla. It is written to onizleme for
        // satiriGor to compare.
        auto satirGir = [&](int row, int adet) {
            const int stokno = odakla(row);
            script.reset();
            script.on<Tstokayarinti>([&](Tstokayarinti& d) {
                if (c.fiyat > 0) {
                    d.birimfiyat->setValue(c.fiyat);
                    d.edindirim1->setValue(c.oran);
                    for (kit::CurrencyEdit* e : {d.edindirim2, d.edindirim3, d.edindirim4})
                        e->setValue(0);
                }
                d.adet->setValue(adet);
                d.Hesapla();
                onizleme = tutar(d.geneltutar->value());
                d.ParcaliTus1->click();
            });
            e2e::Ana(form).stokSekmesi()->cxGrid1DBTableView1DblClick();
            return stokno;
        };
        // After each change it checks the line against the preview, the count and totals against
        // the lines, the grid rows against the table, and the footer sum against the lines' summed
        // VAT-inclusive amounts.
        auto satiriGor = [&](int stokno) {
            ASSERT_TRUE(sp.sepet.locate(QStringLiteral("STOKNO"), stokno));
            EXPECT_EQ(tutar(sp.sepet.fieldByName(QStringLiteral("KDVLITUTAR")).asFloat()).toStdString(), onizleme.toStdString())
                << "preview and line";
            if (c.fiyat > 0) {
                EXPECT_DOUBLE_EQ(sp.sepet.fieldByName(QStringLiteral("BIRIMFIYAT")).asFloat(), c.fiyat);
                EXPECT_DOUBLE_EQ(sp.sepet.fieldByName(QStringLiteral("INDIRIMORANI1")).asFloat(), c.oran);
            }
            EXPECT_EQ(sepetOzeti().join(u'|').toStdString(), beklenenOzet().join(u'|').toStdString());
            EXPECT_EQ(sp.cxGrid2->viewRowCount(), sp.sepet.rowCount());
            double kdvli = 0;
            for (int r = 0; r < sp.sepet.rowCount(); ++r)
                kdvli += sp.sepet.real(r, sp.sepet.fieldIndex(QStringLiteral("KDVLITUTAR")));
            EXPECT_EQ(sp.cxGrid2->footerText(QStringLiteral("KDVLITUTAR")), tutar(kdvli));
        };

        const int ilk = satirGir(0, 3);
        satiriGor(ilk);
        const int ikinci = satirGir(1, 2);
        satiriGor(ikinci);
        // The first product again: its line opens, and 5 replaces 3.
        satirGir(0, 5); // the product's line opens for a new quantity
        satiriGor(ilk);
        // The second product's line is focused, so the delete removes that one.
        ASSERT_TRUE(sp.sepet.locate(QStringLiteral("STOKNO"), ikinci));
        sp.cxGrid2->setFocusedRecord(sp.sepet.currentRow());
        script.reset();
        script.answer = QStringLiteral("Evet");
        sp.SatrSil1Click();
        EXPECT_EQ(sepetOzeti().join(u'|').toStdString(), beklenenOzet().join(u'|').toStdString());
        const int ucuncu = satirGir(2, 1);
        satiriGor(ucuncu);
        EXPECT_NE(sp.geneltoplaml->text(), tutar(0));

        // The confirmation asks for the total the lines make; the empty basket then shows nothing.
        const QStringList gonderilen = sepetOzeti();
        QString tutarSatiri;
        script.reset();
        script.on<TONAYSIP>([&](TONAYSIP& d) {
            // section with only a start index gives the text from the third "\r\n"-separated line
            // to the end.
            tutarSatiri = d.Label2->text().section(QStringLiteral("\r\n"), 2);
            onayla(d);
        });
        sp.Button1->click();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Siparişiniz Gönderildi !")});
        EXPECT_EQ(tutarSatiri.toStdString(), QString(QStringLiteral("Tutar    : ") + gonderilen[5]).toStdString());
        // Count and all five amounts fall back to zero without the tab being shown again.
        EXPECT_EQ(sepetOzeti(), (QStringList{QStringLiteral("0=Sepet"), tutar(0), tutar(0), tutar(0), tutar(0), tutar(0)}));
        EXPECT_EQ(sp.cxGrid2->viewRowCount(), 0);
        // The caption counts this account's ordered lines with KALAN above 0.
        EXPECT_EQ(e2e::Ana(form).sPageControl1()->tabText(e2e::Ana(form).sPageControl1()->indexOf(e2e::Ana(form).sTabbakiyeler())),
                  QStringLiteral("%1=Bakiyeler")
                      .arg(db(QStringLiteral("SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO "
                                             "WHERE O.CARINO = ? AND L.KALAN > 0"),
                              {carino()})
                               .toInt()))
            << "the order's lines are open balances";

        // The order in the list (newest first) and in its details.
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sonceki());
        OncekiSekmesi& o = *e2e::Ana(form).oncekiSekmesi();
        ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(o.cxGrid3); }));
        const kit::Table& liste = o.ONCEKILER;
        ASSERT_GT(liste.rowCount(), 0);
        // Row 0 is the newest order, the one just sent.
        const auto listede = [&](const char* sutun) { return liste.real(0, liste.fieldIndex(QString::fromLatin1(sutun))); };
        EXPECT_EQ(tutar(listede("TUTAR")).toStdString(), gonderilen[1].toStdString());
        EXPECT_EQ(tutar(listede("NETTUTAR")).toStdString(), gonderilen[3].toStdString());
        EXPECT_EQ(tutar(listede("VERGI")).toStdString(), gonderilen[4].toStdString());
        // Net plus tax must give the grand total that was sent.
        EXPECT_EQ(tutar(listede("NETTUTAR") + listede("VERGI")).toStdString(), gonderilen[5].toStdString());
        QStringList ayrinti;
        bool sigiyor = true;
        script.reset();
        script.on<Tayrinti_siparis>([&](Tayrinti_siparis& w) {
            ayrinti = {w.alt->aratoplaml->text(), w.alt->indiriml->text(), w.alt->nettutarl->text(), w.alt->vergil->text(),
                       w.alt->geneltoplaml->text()};
            // Every amount of the lines has the room to show all its digits.
            const QFontMetrics fm(w.cxGrid2->gridStyle().font);
            for (const char* sutun : {"MIKTAR", "BIRIMFIYAT", "TUTAR", "NETBIRIMFIYAT", "VERGITUTARI", "NETTUTAR", "KALAN"})
                for (int r = 0; r < w.cxGrid2->viewRowCount(); ++r) {
                    const QString metin = w.cxGrid2->cellText(r, QString::fromLatin1(sutun));
                    // 9 pixels of margin; every cell that does not fit is reported on its own.
                    if (fm.horizontalAdvance(metin) + 9 > w.cxGrid2->columnWidth(QString::fromLatin1(sutun))) {
                        sigiyor = false;
                        ADD_FAILURE() << sutun << " " << metin.toStdString();
                    }
                }
            w.Button1->click();
        });
        o.cxGrid3->setFocusedRowIndex(0);
        o.S1->trigger();
        // The details footer shows the same five amounts the basket showed before the send.
        EXPECT_EQ(ayrinti.join(u'|').toStdString(), gonderilen.mid(1).join(u'|').toStdString());
        EXPECT_TRUE(sigiyor);
    }
}

// A send whose answer is lost goes again with the same key, and the server answers it with the
// order the first attempt made: the user is told the order went, and there is one order.
TEST_F(KatalogSepetTest, AnOrderWhoseAnswerIsLostIsSentAgainAndMadeOnce)
{
    // The key of each call, appended under kilit because the server thread writes it.
    QStringList anahtarlar;
    std::mutex kilit;
    std::condition_variable ikinci;
    baslat(3, [&](srv::Dispatcher& d) {
        srv::Handler asil = d.find("SiparisKaydet")->handler;
        d.handle("SiparisKaydet", [&, asil](srv::Call& c) {
            // 1 for the first call and 2 for the resend, taken under the lock.
            int kacinci = 0;
            {
                std::lock_guard l(kilit);
                anahtarlar << QString::fromLatin1(c.request.idempotencyKey);
                kacinci = int(anahtarlar.size());
            }
            // Wakes a first call that may already be waiting for this one.
            ikinci.notify_all();
            // The original handler runs for both calls. The checks below show that the same key
            // makes one order.
            asil(c);
            // The first answer is held until the client has given up on it and sent again.
            std::unique_lock l(kilit);
            // The first answer is held for up to 30 s, longer than the client's 1.5 s read
            // timeout, until the resend arrives.
            if (kacinci == 1)
                ikinci.wait_for(l, std::chrono::seconds(30), [&] { return anahtarlar.size() > 1; });
        });
    });
    ara(QStringLiteral("fren balata"));
    script.on<Tstokayarinti>([](Tstokayarinti& d) { d.ParcaliTus1->click(); });
    odakla(0);
    e2e::Ana(form).stokSekmesi()->cxGrid1DBTableView1DblClick();
    const int onceki = db(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE CARINO = ?"), {carino()}).toInt();
    // Short enough that the client gives up on the held first answer and sends again.
    form->oturum().bagc->setReadTimeout(std::chrono::milliseconds(1500));
    script.reset();
    script.on<TONAYSIP>([&](TONAYSIP& d) { onayla(d); });
    // Returns after the whole exchange, resend included, so the checks need no wait.
    e2e::Ana(form).sepetSekmesi()->Button1->click();

    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Siparişiniz Gönderildi !")});
    // Locked because the server thread may still be finishing the first call.
    std::lock_guard l(kilit);
    ASSERT_EQ(anahtarlar.size(), 2);
    EXPECT_FALSE(anahtarlar[0].isEmpty());
    EXPECT_EQ(anahtarlar[1], anahtarlar[0]);
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE CARINO = ?"), {carino()}).toInt(), onceki + 1);
    // The newest order carries the key both attempts sent.
    EXPECT_EQ(db(QStringLiteral("SELECT GONDERIMANAHTARI FROM SIPARIS WHERE CARINO = ? ORDER BY IDNO DESC"), {carino()}).toString(),
              anahtarlar[0]);
    EXPECT_EQ(e2e::Ana(form).sepetSekmesi()->sepet.rowCount(), 0);
}

// A double-click on a product while the basket is being loaded again waits for the load; meanwhile
// the user moves to another row. The dialog that then opens is the clicked product's.
TEST_F(KatalogSepetTest, ADoubleClickDuringABasketReloadOpensTheClickedProduct)
{
    // While tut is set, the basket call loops in a sleep; tutuldu tells the test that the call has
    // arrived.
    std::atomic<bool> tut{false}, tutuldu{false};
    baslat(3, [&](srv::Dispatcher& d) {
        srv::Handler asil = d.find("SepetVer2")->handler;
        d.handle("SepetVer2", [&, asil](srv::Call& c) {
            while (tut) {
                tutuldu = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            asil(c);
        });
    });
    ara(QStringLiteral("fren balata"));
    sepetiGoster(); // the basket is loaded once, so that the double-click only waits for the reload
    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sstoklistesi());
    tut = true;
    // Shows the basket directly while the stock list is current, which starts a reload held by the
    // server.
    e2e::Ana(form).sepetSekmesi()->ssepetShow();
    ASSERT_TRUE(e2e::waitUntil([&] { return tutuldu.load(); }));

    StokSekmesi& s = *e2e::Ana(form).stokSekmesi();
    // The clicked row. Its barcode is what the dialog must show.
    const int tiklanan = odakla(0);
    const QString barkod = s.cxGrid1->focusedValue(QStringLiteral("BARKOD")).toString();
    QString acilan;
    script.reset();
    script.on<Tstokayarinti>([&](Tstokayarinti& d) {
        acilan = d.barkod->text();
        EXPECT_EQ(d.stokno, tiklanan);
        d.ParcaliTus2->click();
    });
    QString gecilen;
    // Fires while the double-click waits for the load. It moves focus to row 1 and then releases
    // the server.
    QTimer::singleShot(100, form.get(), [&] {
        odakla(1);
        gecilen = s.cxGrid1->focusedValue(QStringLiteral("BARKOD")).toString();
        tut = false;
    });
    // Returns only after the load and the dialog, by which time focus is on row 1.
    s.cxGrid1DBTableView1DblClick();
    EXPECT_FALSE(gecilen.isEmpty());
    EXPECT_NE(gecilen.toStdString(), barkod.toStdString()) << "the user moved to another product meanwhile";
    EXPECT_EQ(acilan.toStdString(), barkod.toStdString());
}

// A basket whose load throws (here an answer the table cannot take) is reported, and the grid stays
// usable: the next loads show their lines in it, from the tab and from adding a line.
TEST_F(KatalogSepetTest, ABasketLoadThatThrowsLeavesTheGridWorking)
{
    std::atomic<bool> bozuk{false};
    baslat(3, [&](srv::Dispatcher& d) {
        srv::Handler asil = d.find("SepetVer2")->handler;
        d.handle("SepetVer2", [&, asil](srv::Call& c) {
            // Until bozuk is set, the original handler answers.
            if (!bozuk)
                return asil(c);
            // A one-column table whose single value does not fit the client's table.
            c.out.beginTable({{QStringLiteral("SIRANO"), wire::Type::Integer}});
            c.out.beginRow();
            c.out.cellInt(std::int64_t(1) << 40); // no 32-bit line number
            c.out.endRow();
            c.out.endTable();
        });
    });
    ara(QStringLiteral("fren balata"));
    script.on<Tstokayarinti>([](Tstokayarinti& d) { d.ParcaliTus1->click(); });
    StokSekmesi& s = *e2e::Ana(form).stokSekmesi();
    SepetSekmesi& sp = *e2e::Ana(form).sepetSekmesi();
    odakla(0);
    // The grid's signal, as a real double-click emits it, rather than calling the slot.
    emit s.cxGrid1->doubleClicked();
    ASSERT_EQ(sp.sepet.rowCount(), 1);

    bozuk = true;
    script.shown.clear();
    odakla(1);
    emit s.cxGrid1->doubleClicked(); // the line goes in; the reload after it fails
    sepetiGoster();                  // and so does the tab's
    // One box for the failed reload after the add, and one for the tab's failed load.
    EXPECT_EQ(script.texts().size(), 2) << script.texts().join(u'|').toStdString();
    // After the failure the grid stays enabled and the busy animation is gone.
    EXPECT_TRUE(sp.cxGrid2->isEnabled());
    EXPECT_FALSE(e2e::Ana(form).gifsepet()->isVisible());

    bozuk = false;
    script.shown.clear();
    odakla(2);
    emit s.cxGrid1->doubleClicked();
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
    // Three lines: the one added during the failures is there too.
    ASSERT_EQ(sp.sepet.rowCount(), 3);
    EXPECT_EQ(sp.cxGrid2->viewRowCount(), 3) << "the grid follows the table again";
    EXPECT_EQ(sepetOzeti().join(u'|').toStdString(), beklenenOzet().join(u'|').toStdString());
}

// Every counted caption follows its list: loaded lists are counted as they are, including when
// the start-up counts come later than the list, and the announcements as the tab lists them.
TEST_F(KatalogSepetTest, CountedCaptionsFollowTheirLists)
{
    baslat(3);
    QTabWidget* tabs = e2e::Ana(form).sPageControl1();
    const auto baslik = [&](QWidget* page) { return tabs->tabText(tabs->indexOf(page)); };
    // Each list is loaded before its caption is checked.
    tabs->setCurrentWidget(e2e::Ana(form).sTabSheetduyuru());
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(e2e::Ana(form).duyuruSekmesi()->cxGridduyuru); }));
    EXPECT_EQ(baslik(e2e::Ana(form).sTabSheetduyuru()), QStringLiteral("%1=Duyurular").arg(e2e::Ana(form).duyuruSekmesi()->duyurular.rowCount()));
    tabs->setCurrentWidget(e2e::Ana(form).syeniler());
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(e2e::Ana(form).yenilerSekmesi()->grid); }));
    const int yeni = e2e::Ana(form).yenilerSekmesi()->tablo.rowCount();
    // Showing the balances page creates its list, which must exist and hold lines.
    tabs->setCurrentWidget(e2e::Ana(form).sTabbakiyeler());
    ASSERT_NE(e2e::Ana(form).benimbakiyesiparisler(), nullptr);
    const int bakiye = e2e::Ana(form).benimbakiyesiparisler()->bakiyesepet.rowCount();
    ASSERT_GT(bakiye, 0);
    EXPECT_EQ(baslik(e2e::Ana(form).sTabbakiyeler()), QStringLiteral("%1=Bakiyeler").arg(bakiye));

    // The server's counts arriving now: the lists loaded keep their own counts.
    db(QStringLiteral("UPDATE STOK SET Y = 0 WHERE STOK_STOKNO = (SELECT MIN(STOK_STOKNO) FROM STOK WHERE Y > 0)"));
    // The server's counts arrive after the lists were loaded. The loaded lists keep their own
    // counts, and the empty basket shows 0.
    form->SayaclariYenile();
    EXPECT_EQ(baslik(e2e::Ana(form).syeniler()), QStringLiteral("%1=Yeni Stoklar").arg(yeni));
    EXPECT_EQ(baslik(e2e::Ana(form).sTabbakiyeler()), QStringLiteral("%1=Bakiyeler").arg(bakiye));
    EXPECT_EQ(baslik(e2e::Ana(form).sTabSheetduyuru()), QStringLiteral("%1=Duyurular").arg(e2e::Ana(form).duyuruSekmesi()->duyurular.rowCount()));
    EXPECT_EQ(baslik(e2e::Ana(form).ssepet()), QStringLiteral("0=Sepet"));
    // Showing the page again fetches the list, and only then does its caption drop by one.
    tabs->setCurrentWidget(e2e::Ana(form).syeniler());
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(e2e::Ana(form).yenilerSekmesi()->grid); }));
    EXPECT_EQ(baslik(e2e::Ana(form).syeniler()), QStringLiteral("%1=Yeni Stoklar").arg(yeni - 1));

    // A balance cancelled in the previous orders' dialog is counted off the tab's caption.
    QString sonra;
    script.reset();
    // "Evet" answers the cancellation question.
    script.answer = QStringLiteral("Evet");
    script.on<Tbakiyesiparisler>([&](Tbakiyesiparisler& w) {
        w.cxGrid2->setFocusedRowIndex(0);
        w.B1Click();
        // Read while the dialog is still open: the caption has already dropped by one.
        sonra = baslik(e2e::Ana(form).sTabbakiyeler());
        w.accept();
    });
    // Opens the balances dialog, whose handler cancels the first balance.
    form->BakiyeleriGoster();
    EXPECT_EQ(sonra, QStringLiteral("%1=Bakiyeler").arg(bakiye - 1));
}

} // namespace

// Runs the Google Test cases through runQtTests.
int main(int argc, char** argv) { return runQtTests(argc, argv); }
