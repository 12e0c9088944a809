// The start-up content, the announcements tab and the opening advertisements against the real server:
// counts on the captions, the news line with its link, the banners' sizes, and every kind of jump.
#include "e2e_testing.h"

#include "app/sekmeyukle.h"
#include "app/unit1.h"
#include "catalogue/stoksekmesi.h"
#include "demo/demo.h"
#include "http/dispatch.h"
#include "kit/data/grid.h"
#include "kit/ui/picturebox.h"
#include "kit/ui/shell.h"
#include "promotions/acilisreklam.h"
#include "promotions/duyurusekmesi.h"
#include "promotions/gifresim.h"
#include "app/girisformu.h"
#include "widgets/realtimemarquee.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "support/qt_main.h"

namespace {

// Workstation id that every fixture server binds to dealer 0 through Options::workstations in
// baslat.
const QString kIstasyon = QStringLiteral("TEST-ISTASYON-DUYURU");

// Encodes a solid-colour image of the asked size as BMP bytes, so a banner handler can send a real
// picture whose pixel height the test chooses; bmp(300, 120), for example, gives the 120-pixel
// bottom banner of the second case below.
QByteArray bmp(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray bytes;
    // QBuffer writes into bytes, and it must be open for writing before QImage::save can stream
    // the encoded picture into it.
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "BMP");
    return bytes;
}

class DuyuruTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    // Clears any shell hook a test installed, so a capturing hook does not outlive the test that
    // set it.
    void TearDown() override { kit::setShellHook({}); }

    // A server with a bound dealer, the main window signed in there, and the start-up run ended.
    // reklam answers the opening advertisements window; without it the window is closed at once.
    void baslat(std::function<void(srv::Dispatcher&)> handlers = {}, std::function<void(Tacilisreklam&)> reklam = {})
    {
        srvtest::Options o;
        o.workstations = {{kIstasyon, 0}};
        // Custom handlers are given to the server before it is built, so they replace the demo's
        // operations for the whole run, start-up included.
        o.handlers = std::move(handlers);
        server = std::make_unique<srvtest::TestServer>(o);
        // Registered before sign-in because the advertisements window opens during the start-up
        // run inside openSignedIn; each window that opens bumps reklamlar.
        script.on<Tacilisreklam>([this, reklam](Tacilisreklam& r) {
            ++reklamlar;
            // The window loads its current advertisement in the background; callers only see it
            // after Yukleniyor turns false.
            ASSERT_TRUE(e2e::waitUntil([&] { return !r.Yukleniyor(); }));
            // Without a reklam callback the window is rejected at once, so tests that do not look
            // at advertisements still get through the start-up.
            if (reklam)
                reklam(r);
            else
                r.reject();
        });
        ASSERT_NO_FATAL_FAILURE(e2e::openSignedIn(script, *server, kIstasyon, form));
        // Runs the events still queued after sign-in, so the checks read the window after they
        // were handled.
        QCoreApplication::processEvents();
    }

    // Looks the page up by index in sPageControl1 and returns its caption, which has the form
    // "count=Name" as the checks below expect.
    QString baslik(QWidget* page) const { return e2e::Ana(form).sPageControl1()->tabText(e2e::Ana(form).sPageControl1()->indexOf(page)); }
    // Runs one SQL statement on the server's store and returns its first value; used both to count
    // expected rows and to seed data.
    QVariant db(const QString& sql, const QVariantList& values = {}) { return srvtest::scalar(server->store(), sql, values); }

    void duyurulariGoster()
    {
        // Switching to the stock list first makes the announcements tab become current anew on
        // every call, even when it was already shown.
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sstoklistesi());
        e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).sTabSheetduyuru());
        ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(e2e::Ana(form).duyuruSekmesi()->cxGridduyuru); }));
    }
    // Double-clicks the card in this row of the announcements grid.
    void kartaTikla(int row)
    {
        kit::Grid* g = e2e::Ana(form).duyuruSekmesi()->cxGridduyuru;
        // Focuses the row and then emits doubleClicked directly, so no mouse position over the
        // card is needed.
        g->setFocusedRowIndex(row);
        emit g->doubleClicked();
    }
    // The search edit is disabled while a search runs, so its coming back enabled marks the end of
    // the search.
    void aramaBitsin() { ASSERT_TRUE(e2e::waitUntil([&] { return e2e::Ana(form).araedit()->isEnabled(); })); }

    e2e::Script script;
    e2e::DataHome home;
    std::unique_ptr<srvtest::TestServer> server;
    std::unique_ptr<TForm1> form;
    // Number of advertisement windows opened since the fixture was built; the handler in baslat
    // increments it.
    int reklamlar = 0;
};

TEST_F(DuyuruTest, StartUpBringsCountsNewsLineStripBannerAndTheAdvertisements)
{
    baslat();
    const int carino = server->carinoOf(0);
    // Expected caption counts come straight from the store: the dealer's basket lines, his order
    // lines with a quantity still open, and active stocks flagged new.
    const int sepet = db(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {carino}).toInt();
    const int bakiye = db(QStringLiteral("SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO "
                                         "WHERE O.CARINO = ? AND L.KALAN > 0"), {carino}).toInt();
    const int yeni = db(QStringLiteral("SELECT COUNT(*) FROM STOK WHERE Y > 0 AND AKTIF = 1")).toInt();
    EXPECT_EQ(baslik(e2e::Ana(form).ssepet()), QStringLiteral("%1=Sepet").arg(sepet));
    // The new-stocks caption is capped at 1000, which std::min mirrors.
    EXPECT_EQ(baslik(e2e::Ana(form).syeniler()), QStringLiteral("%1=Yeni Stoklar").arg(std::min(yeni, 1000)));
    EXPECT_TRUE(baslik(e2e::Ana(form).skampanyali()).endsWith(QStringLiteral("=Kampanyalı")));
    EXPECT_EQ(baslik(e2e::Ana(form).sTabbakiyeler()), QStringLiteral("%1=Bakiyeler").arg(bakiye));
    // This caption carries the advertisement count, 3 in the demo, and not the number of
    // announcement rows, which is 6 in the next test.
    EXPECT_EQ(baslik(e2e::Ana(form).sTabSheetduyuru()), QStringLiteral("3=Duyurular")) << "the advertisement count";
    EXPECT_EQ(form->acilisAdedi(), 3);
    EXPECT_EQ(reklamlar, 1) << "the advertisements are presented once the content is in";

    // The news line: one HTML item with its markup, scrolling.
    ASSERT_EQ(e2e::Ana(form).kayanyazi()->Items()->Count(), 1);
    // msHTML makes the marquee render the item as markup, and the anchor tag in its text is what
    // the link test clicks.
    EXPECT_EQ(e2e::Ana(form).kayanyazi()->Items()->Items(0)->Style(), msHTML);
    EXPECT_TRUE(e2e::Ana(form).kayanyazi()->Items()->Items(0)->Text().contains(QStringLiteral("<a href=")));
    EXPECT_TRUE(e2e::Ana(form).kayanyazi()->Active());
    // The strip plays the demo's 60-pixel GIF; the bottom banner is the demo's 40-pixel bitmap.
    EXPECT_EQ(e2e::Ana(form).RxGIFAnimator2()->height(), 60);
    EXPECT_TRUE(e2e::Ana(form).RxGIFAnimator2()->Oynuyor());
    EXPECT_TRUE(e2e::Ana(form).GifResim1()->Gif());
    // 80 is the 40-pixel bottom banner on top of the 40-pixel news line, the same sum the case
    // table below checks with 120 + 40 = 160.
    EXPECT_EQ(e2e::Ana(form).Panel5()->height(), 80);
    EXPECT_TRUE(e2e::Ana(form).RealTimeMarquee1()->isVisible());
    EXPECT_EQ(e2e::Ana(form).RealTimeMarquee1()->height(), 40);
    // No message box came up during the start-up.
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
}

TEST_F(DuyuruTest, BannerSizesFollowThePictures)
{
    struct Case {
        QByteArray alt;     // the bottom banner's bytes
        qint64 boy;         // the announced length
        QByteArray ust;     // the strip's bytes
        qint64 ustBoy;
        int panel, marquee, serit;
        bool gorunur;
    };
    // A valid-looking strip header followed by zeros, later announced as 5000 bytes, so the stream
    // ends well before its announced length.
    const QByteArray gif = QByteArray("GIF89a") + QByteArray(40, '\0');
    const Case cases[] = {
        {QByteArray(), 0, QByteArray(), 0, 40, 0, 0, false},      // no pictures: the news line alone
        {bmp(300, 120), -1, gif, 5000, 160, 120, 0, true},        // 120 pixels: 120 above the 40-pixel line;
                                                                  // a strip that ended early stays hidden
        {QByteArray(8, 'B'), -1, QByteArray(), 0, 40, 0, 0, false}, // ten bytes or fewer: nothing changes
    };
    for (const Case& c : cases) {
        script.reset();
        // The window is destroyed before its server, so it never talks to a server that is gone; a
        // fresh pair is built for each case.
        form.reset();
        server.reset();
        // The case is captured by value so each handler keeps its own bytes for as long as the
        // server uses it.
        baslat([c](srv::Dispatcher& d) {
            d.handle("BannerResimVer3", [c](srv::Call& call) {
                // A negative boy announces the real byte count; the third case therefore announces
                // 8 for its 8 bytes, which is within the ten-byte limit and leaves the layout as
                // it was.
                call.out.largeint(c.boy < 0 ? c.alt.size() : c.boy);
                call.out.stream(c.alt);
            });
            // BannerResimVer2 feeds the top strip, BannerResimVer3 the bottom banner.
            d.handle("BannerResimVer2", [c](srv::Call& call) {
                call.out.largeint(c.ustBoy);
                call.out.stream(c.ust);
            });
        });
        EXPECT_EQ(e2e::Ana(form).Panel5()->height(), c.panel) << c.alt.size();
        EXPECT_EQ(e2e::Ana(form).RealTimeMarquee1()->isVisible(), c.gorunur) << c.alt.size();
        // The marquee's height is only compared when it is expected to be visible, since a hidden
        // one keeps whatever height it had.
        if (c.gorunur) {
            EXPECT_EQ(e2e::Ana(form).RealTimeMarquee1()->height(), c.marquee);
        }
        EXPECT_EQ(e2e::Ana(form).RxGIFAnimator2()->height(), c.serit) << c.alt.size();
        // The news line keeps 40 pixels in every case, and the panel grows only by the banner's
        // height.
        EXPECT_EQ(e2e::Ana(form).kayanyazi()->height(), 40);
    }
}

TEST_F(DuyuruTest, AnnouncementsListOnEveryShowAndEachKindOfJump)
{
    baslat();
    duyurulariGoster();
    kit::Grid* g = e2e::Ana(form).duyuruSekmesi()->cxGridduyuru;
    ASSERT_EQ(e2e::Ana(form).duyuruSekmesi()->duyurular.rowCount(), 6);
    // The picture column holds decoded bytes starting with a fixed signature, not the hexadecimal
    // text the server sends.
    EXPECT_TRUE(e2e::Ana(form).duyuruSekmesi()->duyurular.value(0, 0).toByteArray().startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(g->rowHeight(), 405);
    // Showing the tab a second time reloads the list; the count below proves the rows are replaced
    // rather than appended.
    duyurulariGoster();
    EXPECT_EQ(e2e::Ana(form).duyuruSekmesi()->duyurular.rowCount(), 6) << "shown again, the list is not doubled";

    // Each kind of jump is tried in turn, and the tab is shown again between clicks because every
    // jump leaves it: card 0 opens the campaign tab, card 1 the new stocks, card 4 nothing, card 2
    // a search.
    kartaTikla(0);
    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).skampanyali());
    duyurulariGoster();
    kartaTikla(1);
    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).syeniler());
    duyurulariGoster();
    kartaTikla(4); // blank search text: nothing happens
    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).sTabSheetduyuru());
    kartaTikla(2);
    aramaBitsin();
    EXPECT_EQ(e2e::Ana(form).araedit()->text(), QStringLiteral("YAG FILTRESI"));
    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).sstoklistesi());
    // The search filled the stock grid with at least one row.
    EXPECT_GT(e2e::Ana(form).stokSekmesi()->stok.rowCount(), 0);
}

TEST_F(DuyuruTest, ACardWithoutAPictureOrWithABadOneKeepsItsRowAndJump)
{
    baslat([](srv::Dispatcher& d) {
        // Replaces the announcements with two cards: one with no picture and a marker after a
        // leading blank, one with a malformed picture and the bare marker.
        d.handle("AcilisEkranlarVer2", [](srv::Call& c) {
            TAcilisEkranlariki r;
            for (const auto& [resim, arama] : {std::pair{QString(), QStringLiteral(" #YENİ#")},
                                              std::pair{QStringLiteral("89504E47ZZ"), QStringLiteral("#YENİ#")}}) {
                auto e = std::make_shared<TAcilisEkran>();
                e->FResim = resim;
                e->FArama = arama;
                r.FEkranlar.push_back(e);
            }
            // The record is written to the call's output, which the client reads as the list of
            // cards.
            c.out.record(&r);
        });
    });
    duyurulariGoster();
    ASSERT_EQ(e2e::Ana(form).duyuruSekmesi()->duyurular.rowCount(), 2);
    // A card without a picture gets a null picture cell but keeps its row.
    EXPECT_TRUE(e2e::Ana(form).duyuruSekmesi()->duyurular.isNull(0, 0));
    EXPECT_TRUE(e2e::Ana(form).duyuruSekmesi()->duyurular.isNull(1, 0)) << "a picture that is not hexadecimal is left out";
    // Card 1 carries the bare marker and jumps to the new-stocks tab even though its picture was
    // dropped.
    kartaTikla(1);
    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).syeniler());
    duyurulariGoster();
    kartaTikla(0); // the marker after a blank is no marker: a search for the text as it is
    aramaBitsin();
    EXPECT_EQ(e2e::Ana(form).araedit()->text(), QStringLiteral(" #YENİ#"));
    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).sstoklistesi());
}

TEST_F(DuyuruTest, AdvertisementsStepWithButtonsAndKeysAndAClickFollowsTheText)
{
    // Collects the window's "position / total" caption after every step, and with the last one the
    // advertisement's search text.
    QStringList konumlar;
    baslat({}, [&](Tacilisreklam& r) {
        // Every move loads another advertisement in the background, so each step waits until
        // loading ends before reading the caption.
        const auto bekle = [&] { ASSERT_TRUE(e2e::waitUntil([&] { return !r.Yukleniyor(); })); };
        konumlar << r.Label2->text();
        EXPECT_TRUE(r.cxImage1->hasPicture());
        EXPECT_EQ(r.Label1->text(), QStringLiteral("Kampanyalı ürünleri kaçırmayın"));
        r.Button1->click(); // the first: previous does nothing
        bekle();
        konumlar << r.Label2->text();
        r.Button2->click();
        bekle();
        konumlar << r.Label2->text();
        QTest::keyClick(&r, Qt::Key_Right);
        bekle();
        konumlar << r.Label2->text();
        QTest::keyClick(&r, Qt::Key_Right); // the last: next does nothing
        bekle();
        konumlar << r.Label2->text();
        QTest::keyClick(&r, Qt::Key_Left);
        bekle();
        konumlar << r.Label2->text() + u' ' + r.arama;
        // Clicking the picture closes the window and starts a search for the current
        // advertisement's text, here the second one's.
        QTest::mouseClick(r.cxImage1, Qt::LeftButton);
    });
    // The steps give 1/3, then 1/3 again because previous does nothing on the first, 2/3 after
    // next, 3/3 after Right, 3/3 again at the last, and 2/3 after Left.
    EXPECT_EQ(konumlar, (QStringList{QStringLiteral("1 / 3"), QStringLiteral("1 / 3"), QStringLiteral("2 / 3"),
                                     QStringLiteral("3 / 3"), QStringLiteral("3 / 3"), QStringLiteral("2 / 3 TRIGER SETI")}));
    aramaBitsin();
    EXPECT_EQ(e2e::Ana(form).araedit()->text(), QStringLiteral("TRIGER SETI"));
    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).sstoklistesi());
}

TEST_F(DuyuruTest, AnyOtherKeyClosesWithoutAJumpAndACampaignClickOpensTheTab)
{
    // Keys other than Left and Right close the window, whether they are a control key, a letter or
    // a lone modifier.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_A, Qt::Key_Shift}) {
        script.reset();
        form.reset();
        server.reset();
        // Starts at -1 so a handler that never ran fails the check instead of passing by chance.
        int sonuc = -1;
        baslat({}, [&](Tacilisreklam& r) {
            QTest::keyClick(&r, key);
            sonuc = r.result();
        });
        EXPECT_EQ(sonuc, QDialog::Rejected) << key;
        // With no jump the window stays on the tab it opens on, the stock list, and no search text
        // is set.
        EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).sstoklistesi()) << key;
        EXPECT_TRUE(e2e::Ana(form).araedit()->text().isEmpty()) << key;
    }
    script.reset();
    form.reset();
    server.reset();
    // Clicking the first advertisement opens the campaign tab instead of starting a search.
    baslat({}, [](Tacilisreklam& r) { QTest::mouseClick(r.cxImage1, Qt::LeftButton); });
    EXPECT_EQ(e2e::Ana(form).sPageControl1()->currentWidget(), e2e::Ana(form).skampanyali());
}

TEST_F(DuyuruTest, NoAdvertisementsNoWindowAndACountOfZero)
{
    // An advertisement count of 0 from the server means no window opens and the caption reads 0.
    baslat([](srv::Dispatcher& d) { d.handle("AcilisReklamAdet", [](srv::Call& c) { c.out.integer(0); }); });
    EXPECT_EQ(reklamlar, 0);
    EXPECT_EQ(baslik(e2e::Ana(form).sTabSheetduyuru()), QStringLiteral("0=Duyurular"));
}

TEST_F(DuyuruTest, ANewsLineLinkOpensThroughTheShell)
{
    QStringList opened;
    // The hook records the target instead of launching anything and reports success to the caller.
    kit::setShellHook([&](const QString& target, const QStringList&) {
        opened << target;
        return true;
    });
    baslat();
    TRealTimeMarquee* m = e2e::Ana(form).kayanyazi();
    // Step the line until its link is on screen, then click in the middle of it.
    QPoint on;
    // Steps the marquee with its own timer tick, up to 20000 times, and probes for the link on
    // every 25th tick (i = 0, 25, 50, ...).
    for (int i = 0; i < 20000 && on.isNull(); ++i) {
        m->TimerTick();
        if (i % 25)
            continue;
        int from = -1, to = -1;
        QString link;
        // Probes every fourth pixel along the middle line and keeps the first and last x where a
        // link is found.
        for (int x = 0; x < m->width(); x += 4)
            if (m->LinkAtPos(QPoint(x, m->height() / 2), link)) {
                if (from < 0)
                    from = x;
                to = x;
            }
        // The span must be wider than 40 pixels and must end before the right edge, so the link is
        // fully in view and its middle lands on the link text.
        if (from >= 0 && to - from > 40 && to < m->width() - 4)
            on = QPoint((from + to) / 2, m->height() / 2);
    }
    ASSERT_FALSE(on.isNull()) << "the link never came on screen";
    // The pointer is moved over the link before the click, as a user's pointer would be.
    QTest::mouseMove(m, on);
    QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, on);
    // The click opened exactly one target, the link's address, through the shell hook.
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.tezval.example/kampanyalar")});
}

} // namespace
int main(int argc, char** argv) { return runQtTests(argc, argv); }
