// In-memory table: loads, cursor and edit cycle, notifications, and the shared table helpers.
#include "core/numberformat.h"
#include "core/table.h"
#include "core/tablehelpers.h"

#include "tutar.h"
#include "wire.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <random>
#include <vector>

namespace {

// A received table as the server sends it: {"result":[{"columns":[...],"rows":[...]}]}.
wire::Table wireTable(const char* json)
{
    // Wraps the single table's JSON in the message envelope and takes table 0 of "result", so each
    // test writes only its columns and rows.
    return wire::MessageReader::parse(std::string("{\"result\":[") + json + "]}", "result").table(0);
}

// Nine columns, one for each field type the loader handles, and three rows. Row 0 fills every
// cell. Rows 1 and 2 mix nulls with empty text, a stored 0 and an empty blob string, so null and
// empty can be told apart. KOD's 9000000000 is above the 32-bit integer range, which is why that
// column is largeint.
const char* kStock = R"({"columns":[
    {"name":"STOK_STOKNO","type":"integer"},{"name":"ADI","type":"text","size":100},
    {"name":"FIYAT","type":"float"},{"name":"BAKIYE","type":"currency"},{"name":"TARIH","type":"date"},
    {"name":"SAAT","type":"datetime"},{"name":"VAR","type":"boolean"},{"name":"KOD","type":"largeint"},
    {"name":"RESIM","type":"blob"}],
  "rows":[[7,"FREN BALATASI \u00c7",1234567.891,1234.5,"2024-03-05","2024-03-05T14:30:15.250",true,9000000000,"AQID"],
          [8,null,-0.5,0,null,"2024-01-02T00:00:00",false,1,null],
          [9,"",0,null,"1999-12-31","1999-12-31 23:59",null,-2,""]]})";

class TableTest : public ::testing::Test {
protected:
    // A fresh table for each test. It stays closed, with no rows, until a load.
    kit::Table t;
};

TEST_F(TableTest, PacketLoadKeepsTypesValuesAndEmptyCells)
{
    // The field indices below follow kStock's column order: 0 STOK_STOKNO, 1 ADI, 2 FIYAT, 3
    // BAKIYE, 4 TARIH, 5 SAAT, 6 VAR, 7 KOD, 8 RESIM.
    t.loadPacket(wireTable(kStock));
    ASSERT_TRUE(t.isOpen());
    ASSERT_EQ(t.rowCount(), 3);
    ASSERT_EQ(t.fieldCount(), 9);
    EXPECT_EQ(t.field(2).type(), kit::FieldType::Float);
    EXPECT_EQ(t.field(3).type(), kit::FieldType::Currency);
    EXPECT_EQ(t.fieldByName(QStringLiteral("adi")).size(), 100); // names compare without case

    // A load puts the cursor on the first row, so the field accessors below read row 0.
    EXPECT_EQ(t.currentRow(), 0);
    EXPECT_EQ(t.fieldByName(QStringLiteral("STOK_STOKNO")).asInteger(), 7);
    EXPECT_EQ(t.fieldByName(QStringLiteral("ADI")).asString(), QStringLiteral("FREN BALATASI Ç"));
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("FIYAT")).asFloat(), 1234567.891);
    EXPECT_EQ(t.value(0, 4).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(t.value(0, 5).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250)));
    // Row 2's SAAT has a space instead of T and no seconds; it must still parse, to 23:59:00.
    EXPECT_EQ(t.value(2, 5).toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(23, 59)));
    EXPECT_EQ(t.value(0, 6).toBool(), true);
    EXPECT_EQ(t.value(0, 7).toLongLong(), 9000000000LL);
    EXPECT_EQ(t.value(0, 8).toByteArray(), QByteArray("\x01\x02\x03"));

    // Empty cells are empty, not zero; an empty text is not an empty cell.
    EXPECT_TRUE(t.isNull(1, 1));
    EXPECT_FALSE(t.isNull(2, 1));
    EXPECT_TRUE(t.isNull(1, 4));
    EXPECT_TRUE(t.isNull(2, 3));
    EXPECT_TRUE(t.isNull(2, 6));
    // Row 1's BAKIYE is a stored 0, which counts as a value, unlike row 2's null in the same
    // column.
    EXPECT_FALSE(t.isNull(1, 3));
    EXPECT_DOUBLE_EQ(t.real(1, 2), -0.5);

    // Moves to row 1, where ADI and TARIH are null. A null field reads as an empty string and as
    // integer 0, even in a date column.
    t.next();
    EXPECT_TRUE(t.fieldByName(QStringLiteral("ADI")).isNull());
    EXPECT_EQ(t.fieldByName(QStringLiteral("ADI")).asString(), QString());
    EXPECT_EQ(t.fieldByName(QStringLiteral("TARIH")).asInteger(), 0);
}

TEST_F(TableTest, MissingFieldGivesAClearError)
{
    t.loadPacket(wireTable(kStock));
    try {
        // fieldByName throws for an unknown name, while findField (checked below) returns nullptr.
        // The error text has to carry the missing name.
        t.fieldByName(QStringLiteral("IND1"));
        FAIL() << "no error for a missing field";
    } catch (const kit::DataError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("IND1"))) << e.what();
    }
    EXPECT_EQ(t.findField(QStringLiteral("IND1")), nullptr);
}

TEST_F(TableTest, ReaderLoadRebuildsColumnsAndAnEmptyReaderLeavesItOpenAndEmpty)
{
    t.loadPacket(wireTable(kStock));
    // A reader load replaces the whole column set, in the order received, so none of kStock's
    // fields survive it.
    t.loadReader(wireTable(R"({"columns":[{"name":"B","type":"text"},{"name":"A","type":"integer"}],
                               "rows":[["x",1],["y",2]]})"));
    ASSERT_EQ(t.fieldCount(), 2);
    EXPECT_EQ(t.field(0).name(), QStringLiteral("B"));
    EXPECT_EQ(t.field(1).name(), QStringLiteral("A"));
    EXPECT_EQ(t.findField(QStringLiteral("ADI")), nullptr);
    EXPECT_EQ(t.text(1, 0), QStringLiteral("y"));
    EXPECT_EQ(t.value(1, 1).toInt(), 2);

    // With zero rows the table stays open but empty, the cursor is -1 and eof is true. Both
    // helpers then answer false without throwing, even though SEC exists.
    t.loadReader(wireTable(R"({"columns":[{"name":"SEC","type":"integer"}],"rows":[]})"));
    EXPECT_TRUE(t.isOpen());
    EXPECT_TRUE(t.isEmpty());
    EXPECT_FALSE(kit::KayitVarmi(t));
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.currentRow(), -1);
    EXPECT_FALSE(kit::SecimVarmi(t));
}

TEST_F(TableTest, BadCellLeavesThePreviousContent)
{
    t.loadPacket(wireTable(kStock));
    // Each of these loads fails on one cell: text in an integer column, 5000000000 past the 32-bit
    // integer range, and a date that does not parse. The table must still hold kStock afterwards,
    // so a load has to convert every cell before it replaces the old content.
    EXPECT_THROW(t.loadPacket(wireTable(R"({"columns":[{"name":"N","type":"integer"}],"rows":[[1],["iki"]]})")),
                 std::runtime_error);
    EXPECT_THROW(t.loadPacket(wireTable(R"({"columns":[{"name":"N","type":"integer"}],"rows":[[5000000000]]})")),
                 std::runtime_error);
    EXPECT_THROW(t.loadPacket(wireTable(R"({"columns":[{"name":"D","type":"date"}],"rows":[["yarın"]]})")),
                 std::runtime_error);
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.fieldCount(), 9);
    EXPECT_EQ(t.value(2, 0).toInt(), 9);
}

TEST_F(TableTest, KayitVarmiNeedsAnOpenTableWithRows)
{
    // KayitVarmi is false for a table that was never opened and for one emptied while open.
    // SecimVarmi below is false for a closed table. Only an open table with rows passes.
    EXPECT_FALSE(kit::KayitVarmi(t)); // never opened
    t.loadPacket(wireTable(kStock));
    EXPECT_TRUE(kit::KayitVarmi(t));
    t.emptyTable();
    EXPECT_TRUE(t.isOpen());
    EXPECT_FALSE(kit::KayitVarmi(t));
    t.close();
    EXPECT_FALSE(t.isOpen());
    EXPECT_FALSE(kit::SecimVarmi(t));
}

TEST_F(TableTest, SecimVarmiFindsTheFirstSelectedRowAndMovesTheCursor)
{
    // rows is the JSON rows array of a two-column table (SIRANO, SEC). cursor is where SecimVarmi
    // must leave the cursor.
    struct Case {
        const char* rows;
        bool expected;
        int cursor;
    };
    // SecimVarmi moves forward, here from row 0, to the first row whose SEC is exactly 1. In the
    // fourth case row 0 is null, row 1 is 0 and row 2 is 1, so it returns true at cursor 2. With
    // no match the cursor ends on the last row, as in the first case, where it stops at 2.
    const Case cases[] = {
        {"[[1,0],[2,0],[3,0]]", false, 2},        // none: cursor left past the last row
        {"[[1,0],[2,1],[3,1]]", true, 1},         // the first selected row
        {"[[1,1]]", true, 0},
        {"[[1,null],[2,0],[3,1]]", true, 2},      // an empty value does not count
        {"[[1,null],[2,2]]", false, 1},           // only 1 counts
    };
    for (const auto& c : cases) {
        t.loadPacket(wireTable((std::string(R"({"columns":[{"name":"SIRANO","type":"integer"},{"name":"SEC","type":"integer"}],"rows":)") +
                                c.rows + "}").c_str()));
        // Every case starts at row 0, so the expected cursor is the index of the first row with
        // SEC 1, or the last row when there is none.
        t.setCurrentRow(0);
        EXPECT_EQ(kit::SecimVarmi(t), c.expected) << c.rows;
        EXPECT_EQ(t.currentRow(), c.cursor) << c.rows;
        // eof is the opposite of the result in every case: a found row stays current, and a miss
        // runs past the end.
        EXPECT_EQ(t.eof(), !c.expected) << c.rows;
    }
    // A table without a SEC column is an error, not a false answer.
    t.loadPacket(wireTable(R"({"columns":[{"name":"X","type":"integer"}],"rows":[[1]]})"));
    EXPECT_THROW(kit::SecimVarmi(t), kit::DataError);
}

TEST_F(TableTest, CursorEditPostAppendAndLocate)
{
    t.loadPacket(wireTable(kStock));
    kit::Field& name = t.fieldByName(QStringLiteral("ADI"));
    // Outside edit or append, assigning a field throws instead of changing the row.
    EXPECT_THROW(name.setValue(QStringLiteral("X")), kit::DataError); // not in the edit state

    // locate looks for an equal value in the named column and moves the cursor there. A miss
    // returns false and leaves the cursor where it was, here on row 2.
    ASSERT_TRUE(t.locate(QStringLiteral("STOK_STOKNO"), 9));
    EXPECT_EQ(t.currentRow(), 2);
    EXPECT_FALSE(t.locate(QStringLiteral("STOK_STOKNO"), 99));
    EXPECT_EQ(t.currentRow(), 2);
    EXPECT_TRUE(t.locate(QStringLiteral("ADI"), QStringLiteral("FREN BALATASI Ç")));
    EXPECT_EQ(t.currentRow(), 0);

    // Between edit and post, field values live in an edit buffer. Fields read the buffer, while
    // the table's cells keep the old row until post copies the buffer in.
    t.edit();
    name.setValue(QStringLiteral("DİSK ÖN SAĞ"));
    t.fieldByName(QStringLiteral("FIYAT")).setValue(12.5);
    EXPECT_EQ(name.asString(), QStringLiteral("DİSK ÖN SAĞ")); // the edit buffer is what fields show
    EXPECT_DOUBLE_EQ(t.real(0, 2), 1234567.891);               // the row waits for post
    t.post();
    EXPECT_EQ(t.text(0, 1), QStringLiteral("DİSK ÖN SAĞ"));
    EXPECT_DOUBLE_EQ(t.real(0, 2), 12.5);
    EXPECT_EQ(t.text(2, 1), QString()); // other rows' text untouched
    EXPECT_FALSE(t.isNull(2, 1));

    // cancel drops the buffer, so row 0 keeps the text posted above.
    t.edit();
    name.setValue(QStringLiteral("VAZGEÇİLDİ"));
    t.cancel();
    EXPECT_EQ(t.text(0, 1), QStringLiteral("DİSK ÖN SAĞ"));

    // append starts an empty buffer. post converts each value to its column type, so "yanlış" in
    // the float column makes post throw and adds no row. The buffer stays in place for a corrected
    // value.
    t.append();
    t.fieldByName(QStringLiteral("STOK_STOKNO")).setValue(10);
    t.fieldByName(QStringLiteral("FIYAT")).setValue(QStringLiteral("yanlış"));
    EXPECT_THROW(t.post(), kit::DataError); // not a number: the row is not added
    EXPECT_EQ(t.rowCount(), 3);
    t.fieldByName(QStringLiteral("FIYAT")).setValue(3.25);
    t.post();
    // The appended row goes at the end and becomes current. ADI was never set, so it is null, not
    // empty.
    ASSERT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.currentRow(), 3);
    EXPECT_EQ(t.value(3, 0).toInt(), 10);
    EXPECT_TRUE(t.isNull(3, 1));

    // There are four rows now. Three next calls reach row 3 without eof; the fourth sets eof but
    // keeps the cursor on row 3.
    t.first();
    EXPECT_TRUE(t.bof());
    for (int i = 0; i < 3; ++i)
        t.next();
    EXPECT_FALSE(t.eof());
    t.next();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.currentRow(), 3);
}

// Counts each kind of notification. tableDestroyed is ignored because the observer is removed
// before the table goes away.
struct CountingObserver : kit::TableObserver {
    int resets = 0, rows = 0, moves = 0;
    void tableReset() override { ++resets; }
    void rowChanged(int) override { ++rows; }
    void cursorMoved(int) override { ++moves; }
    void tableDestroyed() override {}
};

TEST_F(TableTest, DisabledControlsHearNothingUntilOneResetAtTheEnd)
{
    CountingObserver o;
    t.addObserver(&o);
    t.loadPacket(wireTable(kStock));
    // A whole load is reported as one reset, not as row changes.
    EXPECT_EQ(o.resets, 1);
    // A cell write gives one rowChanged, and a cursor move gives one cursorMoved.
    t.setValue(1, 0, 80);
    t.next();
    EXPECT_EQ(o.rows, 1);
    EXPECT_EQ(o.moves, 1);

    // disableControls nests, so two calls need two enableControls. Everything in between (a load,
    // a cell write, a move) is dropped, not queued. The outermost enable sends a single reset in
    // its place.
    t.disableControls();
    t.disableControls();
    t.loadPacket(wireTable(kStock));
    t.setValue(0, 0, 1);
    t.last();
    t.enableControls();
    EXPECT_EQ(o.resets, 1); // still inside the outer pair
    t.enableControls();
    EXPECT_EQ(o.resets, 2);
    EXPECT_EQ(o.rows, 1);
    EXPECT_EQ(o.moves, 1);
    t.removeObserver(&o);
}

TEST(NumberFormat, AmountsInTheTurkishLocale)
{
    struct Case {
        double value;
        const char16_t* pattern;
        const char16_t* expected;
    };
    // Patterns use '.' for the decimal point and ',' for grouping; the Turkish locale prints them
    // as ',' and '.'. A # digit is dropped when zero, so 0.5 with "#,###,##.00" gives ",50".
    // Rounding can carry into the integer part: 999.999 gives "1.000,00". A result that rounds to
    // zero loses its sign, so -0.001 gives "0,00". "0.##" has no grouping and leaves out unneeded
    // decimals.
    const Case cases[] = {
        {1234567.891, kit::kAmountPattern, u"1.234.567,89"},
        {0, kit::kAmountPattern, u"0,00"},
        {-1234.5, kit::kAmountPattern, u"-1.234,50"},
        {-0.5, kit::kAmountPattern, u"-0,50"},
        {999.999, kit::kAmountPattern, u"1.000,00"},
        {1234.565, kit::kAmountPattern, u"1.234,57"}, // half away from zero on the decimal digits
        {-0.001, kit::kAmountPattern, u"0,00"},
        {0.5, u"#,###,##.00", u",50"},
        {0, u"#,###,##.00", u",00"},
        {12.3456, u"#,###,##.000", u"12,346"},
        {1234.5, u"0.##", u"1234,5"},
        {7, u"0", u"7"},
        {1e15, kit::kAmountPattern, u"1.000.000.000.000.000,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::NumberFormat(QString::fromUtf16(c.pattern)).format(c.value), QString::fromUtf16(c.expected))
            << c.value << " " << QString::fromUtf16(c.pattern).toStdString();
}

TEST(Yuvarla, RoundsToTwoDecimalsThroughTheText)
{
    // Each pair is an input and the double Yuvarla must return for it at two decimals. A half cent
    // goes up in size, so 0.005 becomes 0.01 and 999999.995 carries to 1000000.
    const std::pair<double, double> cases[] = {
        {1234.567, 1234.57}, {0.5, 0.5},        {-1234.567, -1234.57}, {-0.5, -0.5},
        {0.004, 0.0},        {0.005, 0.01},     {1234.565, 1234.57},   {1234567.891, 1234567.89},
        {0, 0},              {999999.995, 1000000.0},
    };
    for (const auto& [x, want] : cases)
        EXPECT_DOUBLE_EQ(kit::Yuvarla(x), want) << x;
    // roundThroughText formats with the given pattern and reads the text back as a number; with
    // three decimals, 12.3456 becomes 12.346.
    EXPECT_DOUBLE_EQ(kit::roundThroughText(12.3456, QStringLiteral("#,###,##.000")), 12.346);
}

// The amount rule (para::Yuvarla, which kit::Yuvarla is) gives exactly the double the client got by
// formatting "#,###,##.00" and reading the text back, in any locale, for awkward values and a sweep
// of the amounts a basket produces.
TEST(Yuvarla, TheAmountRuleIsTheRoundingThroughTheShownText)
{
    const QString desen = QStringLiteral("#,###,##.00");
    // Hand-picked values: signed zero, halves that binary cannot hold exactly (1.005, 2.675 and
    // the like), values just under a half cent, amounts too large to keep their cents, 2^52 - 0.5,
    // ±1e20, 1e300, and the smallest subnormal and normal doubles.
    std::vector<double> values = {
        0,          -0.0,      0.005,     -0.005,        0.004999999999, 0.015,        1.005,    2.675,
        -2.675,     1.115,     35.925,    10.795,        1.035,          1186.455,     0.285,    8.675,
        999999.995, 9.995,     0.5,       -0.5,          1e-7,           123456789.125, 99999999999.995,
        1e14 + 0.125, 4503599627370495.5, 1e20, -1e20, 1e300, 5e-324,  2.2250738585072014e-308,
    };
    // A fixed seed gives the same sweep on every run, so a failure can be repeated.
    std::mt19937_64 rng(20260302);
    std::uniform_int_distribution<qint64> cents(-100'000'000, 100'000'000);
    std::uniform_int_distribution<int> percent(0, 199);
    std::uniform_int_distribution<int> divisor(1, 60);
    std::uniform_int_distribution<int> exponent(-4, 14);
    std::uniform_real_distribution<double> mantissa(1, 10);
    // Four values per round make 40000, plus the 30 fixed ones.
    for (int i = 0; i < 10000; ++i) {
        // cents/1000 has three decimals, so about one value in ten ends in 5 at the third decimal.
        values.push_back(double(cents(rng)) / 1000);                                     // many x,xx5
        // percent/200 runs from 0 to 0.995, so the factor goes from 1 down to 0.005, as after a
        // discount rate.
        values.push_back(double(cents(rng)) / 100 * (1 - percent(rng) / 2.0 / 100));       // after a rate
        values.push_back(double(cents(rng)) / 100 / divisor(rng));                        // a unit price
        // A mantissa from 1 to 10 times 10^-4 to 10^14, with alternating signs, covers tiny and
        // huge amounts.
        values.push_back((i % 2 ? -1 : 1) * mantissa(rng) * std::pow(10.0, exponent(rng))); // any size
    }
    // The rule must not depend on the default locale, so the comparison runs under locales with
    // different decimal and group separators, and under the C locale.
    const QLocale locales[] = {QLocale(QLocale::Turkish, QLocale::Turkey), QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
                               QLocale(QLocale::German, QLocale::Switzerland), QLocale::c()};
    for (const QLocale& loc : locales) {
        QLocale::setDefault(loc);
        // Mismatches are counted per locale, but only the first five are reported in detail, so
        // one systematic difference does not flood the output.
        int different = 0;
        for (const double x : values) {
            const double viaText = kit::roundThroughText(x, desen);
            if (para::Yuvarla(x) != viaText && ++different <= 5)
                ADD_FAILURE() << loc.name().toStdString() << ": " << std::setprecision(17) << x << " gives "
                              << para::Yuvarla(x) << ", through the text " << viaText;
        }
        EXPECT_EQ(different, 0) << loc.name().toStdString();
        // kit::Yuvarla is checked against the same text as para::Yuvarla, here on 1.005.
        EXPECT_EQ(kit::Yuvarla(1.005), kit::roundThroughText(1.005, desen));
    }
    // Restores the locale that main set, which the later tests' expected texts rely on.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

TEST_F(TableTest, SayiBicimleFormatsExactlyTheFloatFields)
{
    t.loadPacket(wireTable(kStock));
    // Taken before SayiBicimle, to show that the call leaves the currency column's text alone.
    const QString before = t.displayText(0, 3);
    // Only Float columns get "#,###,##0.00". The 0 before the point keeps a leading digit, unlike
    // "#,###,##.00", so 0 shows as "0,00". Currency, integer and date columns keep their locale
    // display, and a null cell shows empty.
    kit::SayiBicimle(t);
    EXPECT_EQ(t.field(2).displayFormat(), QStringLiteral("#,###,##0.00"));
    EXPECT_TRUE(t.field(3).displayFormat().isEmpty()); // currency keeps its own
    EXPECT_TRUE(t.field(0).displayFormat().isEmpty());
    EXPECT_EQ(t.displayText(0, 2), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(t.displayText(1, 2), QStringLiteral("-0,50"));
    EXPECT_EQ(t.displayText(2, 2), QStringLiteral("0,00"));
    EXPECT_EQ(t.displayText(0, 3), before);
    EXPECT_EQ(t.displayText(0, 3), QLocale().toCurrencyString(1234.5));
    EXPECT_EQ(t.displayText(0, 0), QStringLiteral("7"));
    EXPECT_EQ(t.displayText(0, 4), QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat));
    EXPECT_EQ(t.displayText(1, 1), QString());
}

} // namespace

int main(int argc, char** argv)
{
    // One application object serves the whole run. The Turkish default is what makes the expected
    // texts above, with ',' decimals, hold.
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
