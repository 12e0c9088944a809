// A representative against the real server: signing in and choosing a dealer, the main window working
// for that dealer, changing to another one, leaving the selection, the reports window and the PDF reports.
#include "e2e_testing.h"

#include "account/caridurum.h"
#include "account/raporform.h"
#include "account/seccari.h"
#include "account/tarihsec.h"
#include "app/sekmeyukle.h"
#include "app/unit1.h"
#include "basket/sepetsekmesi.h"
#include "catalogue/stoksekmesi.h"
#include "demo/demo.h"
#include "http/dispatch.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/ui/shell.h"
#include "orders/bakiyesiparisler.h"
#include "orders/oncekisekmesi.h"
#include "remote/proxim.h"
#include "app/girisformu.h"
#include "store/store.h"

#include <QAction>
#include <QMenu>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

// Workstation id that SetUp binds to the first representative in the store.
const QString kIstasyon = QStringLiteral("TEST-ISTASYON-TEMSILCI");

// Holds the calls of a few operations made for one dealer until released, so that a load of the
// client for that dealer is still on its way at the moment a test chooses.
class Tutucu {
public:
    // Wraps three operations so each can be held per dealer; each wrapper reads the dealer number
    // from the call: BalonGetir from the FCARINO of its "bil" record (0 when the record is
    // absent), the other two from their "carino" parameter.
    void sar(srv::Dispatcher& d)
    {
        sar(d, "BalonGetir", [](srv::Call& c) {
            const auto bil = c.in.record<TSonucBilgisi>("bil");
            return bil ? bil->FCARINO : 0;
        });
        sar(d, "CariVadeGunGecmismiBul", [](srv::Call& c) { return int(c.in.integer("carino")); });
        sar(d, "OncekiSiparisler", [](srv::Call& c) { return int(c.in.integer("carino")); });
    }
    // Chooses the dealer whose calls are held from now on; calls already past bekle are not
    // affected, and 0 holds none.
    void tut(int carino)
    {
        std::lock_guard l(m_);
        carino_ = carino;
    }
    // Releases every waiting call; because birak_ stays true, later calls for the held dealer pass
    // straight through as well.
    void birak()
    {
        std::lock_guard l(m_);
        birak_ = true;
        cv_.notify_all();
    }
    // Counts calls that reached the hold, including those that arrive after release and pass at
    // once.
    int tutulan() const // calls held so far
    {
        std::lock_guard l(m_);
        return tutulan_;
    }

private:
    // Takes the handler the dispatcher currently has for op and registers a wrapper that first may
    // block in bekle and then runs that handler, so op must already be registered.
    void sar(srv::Dispatcher& d, const char* op, std::function<int(srv::Call&)> hesap)
    {
        srv::Handler asil = d.find(op)->handler;
        d.handle(op, [this, asil, hesap](srv::Call& c) {
            bekle(hesap(c));
            asil(c);
        });
    }
    void bekle(int carino)
    {
        std::unique_lock l(m_);
        // Nothing is held when no dealer was chosen or the call is for another dealer; such calls
        // run at once.
        if (carino_ == 0 || carino != carino_)
            return;
        ++tutulan_;
        // The predicate form guards against spurious wake-ups and against a release that happened
        // before this wait began.
        cv_.wait(l, [&] { return birak_; });
    }

    // Mutable so that the const tutulan can still lock it.
    mutable std::mutex m_;
    std::condition_variable cv_;
    int carino_ = 0;
    bool birak_ = false;
    int tutulan_ = 0;
};

class SecimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // The documents folder of this test: reports are saved there.
        qputenv("HOME", home.path().toLocal8Bit());
        // HOME and XDG_CONFIG_HOME point into this test's temporary folder, so saved reports and
        // settings land there and not in the user's home.
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
        // Records each target the program opens through the shell; the PDF test compares it with
        // the saved file.
        kit::setShellHook([this](const QString& target, const QStringList&) {
            opened << target;
            return true;
        });
        srvtest::Options o;
        o.threads = 6; // room beside the calls a test holds
        // The hook runs while the server is built, so Tutucu wraps the demo's handlers before any
        // call arrives.
        o.handlers = [this](srv::Dispatcher& d) { tutucu.sar(d); };
        server = std::make_unique<srvtest::TestServer>(o);
        // The first representative (account type 2), bound to this workstation.
        rep = db(QStringLiteral("SELECT MIN(SATICINO) FROM SATICI")).toInt();
        // Ties the workstation to the representative with the lowest SATICINO; the checks below
        // then confirm the workstation's user belongs to him.
        demo::bindRepresentative(server->store(), kIstasyon, rep);
        repUser = db(QStringLiteral("SELECT KULLANICINO FROM BILGISAYAR WHERE BILGISAYARID = ?"), {kIstasyon}).toInt();
        ASSERT_EQ(db(QStringLiteral("SELECT SATICINO FROM KULLANICI WHERE SIRANO = ?"), {repUser}).toInt(), rep);
        credentials = demo::credentialsFor(server->store(), kIstasyon);
    }
    void TearDown() override
    {
        // Releases any held call before the fixture's members, the server among them, are
        // destroyed, so no server thread stays blocked.
        tutucu.birak();
        kit::setShellHook({});
        qunsetenv("XDG_CONFIG_HOME");
    }

    QVariant db(const QString& sql, const QVariantList& values = {}) { return srvtest::scalar(server->store(), sql, values); }

    // The dealers of the representative other than his own account, by name.
    std::vector<int> dealers()
    {
        // Lists the dealers with this representative's SATICINO except the account of his own
        // user, ordered by account number, so front() is the lowest one.
        QSqlQuery q = store::prepare(server->store().db(), QStringLiteral(
            "SELECT C.CARINO FROM CARI C WHERE C.SATICINO = ? AND C.CARINO <> (SELECT CARINO FROM KULLANICI WHERE SIRANO = ?) "
            "ORDER BY C.CARINO"));
        q.addBindValue(rep);
        q.addBindValue(repUser);
        store::exec(q);
        std::vector<int> out;
        while (q.next())
            out.push_back(q.value(0).toInt());
        return out;
    }

    // Focuses the row of the account in the selection's grid; false when it is not listed.
    static bool odakla(Tseccari& s, int carino)
    {
        // Scans the rows for the account and stops at the first match; the result tells whether
        // the grid actually moved its focus to that row.
        for (int r = 0; r < s.CARILER.rowCount(); ++r)
            if (s.CARILER.value(r, s.CARILER.fieldIndex(QStringLiteral("CARINO"))).toInt() == carino) {
                s.cxGrid1->setFocusedRecord(r);
                return s.cxGrid1->focusedRecord() == r;
            }
        return false;
    }

    // Signs in; the selection handler chooses the account (0: leaves with "Vazgeç"). Unless told
    // otherwise, waits for the start-up content.
    void girisYap(int carino, bool baslangiciBekle = true)
    {
        // Signs in with the credentials found in SetUp.
        script.on<Tgirisform>([this](Tgirisform& g) {
            g.adi->setText(credentials.user);
            g.sifre->setText(credentials.password);
            g.Button1->click();
        });
        script.on<Tseccari>([this, carino](Tseccari& s) {
            // Records the selection's three button captions before any choice, so a test can check
            // the counts even when the selection ends the program.
            secimSayilari = {s.sepettus->text(), s.alinditus->text(), s.sevktus->text()};
            if (carino == 0) {
                s.Button2->click();
                return;
            }
            s.sBitBtn2->click();
            ASSERT_TRUE(odakla(s, carino));
            s.Button1->click();
        });
        // The settings point the client at the test server's ports and workstation, and FormCreate
        // then signs in and opens the selection through the handlers above.
        form = std::make_unique<TForm1>(e2e::ayarFor(server->port(), server->webPort(), kIstasyon));
        form->FormCreate();
        // Unless the selection ended the program, the start-up content and the opening
        // advertisements come first.
        if (script.ends == 0 && baslangiciBekle) {
            ASSERT_TRUE(e2e::waitUntil([&] { return form->baslangicBitti; }));
        }
        // Clears what the script saw during sign-in; script.ends is kept, as the Vazgeç test
        // relies on.
        script.reset();
    }

    QString baslik(QWidget* page) const { return e2e::Ana(form).sPageControl1()->tabText(e2e::Ana(form).sPageControl1()->indexOf(page)); }
    int sepetSatiri(int carino) { return db(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {carino}).toInt(); }
    QString cariAdi(int carino) { return db(QStringLiteral("SELECT CARIADI FROM CARI WHERE CARINO = ?"), {carino}).toString(); }
    QString cariKod(int carino) { return db(QStringLiteral("SELECT CARIKOD FROM CARI WHERE CARINO = ?"), {carino}).toString(); }

    // Declared first, so the temporary folder is removed only after everything that writes into
    // it.
    QTemporaryDir home;
    e2e::Script script;
    e2e::DataHome data;
    Tutucu tutucu; // outlives the server, whose handlers it holds
    std::unique_ptr<srvtest::TestServer> server;
    std::unique_ptr<TForm1> form;
    demo::Credentials credentials;
    int rep = 0, repUser = 0;
    QStringList opened;
    QStringList secimSayilari;
};

TEST_F(SecimTest, ARepresentativeChoosesADealerThenAnother)
{
    const std::vector<int> his = dealers();
    // The test switches between two dealers, so the representative needs at least two besides his
    // own account.
    ASSERT_GE(his.size(), 2u);
    const int ilk = his[0], ikinci = his[1];
    girisYap(ilk);
    ASSERT_EQ(script.ends, 0) << script.texts().join(u'|').toStdString();
    // The buttons showed the server's counts: dealers with a basket, and with orders in two states.
    ASSERT_EQ(secimSayilari.size(), 3);
    // The first caption, the basket count, may be empty; only the two order-state counts must show
    // a value.
    for (const QString& s : secimSayilari.mid(1))
        EXPECT_FALSE(s.isEmpty());

    // Choosing a dealer changes the session's account but not its user number.
    EXPECT_EQ(form->oturum().sbilgi.FCARINO, ilk);
    EXPECT_EQ(form->oturum().sbilgi.FSirano, repUser) << "the representative stays who he is";
    // Reloads the header, which fills in the background; hence the wait for the dealer's name to
    // appear.
    form->AnaBilgiAl();
    ASSERT_TRUE(e2e::waitUntil([&] { return e2e::Ana(form).cariadilbl()->text().contains(cariAdi(ilk)); }));
    EXPECT_EQ(e2e::Ana(form).cariadilbl()->text(), cariKod(ilk) + QStringLiteral(" - ") + cariAdi(ilk));
    // Only a representative's window shows the change-dealer button and the reports action.
    EXPECT_TRUE(e2e::Ana(form).musteritus()->isVisibleTo(form.get()));
    EXPECT_TRUE(e2e::Ana(form).R1()->isVisible());

    // The basket is the chosen dealer's.
    form->resize(1366, 768);
    // Shown at a fixed size before the basket tab is made current and loaded.
    form->show();
    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).ssepet());
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(e2e::Ana(form).sepetSekmesi()->cxGrid2); }));
    EXPECT_EQ(e2e::Ana(form).sepetSekmesi()->sepet.rowCount(), sepetSatiri(ilk));

    // "Başka Cari Seç": a search typed with a dotless ı and blanks, Enter, then "Seç" on the other dealer.
    QString arama = QLocale(QLocale::Turkish).toLower(cariAdi(ikinci).section(u' ', 0, 0));
    script.on<Tseccari>([&](Tseccari& s) {
        s.NEdit1->setText(QStringLiteral("  ") + arama + QStringLiteral(" "));
        QTest::keyClick(s.NEdit1, Qt::Key_Return);
        // After Enter the edit either selects its text for the next search or is emptied.
        EXPECT_TRUE(s.NEdit1->hasSelectedText() || s.NEdit1->text().isEmpty());
        ASSERT_TRUE(odakla(s, ikinci)) << arama.toStdString();
        EXPECT_TRUE(s.cariBilgileri->isVisibleTo(&s));
        EXPECT_EQ(s.cariadi->text(), cariAdi(ikinci));
        // The detail panel shows a district with a slash and a balance formatted with a decimal
        // comma.
        EXPECT_TRUE(s.ilce->text().contains(u'/'));
        EXPECT_TRUE(s.bakiye->text().contains(u','));
        s.Button1->click();
    });
    e2e::Ana(form).musteritus()->click();
    EXPECT_EQ(script.ends, 0);
    EXPECT_EQ(form->oturum().sbilgi.FCARINO, ikinci);
    EXPECT_EQ(form->oturum().sbilgi.Fcarikod, cariKod(ikinci));
    EXPECT_EQ(e2e::Ana(form).cariadilbl()->text(), cariKod(ikinci) + QStringLiteral(" - ") + cariAdi(ikinci));
    EXPECT_EQ(e2e::Ana(form).sepetSekmesi()->sepet.rowCount(), sepetSatiri(ikinci));
    // After a change of dealer the window returns to an empty stock list with a caption of 0.
    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).sstoklistesi());
    EXPECT_EQ(baslik(e2e::Ana(form).sstoklistesi()), QStringLiteral("0=Stok Listesi"));
    EXPECT_EQ(e2e::Ana(form).stokSekmesi()->stok.rowCount(), 0);

    // Closing the selection with its close box keeps the dealer; the header still names it.
    script.on<Tseccari>([](Tseccari& s) { s.reject(); });
    e2e::Ana(form).musteritus()->click();
    EXPECT_EQ(script.ends, 0);
    EXPECT_EQ(form->oturum().sbilgi.FCARINO, ikinci);
    EXPECT_TRUE(e2e::Ana(form).cariadilbl()->text().contains(cariAdi(ikinci)));
}

TEST_F(SecimTest, WhatWasOnItsWayForTheFormerDealerShowsNothingUnderTheNewOne)
{
    // The dealer's overdue warning as the server gives it to him.
    girisYap(dealers().front());
    ASSERT_EQ(script.ends, 0);
    // Asks the server for a dealer's overdue warning over a connection cloned from the session,
    // independent of the window's own requests.
    const auto uyari = [&](int carino) {
        std::unique_ptr<kit::Connection> k = form->oturum().bagc->clone();
        k->open();
        TServerMethods1Client proxy(*k);
        return proxy.CariVadeGunGecmismiBul(carino);
    };
    const auto siparisler = [&](int carino) { return db(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE CARINO = ?"), {carino}).toInt(); };
    // The first dealer has orders and a warning; the second has a different number of orders.
    int ilk = 0, ikinci = 0;
    // The first dealer must have orders and a non-empty warning, and the second a different order
    // count, so rows and warnings show whose answer arrived.
    for (int carino : dealers())
        if (!ilk && siparisler(carino) > 0 && !uyari(carino).isEmpty())
            ilk = carino;
    for (int carino : dealers())
        if (!ikinci && carino != ilk && siparisler(carino) != siparisler(ilk))
            ikinci = carino;
    ASSERT_GT(ilk, 0);
    ASSERT_GT(ikinci, 0);
    // Both warnings are read before any call is held.
    const QString ilkUyari = uyari(ilk), ikinciUyari = uyari(ikinci);
    db(QStringLiteral("DELETE FROM SEPET WHERE CARINO IN (?, ?)"), {ilk, ikinci});
    // One selected line for the first dealer and none for the second, so a basket caption of 1
    // would betray the first dealer's count.
    db(QStringLiteral("INSERT INTO SEPET (CARINO, STOKNO, MIKTAR, BIRIMFIYAT, SEC, VERENIDNO, VERILISTARIHI) VALUES (?, ?, 1, 10, 1, ?, ?)"),
       {ilk, db(QStringLiteral("SELECT MIN(STOK_STOKNO) FROM STOK WHERE AKTIF = 1")), repUser, QDate::currentDate().toString(Qt::ISODate)});
    // The start-up run and the previous-orders load each hold a pool thread until released.
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(4, QThreadPool::globalInstance()->maxThreadCount()));

    // Signed in again for the first dealer: its start-up counts, its overdue warning and its
    // previous orders are on their way when he chooses the second.
    tutucu.tut(ilk);
    // The first dealer's calls are held from here on; the start-up is not awaited because its own
    // call is among the held ones.
    girisYap(ilk, false);
    ASSERT_EQ(script.ends, 0);
    form->resize(1366, 768);
    form->show();
    // Starts the overdue check for the first dealer; the QPointer turns null once the thread
    // object is deleted, which the wait below uses as its end.
    QPointer<QThread> uyariKontrolu = CariBakiyeUyariBak(form->oturum(), e2e::Ana(form).sepetSekmesi()->lbluyarbakiye);
    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sonceki());
    // Three calls are held: the start-up counts, the overdue check and the previous orders, all
    // for the first dealer.
    ASSERT_TRUE(e2e::waitUntil([&] { return tutucu.tutulan() == 3; }));
    script.on<Tseccari>([&](Tseccari& s) {
        s.sBitBtn2->click();
        ASSERT_TRUE(odakla(s, ikinci));
        s.Button1->click();
    });
    e2e::Ana(form).musteritus()->click();
    ASSERT_EQ(form->oturum().sbilgi.FCARINO, ikinci);
    // Back on the previous orders while the first dealer's are still coming.
    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sonceki());
    OncekiSekmesi& o = *e2e::Ana(form).oncekiSekmesi();
    // The tab is still loading because the first dealer's previous orders are still held.
    ASSERT_TRUE(SekmeYukleniyor(o.cxGrid3));
    // Releases the held calls, so the first dealer's answers arrive after the second was chosen.
    tutucu.birak();
    ASSERT_TRUE(e2e::waitUntil([&] { return form->baslangicBitti && !uyariKontrolu && !SekmeYukleniyor(o.cxGrid3); }));

    // Both the model and the grid hold the second dealer's orders, with no row of the first.
    EXPECT_EQ(o.ONCEKILER.rowCount(), siparisler(ikinci));
    EXPECT_EQ(o.cxGrid3->rowCount(), siparisler(ikinci));
    for (int r = 0; r < o.ONCEKILER.rowCount(); ++r)
        EXPECT_EQ(o.ONCEKILER.value(r, o.ONCEKILER.fieldIndex(QStringLiteral("CARINO"))).toInt(), ikinci) << r;
    EXPECT_EQ(baslik(e2e::Ana(form).ssepet()), QStringLiteral("0=Sepet")) << "the second dealer's basket, not the first's count";
    // The first dealer's counts were dropped; the second's are asked for after the choice.
    const int acik = db(QStringLiteral("SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO "
                                       "WHERE O.CARINO = ? AND L.KALAN > 0"),
                        {ikinci})
                         .toInt();
    // The second dealer's counts are asked for after the choice and may still be on their way,
    // hence the wait.
    EXPECT_TRUE(e2e::waitUntil([&] { return baslik(e2e::Ana(form).sTabbakiyeler()) == QStringLiteral("%1=Bakiyeler").arg(acik); }))
        << baslik(e2e::Ana(form).sTabbakiyeler()).toStdString();
    SepetSekmesi& sp = *e2e::Ana(form).sepetSekmesi();
    // The first dealer's warning, answered late, was dropped and the label stays empty.
    EXPECT_NE(sp.lbluyarbakiye->text(), ilkUyari);
    EXPECT_TRUE(sp.lbluyarbakiye->text().isEmpty());

    // The basket tab then asks for the second dealer's warning.
    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).ssepet());
    // Showing the basket starts a check for the second dealer, which must end with the warning
    // read directly above.
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(sp.cxGrid2) && sp.lbluyarbakiye->text() == ikinciUyari; }));
    EXPECT_EQ(sp.sepet.rowCount(), 0);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
}

TEST_F(SecimTest, VazgecEndsTheProgramAtSignInAndLater)
{
    // 0 makes the selection leave with Vazgeç right after sign-in.
    girisYap(0);
    EXPECT_GE(script.ends, 1) << "leaving the selection after sign-in";
    // With no choice made, the session keeps the account of the representative's own user.
    EXPECT_EQ(form->oturum().sbilgi.FCARINO, db(QStringLiteral("SELECT CARINO FROM KULLANICI WHERE SIRANO = ?"), {repUser}).toInt())
        << "no dealer was chosen";

    // girisYap does not clear ends, so the counter is cleared by hand before signing in again.
    script.ends = 0;
    girisYap(dealers().front());
    ASSERT_EQ(script.ends, 0);
    script.on<Tseccari>([](Tseccari& s) { s.Button2->click(); });
    // Vazgeç in a selection opened from the main window ends the program as well.
    e2e::Ana(form).musteritus()->click();
    EXPECT_EQ(script.ends, 1) << "leaving the selection opened from \"Başka Cari Seç\"";
}

TEST_F(SecimTest, BakiyeleriniGosterOpensTheFocusedDealersBalances)
{
    const std::vector<int> his = dealers();
    girisYap(his.front());
    ASSERT_EQ(script.ends, 0);
    // The dealer of his with the most open lines, other than the one he works for.
    int hedef = 0, acik = -1;
    // Picks the dealer with the most open order lines other than the current one; the strict
    // comparison keeps the lowest account number among ties.
    for (int carino : his) {
        const int n = db(QStringLiteral("SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO "
                                        "WHERE O.CARINO = ? AND L.KALAN > 0"), {carino}).toInt();
        if (carino != form->oturum().sbilgi.FCARINO && n > acik) {
            hedef = carino;
            acik = n;
        }
    }
    ASSERT_GT(acik, 0);
    int satirlar = -1;
    bool fiyat = false;
    // Records how many lines the balances window holds and whether its price action is visible,
    // then closes it.
    script.on<Tbakiyesiparisler>([&](Tbakiyesiparisler& b) {
        satirlar = b.bakiyesepet.rowCount();
        fiyat = b.F1->isVisible();
        b.reject();
    });
    script.on<Tseccari>([&](Tseccari& s) {
        s.sBitBtn2->click();
        ASSERT_TRUE(odakla(s, hedef));
        // B1 opens the balances of the focused row; the selection is then closed without choosing.
        s.B1->trigger();
        s.reject();
    });
    e2e::Ana(form).musteritus()->click();
    EXPECT_EQ(satirlar, acik) << "the focused dealer's open lines, not the session's dealer's";
    EXPECT_TRUE(fiyat) << "account type 2 may change a balance's price";
    EXPECT_NE(form->oturum().sbilgi.FCARINO, hedef) << "looking at balances does not change the dealer";
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
}

TEST_F(SecimTest, TheReportsWindowShowsBothTabsGrouped)
{
    girisYap(dealers().front());
    ASSERT_EQ(script.ends, 0);
    int siparisler = 0, gruplar = 0, stoklar = 0;
    QSet<QString> temsilciler;
    QString toplam;
    script.on<Traporform>([&](Traporform& r) {
        EXPECT_EQ(r.windowTitle(), QStringLiteral("Raporlar"));
        EXPECT_EQ(r.PageControl1->currentWidget(), r.tabsiparis);
        // Orders from a year back are asked for, and Button1 runs the query.
        r.tarih1->setDate(QDate::currentDate().addDays(-365));
        r.Button1->click();
        siparisler = r.siparis.rowCount();
        // Counted with the groups collapsed, so this is the number of group rows on screen.
        gruplar = r.cxGrid1->viewRowCount();
        for (int i = 0; i < siparisler; ++i)
            temsilciler.insert(r.siparis.value(i, r.siparis.fieldIndex(QStringLiteral("SATICIADI"))).toString());
        // The report comes grouped by representative, with that column hidden since the group rows
        // show it.
        EXPECT_EQ(r.cxGrid1->groupedColumns(), QStringList{QStringLiteral("SATICIADI")});
        EXPECT_FALSE(r.cxGrid1->isColumnVisible(QStringLiteral("SATICIADI")));
        toplam = r.cxGrid1->footerText(QStringLiteral("TUTAR"));
        // The user groups further by dragging a header: here by account.
        r.cxGrid1->setGroupedColumns({QStringLiteral("SATICIADI"), QStringLiteral("CARIADI")});
        // A second grouping level adds header rows, so once expanded there are more rows on screen
        // than orders.
        r.cxGrid1->expandAll();
        EXPECT_GT(r.cxGrid1->viewRowCount(), siparisler);

        r.PageControl1->setCurrentWidget(r.tabstok);
        r.Button1->click();
        stoklar = r.stok.rowCount();
        // Quantities use the grouped two-decimal format.
        EXPECT_EQ(r.stok.fieldByName(QStringLiteral("MIKTAR")).displayFormat(), QStringLiteral("#,###,##0.00"));
        EXPECT_FALSE(r.cxGrid2->footerText(QStringLiteral("TUTAR")).isEmpty());
        r.reject();
    });
    e2e::Ana(form).R1()->trigger();
    // Expected orders are those of the representative's dealers or of his own account since the
    // chosen date.
    const int beklenen = db(QStringLiteral("SELECT COUNT(*) FROM SIPARIS O JOIN CARI C ON C.CARINO = O.CARINO "
                                           "WHERE (C.SATICINO = ? OR C.CARINO = ?) AND O.TARIH >= ?"),
                            {rep, db(QStringLiteral("SELECT CARINO FROM KULLANICI WHERE SIRANO = ?"), {repUser}),
                             store::dateText(QDate::currentDate().addDays(-365))}).toInt();
    EXPECT_EQ(siparisler, beklenen);
    EXPECT_GT(siparisler, 0);
    // Every order falls under the one representative, which is why a single collapsed group is
    // expected.
    ASSERT_EQ(temsilciler.size(), 1);
    EXPECT_LT(gruplar, siparisler) << "collapsed: a group row (and its footer) per representative";
    EXPECT_GE(gruplar, 1);
    EXPECT_FALSE(toplam.isEmpty());
    EXPECT_GT(stoklar, 0);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
}

TEST_F(SecimTest, EachPdfReportIsSavedAndOpened)
{
    const int secilen = dealers().front();
    girisYap(secilen);
    ASSERT_EQ(script.ends, 0);
    // Reports are saved in Documents under the temporary HOME.
    const QString belgeler = QDir(home.path()).filePath(QStringLiteral("Documents"));
    QDir().mkpath(belgeler);
    // An earlier file of the same report is replaced.
    const QString ozet = QDir(belgeler).filePath(QStringLiteral("rapor%1.pdf").arg(6 + secilen));
    {
        // A short file already stands where the first report is saved; the size check below shows
        // it was replaced.
        QFile eski(ozet);
        ASSERT_TRUE(eski.open(QIODevice::WriteOnly));
        eski.write("eski");
    }
    int tarihler = 0;
    script.on<Ttarihsec>([&](Ttarihsec& t) {
        // 2 when the dialog shows its second date picker, 1 otherwise; the start date is set a
        // year back only in the two-date form.
        tarihler = t.DateTimePicker2->isVisibleTo(&t) ? 2 : 1;
        if (tarihler == 2)
            t.DateTimePicker1->setDate(QDate::currentDate().addDays(-365));
        t.Button1->click();
    });
    struct Beklenen {
        // Pointer to one of the selection's actions, so one loop can trigger each report in turn.
        QAction* Tseccari::*menu;
        QString dosya;
        int tarih;
    };
    script.on<Tseccari>([&](Tseccari& s) {
        s.sBitBtn2->click();
        ASSERT_TRUE(odakla(s, secilen));
        const Beklenen cases[] = {
            {&Tseccari::C1, ozet, 1},
            {&Tseccari::CariAlSatTablosuSatcl1, QDir(belgeler).filePath(QStringLiteral("rapor%1.pdf").arg(7 + secilen)), 2},
            {&Tseccari::CariTopluAlacakVadeleri1, QDir(belgeler).filePath(QStringLiteral("rapor6.pdf")), 1},
        };
        for (const Beklenen& c : cases) {
            SCOPED_TRACE(c.dosya.toStdString());
            // Cleared so each report checks only its own opening.
            opened.clear();
            (s.*c.menu)->trigger();
            // Each report asked for the expected number of dates before it was saved.
            EXPECT_EQ(tarihler, c.tarih);
            QFile f(c.dosya);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray pdf = f.readAll();
            // The saved file is a whole PDF, larger than the 4-byte file it replaced.
            EXPECT_TRUE(pdf.startsWith("%PDF"));
            EXPECT_GT(pdf.size(), 2000);
            EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
            // The saved file, and only that file, was opened through the shell.
            EXPECT_EQ(opened, QStringList{c.dosya});
        }
        s.reject();
    });
    e2e::Ana(form).musteritus()->click();
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
}

} // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
