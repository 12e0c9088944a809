// The data grid widget: binding, options, focus, filters, grouping and column layout.
#include "kit/data/grid.h"

#include "kit/data/filterui.h"
#include "kit/data/griddelegate.h"
#include "kit/data/gridparts.h"
#include "kit/ui/modal.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

namespace kit {

namespace {

// Best fit measures at most this many rows, so it stays quick on very long lists.
constexpr int kBestFitRows = 1000;
// A cell's text lies inside its column by this much in all (the delegate's margins), a footer
// sum by this much (its box and margins).
constexpr int kCellPadding = 11;
constexpr int kFooterPadding = 14;
// What a column giving up width for the figures keeps at least: a short code, or the start of a text.
constexpr int kNarrowestColumn = 60;
// The room a header's filter button and its margins take beside the caption.
constexpr int kFilterRoom = 20;
constexpr int kWrapWidthCap = 400;

} // namespace

// Builds the grid's parts, all parented to this widget, wires their signals and applies the
// options before the style. applyStyle reads the row and header heights from options_.
Grid::Grid(QWidget* parent)
    : QWidget(parent), model_(new GridModel(this)), view_(new GridView(this)), header_(new GridHeader(this)),
      indicator_(new IndicatorHeader(this)), footer_(new GridFooter(this)), groupBox_(new GroupByBox(this)),
      filterBar_(new FilterBar(this)), delegate_(new GridDelegate(this))
{
    // Both fonts start from the widget's own font, with a bold header, before applyStyle installs
    // them at the end of the constructor.
    style_.font = font();
    style_.headerFont = font();
    style_.headerFont.setBold(true);

    // The custom headers are installed before the model, so the view builds its sections with
    // them.
    view_->setHorizontalHeader(header_);
    view_->setVerticalHeader(indicator_);
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    view_->setCornerButtonEnabled(false);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Sections keep the widths set in code rather than stretching the last one; applyOptions may
    // later switch resizing to Fixed.
    header_->setStretchLastSection(false);
    header_->setSectionResizeMode(QHeaderView::Interactive);

    // From top to bottom: group box, table view (which alone takes the spare height), footer,
    // filter bar.
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(groupBox_);
    lay->addWidget(view_, 1);
    lay->addWidget(footer_);
    lay->addWidget(filterBar_);
    // The bar only appears once updateFilterBar finds an active filter with filtering switched on.
    filterBar_->hide();

    connect(model_, &GridModel::rebuilt, this, &Grid::onRebuilt);
    // A change of summaries may change how many lines the footer needs, so its size hint is
    // re-read as well as repainted.
    connect(model_, &GridModel::summariesChanged, this, [this] {
        footer_->updateGeometry();
        footer_->update();
    });
    connect(model_, &GridModel::cursorMoved, this, &Grid::onTableCursor);
    // The header reports a logical section, which is turned into the column's key for
    // openFilterPopup.
    connect(header_, &GridHeader::filterButtonClicked, this, [this](int c) { openFilterPopup(column(c).key()); });
    connect(header_, &QHeaderView::sectionClicked, this, [this](int c) {
        // takeSuppressedClick runs first on every click, so a suppressed click is consumed even
        // while sorting is off.
        if (!header_->takeSuppressedClick() && options_.sorting)
            toggleSort(c);
    });
    connect(header_, &GridHeader::menuRequested, this, &Grid::showHeaderMenu);
    // The footer draws its sums under the sections, so it repaints whenever a section is resized,
    // moved or scrolled sideways.
    connect(header_, &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(header_, &QHeaderView::sectionMoved, footer_, qOverload<>(&QWidget::update));
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));

    applyOptions();
    applyStyle();
}

Grid::~Grid()
{
    // The model stops listening before an unbound table it shows goes away.
    model_->setTable(nullptr);
}

QTableView* Grid::view() const { return view_; }

// ---- columns ----

void Grid::setColumns(const std::vector<ColumnDef>& cols)
{
    // The model takes the columns first, so one header section exists per column before its
    // declared width is applied; a negative width becomes 0.
    model_->setColumns(cols);
    for (int c = 0; c < int(cols.size()); ++c)
        header_->resizeSection(c, std::max(0, cols[std::size_t(c)].width));
    // Visibility depends both on each column's flag and on grouping, so it is recomputed after the
    // columns are replaced.
    applyVisibility();
}

int Grid::columnCount() const { return int(model_->columns().size()); }
const ColumnDef& Grid::column(int i) const { return model_->column(i); }
// An unknown key gives -1, which every key-taking setter below checks for or passes on to the
// model.
int Grid::columnIndex(const QString& key) const { return model_->columnByKey(key); }

void Grid::setColumnVisible(const QString& key, bool on)
{
    const int c = columnIndex(key);
    if (c < 0)
        return;
    // Only the flag is set here; a grouped column stays hidden, even when switched on, while
    // showGroupedColumns is off.
    model_->column(c).visible = on;
    applyVisibility();
}

bool Grid::isColumnVisible(const QString& key) const
{
    const int c = columnIndex(key);
    // Reads the header rather than the flag, so a grouped column that is hidden counts as not
    // visible.
    return c >= 0 && !header_->isSectionHidden(c);
}

void Grid::setColumnOffered(const QString& key, bool on)
{
    const int c = columnIndex(key);
    // Nothing is refreshed: the flag only matters when a customisation menu or list is built
    // later.
    if (c >= 0)
        model_->column(c).offered = on;
}

void Grid::setColumnCaption(const QString& key, const QString& caption)
{
    const int c = columnIndex(key);
    if (c < 0)
        return;
    model_->column(c).caption = caption;
    // The header paints captions from the model, so repainting its viewport is enough.
    header_->viewport()->update();
}

void Grid::setColumnWidth(const QString& key, int width)
{
    const int c = columnIndex(key);
    if (c >= 0)
        header_->resizeSection(c, std::max(0, width));
}

int Grid::columnWidth(const QString& key) const
{
    const int c = columnIndex(key);
    return c < 0 ? 0 : header_->sectionSize(c);
}

std::vector<int> Grid::visibleColumns() const
{
    std::vector<int> out;
    // Walks the on-screen positions and maps each one to its logical column. For example, with
    // visual order 2, 0, 1 and column 0 hidden, the result is {2, 1}.
    for (int v = 0; v < header_->count(); ++v) {
        const int c = header_->logicalIndex(v);
        if (!header_->isSectionHidden(c))
            out.push_back(c);
    }
    return out;
}

QStringList Grid::customizationList() const
{
    QStringList out;
    // Captions come in declared order, not in on-screen order.
    for (const auto& c : model_->columns())
        if (c.offered)
            out << c.shownCaption();
    return out;
}

void Grid::applyVisibility()
{
    const auto& grouped = model_->groupColumns();
    for (int c = 0; c < columnCount(); ++c) {
        const bool isGrouped = std::find(grouped.begin(), grouped.end(), c) != grouped.end();
        // A column is hidden when its flag is off, or when it is grouped and the options hide
        // grouped columns.
        header_->setSectionHidden(c, !column(c).visible || (isGrouped && !options_.showGroupedColumns));
    }
    footer_->update();
}

// ---- options and style ----

void Grid::setOptions(const GridOptions& o)
{
    // Options go first, because applyStyle takes the row and header heights from them.
    options_ = o;
    applyOptions();
    applyStyle();
}

int Grid::rowHeight() const
{
    // Without a set height, a row is the font's height plus 8. For example, a 16 px font gives 24
    // px rows.
    return options_.rowHeight > 0 ? options_.rowHeight : QFontMetrics(style_.font).height() + 8;
}

void Grid::setRowHeight(int h)
{
    if (options_.rowHeight == h)
        return;
    options_.rowHeight = h;
    // Only the indicator's default section size is reset, without re-running applyOptions or
    // applyStyle.
    indicator_->setDefaultSectionSize(rowHeight());
}

void Grid::applyOptions()
{
    model_->setReadOnly(options_.readOnly);
    // When editable, a cell opens its editor on a double click or the platform's edit key only.
    view_->setEditTriggers(options_.readOnly ? QAbstractItemView::NoEditTriggers
                                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    view_->setSelectionBehavior(options_.rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    header_->setVisible(options_.showHeader);
    indicator_->setVisible(options_.showIndicator);
    indicator_->setWidth(options_.indicatorWidth);
    header_->setSectionsMovable(options_.columnMoving);
    // Turning column sizing off fixes every section, including ones the user has already resized.
    header_->setSectionResizeMode(options_.columnSizing ? QHeaderView::Interactive : QHeaderView::Fixed);
    footer_->setVisible(options_.showFooter);
    groupBox_->setVisible(options_.groupByBox);
    view_->setVerticalScrollMode(options_.pixelScrolling ? QAbstractItemView::ScrollPerPixel
                                                         : QAbstractItemView::ScrollPerItem);
    // The corner button sits where the header and the indicator meet, so it needs both of them
    // shown.
    view_->setCornerVisible(options_.quickCustomization && options_.showHeader && options_.showIndicator);
    model_->setGroupFooters(options_.groupFooters);
    // Grouped-column hiding and the filter bar depend on options, so both are refreshed last.
    applyVisibility();
    updateFilterBar();
}

void Grid::setGridStyle(const GridStyle& s)
{
    style_ = s;
    applyStyle();
}

void Grid::applyStyle()
{
    view_->setFont(style_.font);
    header_->setFont(style_.headerFont);
    QPalette pal = view_->palette();
    // Base and Window get the same colour, so the area below the last row matches the cells.
    pal.setColor(QPalette::Base, style_.content);
    pal.setColor(QPalette::Window, style_.content);
    view_->setPalette(pal);
    // Row height may follow the font, so it is re-applied on every style change; the minimum of 1
    // lets small set heights take effect.
    indicator_->setDefaultSectionSize(rowHeight());
    indicator_->setMinimumSectionSize(1);
    // Without a set header height, the header is its font's height plus 10.
    header_->setHeight(options_.headerHeight > 0 ? options_.headerHeight
                                                 : QFontMetrics(style_.headerFont).height() + 10);
    // Lays the rows out again under the new fonts and heights.
    view_->doItemsLayout();
    footer_->updateGeometry();
    update();
}

// ---- binding ----

Table* Grid::table() const { return model_->table(); }

void Grid::setEmptyText(const QString& text)
{
    // An unchanged text skips the repaint.
    if (text == emptyText_)
        return;
    emptyText_ = text;
    view_->viewport()->update();
}

void Grid::setDataSource(DataSource* ds)
{
    source_ = ds;
    // A null source detaches the model; unbound_ is kept, though the model no longer shows it.
    model_->setTable(ds ? ds->table() : nullptr);
}

void Grid::beginUpdate()
{
    // Updates nest: only the outermost begin disables painting. For example, with begin, begin,
    // end, end, painting resumes at the second end.
    if (updateLock_++ == 0)
        setUpdatesEnabled(false); // the footer and the group box too: they read the same rows
    model_->beginUpdate();
}

void Grid::endUpdate()
{
    // An end without a matching begin is ignored, so the counter never goes below zero and the
    // model is not ended twice.
    if (updateLock_ == 0)
        return;
    // The model is ended once per call, matching each beginUpdate.
    model_->endUpdate();
    if (--updateLock_ == 0) {
        setUpdatesEnabled(true);
        view_->viewport()->update();
        footer_->update();
    }
}

// ---- unbound ----

void Grid::setUnbound()
{
    // One field per column, named after the column's field, or after its key when no field is set;
    // the key is also written back as the column's field.
    std::vector<FieldDef> defs;
    for (int c = 0; c < columnCount(); ++c) {
        ColumnDef& cd = model_->column(c);
        if (cd.field.isEmpty())
            cd.field = cd.key();
        defs.push_back({cd.field, cd.unboundType, 0});
    }
    // The model is detached before make_unique replaces unbound_, because the old unbound table is
    // destroyed in that assignment.
    source_ = nullptr;
    model_->setTable(nullptr);
    unbound_ = std::make_unique<Table>();
    unbound_->create(defs);
    model_->setTable(unbound_.get());
}

// 0 when there is no table or it is not open.
int Grid::rowCount() const { return table() && table()->isOpen() ? table()->rowCount() : 0; }

void Grid::setRowCount(int n)
{
    Table* t = table();
    if (!t || !t->isOpen())
        return;
    // Grows by appending rows at the end and shrinks by removing the last ones, between
    // disableControls and enableControls; a negative n empties the table.
    t->disableControls();
    while (t->rowCount() < n)
        t->appendRow();
    while (t->rowCount() > std::max(0, n))
        t->removeRow(t->rowCount() - 1);
    t->enableControls();
}

int Grid::appendRow()
{
    Table* t = table();
    // Throws DataError when there is no open table; otherwise returns what the table's appendRow
    // returns.
    if (!t || !t->isOpen())
        throw DataError(QStringLiteral("Tabloya bağlı olmayan tabloya satır eklenemez"));
    return t->appendRow();
}

void Grid::deleteRow(int row)
{
    if (Table* t = table())
        t->removeRow(row);
}

void Grid::setCellValue(int row, const QString& columnKey, const QVariant& v)
{
    Table* t = table();
    // The key is resolved to its column, then to that column's field in the table; a missing table
    // or column throws DataError.
    const int c = columnIndex(columnKey);
    if (!t || c < 0)
        throw DataError(QStringLiteral("Tabloda \"%1\" sütunu yok").arg(columnKey));
    t->setValue(row, t->fieldIndex(column(c).field), v);
}

QVariant Grid::cellValue(int row, const QString& columnKey) const
{
    const int c = columnIndex(columnKey);
    // row is a table row (a record), not a view row; an unknown key gives an empty QVariant.
    return c < 0 ? QVariant() : model_->rawValue(row, c);
}

// ---- rows and focus ----

int Grid::viewRowCount() const { return model_->rowCount(); }

int Grid::focusedRowIndex() const
{
    // This is a view row, so it may be a group row.
    const QModelIndex cur = view_->currentIndex();
    return cur.isValid() ? cur.row() : -1;
}

// Maps the focused view row to its record through the model.
int Grid::focusedRecord() const { return model_->dataRow(focusedRowIndex()); }

void Grid::setFocusedRowIndex(int viewRow)
{
    if (viewRow < 0 || viewRow >= model_->rowCount())
        return;
    const QModelIndex cur = view_->currentIndex();
    // Keeps the current column, so moving between rows does not jump sideways; with no current
    // cell, it takes the first column in on-screen order, or column 0 when none is visible.
    int col = cur.isValid() ? cur.column() : -1;
    if (col < 0) {
        const auto vis = visibleColumns();
        col = vis.empty() ? 0 : vis.front();
    }
    // Out-of-range view rows are ignored above, so the focus never points past the model.
    view_->setCurrentIndex(model_->index(viewRow, col));
}

// A record with no view row gives -1, which setFocusedRowIndex ignores, leaving the focus where it
// was.
void Grid::setFocusedRecord(int record) { setFocusedRowIndex(model_->viewRowOf(record)); }

QVariant Grid::focusedValue(const QString& field) const
{
    // Reads the table by field name, so it works for fields that have no column; an unknown field
    // throws, while no focused record gives an empty QVariant.
    const int rec = focusedRecord();
    Table* t = table();
    if (rec < 0 || !t)
        return {};
    const int fi = t->fieldIndex(field);
    if (fi < 0)
        throw DataError(QStringLiteral("Tabloda \"%1\" alanı yok").arg(field));
    return t->value(rec, fi);
}

const ColumnDef* Grid::focusedColumn() const
{
    const QModelIndex cur = view_->currentIndex();
    return cur.isValid() ? &column(cur.column()) : nullptr;
}

QString Grid::cellText(int viewRow, const QString& columnKey) const
{
    const int c = columnIndex(columnKey);
    // An unknown column or a view row out of range gives an empty string.
    if (c < 0 || viewRow < 0 || viewRow >= model_->rowCount())
        return {};
    // Returns the model's data for the cell at the default display role, as the cell shows it.
    return model_->data(model_->index(viewRow, c)).toString();
}

void Grid::onCurrentChanged()
{
    const int vr = focusedRowIndex();
    const int rec = model_->dataRow(vr);
    // The table cursor follows the focus unless this change came from the table itself; syncing_
    // makes onTableCursor ignore the cursorMoved echo that setCurrentRow may raise.
    if (!syncing_ && rec >= 0 && table()) {
        syncing_ = true;
        table()->setCurrentRow(rec);
        syncing_ = false;
    }
    // Both values are compared, so the signal also fires when the same record appears at another
    // view row, or when the focus moves onto a group row.
    if (rec != lastRecord_ || vr != lastViewRow_) {
        lastRecord_ = rec;
        lastViewRow_ = vr;
        emit focusedRowChanged(rec);
    }
}

void Grid::syncFocusFromTable()
{
    Table* t = table();
    int vr = -1;
    // Focuses the view row of the table's current record, or the first row when that record has no
    // view row; an empty view clears the focus.
    if (model_->rowCount() > 0) {
        if (t && t->isOpen() && t->currentRow() >= 0)
            vr = model_->viewRowOf(t->currentRow());
        if (vr < 0)
            vr = 0;
    }
    // While syncing_ is set, any onCurrentChanged reached through the focus change leaves the
    // table cursor alone.
    syncing_ = true;
    if (vr >= 0)
        setFocusedRowIndex(vr);
    else
        view_->setCurrentIndex(QModelIndex());
    syncing_ = false;
    // A focus that had to move off the table's current row takes the cursor along.
    const int rec = model_->dataRow(vr);
    if (t && rec >= 0 && rec != t->currentRow()) {
        syncing_ = true;
        t->setCurrentRow(rec);
        syncing_ = false;
    }
    // Called once syncing_ is cleared, so the focus signal is decided after everything is in
    // place.
    onCurrentChanged();
}

void Grid::onRebuilt()
{
    // Grouping may have changed with the rebuild, so column visibility comes first.
    applyVisibility();
    // The rows behind the focus are new, so listeners hear of the focus even at the same index.
    lastRecord_ = lastViewRow_ = -2;
    syncFocusFromTable();
    footer_->updateGeometry();
    footer_->update();
    groupBox_->updateGeometry();
    groupBox_->update();
    header_->viewport()->update();
    // The filter bar's text follows the rebuilt filter.
    updateFilterBar();
}

void Grid::onTableCursor(int record)
{
    // Cursor moves caused by the grid's own focus changes are ignored.
    if (syncing_)
        return;
    const int vr = model_->viewRowOf(record);
    // A record with no view row leaves the focus where it is.
    if (vr < 0)
        return;
    syncing_ = true;
    setFocusedRowIndex(vr);
    syncing_ = false;
    onCurrentChanged();
}

// ---- filtering ----

std::vector<FilterItem> Grid::filterItems(const QString& column) const { return model_->filterItems(columnIndex(column)); }

void Grid::filterByTexts(const QString& columnKey, const QStringList& texts)
{
    const int c = columnIndex(columnKey);
    if (c < 0)
        return;
    ColumnFilter f;
    for (const auto& it : model_->filterItems(c))
        if (texts.contains(it.text)) {
            f.values.insert(f.values.end(), it.values.begin(), it.values.end());
            f.texts << it.text;
        }
    if (f.values.empty()) {
        // Nothing shown matches: an empty set of values shows no rows, as the user asked.
        f.texts = texts;
    }
    model_->setFilter(c, f);
}

// An unknown key reaches the model as column -1.
void Grid::setColumnFilter(const QString& columnKey, const ColumnFilter& f) { model_->setFilter(columnIndex(columnKey), f); }

void Grid::clearColumnFilter(const QString& columnKey) { model_->removeFilter(columnIndex(columnKey)); }

void Grid::clearFilter() { model_->clearFilter(); }

bool Grid::isFiltered() const { return model_->isFiltered(); }

QString Grid::filterText() const { return model_->filterDescription(); }

void Grid::updateFilterBar()
{
    // The bar is shown only while the filtering option is on and a filter is active; otherwise its
    // text is cleared.
    const bool on = options_.filtering && model_->isFiltered();
    filterBar_->setText(on ? model_->filterDescription() : QString());
    filterBar_->setVisible(on);
}

void Grid::openFilterPopup(const QString& columnKey)
{
    const int c = columnIndex(columnKey);
    if (c < 0 || !options_.filtering)
        return;
    // The callback keeps the key as well as the index, because the deferred custom dialog looks
    // the column up again by key.
    const QString key = columnKey;
    auto* popup = new FilterPopup(this, model_->filterItems(c), model_->filter(c),
                                  [this, c, key](FilterPopup::Choice choice, const FilterItem* item) {
        switch (choice) {
        case FilterPopup::All: model_->removeFilter(c); break;
        case FilterPopup::Custom:
            // Deferred to the event loop, so the modal dialog opens only after the popup's
            // callback has returned.
            QTimer::singleShot(0, this, [this, key] { runCustomFilter(key); });
            break;
        case FilterPopup::Blanks: {
            ColumnFilter f;
            // A single null value is the filter value standing for blank cells.
            f.values.push_back(QVariant());
            f.texts << QStringLiteral("(Boş)");
            model_->setFilter(c, f);
            break;
        }
        case FilterPopup::NonBlanks: {
            ColumnFilter f;
            // Non-blank is a custom condition rather than a value list.
            f.custom = true;
            f.first.op = FilterOp::NonBlank;
            model_->setFilter(c, f);
            break;
        }
        case FilterPopup::Value: {
            ColumnFilter f;
            // Relies on the popup passing the chosen item with a Value choice.
            f.values = item->values;
            f.texts << item->text;
            model_->setFilter(c, f);
            break;
        }
        }
    });
    // The popup opens under the column's filter button, or under the whole section when the header
    // gives no button rectangle; it sits 2 px below, in screen coordinates, because it is a
    // separate window.
    QRect anchor = header_->filterButtonRect(c);
    if (!anchor.isValid())
        anchor = QRect(header_->sectionViewportPosition(c), 0, header_->sectionSize(c), header_->height());
    popup->move(header_->viewport()->mapToGlobal(anchor.bottomLeft() + QPoint(0, 2)));
    popup->show();
    // The list takes keyboard focus, so the user can pick a value with the keys.
    popup->list()->setFocus();
}

bool Grid::runCustomFilter(const QString& columnKey)
{
    const int c = columnIndex(columnKey);
    if (c < 0)
        return false;
    // The dialog is offered every value text of the column and the column's current filter; the
    // filter changes only when the dialog is accepted.
    QStringList values;
    for (const auto& it : model_->filterItems(c))
        values << it.text;
    CustomFilterDialog dlg(column(c).shownCaption(), values, model_->filter(c), this);
    if (execModal(dlg) != QDialog::Accepted)
        return false;
    model_->setFilter(c, dlg.result());
    return true;
}

// ---- sorting and grouping ----

void Grid::sortBy(const QString& columnKey, Qt::SortOrder order) { model_->sortBy(columnIndex(columnKey), order); }

// Column -1 means no sort column.
void Grid::clearSorting() { model_->sortBy(-1, Qt::AscendingOrder); }

void Grid::toggleSort(int c)
{
    if (c < 0 || c >= columnCount())
        return;
    // Only an ascending sort on the same column turns descending; anything else, including a
    // descending sort on this column, becomes ascending.
    const Qt::SortOrder next = model_->sortColumn() == c && model_->sortOrder() == Qt::AscendingOrder
                                   ? Qt::DescendingOrder
                                   : Qt::AscendingOrder;
    model_->sortBy(c, next);
}

void Grid::setGroupedColumns(const QStringList& columns)
{
    // Unknown keys are skipped, and the remaining columns keep the order given.
    std::vector<int> cols;
    for (const auto& k : columns)
        if (const int c = columnIndex(k); c >= 0)
            cols.push_back(c);
    model_->setGroupColumns(cols);
}

QStringList Grid::groupedColumns() const
{
    QStringList out;
    for (int c : model_->groupColumns())
        out << column(c).key();
    return out;
}

void Grid::groupByColumn(int c, int position)
{
    if (c < 0 || c >= columnCount())
        return;
    std::vector<int> cols = model_->groupColumns();
    // The column is first taken out, so it is never grouped twice; a position outside 0..count
    // goes to the end. For example, {2, 5} with groupByColumn(5, 0) becomes {5, 2}.
    cols.erase(std::remove(cols.begin(), cols.end(), c), cols.end());
    if (position < 0 || position > int(cols.size()))
        position = int(cols.size());
    cols.insert(cols.begin() + position, c);
    model_->setGroupColumns(cols);
}

void Grid::ungroupColumn(int c)
{
    std::vector<int> cols = model_->groupColumns();
    cols.erase(std::remove(cols.begin(), cols.end(), c), cols.end());
    // The model is given the list again even when the column was not grouped.
    model_->setGroupColumns(cols);
}

void Grid::expandAll() { model_->expandAll(); }
void Grid::collapseAll() { model_->collapseAll(); }

// ---- summaries ----

void Grid::setFooterSummaries(const std::vector<SummaryDef>& s) { model_->setFooterSummaries(s); }
void Grid::setGroupSummaries(const std::vector<SummaryDef>& s) { model_->setGroupSummaries(s); }

QString Grid::footerText(const QString& columnKey) const
{
    const int c = columnIndex(columnKey);
    // An unknown key gives an empty string.
    return c < 0 ? QString() : model_->footerTexts(c).join(u'\n');
}

// ---- layout ----

void Grid::bestFit()
{
    // Each visible column gets the widest of: its caption (with filter room and 12 px for the sort
    // mark), its content, its footer texts, and valueWidth.
    const QFontMetrics fm(style_.font);
    const QFontMetrics hfm(style_.headerFont);
    // Only the first kBestFitRows view rows are measured.
    const int rows = std::min(model_->rowCount(), kBestFitRows);
    const int pad = 14;
    // Painting stays off through the many section resizes below.
    view_->setUpdatesEnabled(false);
    for (int c : visibleColumns()) {
        const ColumnDef& cd = column(c);
        int w = hfm.horizontalAdvance(cd.shownCaption()) + pad + (header_->hasFilterButton(c) ? kFilterRoom : 0) +
                (model_->sortColumn() == c ? 12 : 0);
        switch (cd.editor) {
        case Editor::ImageCombo:
            for (const auto& pm : cd.images)
                w = std::max(w, int(pm.deviceIndependentSize().width()) + pad);
            break;
        case Editor::CheckBox:
            w = std::max(w, view_->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view_) + pad);
            break;
        // Picture columns, and custom-drawn ones without text, keep at least their current width,
        // since there is no text to measure.
        case Editor::Picture: w = std::max(w, header_->sectionSize(c)); break;
        case Editor::CustomDraw:
            if (!cd.text) {
                w = std::max(w, header_->sectionSize(c));
                break;
            }
            [[fallthrough]];
        default: {
            // Columns repeat their texts (kinds, states, names): each is measured once.
            QSet<QString> olculen;
            for (int r = 0; r < rows; ++r) {
                // Group rows have no record and are skipped.
                const int dr = model_->dataRow(r);
                if (dr < 0)
                    continue;
                const QString t = model_->cellText(dr, c);
                if (olculen.contains(t))
                    continue;
                olculen.insert(t);
                // Wrapping, memo and multi-line texts are measured line by line, each capped at
                // kWrapWidthCap. For example, a 600 px line counts as 400.
                if (cd.editor == Editor::WrappedLabel || cd.editor == Editor::Memo || t.contains(u'\n')) {
                    for (const auto& line : t.split(u'\n'))
                        w = std::max(w, std::min(kWrapWidthCap, fm.horizontalAdvance(line) + pad));
                } else {
                    w = std::max(w, fm.horizontalAdvance(t) + pad);
                }
            }
            break;
        }
        }
        // Footer texts get the padding twice over.
        for (const auto& t : model_->footerTexts(c))
            w = std::max(w, fm.horizontalAdvance(t) + 2 * pad);
        header_->resizeSection(c, std::max(w, valueWidth(c))); // rows past the measured ones too
    }
    view_->setUpdatesEnabled(true);
}

bool Grid::spreadByWeights()
{
    const auto cols = visibleColumns();
    int sum = 0;
    for (int c : cols)
        sum += column(c).weight;
    if (sum <= 0)
        return false;
    const int unit = (width() - 30) / sum; // integer division truncates towards zero
    view_->setUpdatesEnabled(false);
    std::vector<int> weighted;
    for (int c : cols) {
        header_->resizeSection(c, std::max(0, column(c).weight * unit));
        if (column(c).weight > 0)
            weighted.push_back(c); // a column of weight 0 keeps its width of 0
    }
    // Figure columns among the weighted ones are then widened at the others' expense.
    giveValuesRoom(weighted);
    view_->setUpdatesEnabled(true);
    return true;
}

void Grid::autoWidth()
{
    // After best fit, the widths are scaled by avail / total, and the last column takes what
    // rounding leaves, so the sum equals avail. For example, 300 and 200 with 1000 available
    // become 600 and 400.
    bestFit();
    const auto cols = visibleColumns();
    int total = 0;
    for (int c : cols)
        total += header_->sectionSize(c);
    // Measured from the view's own size: the viewport follows it only on the view's resize event,
    // which a window shown for the first time delivers after this grid's.
    const QSize room = view_->maximumViewportSize();
    int avail = room.width();
    // Room for the vertical scroll bar is kept when the rows are taller than the viewport and the
    // bar is not switched off.
    if (view_->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && view_->verticalHeader()->length() > room.height())
        avail -= view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_->verticalScrollBar());
    if (cols.empty() || total <= 0 || avail <= 0)
        return;
    view_->setUpdatesEnabled(false);
    int used = 0;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const int w = i + 1 == cols.size() ? avail - used
                                           : int(double(header_->sectionSize(cols[i])) * avail / total);
        // Every column keeps at least 1 px.
        header_->resizeSection(cols[i], std::max(1, w));
        used += w;
    }
    giveValuesRoom(cols);
    view_->setUpdatesEnabled(true);
}

int Grid::valueWidth(int c) const
{
    const Table* t = table();
    const int fi = model_->fieldOf(c);
    // Only Label columns bound to a numeric field of an open table qualify; every other column
    // gets 0.
    if (column(c).editor != Editor::Label || !t || !t->isOpen() || fi < 0 || !isNumeric(t->field(fi).type()))
        return 0;
    // With a fixed pattern the longest text is that of the largest or of the smallest value (its
    // minus sign counts), so two texts are measured instead of every row's.
    int enKucuk = -1, enBuyuk = -1;
    // Finds the rows of the smallest and largest non-null values, scanning every row of the table,
    // not only the shown ones.
    for (int r = 0; r < t->rowCount(); ++r) {
        if (t->isNull(r, fi))
            continue;
        const double v = t->real(r, fi);
        if (enKucuk < 0 || v < t->real(enKucuk, fi))
            enKucuk = r;
        if (enBuyuk < 0 || v > t->real(enBuyuk, fi))
            enBuyuk = r;
    }
    const QFontMetrics fm(style_.font);
    int w = 0;
    // For example, with values -1234.5 and 999, the minus sign and extra digits make the smallest
    // value's text the wider one.
    for (int r : {enKucuk, enBuyuk})
        if (r >= 0)
            w = std::max(w, fm.horizontalAdvance(t->displayText(r, fi)) + kCellPadding);
    for (const QString& f : model_->footerTexts(c))
        w = std::max(w, fm.horizontalAdvance(f) + kFooterPadding);
    // The header wraps its caption between words; a word wider than the column would be cut.
    const QFontMetrics hfm(style_.headerFont);
    for (const QString& word : column(c).shownCaption().split(u' ', Qt::SkipEmptyParts))
        w = std::max(w, hfm.horizontalAdvance(word) + kCellPadding + (header_->hasFilterButton(c) ? kFilterRoom : 0));
    return w;
}

void Grid::giveValuesRoom(const std::vector<int>& cols)
{
    // A figure column adds what it lacks to missing; every other column adds to spare what it has
    // above kNarrowestColumn.
    std::vector<int> need(cols.size());
    int missing = 0, spare = 0;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const int size = header_->sectionSize(cols[i]);
        need[i] = valueWidth(cols[i]);
        if (need[i] > 0)
            missing += std::max(0, need[i] - size);
        else
            spare += std::max(0, size - kNarrowestColumn);
    }
    // When every figure already fits, no width changes.
    if (missing == 0)
        return;
    // The other columns give up what the figures take, each in proportion to what it has above the
    // narrowest width (the last one the rest of the rounding), as far as they can.
    const int given = std::min(missing, spare);
    int left = given;
    // last is the final column that can shrink; it absorbs the rounding left over from the
    // proportional cuts.
    std::size_t last = cols.size();
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (need[i] == 0 && header_->sectionSize(cols[i]) > kNarrowestColumn)
            last = i;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const int size = header_->sectionSize(cols[i]);
        if (need[i] > 0) {
            // Figure columns always grow to their full need, even when the others could give up
            // less; the surplus makes the grid scroll sideways.
            header_->resizeSection(cols[i], std::max(size, need[i]));
        } else if (size > kNarrowestColumn) {
            const int room = size - kNarrowestColumn;
            // The product goes through 64 bits, so given times room cannot overflow.
            const int cut = std::min({left, room, i == last ? left : int(std::int64_t(given) * room / spare)});
            header_->resizeSection(cols[i], size - cut);
            left -= cut;
        }
    }
}

void Grid::layoutColumns(int screenWidth, int threshold)
{
    // Widths are spread by weight only when screenWidth is strictly above the threshold.
    if (screenWidth > threshold)
        spreadByWeights();
    else
        bestFit();
}

void Grid::resizeEvent(QResizeEvent* e)
{
    // Emitted after the base class has handled the event.
    QWidget::resizeEvent(e);
    emit resized();
}

// ---- menus ----

void Grid::showCustomization(const QPoint& globalPos)
{
    // The menu deletes itself when closed; each offered column gets a checkable action that
    // captures the key, not the index.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("customizationMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int c = 0; c < columnCount(); ++c) {
        const ColumnDef& cd = column(c);
        if (!cd.offered)
            continue;
        QAction* a = menu->addAction(cd.shownCaption());
        a->setCheckable(true);
        a->setChecked(cd.visible);
        const QString key = cd.key();
        connect(a, &QAction::toggled, this, [this, key](bool on) { setColumnVisible(key, on); });
    }
    menu->popup(globalPos);
}

void Grid::showHeaderMenu(int c, const QPoint& globalPos)
{
    // c may be negative, and then the column-specific sort and group actions are left out.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("headerMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (c >= 0 && options_.sorting) {
        menu->addAction(QStringLiteral("Artan Sırala"), this, [this, c] { model_->sortBy(c, Qt::AscendingOrder); });
        menu->addAction(QStringLiteral("Azalan Sırala"), this, [this, c] { model_->sortBy(c, Qt::DescendingOrder); });
        // "Remove sorting" is offered only while a sort is active.
        if (model_->sortColumn() >= 0)
            menu->addAction(QStringLiteral("Sıralamayı Kaldır"), this, [this] { clearSorting(); });
        menu->addSeparator();
    }
    if (c >= 0 && options_.groupByBox)
        menu->addAction(QStringLiteral("Bu Sütuna Göre Grupla"), this, [this, c] { groupByColumn(c); });
    // Expand and collapse are offered only while rows are grouped.
    if (!model_->groupColumns().empty()) {
        menu->addAction(QStringLiteral("Tümünü Genişlet"), this, [this] { expandAll(); });
        menu->addAction(QStringLiteral("Tümünü Daralt"), this, [this] { collapseAll(); });
    }
    menu->addAction(QStringLiteral("Tüm Sütunlara En Uygun Genişlik"), this, [this] { bestFit(); });
    if (model_->isFiltered())
        menu->addAction(QStringLiteral("Filtreyi Temizle"), this, [this] { clearFilter(); });
    // The columns submenu lists the same offered columns as showCustomization, in declared order.
    if (options_.quickCustomization) {
        QMenu* sub = menu->addMenu(QStringLiteral("Sütunlar"));
        for (int k = 0; k < columnCount(); ++k) {
            const ColumnDef& cd = column(k);
            if (!cd.offered)
                continue;
            QAction* a = sub->addAction(cd.shownCaption());
            a->setCheckable(true);
            a->setChecked(cd.visible);
            const QString key = cd.key();
            connect(a, &QAction::toggled, this, [this, key](bool on) { setColumnVisible(key, on); });
        }
    }
    menu->popup(globalPos);
}

} // namespace kit
