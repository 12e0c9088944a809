// The order details window's own logic: totals rounded row by row with the lines' VAT, and the
// representative's note under the order taker's.
#include "orders/ayrintisiparis.h"

#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include "support/qt_main.h"

namespace {

// One basket line: amount, discount and tax, written by satirlar into TUTAR, INDIRIMTUTAR and
// VERGITUTARI in that order.
struct Satir {
    double tutar, indirim, vergi;
};

// Creates the three Float columns first, so field(0..2) line up with them, then adds one posted
// record per entry of r; an empty r leaves an empty table.
void satirlar(kit::Table& t, const std::vector<Satir>& r)
{
    t.create({{QStringLiteral("TUTAR"), kit::FieldType::Float},
              {QStringLiteral("INDIRIMTUTAR"), kit::FieldType::Float},
              {QStringLiteral("VERGITUTARI"), kit::FieldType::Float}});
    for (const Satir& s : r) {
        t.append();
        t.field(0).setValue(s.tutar);
        t.field(1).setValue(s.indirim);
        t.field(2).setValue(s.vergi);
        t.post();
    }
}

TEST(SepetHesapla, TotalsOfTheLinesOwnVatWithTwoIntegerDigitsInTheGrandTotal)
{
    // Under the Turkish locale the expected texts use a comma separator, as in 110,00.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    struct Case {
        const char* name;
        std::vector<Satir> rows;
        QString toplam, indirim, ara, vergi, genel;
    };
    // In the rounding case each 0.005 row is expected to count as 0,01, so three rows give 0,03
    // for both net and VAT and 00,06 overall, where summing first would give 0,015.
    const Case cases[] = {
        {"no lines", {}, QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral("0,00"),
         QStringLiteral("00,00")},
        {"110 less 10", {{100, 10, 18}, {10, 0, 2}}, QStringLiteral("110,00"), QStringLiteral("10,00"), QStringLiteral("100,00"),
         QStringLiteral("20,00"), QStringLiteral("120,00")},
        // A fixed 20 % of the net would say 40,00: the order list's VAT is the lines'.
        {"a line at 10 % VAT", {{100, 0, 20}, {100, 0, 10}}, QStringLiteral("200,00"), QStringLiteral("0,00"),
         QStringLiteral("200,00"), QStringLiteral("30,00"), QStringLiteral("230,00")},
        {"rounded after every row", {{0.005, 0, 0.005}, {0.005, 0, 0.005}, {0.005, 0, 0.005}}, QStringLiteral("0,03"),
         QStringLiteral("0,00"), QStringLiteral("0,03"), QStringLiteral("0,03"), QStringLiteral("00,06")},
    };
    for (const auto& c : cases) {
        // Names the failing case in the test output.
        SCOPED_TRACE(c.name);
        // A fresh window per case keeps one case's basket out of the next.
        Tayrinti_siparis w;
        satirlar(w.sepet, c.rows);
        w.SepetHesapla();
        EXPECT_EQ(w.alt->aratoplaml->text(), c.toplam);
        EXPECT_EQ(w.alt->indiriml->text(), c.indirim);
        EXPECT_EQ(w.alt->nettutarl->text(), c.ara);
        EXPECT_EQ(w.alt->vergil->text(), c.vergi);
        EXPECT_EQ(w.alt->geneltoplaml->text(), c.genel);
    }
}

TEST(DipBilgiYaz, ARepresentativesNoteIsAddedOnlyWhenItHoldsSomething)
{
    // The note is tried empty, blank and padded: only a note whose trimmed text is non-empty adds
    // the separator and heading, and the note is expected untrimmed.
    for (const QString& not_ : {QString(), QStringLiteral("   "), QStringLiteral("  Cuma sevk  ")}) {
        Tayrinti_siparis w;
        w.asagi.FDurumu = QStringLiteral("Onaylandı");
        w.asagi.FBizimMesaj = QStringLiteral("Alındı");
        w.asagi.FSaticiNotu = not_;
        w.DipBilgiYaz();
        EXPECT_EQ(w.alt->_sipdurun->text(), QStringLiteral("Onaylandı"));
        const QString beklenen = not_.trimmed().isEmpty()
                                     ? QStringLiteral("Alındı")
                                     : QStringLiteral("Alındı\n----------------------\nSatıcı Notu:\n") + not_;
        EXPECT_EQ(w.alt->_bizim->toPlainText(), beklenen);
    }
}

} // namespace

// Uses the shared Qt test main.
int main(int argc, char** argv) { return runQtTests(argc, argv); }
