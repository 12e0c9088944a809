// The catalogue's own logic: the line preview and its keys, the price-information text, and the picture
// control's content types and life (the typed-letter mapping and the totals are tested with the client
// core, tests/core).
#include "catalogue/asyncresim.h"
#include "catalogue/stokayarinti.h"
#include "catalogue/stoksekmesi.h"
#include "e2e/e2e_testing.h"
#include "kit/data/currencyedit.h"
#include "kit/data/gridcolumn.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "support/qt_main.h"

namespace {

// The quantity box's own edit line, where a person types.
QLineEdit* kutu(QSpinBox* s) { return s->findChild<QLineEdit*>(); }

// One preview case: unit price, the quantity as typed, four discount rates and the VAT rate, then
// the expected discount amount, VAT-inclusive unit price, line total and whether the discount row
// shows.
struct Onizleme {
    const char* name;
    double fiyat;
    QString adet;
    double oran[4];
    double kdv;
    double indirim, kdvDahil, tutar;
    bool indirimSatiri;
};

TEST(Hesapla, PreviewsTheLineAsTheServerStoresIt)
{
    // With two rates, 100 less 10% then 5% is a net of 85.5, so the discount is 14.5 × 3 = 43.5,
    // the VAT-inclusive unit is 85.5 × 1.2 = 102.6 and the total is 307.8. For the half kuruş,
    // 47.9 less 25% is 35.925, rounded up to 35.93, giving 11.97 off and 43.116, shown as 43.12.
    // With -10 and 10 only the 10 applies (net 90, 20 off over two pieces), yet the -10 counts in
    // the rates' sum, so the row stays hidden.
    const Onizleme cases[] = {
        {"two rates", 100, QStringLiteral("3"), {10, 5, 0, 0}, 20, 43.5, 102.6, 307.8, true},
        // 99,0025 net: the discount shown is the gross less the rounded net, as the basket shows it.
        {"rates summing to one apply but hide the row", 100, QStringLiteral("1"), {0.5, 0.5, 0, 0}, 20, 1, 118.8, 118.8, false},
        {"a net on a half kuruş rounds up", 47.9, QStringLiteral("1"), {25, 0, 0, 0}, 20, 11.97, 43.12, 43.12, true},
        {"a negative rate is skipped, though it counts against the row", 100, QStringLiteral("2"), {-10, 10, 0, 0}, 0, 20, 90, 180, false},
        {"quantity 0 gives no unit price", 100, QStringLiteral("0"), {10, 0, 0, 0}, 20, 0, 0, 0, true},
        {"a quantity that is no whole number counts as one", 50, QStringLiteral("abc"), {0, 0, 0, 0}, 18, 0, 59, 59, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tstokayarinti d;
        d.kdvoran = c.kdv;
        d.birimfiyat->setValue(c.fiyat);
        kit::CurrencyEdit* oranlar[] = {d.edindirim1, d.edindirim2, d.edindirim3, d.edindirim4};
        for (int i = 0; i < 4; ++i)
            oranlar[i]->setValue(c.oran[i]);
        // Shown before typing so that the discount row's visibility can be checked.
        d.show();
        // Typed into the edit line rather than set as a value, so text such as "abc" reaches
        // Hesapla as a person would type it.
        kutu(d.adet)->setText(c.adet);
        d.Hesapla();
        EXPECT_DOUBLE_EQ(d.indtutar->value(), c.indirim);
        EXPECT_DOUBLE_EQ(d.kdvdahiltutar->value(), c.kdvDahil);
        EXPECT_DOUBLE_EQ(d.geneltutar->value(), c.tutar);
        EXPECT_EQ(d.IndirimVarmi(), c.indirimSatiri);
        EXPECT_EQ(d.indirimoran->isVisible(), c.indirimSatiri);
        EXPECT_EQ(d.indtutar->isVisible(), c.indirimSatiri);
    }
}

TEST(Tstokayarinti, F4DividesAnEditablePriceOnlyAndEnterConfirmsFromTheQuantityBoxOnly)
{
    e2e::Script script;
    for (const bool temsilci : {true, false}) {
        SCOPED_TRACE(temsilci);
        Tstokayarinti d;
        // Both flags are set together. With them, an F4 in the price box and one in a discount box
        // each divide the price by 1.2 (120, then 100, then 83.33). Without them the price stays
        // 120 and the second grid panel is hidden.
        d.fiyatDuzenlenebilir(temsilci, temsilci);
        d.birimfiyat->setValue(120);
        d.show();
        QTest::keyClick(d.birimfiyat, Qt::Key_F4);
        QTest::keyClick(d.edindirim2, Qt::Key_F4);
        EXPECT_DOUBLE_EQ(d.birimfiyat->value(), temsilci ? 120 / 1.2 / 1.2 : 120);
        EXPECT_DOUBLE_EQ(d.geneltutar->value(), temsilci ? 83.33 : 120) << "the preview follows";
        EXPECT_EQ(d.GridPanel2->isVisible(), temsilci);

        QTest::keyClick(d.birimfiyat, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible()) << "Enter in the price box does nothing";
        // Typed past the box's maximum and confirmed with Enter: sent as typed.
        kutu(d.adet)->selectAll();
        QTest::keyClicks(kutu(d.adet), QStringLiteral("12000"));
        ASSERT_EQ(d.adet->text(), QStringLiteral("12000"));
        // Enter from the quantity box accepts with result 1, and miktar gives 12000 as typed,
        // whereas the button in the next test clamps it.
        QTest::keyClick(d.adet, Qt::Key_Return);
        EXPECT_EQ(d.result(), 1);
        double m = 0;
        ASSERT_TRUE(d.miktar(&m));
        EXPECT_EQ(m, 12000);
    }
    EXPECT_TRUE(script.shown.empty());
}

TEST(Tstokayarinti, ConfirmingClampsTheQuantityAndRefusesAnEmptyOne)
{
    e2e::Script script;
    {
        Tstokayarinti d;
        d.show();
        kutu(d.adet)->setText(QStringLiteral("12000"));
        // Confirming with this button clamps the typed 12000 to 10000 and gives result 1.
        d.ParcaliTus1->click();
        EXPECT_EQ(d.result(), 1);
        EXPECT_EQ(d.adet->text(), QStringLiteral("10000"));
    }
    {
        Tstokayarinti d;
        d.show();
        d.adet->setFocus();
        kutu(d.adet)->clear();
        // An empty quantity confirmed with Enter shows the message and leaves the dialog open with
        // no result, while ParcaliTus2 still closes it with result 2.
        QTest::keyClick(d.adet, Qt::Key_Return);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Lütfen geçerli bir miktar giriniz !")});
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.result(), 0);
        d.ParcaliTus2->click();
        EXPECT_EQ(d.result(), 2);
    }
}

TEST(FiyatBilgisi, CampaignLineOnlyWithACampaignPrice)
{
    // Turkish number format uses a dot for thousands and a comma for decimals, so 1234.5 prints as
    // 1.234,50.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    using F = kit::FieldType;
    kit::Table t;
    t.create({{QStringLiteral("LISTEFIYAT1"), F::Float}, {QStringLiteral("KAMPFIYAT"), F::Float},
              {QStringLiteral("NETFIYAT"), F::Float}, {QStringLiteral("KDVDAHIL"), F::Float}});
    // Row 0 has no campaign price and row 1 has 900.5; only row 1 gets the campaign line, and each
    // line ends in CR LF.
    for (const double kamp : {0.0, 900.5}) {
        t.append();
        t.field(0).setValue(1234.5);
        t.field(1).setValue(kamp);
        t.field(2).setValue(1000.0);
        t.field(3).setValue(1200.0);
        t.post();
    }
    EXPECT_EQ(StokSekmesi::FiyatBilgisiMetni(kit::RowRef(&t, 0)),
              QStringLiteral("Liste Fiyatı: 1.234,50\r\nNetFiyat: 1.000,00\r\nKDV li Fiyat: 1.200,00\r\n"));
    EXPECT_EQ(StokSekmesi::FiyatBilgisiMetni(kit::RowRef(&t, 1)),
              QStringLiteral("Liste Fiyatı: 1.234,50\r\nKampanyalı Fiyat: 900,50\r\nNetFiyat: 1.000,00\r\nKDV li Fiyat: 1.200,00\r\n"));
}

// Encodes an 8 × 6 red picture in the named format, giving bodies that really are of that type.
QByteArray resim(const char* bicim)
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, bicim);
    return b;
}

TEST(TAsyncResim, ResmiCozTakesFourPictureTypesOnly)
{
    struct Case {
        QString contentType;
        QByteArray body;
        bool ok;
    };
    // Accepted: png, jpeg and jpg in any letter case, and bmp. Refused: other types, a type with
    // parameters, bytes that are no picture or not of the declared type, and an empty type.
    // hasPicture follows the result each time.
    const Case cases[] = {
        {QStringLiteral("image/png"), resim("PNG"), true},
        {QStringLiteral("image/JPEG"), resim("JPEG"), true},
        {QStringLiteral("image/jpg"), resim("JPEG"), true},
        {QStringLiteral("image/bmp"), resim("BMP"), true},
        {QStringLiteral("image/gif"), resim("PNG"), false},
        {QStringLiteral("image/png; charset=binary"), resim("PNG"), false},
        {QStringLiteral("image/png"), QByteArray("not a picture"), false},
        {QStringLiteral("image/jpeg"), resim("PNG"), false},
        {QString(), resim("PNG"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType.toStdString());
        TAsyncResim r;
        QBuffer b;
        b.setData(c.body);
        b.open(QIODevice::ReadOnly);
        b.seek(b.size()); // the decoder rewinds first
        EXPECT_EQ(r.ResmiCoz(c.contentType, b), c.ok);
        EXPECT_EQ(r.hasPicture(), c.ok);
    }
}

TEST(TAsyncResim, OneDownloadPerAddressAndNoHandOverReachesAGoneControl)
{
    {
        TAsyncResim r;
        // Nothing listens there: the download fails silently.
        r.setUrl(QStringLiteral("http://127.0.0.1:1/resimgoster.ashx?id=5"));
        r.setUrl(QStringLiteral("http://127.0.0.1:1/resimgoster.ashx?id=5"));
        EXPECT_EQ(r.indirmeSayisi(), 1);
        r.setUrl(QStringLiteral("http://127.0.0.1:1/resimgoster.ashx?id=6"));
        EXPECT_EQ(r.indirmeSayisi(), 2);
        r.setUrl(QString());
        EXPECT_EQ(r.indirmeSayisi(), 2);
    }
    {
        TAsyncResim r;
        QSignalSpy geldi(&r, &TAsyncResim::resimGeldi);
        // The hand-over alone leaves no picture yet; resimGeldi fires once, after which the
        // picture is there.
        r.Geldi(QStringLiteral("image/png"), resim("PNG"));
        EXPECT_FALSE(r.hasPicture()) << "decoded on the UI thread's next turn, not at once";
        ASSERT_TRUE(e2e::waitUntil([&] { return geldi.count() == 1; }));
        EXPECT_TRUE(r.hasPicture());
    }
    {
        // A hand-over still queued when the control goes must be dropped, not delivered.
        const int before = TAsyncResim::teslimSayisi();
        auto* r = new TAsyncResim;
        r->Geldi(QStringLiteral("image/png"), resim("PNG"));
        delete r;
        // Two passes so that any hand-over still queued would have run; the delivery count must
        // stay as it was before.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(TAsyncResim::teslimSayisi(), before);
    }
}

} // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
