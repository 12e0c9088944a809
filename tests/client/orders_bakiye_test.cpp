// The balance dialogs' own logic: the price dialog's net and VAT-inclusive price as typed, and the
// quantity dialog's Enter.
#include "orders/bakiyedegistir.h"
#include "orders/fiyatdegistir.h"

#include "kit/data/currencyedit.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "support/qt_main.h"

namespace {

// Each case first puts stale values (999 and 50) in the boxes and then types over them, so the
// labels must follow the typed text. The cases imply 20 % VAT (200 gives 240). Worked case:
// 1.250,50 less 12,5 % is 1.094,1875, shown as 1.094,19, and times 1,2 that is 1.313,03.
// Unreadable text counts as zero: an unreadable discount gives the plain price, and an unreadable
// price gives 00,00.
TEST(NetHesapla, NetAndVatInclusivePriceWithAtLeastTwoIntegerDigits)
{
    // The expected strings use Turkish separators: a comma for decimals and a dot for thousands.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    struct Case {
        const char* name;
        QString fiyat, iskonto; // as typed
        QString net, kdvli;
    };
    const Case cases[] = {
        {"200 less 10 %", QStringLiteral("200"), QStringLiteral("10"), QStringLiteral("180,00"), QStringLiteral("216,00")},
        {"no discount", QStringLiteral("200"), QStringLiteral("0"), QStringLiteral("200,00"), QStringLiteral("240,00")},
        {"unreadable discount", QStringLiteral("200"), QStringLiteral("on"), QStringLiteral("200,00"), QStringLiteral("240,00")},
        {"unreadable price", QStringLiteral("yok"), QStringLiteral("10"), QStringLiteral("00,00"), QStringLiteral("00,00")},
        {"small price", QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("05,00"), QStringLiteral("06,00")},
        {"typed with its unit and decimals", QStringLiteral("1.250,50 TL"), QStringLiteral("12,5"),
         QStringLiteral("1.094,19"), QStringLiteral("1.313,03")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tfiyatdegistir d;
        d._fiyat->setValue(999);
        d._iskonto->setValue(50);
        d._fiyat->setText(c.fiyat);
        d._iskonto->setText(c.iskonto);
        // A key released in a box computes again.
        QTest::keyRelease(d._iskonto, Qt::Key_0);
        // Both labels are checked after one recompute, and each keeps at least two integer digits,
        // so 5 shows as 05,00.
        EXPECT_EQ(d.LBLNET->text(), c.net);
        EXPECT_EQ(d.LABELKDV->text(), c.kdvli);
    }
}

// The discount box uses the amount format (two decimals and the TL unit), and a typed value above
// 100 is brought back to 100 once editing finishes.
TEST(NetHesapla, TheDiscountBoxKeepsToAHundredAndShowsTheAmountPattern)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    Tfiyatdegistir d;
    d._iskonto->setValue(12.5);
    EXPECT_EQ(d._iskonto->text(), QStringLiteral("12,50 TL"));
    d._iskonto->setText(QStringLiteral("150"));
    // Nothing moves the focus in this test, so the signal that makes the box check its range is
    // emitted by hand.
    emit d._iskonto->editingFinished();
    EXPECT_DOUBLE_EQ(d._iskonto->value(), 100);
}

// Typing "0" and pressing Enter leaves the dialog open with no result, while "abc" closes it with
// OK and leaves a value of at least 1.
TEST(Tbakiyedegistir, EnterClosesWithOkOnlyForANumberAboveZero)
{
    struct Case {
        QString typed;
        bool closes;
    };
    const Case cases[] = {{QStringLiteral("5"), true}, {QStringLiteral("0"), false}, {QStringLiteral("abc"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Tbakiyedegistir d;
        d.show();
        auto* e = d.adet->findChild<QLineEdit*>();
        ASSERT_NE(e, nullptr);
        e->setText(c.typed); // what the box holds, whether or not its range would let it stay
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(d.isVisible(), !c.closes);
        // A dialog that is still open has no result yet, so it reports 0 here.
        EXPECT_EQ(d.result(), c.closes ? QDialog::Accepted : 0);
        if (c.closes) {
            EXPECT_GE(d.adet->value(), 1);
        }
    }
}

} // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
