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
#include "demo/demo.h"
#include "http/dispatch.h"
#include "kit/data/currencyedit.h"
#include "kit/data/grid.h"
#include "kit/data/numberformat.h"
#include "kit/ui/busyindicator.h"
#include "kit/ui/radiogroup.h"
#include "orders/ayrintisiparis.h"
#include "orders/oncekisekmesi.h"
#include "orders/tumsiparisler.h"
#include "session/girisformu.h"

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
#include <thread>

#include "support/qt_main.h"

namespace {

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
        form->araedit->clear();
        yaz(form->araedit, text);
        QTest::keyClick(form->araedit, Qt::Key_Return);
        ASSERT_TRUE(e2e::waitUntil([&] { return form->araedit->isEnabled(); }));
    }

    QString stokBasligi() const { return form->sPageControl1->tabText(form->sPageControl1->indexOf(form->sstoklistesi)); }
    QString sepetBasligi() const { return form->sPageControl1->tabText(form->sPageControl1->indexOf(form->ssepet)); }

    QVariant db(const QString& sql, const QVariantList& values = {}) { return srvtest::scalar(server->store(), sql, values); }
    int carino() const { return server->carinoOf(0); }

    // The stock list's row whose product is not yet in the basket, focused.
    int odakla(int row)
    {
        kit::Grid* g = form->stokSekmesi->cxGrid1;
        g->setFocusedRowIndex(row);
        return g->focusedValue(QStringLiteral("STOK_STOKNO")).toInt();
    }

    void sepetiGoster()
    {
        form->sPageControl1->setCurrentWidget(form->sstoklistesi);
        form->sPageControl1->setCurrentWidget(form->ssepet);
        ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(form->sepetSekmesi->cxGrid2); }));
    }

    e2e::Script script;
    e2e::DataHome home;
    std::unique_ptr<srvtest::TestServer> server;
    std::unique_ptr<TForm1> form;
};

TEST_F(KatalogSepetTest, SearchesGiveCountedCaptionsAndShortTextsAWarning)
{
    baslat();
    yaz(form->araedit, QStringLiteral("çağ"));
    EXPECT_EQ(form->araedit->text(), QStringLiteral("CAG")) << "mapped, then capitals";

    form->sPageControl1->setCurrentWidget(form->ssepet);
    form->araedit->setText(QStringLiteral(" AB "));
    form->SpeedButton2->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Lütfen en az 3 harf giriniz !")});
    EXPECT_EQ(script.shown.back().title, QStringLiteral("Uyarı"));
    EXPECT_EQ(form->sPageControl1->currentWidget(), form->sstoklistesi);
    EXPECT_EQ(stokBasligi(), QStringLiteral("Stok Listesi"));

    script.shown.clear();
    ara(QStringLiteral("fren balata"));
    StokSekmesi& s = *form->stokSekmesi;
    ASSERT_GT(s.stok.rowCount(), 0);
    EXPECT_EQ(stokBasligi(), QString::number(s.stok.rowCount()) + QStringLiteral("=Stok Listesi"));
    EXPECT_EQ(s.cxGrid1->rowCount(), s.stok.rowCount());
    EXPECT_EQ(s.stok.fieldByName(QStringLiteral("FIYAT")).displayFormat(), QStringLiteral("#,###,##0.00"));
    EXPECT_FALSE(form->gifstokara->isVisible());
    EXPECT_TRUE(script.shown.empty());

    ara(QStringLiteral("QQQZZZXX"));
    EXPECT_EQ(stokBasligi(), QStringLiteral("0=Stok Listesi"));
    EXPECT_EQ(s.cxGrid1->rowCount(), 0);
    EXPECT_TRUE(script.shown.empty());

    // The window's width decides between the price columns and the drawn price cell.
    ara(QStringLiteral("fren balata"));
    for (const auto& [w, genis] : {std::pair{1152, false}, std::pair{1153, true}}) {
        SCOPED_TRACE(w);
        s.StokSutunlariDuzenle(); // the layout reads the window's width, set here without a screen
        form->setMinimumWidth(0);
        form->resize(w, 768);
        s.StokSutunlariDuzenle();
        EXPECT_EQ(s.cxGrid1->isColumnVisible(QStringLiteral("KDVDAHIL")), genis);
        EXPECT_EQ(s.cxGrid1->isColumnVisible(QStringLiteral("FiyatBilgisi")), !genis);
        EXPECT_EQ(s.cxGrid1->rowHeight(), genis ? 60 : 100);
    }

    form->SpeedButton1->click(); // "Temizle"
    EXPECT_EQ(stokBasligi(), QStringLiteral("Stok Listesi"));
    EXPECT_EQ(s.stok.rowCount(), 0);
    EXPECT_TRUE(form->araedit->text().isEmpty());
}

TEST_F(KatalogSepetTest, AFailedSearchEmptiesTheListAndSaysSo)
{
    baslat();
    ara(QStringLiteral("fren balata"));
    ASSERT_GT(form->stokSekmesi->stok.rowCount(), 0);
    server->stop();
    ara(QStringLiteral("fren diski"));
    ASSERT_FALSE(script.shown.empty());
    EXPECT_EQ(script.shown.back().text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
    EXPECT_EQ(script.shown.back().title, QStringLiteral("Hata"));
    EXPECT_EQ(form->stokSekmesi->stok.rowCount(), 0);
    EXPECT_EQ(stokBasligi(), QStringLiteral("Stok Listesi"));
    EXPECT_TRUE(form->araedit->isEnabled());
}

TEST_F(KatalogSepetTest, ALineGoesInWithThePreviewedAmountsAndOpensAgainForChange)
{
    baslat(3);
    ara(QStringLiteral("fren balata"));
    const int stokno = odakla(0);
    const double listeFiyati = form->stokSekmesi->stok.fieldByName(QStringLiteral("FIYAT")).asFloat();

    double onizleme = 0;
    script.on<Tstokayarinti>([&](Tstokayarinti& d) {
        EXPECT_EQ(d.stokno, stokno);
        EXPECT_TRUE(d.birimfiyat->isReadOnly()) << "a dealer does not set prices";
        EXPECT_FALSE(d.GridPanel2->isVisible());
        QTest::keyClick(d.birimfiyat, Qt::Key_F4);
        EXPECT_DOUBLE_EQ(d.birimfiyat->value(), listeFiyati) << "F4 leaves a dealer's price";
        d.birimfiyat->setValue(1.0); // even a price a changed client sends is not what the server stores
        d.adet->setValue(3);
        d.birimfiyat->setValue(listeFiyati);
        d.Hesapla();
        onizleme = d.geneltutar->value();
        d.birimfiyat->setValue(1.0);
        d.ParcaliTus1->click();
    });
    form->stokSekmesi->cxGrid1DBTableView1DblClick();
    SepetSekmesi& sp = *form->sepetSekmesi;
    ASSERT_EQ(sp.sepet.rowCount(), 1);
    sp.sepet.first();
    EXPECT_EQ(sp.sepet.fieldByName(QStringLiteral("STOKNO")).asInteger(), stokno);
    EXPECT_DOUBLE_EQ(sp.sepet.fieldByName(QStringLiteral("MIKTAR")).asFloat(), 3);
    EXPECT_DOUBLE_EQ(sp.sepet.fieldByName(QStringLiteral("BIRIMFIYAT")).asFloat(), listeFiyati);
    EXPECT_DOUBLE_EQ(sp.sepet.fieldByName(QStringLiteral("KDVLITUTAR")).asFloat(), onizleme);

    // The same product again opens its line, with the line's quantity, and changes it.
    bool degisti = false;
    script.reset();
    script.on<Tstokayarinti>([&](Tstokayarinti& d) {
        EXPECT_EQ(d.stokno, 0);
        EXPECT_EQ(d.adet->value(), 3);
        EXPECT_EQ(d.adi->text(), sp.sepet.fieldByName(QStringLiteral("STOKADI")).asString());
        d.adet->setValue(5);
        degisti = true;
        d.ParcaliTus1->click();
    });
    odakla(0);
    form->stokSekmesi->cxGrid1DBTableView1DblClick();
    EXPECT_TRUE(degisti);
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {carino()}).toInt(), 1);
    EXPECT_DOUBLE_EQ(db(QStringLiteral("SELECT MIKTAR FROM SEPET WHERE CARINO = ?"), {carino()}).toDouble(), 5);
    EXPECT_DOUBLE_EQ(sp.sepet.fieldByName(QStringLiteral("MIKTAR")).asFloat(), 5);
}

TEST_F(KatalogSepetTest, BasketTabTotalsSelectionChangesAndDeletes)
{
    baslat(3);
    ara(QStringLiteral("fren balata"));
    ASSERT_GE(form->stokSekmesi->stok.rowCount(), 3);
    script.on<Tstokayarinti>([](Tstokayarinti& d) {
        d.adet->setValue(2);
        d.ParcaliTus1->click();
    });
    for (int r = 0; r < 3; ++r) {
        odakla(r);
        form->stokSekmesi->cxGrid1DBTableView1DblClick();
    }
    sepetiGoster();
    SepetSekmesi& sp = *form->sepetSekmesi;
    ASSERT_EQ(sp.sepet.rowCount(), 3);
    EXPECT_EQ(sepetBasligi(), QStringLiteral("3=Sepet"));
    auto toplamMetni = [&] { return kit::formatNumber(SepetSekmesi::Toplamlar(sp.sepet).genel, QStringLiteral("#,###,##0.00")); };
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
    EXPECT_EQ(db(QStringLiteral("SELECT SEC FROM SEPET WHERE SIRANO = ?"), {sirano}).toInt(), 1 - onceki);
    EXPECT_EQ(sp.geneltoplaml->text(), toplamMetni());

    sp.Button5->click();
    EXPECT_EQ(db(QStringLiteral("SELECT SUM(SEC) FROM SEPET WHERE CARINO = ?"), {carino()}).toInt(), 0);
    EXPECT_EQ(sp.geneltoplaml->text(), QStringLiteral("0,00"));
    EXPECT_EQ(sp.cxGrid2->rowCount(), 3) << "unselected lines stay listed";
    sp.Button4->click();
    EXPECT_EQ(db(QStringLiteral("SELECT SUM(SEC) FROM SEPET WHERE CARINO = ?"), {carino()}).toInt(), 3);
    EXPECT_NE(sp.geneltoplaml->text(), QStringLiteral("0,00"));

    // Excel: the grid's lines in a workbook.
    const QString dosya = home.path() + QStringLiteral("/sepet.xlsx");
    script.on<QFileDialog>([&](QFileDialog& f) {
        f.selectFile(dosya);
        static_cast<QDialog&>(f).accept();
    });
    sp.Button2->click();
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
    script.answer = QStringLiteral("Hayır");
    sp.SatrSil1Click();
    EXPECT_EQ(sp.sepet.rowCount(), 3);
    script.reset();
    script.answer = QStringLiteral("Evet");
    sp.SatrSil1Click();
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Satırı silmek istiyor musunuz "), QStringLiteral("Satır silindi !")}));
    EXPECT_EQ(sp.sepet.rowCount(), 2);

    script.reset();
    script.answer = QStringLiteral("Evet");
    sp.HepsiniSil1Click();
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "), QStringLiteral("Sepet Silindi !")}));
    EXPECT_EQ(sp.sepet.rowCount(), 0);
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {carino()}).toInt(), 0);
    script.reset();
    sp.HepsiniSil1Click();
    EXPECT_TRUE(script.shown.empty()) << "an empty basket asks nothing";

    sepetiGoster();
    EXPECT_EQ(sepetBasligi(), QStringLiteral("0=Sepet"));
    EXPECT_EQ(sp.aratoplaml->text(), QStringLiteral("0,00"));
}

TEST_F(KatalogSepetTest, MovementsOpenInTheirWindowAndAFailingCallIsShownAndSurvived)
{
    std::atomic<bool> bozuk{false};
    baslat(3, [&bozuk](srv::Dispatcher& d) {
        srv::Handler asil = d.find("StokHareketVer")->handler;
        d.handle("StokHareketVer", [asil, &bozuk](srv::Call& c) {
            if (bozuk)
                throw srv::CallError{500, QStringLiteral("Hareketler okunamadı")};
            asil(c);
        });
    });
    ara(QStringLiteral("fren balata"));
    const int stokno = odakla(0);
    const int beklenen = db(QStringLiteral("SELECT COUNT(*) FROM STOKHAR WHERE STOKHAR_CARINO = ? AND STOKHAR_STOKNO = ?"),
                            {carino(), stokno})
                             .toInt();
    int satir = -1;
    script.on<Thareket_stok>([&](Thareket_stok& w) {
        satir = w.cxGrid1->rowCount();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Stok Hareketleri"));
        w.Button1->click();
    });
    form->stokSekmesi->StokHareketleri1->trigger();
    EXPECT_EQ(satir, beklenen);

    // The server fails the call: the default error display shows its text, and the window goes on.
    bozuk = true;
    satir = -1;
    script.shown.clear();
    form->stokSekmesi->StokHareketleri1->trigger();
    EXPECT_EQ(satir, -1);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_TRUE(script.shown[0].text.contains(QStringLiteral("Hareketler okunamadı"))) << script.shown[0].text.toStdString();
    ara(QStringLiteral("fren diski"));
    EXPECT_GT(form->stokSekmesi->stok.rowCount(), 0);
}

TEST_F(KatalogSepetTest, NewAndCampaignListsLoadOnEveryShowAndFeedTheBasket)
{
    baslat(1);
    QTabWidget* tabs = form->sPageControl1;
    UrunSekmesi* sekmeler[] = {form->yenilerSekmesi, form->kampanyaliSekmesi};
    QWidget* sayfalar[] = {form->syeniler, form->skampanyali};
    const QString basliklar[] = {QStringLiteral("=Yeni Stoklar"), QStringLiteral("=Kampanyalı")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        tabs->setCurrentWidget(sayfalar[i]);
        ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(sekmeler[i]->grid); }));
        ASSERT_GT(sekmeler[i]->tablo.rowCount(), 0);
        EXPECT_EQ(tabs->tabText(tabs->indexOf(sayfalar[i])), QString::number(sekmeler[i]->tablo.rowCount()) + basliklar[i]);
        EXPECT_TRUE(sekmeler[i]->grid->isColumnVisible(QStringLiteral("KALAN"))) << "a representative sees the stock";
    }
    // A second showing fetches again: a product taken off the list is gone from it.
    const int ilk = form->yenilerSekmesi->YENILER.fieldByName(QStringLiteral("STOK_STOKNO")).asInteger();
    db(QStringLiteral("UPDATE STOK SET Y = 0 WHERE STOK_STOKNO = ?"), {ilk});
    const int once = form->yenilerSekmesi->YENILER.rowCount();
    tabs->setCurrentWidget(form->sstoklistesi);
    tabs->setCurrentWidget(form->syeniler);
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(form->yenilerSekmesi->grid); }));
    EXPECT_EQ(form->yenilerSekmesi->YENILER.rowCount(), once - 1);

    // A campaign product: a representative may set the price, but no rates; a second double-click
    // opens the line instead of a second one.
    KampanyaliSekmesi& k = *form->kampanyaliSekmesi;
    k.cxkampanyali->setFocusedRowIndex(0);
    const double kampanyaFiyati = k.cxkampanyali->focusedValue(QStringLiteral("FIYAT")).toDouble();
    int acilis = 0;
    script.on<Tstokayarinti>([&](Tstokayarinti& d) {
        ++acilis;
        EXPECT_FALSE(d.birimfiyat->isReadOnly());
        EXPECT_EQ(d.GridPanel2->isVisible(), acilis == 2) << "the basket line shows its rates";
        if (acilis == 1) {
            EXPECT_EQ(d.Label2->text(), QStringLiteral("Kampanyalı Fiyat:"));
            EXPECT_DOUBLE_EQ(d.birimfiyat->value(), kampanyaFiyati);
            d.adet->setValue(4);
        } else {
            EXPECT_EQ(d.adet->value(), 4);
        }
        d.ParcaliTus1->click();
    });
    k.DblClick();
    k.DblClick();
    EXPECT_EQ(acilis, 2);
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {carino()}).toInt(), 1);
}

TEST_F(KatalogSepetTest, AccountTypeFourSeesNoCampaignColumnsOrTab)
{
    baslat(4);
    EXPECT_FALSE(form->sPageControl1->isTabVisible(form->sPageControl1->indexOf(form->skampanyali)));
    for (const char* f : {"K", "KAMPFIYAT"}) {
        EXPECT_FALSE(form->yenilerSekmesi->cxGrid6->isColumnVisible(QString::fromLatin1(f)));
        EXPECT_FALSE(form->yenilerSekmesi->cxGrid6->customizationList().contains(QString::fromLatin1(f)));
    }
    EXPECT_FALSE(form->stokSekmesi->cxGrid1->isColumnVisible(QStringLiteral("K")));
    EXPECT_FALSE(form->yenilerSekmesi->cxGrid6->isColumnVisible(QStringLiteral("KALAN")));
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
            if (bozuk)
                c.out.boolean(false);
            else
                asil(c);
        });
    });
    ara(QStringLiteral("fren balata"));
    script.on<Tstokayarinti>([](Tstokayarinti& d) { d.ParcaliTus1->click(); });
    for (int r = 0; r < 2; ++r) {
        odakla(r);
        form->stokSekmesi->cxGrid1DBTableView1DblClick();
    }
    sepetiGoster();
    SepetSekmesi& sp = *form->sepetSekmesi;
    ASSERT_EQ(sp.sepet.rowCount(), 2);

    sp.Button5->click(); // nothing selected: no dialog
    script.reset();
    sp.Button1->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Gönderilecek Parça Yok ")});
    sp.Button4->click();

    const int tekFirmali = db(QStringLiteral("SELECT KARGOTURNO FROM KARGOFIRMA GROUP BY KARGOTURNO HAVING COUNT(*) = 1 ORDER BY KARGOTURNO")).toInt();
    const QString uyari = db(QStringLiteral("SELECT UYARI FROM KARGOFIRMA WHERE KARGOTURNO = ?"), {tekFirmali}).toString();
    const int firmasiz = db(QStringLiteral("SELECT KARGOTURNO FROM KARGOTURU WHERE KARGOTURNO NOT IN (SELECT KARGOTURNO FROM KARGOFIRMA) ORDER BY KARGOTURNO")).toInt();
    ASSERT_GT(tekFirmali, 0);
    ASSERT_GT(firmasiz, 0);
    const QString siparisSay = QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE CARINO = ?");
    const int onceki = db(siparisSay, {carino()}).toInt();
    QStringList uyarilar;
    bool onaylandi = false;
    script.reset();
    script.on<QMessageBox>([&](QMessageBox& m) {
        uyarilar << m.text();
        m.button(QMessageBox::Ok) ? m.button(QMessageBox::Ok)->click() : m.accept();
    });
    script.on<TONAYSIP>([&](TONAYSIP& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Sipariş Onay"));
        EXPECT_TRUE(d.Label2->text().endsWith(QStringLiteral("Tutar    : ") + sp.geneltoplaml->text()));
        ASSERT_GE(d.teslimbox->count(), 2);
        EXPECT_EQ(d.teslimbox->itemIndex(), 1) << "the second delivery kind comes chosen";
        d.teslimbox->setItemIndex(-1);
        d.Button1->click();
        d.teslimbox->setItemIndex(1);
        d.Button1->click();
        d.boxkargo->button(turSirasi(d.boxkargo, firmasiz))->click();
        EXPECT_EQ(d.kargocombo->count(), 1);
        d.Button1->click();
        d.boxkargo->button(turSirasi(d.boxkargo, tekFirmali))->click();
        EXPECT_EQ(d.kargocombo->currentIndex(), 1) << "the one company is chosen at once";
        EXPECT_EQ(d.uyarikargo->text(), uyari);
        d.aciklamagir->setPlainText(QStringLiteral("Öğleden önce teslim"));
        onaylandi = true;
        d.Button1->click();
    });
    sp.Button1->click();
    ASSERT_TRUE(onaylandi);
    EXPECT_EQ(uyarilar, (QStringList{QStringLiteral("Lütfen Teslim Durumu Seçiniz !"), QStringLiteral("Lütfen Kargo Türünü Seçiniz !"),
                                     QStringLiteral("Lütfen Kargo  Seçiniz !"), QStringLiteral("Siparişiniz Gönderildi !")}));
    EXPECT_EQ(sp.sepet.rowCount(), 0) << "the ordered lines left the basket";
    EXPECT_EQ(db(siparisSay, {carino()}).toInt(), onceki + 1);

    // A refused order: the error, and the basket stays.
    script.reset();
    script.on<Tstokayarinti>([](Tstokayarinti& d) { d.ParcaliTus1->click(); });
    odakla(0);
    form->stokSekmesi->cxGrid1DBTableView1DblClick();
    bozuk = true;
    script.on<TONAYSIP>([&](TONAYSIP& d) {
        d.boxkargo->button(turSirasi(d.boxkargo, tekFirmali))->click();
        d.Button1->click();
    });
    sp.Button1->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Sipariş Göndermede Hata")});
    EXPECT_EQ(sp.sepet.rowCount(), 1);
    EXPECT_EQ(db(siparisSay, {carino()}).toInt(), onceki + 1);
}

TEST_F(KatalogSepetTest, PreviousOrdersOpenTheirDetailsAndAllOrderedLines)
{
    baslat(3);
    QTabWidget* tabs = form->sPageControl1;
    OncekiSekmesi& o = *form->oncekiSekmesi;
    tabs->setCurrentWidget(form->sonceki);
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(o.cxGrid3); }));
    const int siparisler = db(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE CARINO = ?"), {carino()}).toInt();
    ASSERT_GT(siparisler, 0);
    EXPECT_EQ(o.ONCEKILER.rowCount(), siparisler);
    EXPECT_TRUE(script.shown.empty());

    o.cxGrid3->setFocusedRowIndex(0);
    const int idno = o.cxGrid3->focusedValue(QStringLiteral("IDNO")).toInt();
    const int satir = db(QStringLiteral("SELECT COUNT(*) FROM SIPARISSATIR WHERE IDNO = ?"), {idno}).toInt();
    int gorulen = -1;
    QString genel;
    script.on<Tayrinti_siparis>([&](Tayrinti_siparis& w) {
        gorulen = w.sepet.rowCount();
        genel = w.alt->geneltoplaml->text();
        EXPECT_FALSE(w.alt->_sipdurun->text().isEmpty()) << "the footer record arrived";
        w.Button1->click();
    });
    o.S1->trigger();
    EXPECT_EQ(gorulen, satir);
    EXPECT_FALSE(genel.isEmpty());

    // All ordered lines, and one product's from the stock list; account type 3 sees no status column.
    int hepsi = -1;
    bool durumVar = true;
    script.on<Ttumsiparisler>([&](Ttumsiparisler& w) {
        hepsi = w.bakiyesepet.rowCount();
        durumVar = w.cxGrid1->isColumnVisible(QStringLiteral("DURUM"));
        w.Button1->click();
    });
    o.T1->trigger();
    EXPECT_GT(hepsi, 0);
    EXPECT_FALSE(durumVar);
    ara(QStringLiteral("fren balata"));
    odakla(0);
    hepsi = -1;
    form->stokSekmesi->S3->trigger();
    const int urunun = db(QStringLiteral("SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS S ON S.IDNO = L.IDNO "
                                         "WHERE S.CARINO = ? AND L.STOKNO = ?"),
                          {carino(), form->stokSekmesi->cxGrid1->focusedValue(QStringLiteral("STOK_STOKNO"))})
                           .toInt();
    EXPECT_EQ(hepsi, urunun);
}

// A double-click on a product while the basket is being loaded again waits for the load; meanwhile
// the user moves to another row. The dialog that then opens is the clicked product's.
TEST_F(KatalogSepetTest, ADoubleClickDuringABasketReloadOpensTheClickedProduct)
{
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
    form->sPageControl1->setCurrentWidget(form->sstoklistesi);
    tut = true;
    form->sepetSekmesi->ssepetShow();
    ASSERT_TRUE(e2e::waitUntil([&] { return tutuldu.load(); }));

    StokSekmesi& s = *form->stokSekmesi;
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
    QTimer::singleShot(100, form.get(), [&] {
        odakla(1);
        gecilen = s.cxGrid1->focusedValue(QStringLiteral("BARKOD")).toString();
        tut = false;
    });
    s.cxGrid1DBTableView1DblClick();
    EXPECT_FALSE(gecilen.isEmpty());
    EXPECT_NE(gecilen.toStdString(), barkod.toStdString()) << "the user moved to another product meanwhile";
    EXPECT_EQ(acilan.toStdString(), barkod.toStdString());
}

} // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
