// The account statement, its invoice and payment windows, the card receipt, the overdue warning and
// the payment page against the real server.
#include "e2e_testing.h"

#include "account/ayrintifatura.h"
#include "account/ayrintitahsilat.h"
#include "account/caridurum.h"
#include "account/ekstresekmesi.h"
#include "app/sekmeyukle.h"
#include "app/unit1.h"
#include "basket/onaysip.h"
#include "basket/sepetsekmesi.h"
#include "core/numberformat.h"
#include "demo/demo.h"
#include "demo/media.h"
#include "http/dispatch.h"
#include "kit/data/grid.h"
#include "kit/ui/shell.h"
#include "app/girisformu.h"
#include "session/kimlik.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <atomic>

#include "support/qt_main.h"

namespace {

// Workstation identity that the test server binds to workstation 0 in baslat, and under which the
// main window signs in.
const QString kIstasyon = QStringLiteral("TEST-ISTASYON-EKSTRE");
// Movements the tests add to the dealer's statement: a card collection with its receipt, and an
// invoice recorded today whose due date lies long past.
constexpr int kKartliTahsilat = 880001, kGecikmis = 880002, kDekont = 88001;

// What the shell hook was last asked to open (target and parameters), plus how many times it was
// called; tests compare sayi before and after an action to tell whether anything started.
struct Kabuk {
    QString hedef;
    QStringList parametreler;
    int sayi = 0;
};

// Each test first calls baslat, which starts a server with three calls wrapped, seeds the dealer's
// movements and signs a main window in; the atomic flags and counter are shared with the wrapped
// server handlers, so a test can switch their behaviour between actions.
class EkstreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sets the Turkish default locale, so that formatting through the default locale matches
        // the Turkish texts the tests expect.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // The documents folder under a temporary home.
        eskiHome = qgetenv("HOME");
        // With HOME under the temporary directory, the documents folder and the saved receipt land
        // there; the statement test checks the receipt path against home.path().
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        // Records each shell request instead of starting anything, and returns true so the program
        // proceeds as if the open had succeeded.
        kit::setShellHook([this](const QString& hedef, const QStringList& p) {
            kabuk.hedef = hedef;
            kabuk.parametreler = p;
            ++kabuk.sayi;
            return true;
        });
    }
    // Removes the hooks and restores the Chrome search list before destroying anything, then
    // destroys the window before the server it talks to, and restores HOME last.
    void TearDown() override
    {
        kit::setShellHook({});
        // std::nullopt puts back the program's own Chrome locations, which the payment page test
        // replaces.
        ChromeYerleriDegistir(std::nullopt);
        form.reset();
        server.reset();
        qputenv("HOME", eskiHome);
        qunsetenv("XDG_CONFIG_HOME");
    }

    void baslat()
    {
        srvtest::Options o;
        // Maps kIstasyon to workstation 0, the one that carinoOf(0) and userOf(0) refer to.
        o.workstations = {{kIstasyon, 0}};
        // Each wrapper looks up the registered handler with d.find and still calls it unless its
        // flag says otherwise.
        o.handlers = [this](srv::Dispatcher& d) {
            srv::Handler pdf = d.find("SAnalPosPdfVer")->handler;
            d.handle("SAnalPosPdfVer", [this, pdf](srv::Call& c) {
                if (!eksikDekont)
                    return pdf(c);
                // Announces the full PDF size but streams only the first half; for a PDF of N
                // bytes the client is told N and receives N/2, a receipt that arrives short.
                const QByteArray b = media().left(media().size() / 2); // announced whole, sent short
                c.out.largeint(media().size());
                c.out.stream(b);
            });
            srv::Handler uyari = d.find("CariVadeGunGecmismiBul")->handler;
            // Counts every warning call, empty or real, so a test can wait until the client has
            // asked again.
            d.handle("CariVadeGunGecmismiBul", [this, uyari](srv::Call& c) {
                if (bosUyari)
                    c.out.text(QString());
                else
                    uyari(c);
                ++uyariCagrisi;
            });
            srv::Handler durum = d.find("CariDurumVer")->handler;
            d.handle("CariDurumVer", [this, durum](srv::Call& c) {
                // Makes the status call fail with a 500 error, so the client takes its connection
                // error path.
                if (durumHatasi)
                    throw srv::CallError{500, QStringLiteral("Deneme hatası")};
                durum(c);
            });
        };
        // Starts the server; the inserts below go straight into its store, before the window signs
        // in and loads anything.
        server = std::make_unique<srvtest::TestServer>(o);
        const int cari = carino();
        const QString bugun = QDate::currentDate().toString(Qt::ISODate);
        // A 1250.5 credit dated today; the TAHSILAT row below shares its IDNO and links to the
        // receipt kDekont through SANALPOSNO, which makes it a card collection.
        db(QStringLiteral("INSERT INTO CARIHAREKET (IDNO, CARINO, TARIH, TURADI, EVRAK, BORC, ALACAK, VADE, ACIKLAMA) "
                          "VALUES (?, ?, ?, 'Tahsilat', 'MKB-E2E', 0, 1250.5, '', 'Sanal pos ile ödeme')"),
           {kKartliTahsilat, cari, bugun});
        // Stores the media() bytes as the receipt, so the file saved later can be compared byte
        // for byte.
        db(QStringLiteral("INSERT INTO SANALPOS (SIRANO, CARINO, TARIH, TUTAR, DEKONT) VALUES (?, ?, ?, 1250.5, ?)"),
           {kDekont, cari, bugun, media()});
        db(QStringLiteral("INSERT INTO TAHSILAT (IDNO, TARIH, TURU, CINS, VADE, TUTAR, EVRAKNO, SANALPOSNO) "
                          "VALUES (?, ?, 'Tahsilat', 'Kredi Kartı', ?, 1250.5, 'MKB-E2E', ?)"),
           {kKartliTahsilat, bugun, bugun, kDekont});
        // A 1,000,000 debit whose due date is 400 days back; it drives the overdue warning and the
        // date that the basket test expects.
        db(QStringLiteral("INSERT INTO CARIHAREKET (IDNO, CARINO, TARIH, TURADI, EVRAK, BORC, ALACAK, VADE) "
                          "VALUES (?, ?, ?, 'Devir', 'GEC-E2E', 1000000, 0, ?)"),
           {kGecikmis, cari, bugun, QDate::currentDate().addDays(-400).toString(Qt::ISODate)});
        // Clears what the sign-in recorded, so each test starts with no shown dialogs.
        ASSERT_NO_FATAL_FAILURE(e2e::openSignedIn(script, *server, kIstasyon, form));
        script.shown.clear();
    }

    // Built once and kept in a function-local static, so the seeded receipt and the expected file
    // are the same bytes.
    static const QByteArray& media()
    {
        static const QByteArray pdf = demo::media::textPdf(QStringLiteral("Sanal Pos Ödeme Dekontu"),
                                                           {QStringLiteral("Tutar: 1.250,50 TL")});
        return pdf;
    }

    // Runs one statement against the server's store and returns its single value (empty for
    // statements without a result).
    QVariant db(const QString& sql, const QVariantList& values = {}) { return srvtest::scalar(server->store(), sql, values); }
    int carino() const { return server->carinoOf(0); }

    void ekstreyiGoster()
    {
        // Passes through the stock list first because QTabWidget emits no change when the current
        // widget is set to itself; the statement tab is then entered afresh and loads.
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sstoklistesi());
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sccariekstre());
        ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(e2e::Ana(form).ekstreSekmesi()->cxGrid5); }));
    }
    // The statement row of a movement, focused.
    void odakla(int idno)
    {
        // Linear search of the loaded statement for the first row with this IDNO; if there is
        // none, the test gets a failure and nothing is focused.
        const kit::Table& t = e2e::Ana(form).ekstreSekmesi()->EKSTRE;
        const int c = t.fieldIndex(QStringLiteral("IDNO"));
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.integer(r, c) == idno) {
                e2e::Ana(form).ekstreSekmesi()->cxGrid5->setFocusedRecord(r);
                return;
            }
        FAIL() << "no statement row " << idno;
    }

    // Declared first, so it is constructed before and destroyed after the window and server;
    // dialogs raised during teardown still meet its hooks.
    e2e::Script script;
    e2e::DataHome data;
    QTemporaryDir home;
    QByteArray eskiHome;
    Kabuk kabuk;
    // eksikDekont shortens the receipt, bosUyari empties the overdue warning and durumHatasi fails
    // the status call.
    std::atomic<bool> eksikDekont{false}, bosUyari{false}, durumHatasi{false};
    // Incremented by the server's warning handler each time it is called.
    std::atomic<int> uyariCagrisi{0};
    // Declared before form, so default destruction also removes the window before the server.
    std::unique_ptr<srvtest::TestServer> server;
    std::unique_ptr<TForm1> form;
};

TEST_F(EkstreTest, StatementWithRunningBalanceOpensTheInvoiceAndPaymentWindows)
{
    baslat();
    ekstreyiGoster();
    EkstreSekmesi& e = *e2e::Ana(form).ekstreSekmesi();
    const kit::Table& t = e.EKSTRE;
    // The statement shows every movement of the dealer, seeded ones included.
    ASSERT_EQ(t.rowCount(), db(QStringLiteral("SELECT COUNT(*) FROM CARIHAREKET WHERE CARINO = ?"), {carino()}).toInt());
    EXPECT_TRUE(script.shown.empty()) << script.texts().join(u'|').toStdString();
    const int bakiye = t.fieldIndex(QStringLiteral("BAKIYE")), d = t.fieldIndex(QStringLiteral("D"));
    // The last running balance must equal total debit minus credit, within half a cent.
    const double toplam = db(QStringLiteral("SELECT SUM(BORC) - SUM(ALACAK) FROM CARIHAREKET WHERE CARINO = ?"), {carino()}).toDouble();
    EXPECT_NEAR(t.real(t.rowCount() - 1, bakiye), toplam, 0.005);
    for (int r = 0; r < t.rowCount(); ++r) {
        const double b = t.real(r, bakiye);
        // The side letter follows the running balance, e.g. 250 gives "B", -250 gives "A" and 0
        // gives a single space.
        EXPECT_EQ(t.text(r, d), b > 0 ? QStringLiteral("B") : b < 0 ? QStringLiteral("A") : QStringLiteral(" ")) << r;
    }
    EXPECT_FALSE(e.cxGrid5->footerText(QStringLiteral("BORC")).isEmpty());
    // The debit footer is the dealer's debit total, formatted with the same pattern.
    EXPECT_EQ(e.cxGrid5->footerText(QStringLiteral("BORC")),
              kit::formatNumber(db(QStringLiteral("SELECT SUM(BORC) FROM CARIHAREKET WHERE CARINO = ?"), {carino()}).toDouble(),
                                QStringLiteral("#,###,##0.00")));
    // The rows stay in the server's order: a click on a header does not sort them.
    e.cxGrid5->setFocusedRowIndex(0);
    const QVariant ilk = e.cxGrid5->focusedValue(QStringLiteral("IDNO"));
    // Emitting sectionClicked directly stands in for a mouse click on the BORC header.
    emit e.cxGrid5->view()->horizontalHeader()->sectionClicked(e.cxGrid5->columnIndex(QStringLiteral("BORC")));
    e.cxGrid5->setFocusedRowIndex(0);
    EXPECT_EQ(e.cxGrid5->focusedValue(QStringLiteral("IDNO")), ilk);

    // An invoice: its lines, header and totals.
    const int fatura = db(QStringLiteral("SELECT MAX(F.IDNO) FROM FATURA F WHERE F.CARINO = ? AND "
                                         "EXISTS (SELECT 1 FROM STOKHAR H WHERE H.FATURAIDNO = F.IDNO)"),
                          {carino()})
                           .toInt();
    // Needs a demo invoice that has stock lines, otherwise the line count below proves nothing.
    ASSERT_GT(fatura, 0);
    odakla(fatura);
    int satirlar = -1;
    QString evrakNo, genel, tarih;
    // The handler copies the values out and closes the window; the checks against the database run
    // after trigger returns.
    script.on<Tayrinti_fatura>([&](Tayrinti_fatura& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Evrak Ayrıntısı"));
        satirlar = w.fatura.rowCount();
        evrakNo = w._evrakno->text();
        genel = w.geneltoplaml->text();
        tarih = w._tarih->text();
        EXPECT_FALSE(w._evrakcinsi->text().isEmpty());
        EXPECT_FALSE(w._saticiadi->text().isEmpty());
        // The OEMNO footer shows a count of lines, not a sum.
        EXPECT_EQ(w.cxGrid1->footerText(QStringLiteral("OEMNO")), QString::number(satirlar));
        w.Kapat->click();
    });
    // H1 opens the detail window for the focused movement; which window comes up depends on the
    // movement.
    e.H1->trigger();
    EXPECT_EQ(satirlar, db(QStringLiteral("SELECT COUNT(*) FROM STOKHAR WHERE FATURAIDNO = ?"), {fatura}).toInt());
    EXPECT_EQ(evrakNo, db(QStringLiteral("SELECT EVRAKNO FROM FATURA WHERE IDNO = ?"), {fatura}).toString());
    EXPECT_EQ(genel, kit::formatNumber(db(QStringLiteral("SELECT KDVDAHIL FROM FATURA WHERE IDNO = ?"), {fatura}).toDouble(),
                                       QStringLiteral("#,###,##0.00")));
    EXPECT_FALSE(tarih.isEmpty());

    // The card collection: its entry, and the receipt saved whole and opened.
    odakla(kKartliTahsilat);
    // With HOME redirected in SetUp, the receipt path for kDekont must lie under the temporary
    // home.
    const QString dosya = Tayrinti_tahsilat::DekontDosyasi(BelgelerKlasoru(), kDekont);
    ASSERT_TRUE(dosya.startsWith(home.path())) << dosya.toStdString();
    int girdiler = -1;
    bool pdfDugmesi = false;
    QByteArray kaydedilen;
    bool eksikKaldi = false;
    // Clicks "PDF Al" twice: the first time the full receipt is saved and handed to the shell; the
    // second time, with eksikDekont set, the reply is short.
    script.on<Tayrinti_tahsilat>([&](Tayrinti_tahsilat& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Evrak Ayrıntı"));
        girdiler = w.TAH.rowCount();
        pdfDugmesi = !w.belgeyaz->isHidden();
        w.belgeyaz->click();
        QFile f(dosya);
        if (f.open(QIODevice::ReadOnly))
            kaydedilen = f.readAll();
        // A receipt that arrives short is not saved, and the older one is gone: nothing opens.
        const int acilan = kabuk.sayi;
        // The flag is set only around the second click, so the first save gets the real receipt.
        eksikDekont = true;
        w.belgeyaz->click();
        eksikDekont = false;
        // True only when the earlier file is gone and the shell call count did not change.
        eksikKaldi = !QFile::exists(dosya) && kabuk.sayi == acilan;
        w.Kapat->click();
    });
    e.H1->trigger();
    EXPECT_EQ(girdiler, 1);
    EXPECT_TRUE(pdfDugmesi);
    EXPECT_TRUE(kaydedilen.startsWith("%PDF"));
    EXPECT_EQ(kaydedilen, media());
    // The shell was asked to open the saved file itself.
    EXPECT_EQ(kabuk.hedef, dosya);
    EXPECT_TRUE(eksikKaldi);

    // A collection without a card payment has no "PDF Al".
    const int nakit = db(QStringLiteral("SELECT MIN(T.IDNO) FROM TAHSILAT T JOIN CARIHAREKET H ON H.IDNO = T.IDNO "
                                        "WHERE H.CARINO = ? AND T.SANALPOSNO IS NULL"),
                         {carino()})
                          .toInt();
    ASSERT_GT(nakit, 0);
    odakla(nakit);
    // Preset to true so that only the handler can make it false; reset() also drops the earlier
    // Tayrinti_tahsilat handler, which would otherwise match first.
    pdfDugmesi = true;
    script.reset();
    script.on<Tayrinti_tahsilat>([&](Tayrinti_tahsilat& w) {
        pdfDugmesi = !w.belgeyaz->isHidden();
        girdiler = w.TAH.rowCount();
        w.Kapat->click();
    });
    // A double-click on the grid opens the same detail as H1.
    emit e.cxGrid5->doubleClicked();
    EXPECT_FALSE(pdfDugmesi);
    EXPECT_GE(girdiler, 1);

    // A movement that is neither opens nothing.
    const int devir = db(QStringLiteral("SELECT MIN(IDNO) FROM CARIHAREKET WHERE CARINO = ? AND TURADI = 'Devir'"), {carino()}).toInt();
    // A 'Devir' movement is neither an invoice nor a collection.
    odakla(devir);
    e.H1->trigger();
    // Since the reset, the only recorded dialog is the cash payment window; the Devir trigger
    // added none.
    EXPECT_EQ(script.shown.size(), 1u) << "only the payment window came up";
}

TEST_F(EkstreTest, OverdueWarningOnTheBasketAndInTheOrderConfirmation)
{
    baslat();
    // Leaves exactly one basket line: one unit of the first active stock at 10, marked as
    // selected.
    db(QStringLiteral("DELETE FROM SEPET WHERE CARINO = ?"), {carino()});
    const int stok = db(QStringLiteral("SELECT MIN(STOK_STOKNO) FROM STOK WHERE AKTIF = 1")).toInt();
    db(QStringLiteral("INSERT INTO SEPET (CARINO, STOKNO, MIKTAR, BIRIMFIYAT, SEC, VERENIDNO, VERILISTARIHI) VALUES (?, ?, 1, 10, 1, ?, ?)"),
       {carino(), stok, server->userOf(0), QDate::currentDate().toString(Qt::ISODate)});
    SepetSekmesi& s = *e2e::Ana(form).sepetSekmesi();
    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).ssepet());
    // The seeded kGecikmis due date, in the dd.MM.yyyy form that the label uses.
    const QString beklenen = QStringLiteral("En eski vade tarihi: %1").arg(QDate::currentDate().addDays(-400).toString(QStringLiteral("dd.MM.yyyy")));
    ASSERT_TRUE(e2e::waitUntil([&] { return !s.lbluyarbakiye->text().isEmpty(); }));
    EXPECT_TRUE(s.lbluyarbakiye->text().startsWith(QStringLiteral("Vadesi geçmiş "))) << s.lbluyarbakiye->text().toStdString();
    EXPECT_TRUE(s.lbluyarbakiye->text().contains(beklenen)) << s.lbluyarbakiye->text().toStdString();
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(s.cxGrid2); }));
    ASSERT_GE(s.sepet.rowCount(), 1);

    QString onayda;
    // Records the warning shown in the confirmation and rejects it, so no order is placed.
    script.on<TONAYSIP>([&](TONAYSIP& d) {
        onayda = d.Label3->text();
        d.reject();
    });
    s.Button4->click();
    s.Button1->click();
    // The confirmation repeats the basket's warning text exactly.
    EXPECT_EQ(onayda, s.lbluyarbakiye->text());

    // An empty answer leaves the label empty.
    bosUyari = true;
    // Snapshot of the call count, so the wait below detects a new warning call.
    const int once = uyariCagrisi;
    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sstoklistesi());
    // Leaving the basket and returning makes it ask for the warning again, this time answered
    // empty.
    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).ssepet());
    EXPECT_TRUE(s.lbluyarbakiye->text().isEmpty()); // cleared at once
    ASSERT_TRUE(e2e::waitUntil([&] { return uyariCagrisi > once; }));
    // Gives the label 500 more to fill after the call and expects it never does.
    EXPECT_FALSE(e2e::waitUntil([&] { return !s.lbluyarbakiye->text().isEmpty(); }, 500));
}

TEST_F(EkstreTest, GeneralMenuOpensThePaymentPageInChromeWithTheAccountsValues)
{
    baslat();
    // The payment page is reachable from the main window's general menu.
    ASSERT_TRUE(e2e::Ana(form).OnlineOdeme()->isVisible());
    // Chrome only in the second place looked at: that copy starts, with the address as its one parameter.
    const QString chrome = home.filePath(QStringLiteral("uygulama/chrome"));
    QDir().mkpath(QFileInfo(chrome).path());
    {
        QFile f(chrome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The first place does not exist, so finding Chrome in the second place is what starts it.
    ChromeYerleriDegistir(QStringList{home.filePath(QStringLiteral("yok/chrome")), chrome});
    e2e::Ana(form).OnlineOdeme()->trigger();
    // The action switches to the ss tab before starting the browser.
    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).ss());
    EXPECT_TRUE(script.shown.empty()) << script.texts().join(u'|').toStdString();
    ASSERT_EQ(kabuk.sayi, 1);
    EXPECT_EQ(kabuk.hedef, chrome);
    ASSERT_EQ(kabuk.parametreler.size(), 1);
    // The page address is the single parameter handed to the shell.
    const QUrl url(kabuk.parametreler.first());
    EXPECT_EQ(url.path(), QStringLiteral("/pelvano.html"));
    EXPECT_EQ(url.port(), server->webPort());
    // Parsed from the encoded query, so names with Turkish letters compare only after decoding.
    const QUrlQuery q(url.query(QUrl::FullyEncoded));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("carino")), QString::number(carino()));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("sube")), QStringLiteral("MERKEZ"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("firmasi"), QUrl::FullyDecoded),
              db(QStringLiteral("SELECT CARIADI FROM CARI WHERE CARINO = ?"), {carino()}).toString());
    // The balance ends with the same B side letter as the statement's D column.
    EXPECT_TRUE(q.queryItemValue(QStringLiteral("bakiye"), QUrl::FullyDecoded).endsWith(QStringLiteral(" TL (B)")));
    // The page the demo host serves shows those values.
    const srvtest::Reply page = server->webGet(QString(url.path() + QLatin1Char('?') + url.query(QUrl::FullyEncoded)).toStdString());
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<td id=\"sube\">MERKEZ</td>"), std::string::npos);

    // No Chrome anywhere: the warning, the tab stays, nothing starts.
    ChromeYerleriDegistir(QStringList{home.filePath(QStringLiteral("yok/chrome"))});
    script.reset();
    // Starting from the stock list shows that the action still switches to ss before the warning.
    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sstoklistesi());
    e2e::Ana(form).OnlineOdeme()->trigger();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz")});
    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).ss());
    // Still one call: nothing started.
    EXPECT_EQ(kabuk.sayi, 1);

    // A failing status call: the connection message, and back to the stock list.
    durumHatasi = true;
    script.reset();
    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sstoklistesi());
    e2e::Ana(form).OnlineOdeme()->trigger();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !")});
    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).sstoklistesi());
    EXPECT_EQ(kabuk.sayi, 1);
    // TearDown restores the list as well; this keeps the default in place from here on.
    ChromeYerleriDegistir(std::nullopt);
}

} // namespace

// runQtTests runs the gtest cases inside a Qt application.
int main(int argc, char** argv) { return runQtTests(argc, argv); }
