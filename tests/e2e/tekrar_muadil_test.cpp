// Reorder, equivalents, shipment tracking and what a new user missed, through the real windows against
// the real server: what the dealer is shown and what the server stores.
#include "e2e_testing.h"

#include "app/sekmeyukle.h"
#include "basket/onaysip.h"
#include "basket/sepetsekmesi.h"
#include "catalogue/muadilbolumu.h"
#include "catalogue/muadiller.h"
#include "catalogue/stokayarinti.h"
#include "catalogue/stoksekmesi.h"
#include "kit/data/grid.h"
#include "kit/ui/radiogroup.h"
#include "kit/ui/shell.h"
#include "orders/ayrintisiparis.h"
#include "orders/oncekisekmesi.h"
#include "orders/siparisalti.h"
#include "store/store.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

const QString kIstasyon = QStringLiteral("TEST-ISTASYON-EK");

// Each test starts its own server and signs in its own main window, so no state passes between
// tests. The default locale is set to Turkish, so texts formatted by the windows are the same on
// every machine.
class EkIslemTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    // Clears the shell hook. The tracking test installs one that captures a local vector by
    // reference, and it must not outlive that test.
    void TearDown() override { kit::setShellHook({}); }

    // A server with a bound dealer's user of the given account type (a representative, types 1 and
    // 2, of that dealer's representative's accounts), and the main window signed in there.
    void baslat(int tip = 3)
    {
        // The single workstation registered here is the one `e2e::signIn` uses below, so sign-in
        // goes through a known station.
        srvtest::Options o;
        o.workstations = {{kIstasyon, 0}};
        server = std::make_unique<srvtest::TestServer>(o);
        // For representative account types, the signed-in user gets the dealer's SATICINO. The
        // dealer then counts among that representative's accounts, and `carino()` still names that
        // dealer.
        if (tip == 1 || tip == 2)
            db(QStringLiteral("UPDATE KULLANICI SET SATICINO = (SELECT SATICINO FROM CARI WHERE CARINO = ?) WHERE SIRANO = ?"),
               {carino(), server->userOf(0)});
        ASSERT_NO_FATAL_FAILURE(e2e::signIn(script, *server, kIstasyon, tip, form));
    }

    // The search box typed and Enter pressed; waits until the search has ended.
    void ara(const QString& text)
    {
        // The box is disabled while a search runs, so waiting for it to be enabled again means the
        // grid can be read as soon as `ara` returns.
        QLineEdit* kutu = e2e::Ana(form).araedit();
        kutu->setText(text);
        QTest::keyClick(kutu, Qt::Key_Return);
        ASSERT_TRUE(e2e::waitUntil([&] { return kutu->isEnabled(); }));
    }

    // Runs one statement on the server's store and returns a single value. It is also used for
    // UPDATE and DELETE, whose result is ignored.
    QVariant db(const QString& sql, const QVariantList& values = {}) const { return srvtest::scalar(server->store(), sql, values); }
    // The account of the first bound dealer, the same index used for `userOf(0)` in `baslat`.
    int carino() const { return server->carinoOf(0); }
    StokSekmesi& stok() const { return *e2e::Ana(form).stokSekmesi(); }
    SepetSekmesi& sepet() const { return *e2e::Ana(form).sepetSekmesi(); }
    // Tab captions carry a count before the '=', so a basket of two lines reads "2=Sepet".
    // Assertions compare that whole text.
    QString baslik(QWidget* sayfa) const
    {
        return e2e::Ana(form).sPageControl1()->tabText(e2e::Ana(form).sPageControl1()->indexOf(sayfa));
    }

    // The previous-orders tab shown, so loaded anew.
    OncekiSekmesi& oncekiler()
    {
        OncekiSekmesi& o = *e2e::Ana(form).oncekiSekmesi();
        // Showing the stock list first and then the previous-orders page makes the page change, so
        // the tab loads again. Setting the page that is already current would not do that.
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sstoklistesi());
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sonceki());
        // `EXPECT` rather than `ASSERT`, because a fatal assertion cannot be used in a function
        // that returns a reference.
        EXPECT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(o.cxGrid3); }));
        return o;
    }
    void siparisiOdakla(OncekiSekmesi& o, int idno)
    {
        // `locate` moves only the data set's current row. The grid focus is set from it, and the
        // final check makes sure the view, which may be sorted, really focuses that order.
        ASSERT_TRUE(o.ONCEKILER.locate(QStringLiteral("IDNO"), idno));
        o.cxGrid3->setFocusedRecord(o.ONCEKILER.currentRow());
        ASSERT_EQ(o.cxGrid3->focusedValue(QStringLiteral("IDNO")).toInt(), idno);
    }

    // A product found by its code, focused in the stock list.
    void urunuBul(int stokno)
    {
        // The search goes by the product's barcode, and it may list more than one row. The product
        // is then picked by its stock number, not by position.
        ASSERT_NO_FATAL_FAILURE(ara(db(QStringLiteral("SELECT BARKOD FROM STOK WHERE STOK_STOKNO = ?"), {stokno}).toString()));
        ASSERT_TRUE(stok().stok.locate(QStringLiteral("STOK_STOKNO"), stokno));
        stok().cxGrid1->setFocusedRecord(stok().stok.currentRow());
    }

    // The dealer's price and rates for a product as the stock search gives them today.
    std::vector<double> bugunkuFiyat(int stokno)
    {
        urunuBul(stokno);
        std::vector<double> f;
        // The order FIYAT, IND1 to IND4 matches the basket's BIRIMFIYAT, INDIRIMORANI1 to
        // INDIRIMORANI4 in the reorder test, so the two vectors compare element by element.
        for (const char* alan : {"FIYAT", "IND1", "IND2", "IND3", "IND4"})
            f.push_back(stok().stok.fieldByName(QString::fromLatin1(alan)).asFloat());
        return f;
    }

    e2e::Script script;
    e2e::DataHome home;
    // `form` is declared after `server`, so members are destroyed in reverse order and the window
    // goes before its server.
    std::unique_ptr<srvtest::TestServer> server;
    std::unique_ptr<TForm1> form;
};

TEST_F(EkIslemTest, ReorderPutsTheLinesInAtTodaysPricesAndNamesWhatIsNoLongerSold)
{
    baslat();
    // An order of three products or more: the second no longer sold, the others' old prices made
    // unlike today's.
    const int idno = db(QStringLiteral("SELECT S.IDNO FROM SIPARIS S WHERE S.CARINO = ? AND "
                                       "(SELECT COUNT(DISTINCT L.STOKNO) FROM SIPARISSATIR L WHERE L.IDNO = S.IDNO) >= 3 AND "
                                       "(SELECT COUNT(*) FROM SIPARISSATIR L WHERE L.IDNO = S.IDNO) = "
                                       "(SELECT COUNT(DISTINCT L.STOKNO) FROM SIPARISSATIR L WHERE L.IDNO = S.IDNO) "
                                       "ORDER BY S.IDNO"),
                        {carino()})
                         .toInt();
    ASSERT_GT(idno, 0);
    // The order's lines are copied before the database is changed, so the expectations keep the
    // quantities and codes as ordered.
    struct Satir {
        int stokno;
        QString barkod, adi;
        double miktar;
    };
    std::vector<Satir> satirlar;
    {
        // Ordered by SIRANO, so `satirlar[1]` is the order's second line, the one made unsellable
        // below.
        QSqlQuery q = store::prepare(server->store().db(), QStringLiteral(
            "SELECT STOKNO, BARKOD, STOKADI, MIKTAR FROM SIPARISSATIR WHERE IDNO = ? ORDER BY SIRANO"));
        q.addBindValue(idno);
        store::exec(q);
        while (q.next())
            satirlar.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble()});
    }
    ASSERT_GE(satirlar.size(), 3u);
    const Satir satilmayan = satirlar[1];
    db(QStringLiteral("UPDATE STOK SET AKTIF = 0 WHERE STOK_STOKNO = ?"), {satilmayan.stokno});
    // Every old price is raised by 11.11 and the first rate set to 3. A basket that copied the
    // order's prices would then differ from today's and fail the price check.
    db(QStringLiteral("UPDATE SIPARISSATIR SET BIRIMFIYAT = BIRIMFIYAT + 11.11, INDIRIMORANI1 = 3 WHERE IDNO = ?"), {idno});

    OncekiSekmesi& o = oncekiler();
    ASSERT_NO_FATAL_FAILURE(siparisiOdakla(o, idno));

    // "Hayır": nothing goes in.
    script.reset();
    // Answering "Hayır" must leave the basket empty. Only the question may have been shown.
    script.answer = QStringLiteral("Hayır");
    o.TekrarSiparis1->trigger();
    ASSERT_EQ(script.texts(), QStringList{QStringLiteral("%1 numaralı siparişin satırları bugünkü fiyatlarla sepete eklensin mi?").arg(idno)});
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {carino()}).toInt(), 0);

    script.reset();
    o.TekrarSiparis1->trigger();
    // Only the unsold line is left out, so an order of three lines puts two in. The two shown
    // items are the question and the report.
    const int eklenen = int(satirlar.size()) - 1;
    ASSERT_EQ(script.shown.size(), 2u);
    // The report names each skipped product as barcode, " - ", then name, after the count of lines
    // added.
    EXPECT_EQ(script.shown[1].text.toStdString(),
              QStringLiteral("%1 satır bugünkü fiyatlarla sepete eklendi.\n\nArtık satılmayan ürünler eklenmedi:\n%2 - %3")
                  .arg(eklenen)
                  .arg(satilmayan.barkod, satilmayan.adi)
                  .toStdString());
    // The basket's caption follows at once, without the tab being shown.
    EXPECT_EQ(baslik(e2e::Ana(form).ssepet()), QStringLiteral("%1=Sepet").arg(eklenen));
    EXPECT_EQ(sepet().sepet.rowCount(), eklenen);

    // Each ordered line is checked. The unsold one must be absent; the others must have the
    // ordered quantity and the price and rates a fresh stock search gives today.
    for (const Satir& s : satirlar) {
        SCOPED_TRACE(s.barkod.toStdString());
        const bool var = sepet().sepet.locate(QStringLiteral("STOKNO"), s.stokno);
        EXPECT_EQ(var, s.stokno != satilmayan.stokno);
        if (!var)
            continue;
        const double miktar = sepet().sepet.fieldByName(QStringLiteral("MIKTAR")).asFloat();
        std::vector<double> sepette{sepet().sepet.fieldByName(QStringLiteral("BIRIMFIYAT")).asFloat()};
        for (const char* alan : {"INDIRIMORANI1", "INDIRIMORANI2", "INDIRIMORANI3", "INDIRIMORANI4"})
            sepette.push_back(sepet().sepet.fieldByName(QString::fromLatin1(alan)).asFloat());
        EXPECT_DOUBLE_EQ(miktar, s.miktar);
        // `bugunkuFiyat` searches again and moves the stock list's focus. The basket values were
        // already read, so the basket's current row is not disturbed.
        EXPECT_EQ(sepette, bugunkuFiyat(s.stokno)) << "today's price and rates, not the order's";
    }

    // From the order's details too; a basket emptied meanwhile gets the same lines again.
    db(QStringLiteral("DELETE FROM SEPET WHERE CARINO = ?"), {carino()});
    oncekiler();
    ASSERT_NO_FATAL_FAILURE(siparisiOdakla(o, idno));
    script.reset();
    // The details window's own reorder action is triggered, then the window is closed. The
    // question in between is accepted as in the run above.
    script.on<Tayrinti_siparis>([](Tayrinti_siparis& w) {
        w.TekrarSiparis1->trigger();
        w.Button1->click();
    });
    o.S1->trigger();
    // The details window, the question and the report are shown in that order, so the report is
    // the third item.
    ASSERT_EQ(script.shown.size(), 3u); // the details, the question, the report
    EXPECT_TRUE(script.shown[2].text.startsWith(QStringLiteral("%1 satır bugünkü fiyatlarla").arg(eklenen)));
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {carino()}).toInt(), eklenen);
    EXPECT_EQ(baslik(e2e::Ana(form).ssepet()), QStringLiteral("%1=Sepet").arg(eklenen));
}

TEST_F(EkIslemTest, AfterAnOrderIsSentThePreviousOrdersShowItWithItsNumber)
{
    baslat();
    // The list sorted so that the new order comes last: it must be scrolled to.
    OncekiSekmesi& o = oncekiler();
    // More than five orders, so after sorting the new one lies past the first rows and must be
    // scrolled to.
    ASSERT_GT(o.ONCEKILER.rowCount(), 5);
    o.cxGrid3->sortBy(QStringLiteral("IDNO"), Qt::AscendingOrder);
    // The order number column is hidden so the test can check that sending an order shows it
    // again.
    o.cxGrid3->setColumnVisible(QStringLiteral("IDNO"), false); // a user hid the number

    ASSERT_NO_FATAL_FAILURE(ara(QStringLiteral("fren balata")));
    // Double-clicking the first search row opens the line entry, and `ParcaliTus1` puts that
    // product in the basket. The basket then holds exactly one line.
    script.on<Tstokayarinti>([](Tstokayarinti& d) { d.ParcaliTus1->click(); });
    stok().cxGrid1->setFocusedRowIndex(0);
    stok().cxGrid1DBTableView1DblClick();
    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).ssepet());
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(sepet().cxGrid2); }));
    ASSERT_EQ(sepet().sepet.rowCount(), 1);

    script.reset();
    script.on<TONAYSIP>([&](TONAYSIP& d) {
        // Chooses the lowest cargo type offered by exactly one company and clicks its radio
        // button, matched by item number, then confirms with `Button1`.
        const int tur = db(QStringLiteral("SELECT KARGOTURNO FROM KARGOFIRMA GROUP BY KARGOTURNO HAVING COUNT(*) = 1 "
                                          "ORDER BY KARGOTURNO")).toInt();
        for (int i = 0; i < d.boxkargo->count(); ++i)
            if (d.boxkargo->itemNumber(i) == tur)
                d.boxkargo->button(i)->click();
        d.Button1->click();
    });
    QWidget* sayfaMesajda = nullptr;
    // Records which page is current while the message is up, to prove it appears before the switch
    // to the previous orders.
    script.on<QMessageBox>([&](QMessageBox& m) {
        sayfaMesajda = e2e::Ana(form).sPageControl1()->currentWidget();
        m.accept();
    });
    sepet().Button1->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Siparişiniz Gönderildi !")});
    EXPECT_EQ(sayfaMesajda, e2e::Ana(form).ssepet()) << "the message comes first, on the basket";

    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).sonceki());
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(o.cxGrid3); }));
    // The new order is the dealer's highest IDNO. Under the ascending sort it must be focused on
    // the last view row, with its column shown and in view.
    const int yeni = db(QStringLiteral("SELECT MAX(IDNO) FROM SIPARIS WHERE CARINO = ?"), {carino()}).toInt();
    EXPECT_EQ(o.cxGrid3->focusedValue(QStringLiteral("IDNO")).toInt(), yeni);
    EXPECT_EQ(o.cxGrid3->focusedRowIndex(), o.cxGrid3->viewRowCount() - 1);
    EXPECT_TRUE(o.cxGrid3->isColumnVisible(QStringLiteral("IDNO")));
    // The focused IDNO cell's rectangle must lie inside the viewport, which holds only if the list
    // was scrolled to it.
    const QRect hucre = o.cxGrid3->view()->visualRect(
        o.cxGrid3->model()->index(o.cxGrid3->focusedRowIndex(), o.cxGrid3->columnIndex(QStringLiteral("IDNO"))));
    EXPECT_TRUE(o.cxGrid3->view()->viewport()->rect().contains(hucre)) << "the number is in view";
    EXPECT_EQ(o.cxGrid3->cellText(o.cxGrid3->focusedRowIndex(), QStringLiteral("IDNO")), QString::number(yeni));
    EXPECT_EQ(script.texts().size(), 1) << "no message about the list";
}

TEST_F(EkIslemTest, EquivalentsShowInTheirWindowAndInTheLineEntryEachOpeningItsOwnLine)
{
    baslat();
    // A product of a group that shares its first OEM number (the demo's groups cross makers).
    const QString grupSql = QStringLiteral(
        "SELECT OEM1 FROM STOK WHERE AKTIF = 1 AND OEM1 <> '' GROUP BY OEM1 HAVING COUNT(*) >= 2 ORDER BY OEM1");
    const QString oem = db(grupSql).toString();
    ASSERT_FALSE(oem.isEmpty()) << "the demo has groups of equivalents";
    std::vector<int> grup;
    {
        QSqlQuery q = store::prepare(server->store().db(),
                                     QStringLiteral("SELECT STOK_STOKNO FROM STOK WHERE OEM1 = ? AND AKTIF = 1 ORDER BY STOK_STOKNO"));
        q.addBindValue(oem);
        store::exec(q);
        while (q.next())
            grup.push_back(q.value(0).toInt());
    }
    ASSERT_GE(grup.size(), 2u);
    // The product is the group's lowest stock number and the equivalent the next one. Any further
    // members must also be listed.
    const int urun = grup[0], muadil = grup[1];
    const QString urunKodu = db(QStringLiteral("SELECT BARKOD FROM STOK WHERE STOK_STOKNO = ?"), {urun}).toString();
    const QString urunAdi = db(QStringLiteral("SELECT ADI FROM STOK WHERE STOK_STOKNO = ?"), {urun}).toString();
    const QString muadilKodu = db(QStringLiteral("SELECT BARKOD FROM STOK WHERE STOK_STOKNO = ?"), {muadil}).toString();
    // The equivalent's price as the stock list shows it to this dealer.
    ASSERT_NO_FATAL_FAILURE(urunuBul(muadil));
    // The price cell text as the stock list formats it. The equivalents window must show the same
    // text for the same product.
    const QString listedekiFiyat = stok().cxGrid1->cellText(stok().cxGrid1->focusedRowIndex(), QStringLiteral("NETFIYAT"));

    // The window, from the stock list's popup menu.
    ASSERT_NO_FATAL_FAILURE(urunuBul(urun));
    std::vector<int> satirlar;
    QString pencereBasligi, fiyat, sutunlar;
    QString acilan;
    script.reset();
    // A line entry opened from the equivalents window must be for the equivalent. Its barcode is
    // recorded and `ParcaliTus1` puts it in the basket.
    script.on<Tstokayarinti>([&](Tstokayarinti& d) {
        acilan = d.barkod->text();
        d.ParcaliTus1->click();
    });
    script.on<TMuadiller>([&](TMuadiller& w) {
        pencereBasligi = w.windowTitle();
        for (int r = 0; r < w.muadiller.rowCount(); ++r)
            satirlar.push_back(int(w.muadiller.integer(r, w.muadiller.fieldIndex(QStringLiteral("STOK_STOKNO")))));
        ASSERT_TRUE(w.muadiller.locate(QStringLiteral("STOK_STOKNO"), muadil));
        w.cxGrid1->setFocusedRecord(w.muadiller.currentRow());
        fiyat = w.cxGrid1->cellText(w.cxGrid1->focusedRowIndex(), QStringLiteral("NETFIYAT"));
        // The stock list's columns and look.
        for (const char* c : {"DURUM", "BARKOD", "ADI", "MARKA", "NETFIYAT", "KDVDAHIL"})
            sutunlar += w.cxGrid1->isColumnVisible(QString::fromLatin1(c)) ? u'1' : u'0';
        // Enter on the focused equivalent opens its line entry, handled above, before the window
        // is closed with `Button1`.
        QTest::keyClick(w.cxGrid1->view(), Qt::Key_Return); // Enter opens the line entry
        w.Button1->click();
    });
    stok().Muadiller1->trigger();
    EXPECT_EQ(pencereBasligi, QStringLiteral("Muadiller - ") + urunKodu + u' ' + urunAdi);
    EXPECT_NE(std::find(satirlar.begin(), satirlar.end(), muadil), satirlar.end());
    EXPECT_EQ(std::find(satirlar.begin(), satirlar.end(), urun), satirlar.end()) << "not the product itself";
    for (std::size_t i = 2; i < grup.size(); ++i)
        EXPECT_NE(std::find(satirlar.begin(), satirlar.end(), grup[i]), satirlar.end()) << grup[i];
    EXPECT_EQ(fiyat, listedekiFiyat) << "the dealer's price, as the stock list shows it";
    EXPECT_EQ(sutunlar, QStringLiteral("111111"));
    EXPECT_EQ(acilan, muadilKodu);
    // Exactly one basket line for the equivalent, and the basket caption counts one.
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ? AND STOKNO = ?"), {carino(), muadil}).toInt(), 1);
    EXPECT_EQ(baslik(e2e::Ana(form).ssepet()), QStringLiteral("1=Sepet"));

    // The line entry's section: the list comes while the dialog is up; the equivalent already in the
    // basket opens its basket line, over the product's dialog, which stays for the product.
    ASSERT_NO_FATAL_FAILURE(urunuBul(urun));
    std::vector<QString> diyaloglar;
    bool listeGeldi = false;
    QString bolumBasligi;
    script.reset();
    script.on<Tstokayarinti>([&](Tstokayarinti& d) {
        diyaloglar.push_back(d.barkod->text());
        // A second dialog here is the equivalent's own line entry, opened by the section's add
        // button. Its quantity is set to 4 and added; because the equivalent is already in the
        // basket, its line becomes 4 instead of a new one.
        if (d.barkod->text() != urunKodu) {
            d.adet->setValue(4);
            d.ParcaliTus1->click();
            return;
        }
        MuadilBolumu& b = *d.Panel4;
        // The section loads its list while the dialog is up, so the handler waits for it before
        // reading the title or rows.
        listeGeldi = e2e::waitUntil([&] { return !b.yukleniyor(); });
        bolumBasligi = b.baslik->text();
        ASSERT_TRUE(b.tablo().locate(QStringLiteral("STOK_STOKNO"), muadil));
        b.grid->setFocusedRecord(b.tablo().currentRow());
        b.ekleTus->click();
        EXPECT_TRUE(d.isVisible()) << "the product's own dialog stays";
        // `ParcaliTus2` closes the product's own dialog without adding it. The basket therefore
        // keeps one line.
        d.ParcaliTus2->click();
    });
    stok().cxGrid1DBTableView1DblClick();
    EXPECT_TRUE(listeGeldi);
    // The section's title counts the same equivalents the window listed.
    EXPECT_EQ(bolumBasligi, QStringLiteral("Muadiller (%1)").arg(satirlar.size()));
    // The product's dialog is opened first and the equivalent's second, over it.
    EXPECT_EQ(diyaloglar, (std::vector<QString>{urunKodu, muadilKodu}));
    EXPECT_EQ(db(QStringLiteral("SELECT MIKTAR FROM SEPET WHERE CARINO = ? AND STOKNO = ?"), {carino(), muadil}).toDouble(), 4.0);
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {carino()}).toInt(), 1) << "Vazgeç on the product";

    // The equivalent no longer sold: it is not offered.
    db(QStringLiteral("UPDATE STOK SET AKTIF = 0 WHERE STOK_STOKNO = ?"), {muadil});
    // Seeded with the equivalent, so the absence check fails if the window never opens and the
    // list is never refilled.
    std::vector<int> sonra{muadil};
    script.reset();
    script.on<TMuadiller>([&](TMuadiller& w) {
        sonra.clear();
        for (int r = 0; r < w.muadiller.rowCount(); ++r)
            sonra.push_back(int(w.muadiller.integer(r, w.muadiller.fieldIndex(QStringLiteral("STOK_STOKNO")))));
        w.reject();
    });
    stok().Muadiller1->trigger();
    EXPECT_EQ(std::find(sonra.begin(), sonra.end(), muadil), sonra.end());
    // Only the deactivated equivalent drops out, so the list is exactly one shorter than before.
    EXPECT_EQ(sonra.size(), satirlar.size() - 1);

    // A product without equivalents (it has no code to share): the list says so, and the window too.
    const int yalniz = db(QStringLiteral("SELECT MIN(STOK_STOKNO) FROM STOK WHERE AKTIF = 1 AND OEM1 <> ?"), {oem}).toInt();
    db(QStringLiteral("UPDATE STOK SET OEM1 = '', OEM2 = '', OEM3 = '', OEM4 = '', OEMNO = '', URETICIKODU = '' "
                      "WHERE STOK_STOKNO = ?"),
       {yalniz});
    ASSERT_GT(yalniz, 0);
    ASSERT_NO_FATAL_FAILURE(urunuBul(yalniz));
    QString bos, pencereBos;
    script.reset();
    script.on<Tstokayarinti>([&](Tstokayarinti& d) {
        // The section and the window give different empty texts. Both are checked for a product
        // that matches nothing.
        e2e::waitUntil([&] { return !d.Panel4->yukleniyor(); });
        bos = d.Panel4->grid->emptyText();
        d.ParcaliTus2->click();
    });
    script.on<TMuadiller>([&](TMuadiller& w) {
        pencereBos = w.muadiller.rowCount() == 0 ? w.cxGrid1->emptyText() : QStringLiteral("satır var");
        w.reject();
    });
    stok().cxGrid1DBTableView1DblClick();
    stok().Muadiller1->trigger();
    EXPECT_EQ(bos, QStringLiteral("Bu ürünün muadili yok."));
    EXPECT_EQ(pencereBos, QStringLiteral("Bu ürünün muadili bulunamadı."));
}

TEST_F(EkIslemTest, TrackingOpensTheCompanysPageWithTheNumberEncoded)
{
    baslat();
    std::vector<QStringList> acilan;
    // Opening a page goes through this hook, which records the target and parameters instead of
    // launching anything.
    kit::setShellHook([&](const QString& target, const QStringList& params) {
        acilan.push_back(QStringList{target} + params);
        return true;
    });
    // Two orders of the dealer: one shipped with a number that needs encoding, one not shipped.
    const int gonderilen = db(QStringLiteral("SELECT MIN(IDNO) FROM SIPARIS WHERE CARINO = ?"), {carino()}).toInt();
    const int bekleyen = db(QStringLiteral("SELECT MAX(IDNO) FROM SIPARIS WHERE CARINO = ?"), {carino()}).toInt();
    ASSERT_NE(gonderilen, bekleyen);
    const int firma = db(QStringLiteral("SELECT MIN(SIRANO) FROM KARGOFIRMA")).toInt();
    const QString firmaAdi = db(QStringLiteral("SELECT ADI FROM KARGOFIRMA WHERE SIRANO = ?"), {firma}).toString();
    db(QStringLiteral("UPDATE KARGOFIRMA SET TAKIPADRESI = ? WHERE SIRANO = ?"),
       {QStringLiteral("https://kargo.example/takip?ref=b2b&no={takipno}"), firma});
    db(QStringLiteral("UPDATE SIPARIS SET SEVKKARGOFIRMANO = ?, KARGOTAKIPNO = ? WHERE IDNO = ?"),
       {firma, QStringLiteral(" AB 12/3?&x=ş#1 "), gonderilen});
    db(QStringLiteral("UPDATE SIPARIS SET SEVKKARGOFIRMANO = NULL, KARGOTAKIPNO = '' WHERE IDNO = ?"), {bekleyen});
    // Expected result: the pattern's placeholder replaced by the trimmed number, percent-encoded
    // as UTF-8. Spaces, '/', '?', '&', '=' and '#' are all encoded, so they cannot end the query
    // value.
    const QString adres = QStringLiteral("https://kargo.example/takip?ref=b2b&no=AB%2012%2F3%3F%26x%3D%C5%9F%231");

    OncekiSekmesi& o = oncekiler();
    ASSERT_NO_FATAL_FAILURE(siparisiOdakla(o, bekleyen));
    // An order with no company and an empty number has nothing to track, so the action is off
    // while it is focused.
    EXPECT_FALSE(o.KargoTakip1->isEnabled()) << "no number, nothing to track";
    ASSERT_NO_FATAL_FAILURE(siparisiOdakla(o, gonderilen));
    EXPECT_TRUE(o.KargoTakip1->isEnabled());
    EXPECT_EQ(o.cxGrid3->cellText(o.cxGrid3->focusedRowIndex(), QStringLiteral("SEVKKARGO")), firmaAdi);
    EXPECT_EQ(o.cxGrid3->cellText(o.cxGrid3->focusedRowIndex(), QStringLiteral("KARGOTAKIPNO")).trimmed(), QStringLiteral("AB 12/3?&x=ş#1"));
    for (const char* c : {"SEVKKARGO", "KARGOTAKIPNO"})
        EXPECT_TRUE(o.cxGrid3->isColumnVisible(QString::fromLatin1(c))) << c;
    script.reset();
    o.KargoTakip1->trigger();
    ASSERT_EQ(acilan.size(), 1u);
    // The address is passed as the only target, with no further parameters, and no message is
    // shown.
    EXPECT_EQ(acilan[0], QStringList{adres});
    EXPECT_TRUE(script.shown.empty());

    // The details show the company and the number and open the same page.
    QString sirket, numara;
    bool etkin = false;
    script.on<Tayrinti_siparis>([&](Tayrinti_siparis& w) {
        // The details window's lower panel shows the company name and the number, with the number
        // trimmed for comparison.
        sirket = w.alt->_sevkkargo->text();
        numara = w.alt->_takipno->text().trimmed();
        etkin = w.KargoTakip1->isEnabled();
        w.KargoTakip1->trigger();
        w.Button1->click();
    });
    o.S1->trigger();
    EXPECT_EQ(sirket, firmaAdi);
    EXPECT_EQ(numara, QStringLiteral("AB 12/3?&x=ş#1"));
    EXPECT_TRUE(etkin);
    ASSERT_EQ(acilan.size(), 2u);
    EXPECT_EQ(acilan[1], QStringList{adres});

    // A company whose pattern is no web address: nothing is opened and the user is told.
    db(QStringLiteral("UPDATE KARGOFIRMA SET TAKIPADRESI = ? WHERE SIRANO = ?"), {QStringLiteral("javascript:alert('{takipno}')"), firma});
    oncekiler();
    ASSERT_NO_FATAL_FAILURE(siparisiOdakla(o, gonderilen));
    script.reset();
    o.KargoTakip1->trigger();
    EXPECT_EQ(acilan.size(), 2u);
    EXPECT_EQ(script.texts(),
              QStringList{QStringLiteral("Bu kargo firmasının takip adresi tanımlı değil; takip numarası: AB 12/3?&x=ş#1")});
}

TEST_F(EkIslemTest, AnEmptySearchResultSaysSoInTheListAndNothingElseDoes)
{
    // Account type 2 lets `musteritus` offer a choice of dealers later in this test.
    baslat(2); // a representative, who can choose another dealer
    kit::Grid& grid = *stok().cxGrid1;
    const QString yok = QStringLiteral("Sonuç bulunamadı");
    // The list's empty text stays blank until a search has found nothing.
    EXPECT_TRUE(grid.emptyText().isEmpty()) << "before any search";

    ASSERT_NO_FATAL_FAILURE(ara(QStringLiteral("QQQZZZXX")));
    EXPECT_EQ(grid.emptyText(), yok);
    EXPECT_EQ(baslik(e2e::Ana(form).sstoklistesi()), QStringLiteral("0=Stok Listesi"));
    // Sorting refreshes the view but must keep the "nothing found" text.
    grid.sortBy(QStringLiteral("BARKOD"));
    EXPECT_EQ(grid.emptyText(), yok) << "sorting the empty result keeps it";

    ASSERT_NO_FATAL_FAILURE(ara(QStringLiteral("fren balata")));
    ASSERT_GT(grid.rowCount(), 0);
    EXPECT_TRUE(grid.emptyText().isEmpty());

    ASSERT_NO_FATAL_FAILURE(ara(QStringLiteral("QQQZZZXX")));
    EXPECT_EQ(grid.emptyText(), yok);
    // Clearing the search also clears the empty text.
    e2e::Ana(form).SpeedButton1()->click(); // "Temizle"
    EXPECT_TRUE(grid.emptyText().isEmpty());

    // Another dealer chosen: his list is emptied, and it was no search of his.
    ASSERT_NO_FATAL_FAILURE(ara(QStringLiteral("QQQZZZXX")));
    ASSERT_EQ(grid.emptyText(), yok);
    const int onceki = form->oturum().sbilgi.FCARINO;
    int secilen = 0;
    script.reset();
    script.on<Tseccari>([&](Tseccari& s) {
        // After `sBitBtn2`, the view rows are walked until one belongs to a dealer other than the
        // signed-in one. If none does, the last row stays focused and the later `ASSERT_NE` fails.
        s.sBitBtn2->click();
        for (int r = 0; r < s.cxGrid1->viewRowCount(); ++r) {
            s.cxGrid1->setFocusedRowIndex(r);
            if (s.cxGrid1->focusedValue(QStringLiteral("CARINO")).toInt() != onceki)
                break;
        }
        secilen = s.cxGrid1->focusedValue(QStringLiteral("CARINO")).toInt();
        s.Button1->click();
    });
    e2e::Ana(form).musteritus()->click();
    ASSERT_EQ(form->oturum().sbilgi.FCARINO, secilen);
    ASSERT_NE(secilen, onceki);
    // The new dealer's list is emptied, but that was no search of his, so no "nothing found" text.
    EXPECT_TRUE(grid.emptyText().isEmpty());

    // A search that could not reach the server found nothing it could tell.
    ASSERT_NO_FATAL_FAILURE(ara(QStringLiteral("QQQZZZXX")));
    const e2e::KisaDenemeAraligi kisa;
    // With the server stopped, the next search fails. The user gets a message, and the list must
    // not claim that nothing was found.
    server->stop();
    script.reset();
    ASSERT_NO_FATAL_FAILURE(ara(QStringLiteral("YENIARAMA")));
    EXPECT_FALSE(script.texts().isEmpty());
    EXPECT_TRUE(grid.emptyText().isEmpty());
}

TEST_F(EkIslemTest, TheLineEntryNotesAProductWithoutStock)
{
    baslat();
    const int stokno = db(QStringLiteral("SELECT MIN(STOK_STOKNO) FROM STOK WHERE AKTIF = 1")).toInt();
    const QString not_ = QStringLiteral("Bu ürün şu anda stokta yok; siparişiniz tedarik edildiğinde karşılanır.");
    // Only DURUM 0 shows the note. The label holds the same text in every case, even while hidden.
    for (const int durum : {0, 1, 3}) {
        SCOPED_TRACE(durum);
        db(QStringLiteral("UPDATE STOK SET DURUM = ? WHERE STOK_STOKNO = ?"), {durum, stokno});
        ASSERT_NO_FATAL_FAILURE(urunuBul(stokno));
        // Starts at the opposite of the expected value, so the check fails if the dialog never
        // opens.
        bool gorunur = durum != 0;
        QString metin;
        script.reset();
        script.on<Tstokayarinti>([&](Tstokayarinti& d) {
            gorunur = d.stokyok->isVisible();
            metin = d.stokyok->text();
            d.ParcaliTus2->click();
        });
        stok().cxGrid1DBTableView1DblClick();
        EXPECT_EQ(gorunur, durum == 0);
        EXPECT_EQ(metin, not_);
    }
}

} // namespace

// Hands the arguments to `runQtTests`, whose result is the process's exit code.
int main(int argc, char** argv) { return runQtTests(argc, argv); }
