// The order balances against the real server: the tab and the two dialog uses, what each account type
// sees, and cancelling a balance, changing its quantity and its price through to the stored lines.
#include "e2e_testing.h"

#include "http/dispatch.h"

#include "basket/sepetsekmesi.h"
#include "catalogue/stoksekmesi.h"
#include "catalogue/urunsekmesi.h"
#include "core/numberformat.h"
#include "kit/data/currencyedit.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "orders/bakiyedegistir.h"
#include "orders/bakiyesiparisler.h"
#include "orders/fiyatdegistir.h"
#include "orders/oncekisekmesi.h"
#include "orders/siparisalti.h"
#include "remote/proxim.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

#include "support/qt_main.h"

namespace {

// The workstation the tests sign in from; SetUp registers it with the test server.
const QString kIstasyon = QStringLiteral("TEST-ISTASYON-BAKIYE");
// Counts the dealer's order lines that still have something open. The bound value is the dealer
// number.
const QString kAcikSatirlar = QStringLiteral(
    "SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS S ON S.IDNO = L.IDNO WHERE S.CARINO = ? AND L.KALAN > 0");

class BakiyeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Expected texts such as "180,00" and the 'g' formatting below assume the Turkish locale.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        srvtest::Options o;
        o.workstations = {{kIstasyon, 0}};
        // The three change operations keep what the window sent, then do their work.
        o.handlers = [this](srv::Dispatcher& d) {
            for (const char* op : {"BakiyeDuzenle", "BakiyeDegistir", "BakiyeFiyatDegistir"}) {
                // The original handler is fetched before it is replaced, so the recording wrapper
                // can still call it and the server keeps doing the real work.
                const srv::Handler asil = d.find(op)->handler;
                d.handle(op, [this, op, asil](srv::Call& c) {
                    // fiyat and ind stay 0 for the two quantity operations. That matches the
                    // records satirdan builds, so whole records can be compared with ==.
                    Gonderilen g{QString::fromLatin1(op), c.in.integer("stokno"), c.in.integer("sepetsirano"),
                                 c.in.integer("siparissirano"), c.in.real("Adet"), c.in.real("Bakiye"), c.in.text("barkod")};
                    if (g.op == QLatin1String("BakiyeFiyatDegistir")) {
                        g.fiyat = c.in.real("fiyat");
                        g.ind = c.in.real("ind");
                    }
                    {
                        // gonderilen_ is shared between this handler and the test's reads, so both
                        // take mutex_.
                        std::lock_guard lock(mutex_);
                        gonderilen_.push_back(g);
                    }
                    // Runs after recording, so a call is recorded whether or not the operation
                    // then succeeds.
                    asil(c);
                });
            }
        };
        // Each test gets its own server, built from these options.
        server = std::make_unique<srvtest::TestServer>(o);
    }
    void TearDown() override { form.reset(); }

    // tip is the account type to sign in as; the tests use 1, 2 and 3.
    void giris(int tip) { ASSERT_NO_FATAL_FAILURE(e2e::signIn(script, *server, kIstasyon, tip, form)); }

    // Runs one statement on the server's store and returns its first value; the updates below go
    // through it too.
    QVariant db(const QString& sql, const QVariantList& values = {}) { return srvtest::scalar(server->store(), sql, values); }
    // The dealer of workstation index 0. Every query here filters on it.
    int carino() const { return server->carinoOf(0); }
    double satirDegeri(int sirano, const char* alan)
    {
        // The column name goes into the SQL text and the line number is bound, so alan must name a
        // column of SIPARISSATIR.
        return db(QStringLiteral("SELECT %1 FROM SIPARISSATIR WHERE SIRANO = ?").arg(QLatin1String(alan)), {sirano}).toDouble();
    }

    // The balances tab, shown and loaded.
    Tbakiyesiparisler* sekme()
    {
        // Showing the tab builds its window. The main form then hands the window out; it gives
        // nullptr while none is built.
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sTabbakiyeler());
        return e2e::Ana(form).benimbakiyesiparisler();
    }

    // Focuses the grid row of order line sirano; false when the list does not hold it.
    static bool odakla(Tbakiyesiparisler& w, int sirano)
    {
        // Walks the rows in view order, focusing each. On a miss, the focus is left on the last
        // row.
        for (int r = 0; r < w.cxGrid2->viewRowCount(); ++r) {
            w.cxGrid2->setFocusedRowIndex(r);
            if (w.cxGrid2->focusedValue(QStringLiteral("STOKHAR_NO")).toInt() == sirano)
                return true;
        }
        return false;
    }
    // An open line of the dealer with at least `enAz` still to deliver, none delivered yet.
    int acikSatir(double enAz)
    {
        // MIN over no matching line gives NULL, which toInt turns into 0, so callers check for a
        // positive number first.
        return db(QStringLiteral("SELECT MIN(L.SIRANO) FROM SIPARISSATIR L JOIN SIPARIS S ON S.IDNO = L.IDNO "
                                 "WHERE S.CARINO = ? AND L.KALAN >= ? AND L.TESLIMEDILEN = 0"),
                  {carino(), enAz})
            .toInt();
    }

    // One call of a change operation as the server received it, field for field as the wrapper in
    // SetUp reads it.
    struct Gonderilen {
        QString op;
        int stokno = 0, sepetsirano = 0, siparissirano = 0;
        double adet = 0, bakiye = 0;
        QString barkod;
        double fiyat = 0, ind = 0;
        bool operator==(const Gonderilen&) const = default;
    };
    std::vector<Gonderilen> gonderilen()
    {
        std::lock_guard lock(mutex_);
        // Returns a copy taken under the lock.
        return gonderilen_;
    }
    // What the grid's row of order line sirano says, as a change operation would carry it.
    Gonderilen satirdan(Tbakiyesiparisler& w, const char* op, int sirano)
    {
        EXPECT_TRUE(odakla(w, sirano));
        kit::Grid& g = *w.cxGrid2;
        // The grid's SIRANO goes to sepetsirano and the focused line's own number to
        // siparissirano. MIKTAR becomes adet and KALAN becomes bakiye.
        return {QString::fromLatin1(op), g.focusedValue(QStringLiteral("STOK_STOKNO")).toInt(),
                g.focusedValue(QStringLiteral("SIRANO")).toInt(), sirano,
                g.focusedValue(QStringLiteral("MIKTAR")).toDouble(), g.focusedValue(QStringLiteral("KALAN")).toDouble(),
                g.focusedValue(QStringLiteral("BARKOD")).toString()};
    }

    // Holds the scripted answers and handlers and collects what the program showed.
    e2e::Script script;
    e2e::DataHome home;
    std::unique_ptr<srvtest::TestServer> server;
    std::unique_ptr<TForm1> form;

private:
    std::mutex mutex_;
    std::vector<Gonderilen> gonderilen_;
};

TEST_F(BakiyeTest, TheTabListsTheOpenLinesWithTotalsAndTheFocusedLinesOrder)
{
    // Two orders told apart by the dealer's note.
    const int ilk = db(QStringLiteral("SELECT MIN(S.IDNO) FROM SIPARIS S JOIN SIPARISSATIR L ON L.IDNO = S.IDNO "
                                      "WHERE S.CARINO = ? AND L.KALAN > 0"),
                       {carino()})
                        .toInt();
    // ilk is the lowest and son the highest order holding an open line, so they differ only when
    // the dealer has open lines in at least two orders.
    const int son = db(QStringLiteral("SELECT MAX(S.IDNO) FROM SIPARIS S JOIN SIPARISSATIR L ON L.IDNO = S.IDNO "
                                      "WHERE S.CARINO = ? AND L.KALAN > 0"),
                       {carino()})
                        .toInt();
    ASSERT_NE(ilk, son) << "the demo gives the dealer open lines in two orders";
    // The notes "Not <IDNO>" let the footer be checked against each order.
    db(QStringLiteral("UPDATE SIPARIS SET VERENINNOTU = 'Not ' || CAST(IDNO AS VARCHAR(10)) WHERE IDNO IN (?, ?)"), {ilk, son});

    giris(3);
    Tbakiyesiparisler* w = sekme();
    ASSERT_NE(w, nullptr);
    // Loading the tab must show no message.
    EXPECT_TRUE(script.shown.empty()) << script.texts().join(u'|').toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), e2e::Ana(form).sTabbakiyeler());
    EXPECT_FALSE(w->isWindow()) << "a part of the tab, without a border";
    EXPECT_FALSE(w->Button1->isVisible()) << "nothing to close in the tab";
    EXPECT_TRUE(w->Button2->isVisible());
    const int acik = db(kAcikSatirlar, {carino()}).toInt();
    EXPECT_EQ(w->bakiyesepet.rowCount(), acik);
    // The VERILISTARIHI footer carries the grid's row count, which must equal the stored open
    // lines.
    EXPECT_EQ(w->cxGrid2->footerText(QStringLiteral("VERILISTARIHI")), QString::number(acik));

    // The totals over the open lines, as stored.
    const double tutar = db(QStringLiteral("SELECT SUM(L.TUTAR) FROM SIPARISSATIR L JOIN SIPARIS S ON S.IDNO = L.IDNO "
                                           "WHERE S.CARINO = ? AND L.KALAN > 0"),
                            {carino()})
                             .toDouble();
    const double indirim = db(QStringLiteral("SELECT SUM(L.INDIRIMTUTAR) FROM SIPARISSATIR L JOIN SIPARIS S ON S.IDNO = L.IDNO "
                                             "WHERE S.CARINO = ? AND L.KALAN > 0"),
                              {carino()})
                               .toDouble();
    // Net is the TUTAR sum minus the INDIRIMTUTAR sum over the open lines, in the pattern used for
    // float fields.
    EXPECT_EQ(w->alt->aratoplaml->text(), kit::formatNumber(tutar, QStringLiteral("#,###,##0.00")));
    EXPECT_EQ(w->alt->indiriml->text(), kit::formatNumber(indirim, QStringLiteral("#,###,##0.00")));
    EXPECT_EQ(w->alt->nettutarl->text(), kit::formatNumber(tutar - indirim, QStringLiteral("#,###,##0.00")));

    // The footer record follows the focused line's order.
    for (const int idno : {ilk, son}) {
        // Focuses the first row of this order; the footer's note and status follow the focused
        // line.
        for (int r = 0; r < w->cxGrid2->viewRowCount(); ++r) {
            w->cxGrid2->setFocusedRowIndex(r);
            if (w->cxGrid2->focusedValue(QStringLiteral("IDNO")).toInt() == idno)
                break;
        }
        EXPECT_EQ(w->alt->_sizin->toPlainText(), QStringLiteral("Not %1").arg(idno));
        EXPECT_FALSE(w->alt->_sipdurun->text().isEmpty());
    }

    // Escape does not take the window out of its tab; leaving the tab frees it, coming back builds it anew.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    // The QPointer goes null once the window is deleted, which shows that leaving the tab frees
    // the window rather than hiding it.
    QPointer<Tbakiyesiparisler> eski(w);
    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sstoklistesi());
    EXPECT_EQ(e2e::Ana(form).benimbakiyesiparisler(), nullptr);
    EXPECT_TRUE(eski.isNull());
    EXPECT_NE(sekme(), nullptr);
}

TEST_F(BakiyeTest, CancellingAndChangingABalanceReachTheServerAndTheReloadShowsIt)
{
    // sil needs at least 2 open, so that something is still open after one is marked delivered.
    // degistir needs at least 3, so that the later quantity of 2 is a real change.
    const int sil = acikSatir(2), degistir = db(QStringLiteral("SELECT MAX(L.SIRANO) FROM SIPARISSATIR L JOIN SIPARIS S "
                                                                "ON S.IDNO = L.IDNO WHERE S.CARINO = ? AND L.KALAN >= 3 "
                                                                "AND L.TESLIMEDILEN = 0"),
                                                 {carino()})
                                                  .toInt();
    ASSERT_GT(sil, 0);
    ASSERT_GT(degistir, 0);
    ASSERT_NE(sil, degistir);
    // Partly delivered, so that what was ordered and what is open differ.
    db(QStringLiteral("UPDATE SIPARISSATIR SET TESLIMEDILEN = 1, KALAN = MIKTAR - 1 WHERE SIRANO = ?"), {sil});
    giris(3);
    Tbakiyesiparisler* w = sekme();
    ASSERT_NE(w, nullptr);
    const int acik = w->bakiyesepet.rowCount();

    // "Hayır" keeps the balance; "Evet" cancels it, with no message after.
    const Gonderilen silinen = satirdan(*w, "BakiyeDuzenle", sil);
    EXPECT_GT(silinen.stokno, 0);
    EXPECT_EQ(silinen.bakiye, silinen.adet - 1);
    EXPECT_EQ(silinen.sepetsirano, db(QStringLiteral("SELECT SEPETSIRANO FROM SIPARISSATIR WHERE SIRANO = ?"), {sil}).toInt());
    const double kalan = satirDegeri(sil, "KALAN");
    // "Hayır" answers the confirmation. Nothing may change and nothing may be sent.
    script.answer = QStringLiteral("Hayır");
    w->B1->trigger();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?")});
    EXPECT_EQ(satirDegeri(sil, "KALAN"), kalan);
    EXPECT_TRUE(gonderilen().empty());
    script.shown.clear();
    script.answer = QStringLiteral("Evet");
    // With "Evet", the same trigger sends one BakiyeDuzenle, and the question is the only text
    // shown.
    w->B1->trigger();
    ASSERT_EQ(gonderilen().size(), 1u);
    EXPECT_EQ(gonderilen().back(), silinen) << "the line's numbers, MIKTAR as Adet and KALAN as Bakiye";
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?")});
    // KALAN drops to 0, while MIKTAR is still the delivered 1 plus the earlier open amount. The
    // line leaves the grid, and one movement of TUR 1 is logged for the user.
    EXPECT_EQ(satirDegeri(sil, "KALAN"), 0);
    EXPECT_EQ(satirDegeri(sil, "MIKTAR"), kalan + 1) << "what was ordered stays";
    EXPECT_EQ(w->bakiyesepet.rowCount(), acik - 1);
    EXPECT_FALSE(odakla(*w, sil));
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM BAKIYEHAREKET WHERE SIPARISSATIRNO = ? AND TUR = 1 AND KULLANICINO = ?"),
                 {sil, server->userOf(0)})
                  .toInt(),
              1);

    // The quantity dialog shows the line; the new balance goes to the server and comes back.
    Gonderilen degisen = satirdan(*w, "BakiyeDegistir", degistir);
    // The dialog is set to 2, so the server gets 2 both as Adet and as Bakiye.
    degisen.adet = degisen.bakiye = 2;
    const QString barkod = w->cxGrid2->focusedValue(QStringLiteral("BARKOD")).toString();
    const double miktar = satirDegeri(degistir, "MIKTAR");
    script.shown.clear();
    script.answer.clear();
    QString gorulenBarkod, gorulenEski, gorulenAlinan;
    // Runs when the dialog opens: it reads what the dialog shows, checks the starting quantity of
    // 1, sets 2 and confirms.
    script.on<Tbakiyedegistir>([&](Tbakiyedegistir& d) {
        gorulenBarkod = d.barkod->text();
        gorulenEski = d.eskibakiye->text();
        gorulenAlinan = d.alinansiparis->text();
        EXPECT_EQ(d.adet->value(), 1);
        d.adet->setValue(2);
        d.Button1->click();
    });
    w->B2->trigger();
    EXPECT_EQ(gorulenBarkod, barkod);
    // Both labels show the stored MIKTAR in the locale's 'g' format with 15 significant digits.
    EXPECT_EQ(gorulenAlinan, QLocale().toString(miktar, 'g', 15));
    EXPECT_EQ(gorulenEski, QLocale().toString(miktar, 'g', 15));
    // First the question, then the success message.
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"),
                                           QStringLiteral("Bakiye Değiştirildi !")}));
    EXPECT_EQ(gonderilen().back(), degisen) << "the new quantity as Adet and as Bakiye";
    EXPECT_EQ(satirDegeri(degistir, "KALAN"), 2);
    ASSERT_TRUE(odakla(*w, degistir));
    EXPECT_EQ(w->cxGrid2->focusedValue(QStringLiteral("KALAN")).toDouble(), 2);

    // A dealer cannot raise it above what was ordered: the server's text, nothing stored, no success.
    script.reset();
    script.on<Tbakiyedegistir>([&](Tbakiyedegistir& d) {
        // One above the ordered quantity, which the server refuses.
        d.adet->setValue(int(miktar) + 1);
        d.Button1->click();
    });
    w->B2->trigger();
    const QStringList texts = script.texts();
    // Two texts: the question and the server's refusal. The success text must not appear.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].contains(QStringLiteral("büyük olamaz"))) << texts[1].toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Bakiye Değiştirildi !")));
    EXPECT_EQ(satirDegeri(degistir, "KALAN"), 2);

    // Account type 3 has no price entry; reached anyway, the server changes nothing and says so.
    EXPECT_FALSE(w->F1->isVisible());
    // The action is hidden for this account type. Calling F1Click directly must still leave
    // BIRIMFIYAT unchanged and show one message that starts with the refusal text.
    const double fiyat = satirDegeri(degistir, "BIRIMFIYAT");
    script.reset();
    script.on<Tfiyatdegistir>([](Tfiyatdegistir& d) {
        d._fiyat->setValue(1);
        d.Button1->click();
    });
    w->F1Click();
    EXPECT_EQ(satirDegeri(degistir, "BIRIMFIYAT"), fiyat);
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith(QStringLiteral("Değişiklik yapılamadı !")));
}

// Another tab chosen while a command of the tab's window waits in its dialog: the window goes away
// only after the command has ended, and nothing reaches the server.
TEST_F(BakiyeTest, LeavingTheTabUnderAnOpenDialogFreesTheWindowAfterItsCommand)
{
    giris(3);
    QPointer<Tbakiyesiparisler> w = sekme();
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->bakiyesepet.rowCount(), 0);
    // "Evet" answers any confirmation, so the command gets as far as its dialog.
    script.answer = QStringLiteral("Evet");
    bool acikti = false;
    script.on<Tbakiyedegistir>([&](Tbakiyedegistir& d) {
        // The tab change happens from inside the dialog. The main form must drop its reference at
        // once, while the window itself stays alive.
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).ssepet());
        acikti = !w.isNull() && e2e::Ana(form).benimbakiyesiparisler() == nullptr;
        // The dialog is then closed with Button2, and nothing may reach the server.
        d.Button2->click();
    });
    w->B2->trigger();
    EXPECT_TRUE(acikti) << "the window outlives the tab change while its dialog is open";
    EXPECT_TRUE(gonderilen().empty());
    // The program's event loop frees it; the test runs none, so it hands the deletion over itself.
    EXPECT_TRUE(e2e::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull();
    })) << "freed once the command has ended";
}

TEST_F(BakiyeTest, AccountTypeTwoChangesAPriceAndABadPriceIsRefused)
{
    const int satir = acikSatir(1);
    ASSERT_GT(satir, 0);
    // Type 2 is the only account type for which the action is visible, as the account-type test
    // checks.
    giris(2);
    Tbakiyesiparisler* w = sekme();
    ASSERT_NE(w, nullptr);
    Gonderilen beklenen = satirdan(*w, "BakiyeFiyatDegistir", satir);
    EXPECT_TRUE(w->F1->isVisible());
    const double eski = satirDegeri(satir, "BIRIMFIYAT");
    // No product number; the ordered quantity as Adet and as Bakiye; the typed price and rate.
    beklenen.stokno = 0;
    beklenen.bakiye = beklenen.adet;
    beklenen.fiyat = 200;
    beklenen.ind = 10;

    double gorulen = -1;
    QString net, kdvli;
    script.on<Tfiyatdegistir>([&](Tfiyatdegistir& d) {
        // The dialog opens with the stored unit price.
        gorulen = d._fiyat->value();
        d._fiyat->setText(QStringLiteral("200"));
        d._iskonto->setText(QStringLiteral("10"));
        // A key release on the discount field makes the labels recompute. 200 less 10% gives
        // 180,00 net, and 216,00 is 1.2 times that.
        QTest::keyRelease(d._iskonto, Qt::Key_0);
        net = d.LBLNET->text();
        kdvli = d.LABELKDV->text();
        d.Button1->click();
    });
    w->F1->trigger();
    EXPECT_DOUBLE_EQ(gorulen, eski);
    EXPECT_EQ(net, QStringLiteral("180,00"));
    EXPECT_EQ(kdvli, QStringLiteral("216,00"));
    // Two boxes are shown: the confirmation, then "Bilgi" with the success text.
    ASSERT_EQ(script.shown.size(), 2u);
    EXPECT_EQ(script.shown[1].title, QStringLiteral("Bilgi"));
    EXPECT_EQ(script.shown[1].text, QStringLiteral("Fiyat Değiştirildi !"));
    ASSERT_EQ(gonderilen().size(), 1u);
    EXPECT_EQ(gonderilen().back(), beklenen);
    EXPECT_EQ(satirDegeri(satir, "BIRIMFIYAT"), 200);
    EXPECT_EQ(satirDegeri(satir, "INDIRIMORANI1"), 10);
    ASSERT_TRUE(odakla(*w, satir));
    EXPECT_EQ(w->cxGrid2->focusedValue(QStringLiteral("BIRIMFIYAT")).toDouble(), 200);
    // The price change logs one movement of TUR 3.
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM BAKIYEHAREKET WHERE SIPARISSATIRNO = ? AND TUR = 3"), {satir}).toInt(), 1);

    // A price of 0 is refused with the server's text; the stored price stays.
    script.reset();
    script.on<Tfiyatdegistir>([](Tfiyatdegistir& d) {
        // A price of 0, which the server refuses with its own text.
        d._fiyat->setText(QStringLiteral("0"));
        d.Button1->click();
    });
    w->F1->trigger();
    EXPECT_TRUE(script.texts().contains(QStringLiteral("Fiyat sıfırdan büyük bir sayı olmalıdır."))) << script.texts().join(u'|').toStdString();
    EXPECT_FALSE(script.texts().contains(QStringLiteral("Fiyat Değiştirildi !")));
    EXPECT_EQ(satirDegeri(satir, "BIRIMFIYAT"), 200);
}

TEST_F(BakiyeTest, EachAccountTypeSeesItsColumnsAndMenusInEveryPlace)
{
    const int acik = db(kAcikSatirlar, {carino()}).toInt();
    ASSERT_GT(acik, 0);
    struct Case {
        int tip;
        bool temsilci, ilkFiyat, durum;
    };
    // temsilci is true for types 1 and 2 and governs the stock quantity columns and the menus.
    // ilkFiyat holds only for type 2. durum matches temsilci in these three cases.
    for (const Case c : {Case{1, true, false, true}, Case{2, true, true, true}, Case{3, false, false, false}}) {
        SCOPED_TRACE(c.tip);
        script.reset();
        giris(c.tip);
        // The main window and the product grids, as sign-in left them.
        EXPECT_EQ(e2e::Ana(form).musteritus()->isVisibleTo(form.get()), c.temsilci) << "Başka Cari Seç";
        EXPECT_EQ(e2e::Ana(form).R1()->isVisible(), c.temsilci) << "Raporlar";
        // Each product grid must hide these columns and also leave them out of its customization
        // list.
        for (kit::Grid* g : {e2e::Ana(form).stokSekmesi()->cxGrid1, e2e::Ana(form).yenilerSekmesi()->grid, e2e::Ana(form).kampanyaliSekmesi()->grid}) {
            for (const char* alan : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
                EXPECT_EQ(g->isColumnVisible(QString::fromLatin1(alan)), c.temsilci) << alan;
                EXPECT_EQ(g->customizationList().contains(g->column(g->columnIndex(QString::fromLatin1(alan))).shownCaption()),
                          c.temsilci)
                    << alan;
            }
        }
        EXPECT_EQ(e2e::Ana(form).sepetSekmesi()->cxGrid2->isColumnVisible(QStringLiteral("KALAN")), c.temsilci);
        EXPECT_EQ(e2e::Ana(form).sepetSekmesi()->cxGrid2->isColumnVisible(QStringLiteral("DURUM")), c.durum);

        // The tab: the stock columns for representatives, the first price and its entry for type 2.
        Tbakiyesiparisler* w = sekme();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->cxGrid2->isColumnVisible(QStringLiteral("ILKFIYAT")), c.ilkFiyat);
        EXPECT_EQ(w->F1->isVisible(), c.ilkFiyat);
        for (const char* alan : {"ELDEKI", "ALINANSIPARIS", "VERILENSIPARIS"})
            EXPECT_EQ(w->cxGrid2->isColumnVisible(QString::fromLatin1(alan)), c.temsilci) << alan;
        EXPECT_EQ(w->cxGrid2->isColumnVisible(QStringLiteral("DURUM")), c.durum);
        EXPECT_EQ(w->bakiyesepet.rowCount(), acik);

        // The dialog of the previous orders: the same, but without the ordered quantities.
        bool goruldu = false;
        // The previous-orders dialog is the same window class opened as a dialog. It shows Button1
        // and never the two ordered-quantity columns.
        script.on<Tbakiyesiparisler>([&](Tbakiyesiparisler& d) {
            goruldu = true;
            EXPECT_EQ(d.bakiyesepet.rowCount(), acik);
            EXPECT_TRUE(d.Button1->isVisible());
            EXPECT_EQ(d.cxGrid2->isColumnVisible(QStringLiteral("ILKFIYAT")), c.ilkFiyat);
            EXPECT_EQ(d.F1->isVisible(), c.ilkFiyat);
            EXPECT_EQ(d.cxGrid2->isColumnVisible(QStringLiteral("ELDEKI")), c.temsilci);
            EXPECT_FALSE(d.cxGrid2->isColumnVisible(QStringLiteral("ALINANSIPARIS")));
            EXPECT_FALSE(d.cxGrid2->isColumnVisible(QStringLiteral("VERILENSIPARIS")));
            EXPECT_EQ(d.cxGrid2->isColumnVisible(QStringLiteral("DURUM")), c.durum);
            d.Button1->click();
        });
        // Leaving for the previous-orders tab frees the balances tab window before the dialog
        // opens.
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sonceki());
        EXPECT_EQ(e2e::Ana(form).benimbakiyesiparisler(), nullptr);
        ASSERT_TRUE(e2e::Ana(form).oncekiSekmesi()->SipariBakiyeleriniz1->isEnabled());
        e2e::Ana(form).oncekiSekmesi()->SipariBakiyeleriniz1->trigger();
        EXPECT_TRUE(goruldu);

        // Over the customer selection, for a chosen dealer: everything on the stock, maximized.
        script.reset();
        goruldu = false;
        script.on<Tbakiyesiparisler>([&](Tbakiyesiparisler& d) {
            goruldu = true;
            EXPECT_EQ(d.bakiyesepet.rowCount(), acik);
            EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
            for (const char* alan : {"ELDEKI", "ALINANSIPARIS", "VERILENSIPARIS"})
                EXPECT_TRUE(d.cxGrid2->isColumnVisible(QString::fromLatin1(alan))) << alan;
            EXPECT_EQ(d.F1->isVisible(), c.ilkFiyat);
            d.reject();
        });
        // Opened directly for the dealer: maximized, with all three stock columns whatever the
        // account type, and the price action only for type 2.
        Tbakiyesiparisler::Ac(form.get(), *form->oturum().bagc, form->oturum().sbilgi, carino());
        EXPECT_TRUE(goruldu);
    }
}

TEST_F(BakiyeTest, AFailedLoadIsReportedAndShowsNothing)
{
    giris(3);
    // With the server stopped, every load fails.
    server->stop();
    bool goruldu = false;
    script.on<Tbakiyesiparisler>([&](Tbakiyesiparisler& d) {
        goruldu = true;
        d.reject();
    });
    e2e::Ana(form).oncekiSekmesi()->SipariBakiyeleriniz1->trigger();
    // The handler never ran, so the dialog was not shown; exactly one message, the error, was.
    EXPECT_FALSE(goruldu);
    EXPECT_EQ(script.shown.size(), 1u) << "the error";

    script.shown.clear();
    // In the tab, the window is still built even though its load failed.
    Tbakiyesiparisler* w = sekme();
    ASSERT_NE(w, nullptr) << "built";
    QApplication::processEvents(); // a layout shows its new widgets a moment later
    EXPECT_FALSE(w->isVisible()) << "but not shown";
    // The tab's failed load again shows exactly one message.
    EXPECT_EQ(script.shown.size(), 1u) << script.texts().join(u'|').toStdString();
}

} // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
