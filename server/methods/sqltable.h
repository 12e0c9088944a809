// Writes the rows of an executed query into an answer as a table whose columns the operation declares.
#pragma once

#include "columns.h"
#include "wire.h"

#include <QSqlQuery>

#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace srv {

// The query's columns are taken by position, in the declared order, and converted to the declared
// types; the names the client sees are the declared ones (PostgreSQL would hand them back in lower
// case). Date columns hold the stored ISO text and travel as ISO text; NULL becomes an empty cell.
// Returns the number of rows written.
int writeTable(wire::MessageWriter& out, QSqlQuery& q, const std::vector<wire::Column>& columns);

// As above, with cells the database cannot compute alike on both engines (amounts rounded as the
// client rounds them, texts made of several values) filled in by `complete` from the row's cells,
// which come in the declared order before it runs.
// One cell of a declared column, converted as writeTable converts it (for rows gathered in code).
void writeCell(wire::MessageWriter& out, const QVariant& v, const wire::Column& column);

// One row of cells in the declared order (for rows gathered in code), between a table's beginTable and endTable.
void writeRow(wire::MessageWriter& out, const std::vector<QVariant>& cells, const std::vector<wire::Column>& columns);

using RowCompleter = std::function<void(std::vector<QVariant>& cells)>;
int writeTable(wire::MessageWriter& out, QSqlQuery& q, const std::vector<wire::Column>& columns,
               const RowCompleter& complete);

} // namespace srv
