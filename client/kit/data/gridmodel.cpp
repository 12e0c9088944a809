// The grid's item model: view order, filters, groups, summaries and the data roles.
#include "kit/data/gridmodel.h"

#include "core/numberformat.h"

#include <QCollator>
#include <QLocale>
#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <unordered_set>

namespace kit {

namespace {

// True for the integer, floating-point and bool variant types, so in sameValue a bool true
// compares as the number 1.
bool isNumberVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Compares across variant types. Two invalid values are equal, and an invalid and a valid one are
// not. If either side is numeric, both must convert to double and match, so QVariant(1) equals
// QString("1.0") but 1 never equals "abc". Otherwise the string forms must match exactly, case
// included.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    if (isNumberVariant(a) || isNumberVariant(b)) {
        bool oa = false, ob = false;
        const double x = a.toDouble(&oa), y = b.toDouble(&ob);
        return oa && ob && x == y;
    }
    return a.toString() == b.toString();
}

// Reads a typed value out of text the user typed, in the field's type.
QVariant readTyped(FieldType t, const QVariant& v)
{
    // Values that are not strings, such as already typed editor values, are returned unchanged.
    if (v.typeId() != QMetaType::QString)
        return v;
    const QString s = v.toString().trimmed();
    const QLocale loc;
    bool ok = false;
    switch (t) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency: {
        QString plain = s;
        // Tries the current locale first and then the C locale, so "1.5" still reads where the
        // locale uses a decimal comma. All four numeric types come back as a double, and
        // unreadable text gives an invalid variant.
        double d = loc.toDouble(plain, &ok);
        if (!ok)
            d = QLocale::c().toDouble(plain, &ok);
        return ok ? QVariant(d) : QVariant();
    }
    // Only "1" or "true" (in any case) reads as true. Any other text gives false rather than an
    // invalid value.
    case FieldType::Boolean: return s == u"1" || s.compare(u"true", Qt::CaseInsensitive) == 0;
    case FieldType::Date:
    case FieldType::DateTime: {
        // Tries, in order, the locale's short date-time form, the locale's short date at midnight,
        // then ISO 8601. A Date field keeps only the date part.
        QDateTime dt = loc.toDateTime(s, QLocale::ShortFormat);
        if (!dt.isValid())
            dt = QDateTime(loc.toDate(s, QLocale::ShortFormat), QTime(0, 0));
        if (!dt.isValid())
            dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid())
            return {};
        return t == FieldType::Date ? QVariant(dt.date()) : QVariant(dt);
    }
    // Text and any remaining types keep the trimmed string.
    default: return s;
    }
}

// Three-way comparisons returning -1, 0 or 1. The qint64 overload serves fields read through
// Table::integer in compareRows and test.
int cmp(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
int cmp(qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Separator between the group texts of successive levels in Group::path. toggled_ uses that path
// to remember expansion across rebuilds.
const QString kGroupSep = QStringLiteral("\x1f");

} // namespace

// Maps each filter operator to the fixed caption that filterDescription puts between a column
// caption and its value. A value outside the enum gives an empty string.
QString filterOpText(FilterOp op)
{
    switch (op) {
    case FilterOp::Equal: return QStringLiteral("eşittir");
    case FilterOp::NotEqual: return QStringLiteral("eşit değildir");
    case FilterOp::Less: return QStringLiteral("küçüktür");
    case FilterOp::LessOrEqual: return QStringLiteral("küçük veya eşittir");
    case FilterOp::Greater: return QStringLiteral("büyüktür");
    case FilterOp::GreaterOrEqual: return QStringLiteral("büyük veya eşittir");
    case FilterOp::Contains: return QStringLiteral("içerir");
    case FilterOp::NotContains: return QStringLiteral("içermez");
    case FilterOp::BeginsWith: return QStringLiteral("ile başlar");
    case FilterOp::EndsWith: return QStringLiteral("ile biter");
    case FilterOp::Blank: return QStringLiteral("boştur");
    case FilterOp::NonBlank: return QStringLiteral("boş değildir");
    }
    return {};
}

// The three accessors resolve the field name through the table on every call. Each falls back when
// the reference is invalid (no table, or a row outside 0..rowCount-1) or the name is unknown, so a
// callback pays one lookup per value read.
QVariant RowRef::value(const QString& field) const
{
    const int fi = isValid() ? table_->fieldIndex(field) : -1;
    return fi < 0 ? QVariant() : table_->value(row_, fi);
}

double RowRef::real(const QString& field) const
{
    const int fi = isValid() ? table_->fieldIndex(field) : -1;
    return fi < 0 ? 0.0 : table_->real(row_, fi);
}

QString RowRef::text(const QString& field) const
{
    const int fi = isValid() ? table_->fieldIndex(field) : -1;
    return fi < 0 ? QString() : table_->displayText(row_, fi);
}

// Forwards the table's notifications to the model. It keeps a plain pointer to the model, which
// owns it and unregisters it in the destructor and in setTable.
class GridModel::Observer : public TableObserver {
public:
    explicit Observer(GridModel* m) : m_(m) {}
    void tableReset() override { m_->onTableReset(); }
    void rowChanged(int row) override { m_->onRowChanged(row); }
    void cursorMoved(int row) override { m_->onCursorMoved(row); }
    void tableDestroyed() override { m_->onTableDestroyed(); }

private:
    GridModel* m_;
};

// The observer is created once and reused for every table this model attaches to.
GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent), observer_(std::make_unique<Observer>(this)) {}

GridModel::~GridModel()
{
    // Detaches from the table so it cannot call into a destroyed model.
    if (table_)
        table_->removeObserver(observer_.get());
}

// Filters, sort and grouping are all stored by column index, so replacing the columns drops them
// rather than let them point at other columns.
void GridModel::setColumns(const std::vector<ColumnDef>& cols)
{
    cols_ = cols;
    filters_.clear();
    sortCol_ = -1;
    groupCols_.clear();
    rebuild();
}

// Searches in three passes of falling preference: key (name or field) ignoring case, then field
// ignoring case, then the exact shown caption. With columns {field "qty", name "q"} and {field
// "Q"}, the key "Q" matches the first column's name before the second's field. Returns -1 when
// nothing matches.
int GridModel::columnByKey(const QString& key) const
{
    for (std::size_t i = 0; i < cols_.size(); ++i)
        if (cols_[i].key().compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    for (std::size_t i = 0; i < cols_.size(); ++i)
        if (cols_[i].field.compare(key, Qt::CaseInsensitive) == 0 && !cols_[i].field.isEmpty())
            return int(i);
    for (std::size_t i = 0; i < cols_.size(); ++i)
        if (cols_[i].shownCaption() == key)
            return int(i);
    return -1;
}

void GridModel::setTable(Table* t)
{
    // Attaching the same table again does nothing. Otherwise the single observer moves from the
    // old table to the new one before the view is rebuilt.
    if (t == table_)
        return;
    if (table_)
        table_->removeObserver(observer_.get());
    table_ = t;
    if (table_)
        table_->addObserver(observer_.get());
    // Switched at once even inside an update: the previous table may be refilled right after.
    rebuild();
}

// Updates nest. Only the outermost endUpdate rebuilds, and only if a reset, row change or queued
// rebuild arrived in the meantime.
void GridModel::beginUpdate() { ++updateLock_; }

void GridModel::endUpdate()
{
    // An endUpdate without a matching beginUpdate is ignored rather than driving the counter
    // negative.
    if (updateLock_ > 0 && --updateLock_ == 0 && pending_) {
        pending_ = false;
        rebuild();
    }
}

void GridModel::onTableReset()
{
    // During an update the reset is only recorded; endUpdate performs it.
    if (updateLock_ > 0) {
        pending_ = true;
        return;
    }
    rebuild();
}

void GridModel::onRowChanged(int row)
{
    if (updateLock_ > 0) {
        // Inside an update nothing is announced (the writer may be a worker); the end rebuilds.
        pending_ = true;
        return;
    }
    // A changed row makes the footer cache and every group summary stale, then repaints just that
    // row's cells if it is visible.
    footerDirty_ = true;
    groupCache_.clear();
    const int vr = viewRowOf(row);
    if (vr >= 0 && !cols_.empty())
        emit dataChanged(index(vr, 0), index(vr, int(cols_.size()) - 1));
    // Only a filtered, sorted or grouped view can move the row. The rebuild is queued, so a burst
    // of changes costs one rebuild.
    if (!identity_)
        scheduleRebuild(); // the changed row may now sort, filter or group elsewhere
    emit summariesChanged();
}

void GridModel::onCursorMoved(int row)
{
    // Cursor moves during an update are dropped, not deferred.
    if (updateLock_ == 0)
        emit cursorMoved(row);
}

void GridModel::onTableDestroyed()
{
    // The table is already going away, so it is forgotten without removing the observer, and the
    // view becomes empty.
    table_ = nullptr;
    rebuild();
}

// Coalesces requests: at most one rebuild waits in the event loop at a time. If it runs during an
// update, it becomes a pending rebuild for endUpdate instead.
void GridModel::scheduleRebuild()
{
    if (rebuildQueued_)
        return;
    rebuildQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            rebuildQueued_ = false;
            if (updateLock_ > 0)
                pending_ = true;
            else
                rebuild();
        },
        Qt::QueuedConnection);
}

// Afterwards fieldIdx_ holds one entry per column. The entry is -1 for drawn cells, for unknown
// fields, or when there is no open table.
void GridModel::resolveFields()
{
    fieldIdx_.assign(cols_.size(), -1);
    if (!table_ || !table_->isOpen())
        return;
    for (std::size_t i = 0; i < cols_.size(); ++i)
        if (!cols_[i].field.isEmpty())
            fieldIdx_[i] = table_->fieldIndex(cols_[i].field);
}

// Recomputes the whole view inside one model reset. In the identity case (no filter, sort or
// group), order_ and rows_ stay empty and view rows map one to one onto data rows. Otherwise
// order_ holds the passing rows sorted by group columns then the sort column. groups_ records the
// runs of equal group keys in pre-order, and buildLayout turns these into rows_.
void GridModel::rebuild()
{
    beginResetModel();
    resolveFields();
    rowTotal_ = table_ && table_->isOpen() ? table_->rowCount() : 0;
    inverse_.clear();
    footerDirty_ = true;
    groupCache_.clear();
    order_.clear();
    groups_.clear();
    rows_.clear();
    // identity_ must be set before the code below uses it, because rowCount, dataRow and viewRowOf
    // all branch on it.
    identity_ = filters_.empty() && sortCol_ < 0 && groupCols_.empty();
    // Filters are compiled once here, so passes does no per-row conversion of the filter values.
    compileFilters();
    if (!identity_) {
        order_.reserve(std::size_t(rowTotal_));
        for (int r = 0; r < rowTotal_; ++r)
            if (passes(r))
                order_.push_back(r);

        // Text keys are ranked once through the locale's collation; rows then compare ranks.
        std::vector<int> keyCols = groupCols_;
        // The sort column goes last, so rows are ordered by their group keys first.
        if (sortCol_ >= 0)
            keyCols.push_back(sortCol_);
        std::vector<std::vector<int>> ranks(cols_.size());
        for (int c : keyCols) {
            const int fi = fieldOf(c);
            // A column counts as textual when its field is Text, or, for a drawn cell, when it has
            // a text callback. Textual columns are ranked; the rest compare through compareRows.
            const bool textual = fi < 0 ? bool(cols_[std::size_t(c)].text)
                                        : table_->field(fi).type() == FieldType::Text;
            // A column's rank table is built only once, even if the column appears twice among the
            // keys.
            if (!textual || !ranks[std::size_t(c)].empty())
                continue;
            // Each distinct display text is collated once, and every row then gets the rank of its
            // text, so sorting compares integers. Texts "pear", "apple", "pear" give distinct
            // strings [pear, apple], ranks apple=0 and pear=1, and row ranks 1, 0, 1.
            QHash<QString, int> distinct;
            std::vector<QString> strings;
            for (int r : order_) {
                const QString s = cellText(r, c);
                if (!distinct.contains(s)) {
                    distinct.insert(s, int(strings.size()));
                    strings.push_back(s);
                }
            }
            // Collation ignores case, but each distinct string still gets its own rank. So "Apple"
            // and "apple" sit next to each other yet fall into separate groups.
            QCollator coll{QLocale()};
            coll.setCaseSensitivity(Qt::CaseInsensitive);
            std::vector<int> idx(strings.size());
            for (std::size_t i = 0; i < idx.size(); ++i)
                idx[i] = int(i);
            std::sort(idx.begin(), idx.end(), [&](int a, int b) { return coll.compare(strings[std::size_t(a)], strings[std::size_t(b)]) < 0; });
            std::vector<int> rankOf(strings.size());
            for (std::size_t i = 0; i < idx.size(); ++i)
                rankOf[std::size_t(idx[i])] = int(i);
            auto& rk = ranks[std::size_t(c)];
            // The rank vector is indexed by data row and sized for all rows. Filtered-out rows
            // keep rank 0 and are never compared.
            rk.assign(std::size_t(rowTotal_), 0);
            for (int r : order_)
                rk[std::size_t(r)] = rankOf[std::size_t(distinct.value(cellText(r, c)))];
        }
        // Compares two data rows on one column. For ranked columns, a null field sorts first and
        // otherwise the ranks decide; other columns defer to compareRows.
        auto compareBy = [&](int a, int b, int c) {
            const auto& rk = ranks[std::size_t(c)];
            if (!rk.empty()) {
                const bool na = fieldOf(c) >= 0 && table_->isNull(a, fieldOf(c));
                const bool nb = fieldOf(c) >= 0 && table_->isNull(b, fieldOf(c));
                if (na != nb)
                    return na ? -1 : 1;
                return rk[std::size_t(a)] - rk[std::size_t(b)];
            }
            return compareRows(a, b, c);
        };
        if (!keyCols.empty()) {
            // stable_sort keeps rows with equal keys in table order. Only the sort key is reversed
            // for descending order; group columns always ascend.
            std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
                for (std::size_t k = 0; k < keyCols.size(); ++k) {
                    int d = compareBy(a, b, keyCols[k]);
                    if (d == 0)
                        continue;
                    // The last key is the sort column only when one is set; otherwise every key is
                    // a group column.
                    const bool isSortKey = sortCol_ >= 0 && k + 1 == keyCols.size();
                    if (isSortKey && sortOrder_ == Qt::DescendingOrder)
                        d = -d;
                    return d < 0;
                }
                return false;
            });
        }

        if (!groupCols_.empty()) {
            // Splits order_[first, end) into runs of rows equal on this level's column and records
            // a Group for each run. It then recurses into each run for the next level, so groups_
            // is in pre-order with children right after their parent, e.g. A, A/1, A/2, B, B/1.
            std::function<void(int, int, int, const QString&)> build = [&](int level, int first, int end, const QString& parent) {
                const int c = groupCols_[std::size_t(level)];
                int i = first;
                while (i < end) {
                    int j = i + 1;
                    // Each row is compared with the first row of the run; this relies on the sort
                    // having made equal keys contiguous.
                    while (j < end && compareBy(order_[std::size_t(i)], order_[std::size_t(j)], c) == 0)
                        ++j;
                    Group g;
                    g.level = level;
                    g.first = i;
                    g.count = j - i;
                    g.key = rawValue(order_[std::size_t(i)], c);
                    g.text = cols_[std::size_t(c)].shownCaption() + QStringLiteral(" : ") + valueText(c, g.key);
                    // The path chains the texts of all enclosing groups, so equal texts under
                    // different parents keep separate expansion states.
                    g.path = parent + kGroupSep + g.text;
                    // A group follows the default unless its path was toggled. This lets expandAll
                    // and collapseAll reset every group just by clearing toggled_.
                    g.expanded = defaultExpanded_ != toggled_.contains(g.path);
                    groups_.push_back(g);
                    if (level + 1 < int(groupCols_.size()))
                        build(level + 1, i, j, g.path);
                    i = j;
                }
            };
            build(0, 0, int(order_.size()), QString());
        }
        buildLayout();
    }
    endResetModel();
    // Listeners are told after the reset ends. Summaries themselves are recomputed lazily when
    // asked for.
    emit summariesChanged();
    emit rebuilt();
}

// Returns the index just past a group's descendants in groups_, which is its next sibling or a
// higher-level group. For levels [0,1,1,0], groupEnd(0) is 3 and groupEnd(1) is 2.
int GridModel::groupEnd(int g) const
{
    const int level = groups_[std::size_t(g)].level;
    int h = g + 1;
    while (h < int(groups_.size()) && groups_[std::size_t(h)].level > level)
        ++h;
    return h;
}

// Emits a group header first. When the group is open, or all groups are forced open, it then emits
// either its data rows or its child groups, recursively. A footer follows according to the footer
// mode. Headers and footers store the group index; data rows store the data row.
void GridModel::appendGroupRows(std::vector<ViewRow>& out, int g, bool allExpanded) const
{
    const Group& gr = groups_[std::size_t(g)];
    out.push_back({g, std::uint8_t(RowKind::Group), std::uint8_t(gr.level)});
    const bool open = allExpanded || gr.expanded;
    if (open) {
        // At the deepest grouping level, the group's slice of order_ holds its data rows directly.
        if (gr.level + 1 >= int(groupCols_.size())) {
            for (int i = gr.first; i < gr.first + gr.count; ++i)
                out.push_back({order_[std::size_t(i)], std::uint8_t(RowKind::Data), std::uint8_t(gr.level + 1)});
        } else {
            const int end = groupEnd(g);
            for (int h = g + 1; h < end; h = groupEnd(h))
                appendGroupRows(out, h, allExpanded);
        }
    }
    // Always adds a footer even under a collapsed group; WhenExpanded adds one only under an open
    // group.
    if (groupFooters_ == GroupFooters::Always || (groupFooters_ == GroupFooters::WhenExpanded && open))
        out.push_back({g, std::uint8_t(RowKind::GroupFooter), std::uint8_t(gr.level)});
}

// Rebuilds rows_ from order_ and groups_ without changing either, so setExpanded can relayout
// without filtering or sorting again. The inverse map is dropped and refilled on the next
// viewRowOf.
void GridModel::buildLayout()
{
    rows_.clear();
    inverse_.clear();
    if (groupCols_.empty()) {
        rows_.reserve(order_.size());
        for (int r : order_)
            rows_.push_back({r, std::uint8_t(RowKind::Data), 0});
        return;
    }
    // Visits top-level groups only, using groupEnd to step over each group's descendants.
    for (int g = 0; g < int(groups_.size()); g = groupEnd(g))
        appendGroupRows(rows_, g, false);
}

// Lists every row as it would appear with all groups open, ignoring the user's expansion state.
// For an ungrouped view this is just the data rows in view order.
std::vector<GridModel::LayoutRow> GridModel::expandedLayout() const
{
    std::vector<LayoutRow> out;
    if (identity_ || groupCols_.empty()) {
        const int n = dataRowCount();
        out.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i)
            out.push_back({RowKind::Data, orderedRow(i), 0});
        return out;
    }
    std::vector<ViewRow> rows;
    for (int g = 0; g < int(groups_.size()); g = groupEnd(g))
        appendGroupRows(rows, g, true);
    out.reserve(rows.size());
    for (const auto& r : rows)
        out.push_back({RowKind(r.kind), r.index, r.level});
    return out;
}

QString GridModel::groupTextOf(int group) const { return groups_[std::size_t(group)].text; }

// ---- filtering ----

void GridModel::compileFilters()
{
    // Turns each column filter into a Compiled entry holding the field's type and pre-converted
    // values. Value lists split into a null flag, doubles, UTF-8 strings or other variants; custom
    // conditions have their keys typed once. Filters on columns without a field are dropped.
    compiled_.clear();
    for (const auto& [c, f] : filters_) {
        Compiled k;
        k.field = fieldOf(c);
        if (k.field < 0)
            continue;
        k.type = table_->field(k.field).type();
        // Points into filters_. Every change to filters_ here is followed by a rebuild, which
        // recompiles this list.
        k.filter = &f;
        if (!f.custom) {
            for (const QVariant& v : f.values) {
                if (!v.isValid()) {
                    k.nullHit = true;
                } else if (isNumeric(k.type)) {
                    k.numbers.push_back(v.toDouble());
                } else if (k.type == FieldType::Text) {
                    const QByteArray u = v.toString().toUtf8();
                    // Text values are kept as UTF-8 so passes can compare them with the table's
                    // bytes exactly and case-sensitively.
                    k.texts.emplace_back(u.constData(), std::size_t(u.size()));
                } else {
                    k.others.push_back(v);
                }
            }
        } else {
            k.key1 = readTyped(k.type, f.first.value);
            if (f.hasSecond)
                k.key2 = readTyped(k.type, f.second.value);
        }
        compiled_.push_back(std::move(k));
    }
}

// Evaluates one condition on one row. Blank means null, or empty text in a Text field; otherwise a
// null field passes only NotEqual and NotContains. The contains-style operators search the display
// text ignoring case; the rest compare against the pre-typed key by field type.
bool GridModel::test(const Compiled& f, int row, const FilterCondition& cond, const QVariant& key) const
{
    const int fi = f.field;
    const FieldType t = f.type;
    const bool null = table_->isNull(row, fi);
    const bool blank = null || (t == FieldType::Text && table_->utf8(row, fi).empty());
    if (cond.op == FilterOp::Blank)
        return blank;
    if (cond.op == FilterOp::NonBlank)
        return !blank;
    if (null)
        return cond.op == FilterOp::NotEqual || cond.op == FilterOp::NotContains;
    switch (cond.op) {
    case FilterOp::Contains:
    case FilterOp::NotContains:
    case FilterOp::BeginsWith:
    case FilterOp::EndsWith: {
        const QString s = table_->displayText(row, fi);
        const QString needle = cond.value.toString();
        const bool r = cond.op == FilterOp::BeginsWith ? s.startsWith(needle, Qt::CaseInsensitive)
                     : cond.op == FilterOp::EndsWith   ? s.endsWith(needle, Qt::CaseInsensitive)
                                                       : s.contains(needle, Qt::CaseInsensitive);
        return cond.op == FilterOp::NotContains ? !r : r;
    }
    default: break;
    }
    // A key that could not be read in the field's type matches only NotEqual. So a mistyped number
    // hides every row under Equal and shows them all under NotEqual.
    if (!key.isValid())
        return cond.op == FilterOp::NotEqual;
    int d = 0;
    // Numbers compare as doubles, Dates as Julian day numbers and Booleans as 0 or 1. A Float
    // field holding 2.5 against key 3 gives d = -1, which passes Less and LessOrEqual.
    if (isNumeric(t)) {
        d = cmp(table_->real(row, fi), key.toDouble());
    } else if (t == FieldType::Text) {
        d = QString::compare(table_->text(row, fi), key.toString(), Qt::CaseInsensitive);
    } else if (t == FieldType::Date) {
        d = cmp(table_->integer(row, fi), key.toDate().toJulianDay());
    } else if (t == FieldType::DateTime) {
        const QDateTime a = table_->value(row, fi).toDateTime(), b = key.toDateTime();
        d = a < b ? -1 : (b < a ? 1 : 0);
    } else if (t == FieldType::Boolean) {
        d = cmp(table_->integer(row, fi), qint64(key.toBool()));
    } else {
        // Blob and any other field types never satisfy a comparison.
        return false;
    }
    switch (cond.op) {
    case FilterOp::Equal: return d == 0;
    case FilterOp::NotEqual: return d != 0;
    case FilterOp::Less: return d < 0;
    case FilterOp::LessOrEqual: return d <= 0;
    case FilterOp::Greater: return d > 0;
    case FilterOp::GreaterOrEqual: return d >= 0;
    default: return false;
    }
}

// Every column filter must hold. A custom filter joins its two conditions with OR or AND. A value
// list needs the field to equal one of its values; a null field matches only if an invalid value
// was listed.
bool GridModel::passes(int row) const
{
    for (const Compiled& f : compiled_) {
        const ColumnFilter& cf = *f.filter;
        if (cf.custom) {
            bool ok = test(f, row, cf.first, f.key1);
            if (cf.hasSecond)
                ok = cf.orJoin ? (ok || test(f, row, cf.second, f.key2)) : (ok && test(f, row, cf.second, f.key2));
            if (!ok)
                return false;
            continue;
        }
        if (table_->isNull(row, f.field)) {
            if (!f.nullHit)
                return false;
            continue;
        }
        bool hit = false;
        if (isNumeric(f.type)) {
            const double x = table_->real(row, f.field);
            // Numbers match by exact double equality with the listed values.
            hit = std::find(f.numbers.begin(), f.numbers.end(), x) != f.numbers.end();
        } else if (f.type == FieldType::Text) {
            const std::string_view x = table_->utf8(row, f.field);
            for (const auto& s : f.texts)
                if (x == s) {
                    hit = true;
                    break;
                }
        } else {
            const QVariant x = table_->value(row, f.field);
            for (const auto& v : f.others)
                if (sameValue(x, v)) {
                    hit = true;
                    break;
                }
        }
        if (!hit)
            return false;
    }
    return true;
}

// Builds a column's drop-down list from all table rows, not only visible ones, using distinct
// non-null values. Numbers come ascending, text is collated ignoring case, and other non-blob
// types come ascending by their integer form. Values with the same display text merge into one
// item, e.g. 1.004 and 1.001 under a two-decimal format both land in "1.00".
std::vector<FilterItem> GridModel::filterItems(int col) const
{
    std::vector<FilterItem> items;
    const int fi = fieldOf(col);
    if (fi < 0 || col < 0)
        return items;
    const FieldType t = table_->field(fi).type();
    std::vector<QVariant> raws;
    if (isNumeric(t)) {
        std::set<double> s;
        for (int r = 0; r < rowTotal_; ++r)
            if (!table_->isNull(r, fi))
                s.insert(table_->real(r, fi));
        for (double d : s)
            raws.push_back(t == FieldType::Integer ? QVariant(int(d)) : (t == FieldType::LargeInt ? QVariant(qlonglong(d)) : QVariant(d)));
    } else if (t == FieldType::Text) {
        std::unordered_set<std::string_view> s;
        std::vector<QString> strings;
        for (int r = 0; r < rowTotal_; ++r)
            if (!table_->isNull(r, fi) && s.insert(table_->utf8(r, fi)).second)
                strings.push_back(table_->text(r, fi));
        QCollator coll{QLocale()};
        coll.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(strings.begin(), strings.end(), [&](const QString& a, const QString& b) { return coll.compare(a, b) < 0; });
        for (const auto& x : strings)
            raws.push_back(x);
    } else if (t != FieldType::Blob) {
        std::map<qint64, int> firstRow; // each distinct value with a row holding it
        for (int r = 0; r < rowTotal_; ++r)
            if (!table_->isNull(r, fi))
                firstRow.emplace(table_->integer(r, fi), r);
        for (const auto& kv : firstRow)
            raws.push_back(table_->value(kv.second, fi));
    }
    QHash<QString, std::size_t> byText;
    for (const QVariant& v : raws) {
        const QString text = valueText(col, v);
        auto it = byText.find(text);
        if (it == byText.end()) {
            byText.insert(text, items.size());
            items.push_back({text, {v}});
        } else {
            items[*it].values.push_back(v);
        }
    }
    return items;
}

void GridModel::setFilter(int col, const ColumnFilter& f)
{
    // Out-of-range columns are ignored. Setting a filter replaces any filter already on that
    // column.
    if (col < 0 || col >= int(cols_.size()))
        return;
    filters_[col] = f;
    rebuild();
}

void GridModel::removeFilter(int col)
{
    // Rebuilds only if a filter was actually removed.
    if (filters_.erase(col))
        rebuild();
}

void GridModel::clearFilter()
{
    if (filters_.empty())
        return;
    filters_.clear();
    rebuild();
}

const ColumnFilter* GridModel::filter(int col) const
{
    auto it = filters_.find(col);
    return it == filters_.end() ? nullptr : &it->second;
}

// Produces one clause per filtered column, joined by a fixed conjunction. A value list shows its
// stored texts, or else its formatted values with a fixed label for null, as one equality or a
// parenthesised list. A custom filter shows one condition, or two in parentheses with their join
// word.
QString GridModel::filterDescription() const
{
    QStringList parts;
    for (const auto& [c, f] : filters_) {
        const QString cap = cols_[std::size_t(c)].shownCaption();
        if (!f.custom) {
            QStringList texts = f.texts;
            if (texts.isEmpty())
                for (const auto& v : f.values)
                    texts << (v.isValid() ? valueText(c, v) : QStringLiteral("(Boş)"));
            if (texts.size() == 1)
                parts << cap + QStringLiteral(" = ") + texts.first();
            else
                parts << cap + QStringLiteral(" içinde (") + texts.join(QStringLiteral(", ")) + u')';
            continue;
        }
        auto one = [&](const FilterCondition& x) {
            QString s = cap + u' ' + filterOpText(x.op);
            if (x.op != FilterOp::Blank && x.op != FilterOp::NonBlank)
                s += QStringLiteral(" '") + x.value.toString() + u'\'';
            return s;
        };
        QString s = one(f.first);
        if (f.hasSecond) {
            const QString join = f.orJoin ? QStringLiteral(" veya ") : QStringLiteral(" ve ");
            s = u'(' + s + join + one(f.second) + u')';
        }
        parts << s;
    }
    return parts.join(QStringLiteral(" ve "));
}

// ---- sorting and grouping ----

int GridModel::compareRows(int a, int b, int col) const
{
    // Drawn cells compare their text with the locale-aware string comparison. A null field sorts
    // before any value, and two nulls are equal.
    const int fi = fieldOf(col);
    if (fi < 0)
        return QString::localeAwareCompare(cellText(a, col), cellText(b, col));
    const bool na = table_->isNull(a, fi), nb = table_->isNull(b, fi);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (table_->field(fi).type()) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Boolean:
    case FieldType::Date:
    // Integer-like types, Date and DateTime included, compare through the table's integer reading.
    case FieldType::DateTime: return cmp(table_->integer(a, fi), table_->integer(b, fi));
    case FieldType::Float:
    case FieldType::Currency: return cmp(table_->real(a, fi), table_->real(b, fi));
    case FieldType::Text: return QString::localeAwareCompare(table_->text(a, fi), table_->text(b, fi));
    // Blobs always compare equal, so the stable sort leaves them in table order.
    case FieldType::Blob: return 0;
    }
    return 0;
}

void GridModel::sortBy(int col, Qt::SortOrder order)
{
    // Any out-of-range column, -1 included, clears the sort; the order is stored either way.
    sortCol_ = col >= 0 && col < int(cols_.size()) ? col : -1;
    sortOrder_ = order;
    rebuild();
}

// Keeps the given order but drops out-of-range and repeated columns, so {2, -1, 2, 0} becomes {2,
// 0}.
void GridModel::setGroupColumns(const std::vector<int>& cols)
{
    groupCols_.clear();
    for (int c : cols)
        if (c >= 0 && c < int(cols_.size()) && std::find(groupCols_.begin(), groupCols_.end(), c) == groupCols_.end())
            groupCols_.push_back(c);
    rebuild();
}

void GridModel::setGroupFooters(GroupFooters g)
{
    if (groupFooters_ == g)
        return;
    groupFooters_ = g;
    rebuild();
}

// Only group headers can be toggled. The state goes into toggled_ only when it differs from the
// default, so it outlives a rebuild as long as the same group path recurs. Only the layout is
// rebuilt, because the groups themselves did not change.
void GridModel::setExpanded(int viewRow, bool on)
{
    if (rowKind(viewRow) != RowKind::Group)
        return;
    Group& g = groups_[std::size_t(rows_[std::size_t(viewRow)].index)];
    if (g.expanded == on)
        return;
    g.expanded = on;
    if (on != defaultExpanded_)
        toggled_.insert(g.path);
    else
        toggled_.remove(g.path);
    beginResetModel();
    buildLayout();
    endResetModel();
    emit rebuilt();
}

void GridModel::expandAll()
{
    // Sets the default and forgets every individual toggle, so every group takes the new default.
    defaultExpanded_ = true;
    toggled_.clear();
    rebuild();
}

void GridModel::collapseAll()
{
    defaultExpanded_ = false;
    toggled_.clear();
    rebuild();
}

// ---- rows ----

int GridModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat: any parent index has no children. An identity view exposes every table
    // row; other views expose the layout, including group and footer rows.
    if (parent.isValid())
        return 0;
    return identity_ ? rowTotal_ : int(rows_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(cols_.size()); }

RowKind GridModel::rowKind(int viewRow) const
{
    // Identity views and out-of-range rows report Data, so callers that care must check the range
    // themselves.
    if (identity_ || viewRow < 0 || viewRow >= int(rows_.size()))
        return RowKind::Data;
    return RowKind(rows_[std::size_t(viewRow)].kind);
}

// Maps a view row to its data row. Group headers, footers and out-of-range rows give -1.
int GridModel::dataRow(int viewRow) const
{
    if (viewRow < 0)
        return -1;
    if (identity_)
        return viewRow < rowTotal_ ? viewRow : -1;
    if (viewRow >= int(rows_.size()))
        return -1;
    const ViewRow& r = rows_[std::size_t(viewRow)];
    return RowKind(r.kind) == RowKind::Data ? r.index : -1;
}

// Inverse of dataRow, filled lazily on first use and cleared by every relayout. Filtered-out rows
// and rows inside collapsed groups give -1.
int GridModel::viewRowOf(int dataRow) const
{
    if (dataRow < 0 || dataRow >= rowTotal_)
        return -1;
    if (identity_)
        return dataRow;
    if (inverse_.empty()) {
        inverse_.assign(std::size_t(rowTotal_), -1);
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (RowKind(rows_[i].kind) == RowKind::Data)
                inverse_[std::size_t(rows_[i].index)] = int(i);
    }
    return inverse_[std::size_t(dataRow)];
}

int GridModel::groupLevel(int viewRow) const
{
    if (identity_ || viewRow < 0 || viewRow >= int(rows_.size()))
        return 0;
    return rows_[std::size_t(viewRow)].level;
}

bool GridModel::isExpanded(int viewRow) const
{
    if (rowKind(viewRow) != RowKind::Group)
        return false;
    return groups_[std::size_t(rows_[std::size_t(viewRow)].index)].expanded;
}

QString GridModel::groupText(int viewRow) const
{
    if (rowKind(viewRow) != RowKind::Group)
        return {};
    return groups_[std::size_t(rows_[std::size_t(viewRow)].index)].text;
}

// Counts the rows that pass the filters, in view order, whatever the grouping or collapsing.
// orderedRow(i) gives the i-th of them and is what summaries iterate over.
int GridModel::dataRowCount() const { return identity_ ? rowTotal_ : int(order_.size()); }
int GridModel::orderedRow(int i) const { return identity_ ? i : order_[std::size_t(i)]; }

QVariant GridModel::rawValue(int dataRow, int col) const
{
    const int fi = fieldOf(col);
    // Bounds are checked against the table's live row count, since the table can change between
    // rebuilds.
    if (fi < 0 || !table_ || dataRow < 0 || dataRow >= table_->rowCount())
        return {};
    return table_->value(dataRow, fi);
}

// Formats a value the way its column shows it. An image combo uses the matching item's
// description, or the value when that description is empty; a check box uses a fixed checked or
// unchecked label. Everything else, including a value matching no combo item, goes through the
// field's display format. An invalid value gives an empty string.
QString GridModel::valueText(int col, const QVariant& v) const
{
    const ColumnDef& cd = cols_[std::size_t(col)];
    if (!v.isValid())
        return {};
    if (cd.editor == Editor::ImageCombo) {
        for (const auto& it : cd.items)
            if (sameValue(it.value, v))
                return it.description.isEmpty() ? v.toString() : it.description;
    }
    if (cd.editor == Editor::CheckBox)
        return sameValue(v, cd.checkedValue) ? QStringLiteral("İşaretli") : QStringLiteral("İşaretsiz");
    const int fi = fieldOf(col);
    if (fi < 0)
        return v.toString();
    const Field& f = table_->field(fi);
    return Table::formatValue(f.type(), f.displayFormat(), v);
}

int GridModel::imageIndex(int col, const QVariant& v) const
{
    if (!v.isValid())
        return -1;
    // The first item whose value equals v wins; -1 when none does.
    for (const auto& it : cols_[std::size_t(col)].items)
        if (sameValue(it.value, v))
            return it.image;
    return -1;
}

bool GridModel::isChecked(int col, const QVariant& v) const
{
    return v.isValid() && sameValue(v, cols_[std::size_t(col)].checkedValue);
}

// The text a data cell shows, also used to rank and compare drawn cells. A drawn cell calls its
// text callback, and pictures and check boxes have no text. An image combo uses its item
// description; other editors use the field's display text.
QString GridModel::cellText(int dataRow, int col) const
{
    if (!table_ || dataRow < 0 || dataRow >= table_->rowCount())
        return {};
    const ColumnDef& cd = cols_[std::size_t(col)];
    const int fi = fieldOf(col);
    switch (cd.editor) {
    case Editor::CustomDraw:
        if (cd.text)
            return cd.text(RowRef(table_, dataRow));
        break;
    case Editor::Picture:
    case Editor::CheckBox:
        return {};
    case Editor::ImageCombo:
        return fi < 0 ? QString() : valueText(col, table_->value(dataRow, fi));
    default:
        break;
    }
    return fi < 0 ? QString() : table_->displayText(dataRow, fi);
}

// ---- model interface ----

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // Rows are checked against rowCount, which covers both identity and layout views.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= int(cols_.size()))
        return {};
    const int vr = index.row();
    const int c = index.column();
    const RowKind kind = rowKind(vr);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (kind == RowKind::Data)
            return cellText(dataRow(vr), c);
        // A group header shows its text in the first column only.
        if (kind == RowKind::Group)
            return c == 0 ? QVariant(groupText(vr)) : QVariant();
        {
            // A footer row lists every group summary defined on this column, one per line.
            QStringList texts;
            for (std::size_t i = 0; i < groupSum_.size(); ++i)
                if (columnByKey(groupSum_[i].column) == c)
                    texts << summaryText(groupSum_[i], groupValue(vr, int(i)));
            return texts.join(u'\n');
        }
    // Gives a data row's field value, or a group's key, which is the value of the group's first
    // row in the group column.
    case RawValueRole:
        if (kind == RowKind::Data)
            return rawValue(dataRow(vr), c);
        if (kind == RowKind::Group)
            return groups_[std::size_t(rows_[std::size_t(vr)].index)].key;
        return {};
    case RowKindRole: return int(kind);
    case GroupLevelRole: return groupLevel(vr);
    case ExpandedRole: return isExpanded(vr);
    case DataRowRole: return dataRow(vr);
    case Qt::TextAlignmentRole: {
        const ColumnDef& cd = cols_[std::size_t(c)];
        // Only the horizontal part of the column alignment is used. By default, numeric fields and
        // all group footer cells align right. Memo data cells align to the top so several lines
        // read from the start; everything else centres vertically.
        Qt::Alignment h = cd.alignment & Qt::AlignHorizontal_Mask;
        if (!h) {
            const int fi = fieldOf(c);
            h = (fi >= 0 && isNumeric(table_->field(fi).type())) || kind == RowKind::GroupFooter ? Qt::AlignRight : Qt::AlignLeft;
        }
        const Qt::Alignment v = cd.editor == Editor::Memo && kind == RowKind::Data ? Qt::AlignTop : Qt::AlignVCenter;
        return int(h | v);
    }
    default: return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= int(cols_.size()))
        return {};
    if (role == Qt::DisplayRole)
        return cols_[std::size_t(section)].shownCaption();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const ColumnDef& cd = cols_[std::size_t(index.column())];
    // A cell is editable only when the model is not read-only, the row is a data row, the column
    // has a field and the editor is a text kind. Image combos, check boxes, pictures and drawn
    // cells are never edited through the model.
    if (!readOnly_ && rowKind(index.row()) == RowKind::Data && fieldOf(index.column()) >= 0 &&
        (cd.editor == Editor::Label || cd.editor == Editor::WrappedLabel || cd.editor == Editor::Memo))
        f |= Qt::ItemIsEditable;
    return f;
}

// Accepts only cells that flags marks editable. Text passes through unchanged, and other types are
// parsed by readTyped. Input that fails to parse is refused unless it is blank, in which case the
// invalid variant goes to the table, e.g. clearing a Float cell. A DataError from the table
// becomes a refusal.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int dr = dataRow(index.row());
    const int fi = fieldOf(index.column());
    if (dr < 0 || fi < 0)
        return false;
    const FieldType t = table_->field(fi).type();
    const QVariant typed = t == FieldType::Text ? value : readTyped(t, value);
    if (!typed.isValid() && !value.toString().trimmed().isEmpty())
        return false;
    try {
        table_->setValue(dr, fi, typed);
    } catch (const DataError&) {
        return false;
    }
    return true;
}

// ---- summaries ----

void GridModel::setFooterSummaries(const std::vector<SummaryDef>& s)
{
    // The footer cache is only marked stale; the next footerValue call refills it.
    footer_ = s;
    footerDirty_ = true;
    emit summariesChanged();
}

void GridModel::setGroupSummaries(const std::vector<SummaryDef>& s)
{
    groupSum_ = s;
    groupCache_.clear();
    emit summariesChanged();
}

// Summarises the view-ordered rows first..first+count-1, so filters apply. Count counts those
// rows, nulls included. The other kinds need a numeric field and skip nulls: values 4, null, 10
// give Sum 14, Average 7, Min 4 and Max 10. Sum over no values is 0, while Average, Min and Max
// over none are invalid.
QVariant GridModel::computeSummary(const SummaryDef& s, int first, int count) const
{
    if (s.kind == Summary::Count)
        return qlonglong(count);
    const int c = columnByKey(s.column);
    const int fi = c < 0 ? -1 : fieldOf(c);
    if (fi < 0 || !isNumeric(table_->field(fi).type()))
        return {};
    double sum = 0, mn = 0, mx = 0;
    int n = 0;
    for (int i = first; i < first + count; ++i) {
        const int r = orderedRow(i);
        if (table_->isNull(r, fi))
            continue;
        const double v = table_->real(r, fi);
        // The first non-null value seeds min and max, so an all-negative column does not report 0
        // as its maximum.
        if (n == 0)
            mn = mx = v;
        sum += v;
        mn = std::min(mn, v);
        mx = std::max(mx, v);
        ++n;
    }
    switch (s.kind) {
    case Summary::Sum: return sum;
    case Summary::Average: return n ? QVariant(sum / n) : QVariant();
    case Summary::Min: return n ? QVariant(mn) : QVariant();
    case Summary::Max: return n ? QVariant(mx) : QVariant();
    case Summary::Count: break;
    }
    return {};
}

QVariant GridModel::footerValue(int i) const
{
    if (i < 0 || i >= int(footer_.size()))
        return {};
    if (footerDirty_ || footerCache_.size() != footer_.size()) {
        footerCache_.clear();
        // Limited to the table's current row count, so a table that shrank since the last rebuild
        // is not read past its end.
        const int n = table_ && table_->isOpen() ? std::min(dataRowCount(), table_->rowCount()) : 0;
        for (const auto& s : footer_)
            footerCache_.push_back(computeSummary(s, 0, n));
        footerDirty_ = false;
    }
    return footerCache_[std::size_t(i)];
}

QVariant GridModel::groupValueOf(int group, int i) const
{
    // Group summaries are cached per (group, summary) pair. The cache lasts until a row change, a
    // rebuild or new group summary definitions clear it.
    if (group < 0 || group >= int(groups_.size()) || i < 0 || i >= int(groupSum_.size()))
        return {};
    const auto key = std::make_pair(group, i);
    auto it = groupCache_.find(key);
    if (it != groupCache_.end())
        return it->second;
    const Group& g = groups_[std::size_t(group)];
    const QVariant v = computeSummary(groupSum_[std::size_t(i)], g.first, g.count);
    groupCache_.emplace(key, v);
    return v;
}

QVariant GridModel::groupValue(int viewRow, int i) const
{
    // Group headers and footers both carry a group index, so either can show that group's
    // summaries.
    if (identity_ || viewRow < 0 || viewRow >= int(rows_.size()) || rowKind(viewRow) == RowKind::Data)
        return {};
    return groupValueOf(rows_[std::size_t(viewRow)].index, i);
}

// Count prints as a plain integer, and an explicit pattern comes next. Without a field, the
// default amount pattern applies; otherwise the field's format is used. An unformatted Integer or
// LargeInt average is treated as Float, so 7.5 is not rounded. Other integer-typed results are
// rounded to the nearest integer before formatting.
QString GridModel::summaryText(const SummaryDef& s, const QVariant& v) const
{
    if (!v.isValid())
        return {};
    if (s.kind == Summary::Count)
        return QString::number(v.toLongLong());
    if (!s.format.isEmpty())
        return formatNumber(v.toDouble(), s.format);
    const int c = columnByKey(s.column);
    const int fi = c < 0 ? -1 : fieldOf(c);
    if (fi < 0)
        return formatNumber(v.toDouble(), QString::fromUtf16(kAmountPattern));
    const Field& f = table_->field(fi);
    FieldType t = f.type();
    if (s.kind == Summary::Average && (t == FieldType::Integer || t == FieldType::LargeInt) && f.displayFormat().isEmpty())
        t = FieldType::Float;
    return Table::formatValue(t, f.displayFormat(), t == FieldType::Float || t == FieldType::Currency ? v : QVariant(qlonglong(std::llround(v.toDouble()))));
}

// Returns, in definition order, the formatted text of every footer summary defined for this
// column.
QStringList GridModel::footerTexts(int col) const
{
    QStringList out;
    for (std::size_t i = 0; i < footer_.size(); ++i)
        if (columnByKey(footer_[i].column) == col)
            out << summaryText(footer_[i], footerValue(int(i)));
    return out;
}

} // namespace kit
