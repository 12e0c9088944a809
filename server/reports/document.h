// A printed business document: letterhead, title, an information block, one table with group,
// subtotal and total rows, notes, and page numbers; drawn into a PDF with embedded fonts.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>
#include <vector>

namespace reports {

enum class Align { Left, Right, Center };

struct Column {
    QString caption;
    double share = 1; // of the table's width
    Align align = Align::Left;
};

struct Row {
    enum Kind { Data, Group, Subtotal, Total };
    Kind kind = Data;
    QStringList cells; // one per column; a group row's first cell spans the table
};

struct Document {
    QString title;                                  // "CARİ ÖZETİ"
    QStringList subtitles;                          // lines under the title (date range, who)
    std::vector<std::pair<QString, QString>> info;  // label and value pairs above the table
    std::vector<Column> columns;
    std::vector<Row> rows;
    QString empty = QStringLiteral("Bu kriterlere uyan kayıt bulunmamaktadır.");
    QStringList notes;                              // lines after the table
    bool landscape = false;
};

// Thrown when the document cannot be drawn (no fonts, no graphics platform in the process).
struct RenderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The document as PDF bytes: A4, fonts embedded (text selectable), "Sayfa n / m" on every page.
QByteArray renderPdf(const Document& d);

// Amounts and dates as the documents print them: 1.234,50 and 02.03.2026.
QString amount(double v);
QString date(const QDate& d);

} // namespace reports
