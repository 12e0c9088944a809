// Query rows to a wire table: one cell per declared column, converted by the declared type.
#include "methods/sqltable.h"

#include "store/store.h"

#include <QDate>
#include <QSqlRecord>
#include <QTime>
#include <QVariant>

namespace srv {

void writeCell(wire::MessageWriter& out, const QVariant& v, const wire::Column& column)
{
    if (v.isNull()) {
        out.cellNull();
        return;
    }
    switch (column.type) {
    case wire::Type::Integer:
    case wire::Type::LargeInt: out.cellInt(v.toLongLong()); break;
    case wire::Type::Float:
    case wire::Type::Currency: out.cellReal(v.toDouble()); break;
    // Any nonzero integer counts as true, so values such as 2 or -1 arrive as true as well.
    case wire::Type::Boolean: out.cellBool(v.toLongLong() != 0); break;
    case wire::Type::Blob: out.cellBlob(v.toByteArray()); break;
    case wire::Type::Text: out.cellText(v.toString()); break;
    case wire::Type::Date:
    case wire::Type::DateTime: {
        const QString s = v.toString();
        // Only the first ten characters are read as the date; a DateTime takes its time from
        // characters 11 to 18, and only when character 10 is 'T'. A value with a space there, or
        // one too short to hold a time, is sent with a midnight time of 00:00:00.
        const bool dateOnly = column.type == wire::Type::Date;
        // Read as plain date and time, never as a local time: that would consult the time
        // zone for every cell.
        const QDate d = QDate::fromString(QStringView(s).left(10), Qt::ISODate);
        if (!d.isValid()) {
            out.cellNull(); // an empty or broken date shows as an empty cell
            break;
        }
        QString text = d.toString(Qt::ISODate);
        if (!dateOnly) {
            QTime t;
            if (s.size() >= 19 && s.at(10) == QLatin1Char('T'))
                t = QTime::fromString(QStringView(s).mid(11, 8), Qt::ISODate);
            text += QLatin1Char('T') + (t.isValid() ? t : QTime(0, 0)).toString(Qt::ISODate);
        }
        out.cellText(text);
        break;
    }
    }
}

// The caller must supply at least one cell per column, because cells are read by index without a
// size check.
void writeRow(wire::MessageWriter& out, const std::vector<QVariant>& cells, const std::vector<wire::Column>& columns)
{
    out.beginRow();
    for (std::size_t c = 0; c < columns.size(); ++c)
        writeCell(out, cells[c], columns[c]);
    out.endRow();
}

int writeTable(wire::MessageWriter& out, QSqlQuery& q, const std::vector<wire::Column>& columns)
{
    return writeTable(out, q, columns, {});
}

int writeTable(wire::MessageWriter& out, QSqlQuery& q, const std::vector<wire::Column>& columns,
               const RowCompleter& complete)
{
    // Extra query columns are allowed and ignored. Too few columns throws before anything is
    // written to out, so no half-begun table is left behind.
    if (q.record().count() < int(columns.size()))
        throw store::StoreError(QStringLiteral("Sorgu %1 sütun veriyor, tabloda %2 sütun var")
                                    .arg(q.record().count())
                                    .arg(columns.size()));
    out.beginTable(columns);
    int rows = 0;
    // One buffer is reused for every row. Each row overwrites all of its cells before the
    // completer sees them.
    std::vector<QVariant> cells(columns.size());
    while (q.next()) {
        for (int c = 0; c < int(columns.size()); ++c)
            cells[std::size_t(c)] = q.value(c);
        // The three-argument overload passes an empty completer, so that path sends the raw values
        // unchanged.
        if (complete)
            complete(cells);
        writeRow(out, cells, columns);
        ++rows;
    }
    // A query with no rows still produces a table with its columns and returns 0.
    out.endTable();
    return rows;
}

} // namespace srv
