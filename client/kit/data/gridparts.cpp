// The grid's inner widgets.
#include "kit/data/gridparts.h"

#include "kit/data/grid.h"
#include "kit/data/gridmodel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolButton>

namespace kit {

namespace {

// Horizontal step per group level. The painter in GridView::paintEvent and the hit test in
// overGlyph both compute the glyph's x from it, so they stay in step.
constexpr int kGroupIndent = 18;
// Side of the square filter button in the header, in pixels. A section gets a button only when it
// is at least 22 pixels wide (this plus 8).
constexpr int kFilterButton = 14;

QColor headerLine(const QColor& header) { return header.lightness() > 128 ? header.darker(125) : header.lighter(150); }

// Fills a triangle inside r, pointing down when down is true and up otherwise. Half the width and
// a third of the height, both divided by 1.4, set its size. For a 9x8 rect, the base spans about
// 3.2 pixels either side of the centre and the tip sits about 1.9 pixels from it.
void drawTriangle(QPainter* p, const QRect& r, bool down, const QColor& c)
{
    QPainterPath path;
    const QPointF ctr = QRectF(r).center();
    const qreal w = r.width() / 2.0, h = r.height() / 3.0;
    if (down) {
        path.moveTo(ctr.x() - w / 1.4, ctr.y() - h / 1.4);
        path.lineTo(ctr.x() + w / 1.4, ctr.y() - h / 1.4);
        path.lineTo(ctr.x(), ctr.y() + h / 1.4);
    } else {
        path.moveTo(ctr.x() - w / 1.4, ctr.y() + h / 1.4);
        path.lineTo(ctr.x() + w / 1.4, ctr.y() + h / 1.4);
        path.lineTo(ctr.x(), ctr.y() - h / 1.4);
    }
    path.closeSubpath();
    // Saving and restoring keeps the antialiasing, the empty pen and the brush from reaching
    // whatever the caller paints next, such as the header caption.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(c);
    p->drawPath(path);
    p->restore();
}

} // namespace

// Encodes the grid's address in hex and the column as "address:column". droppedColumn compares the
// address, so only a drag from this same grid can be dropped.
QByteArray columnDragData(const Grid* grid, int column)
{
    return QByteArray::number(quintptr(grid), 16) + ':' + QByteArray::number(column);
}

// Returns the dragged column, or -1 when the mime data is malformed, comes from another grid or
// names a column out of range.
int droppedColumn(const Grid* grid, const QMimeData* mime)
{
    const QList<QByteArray> parts = mime->data(QString::fromLatin1(kColumnMime)).split(':');
    bool okGrid = false, okCol = false;
    // The first part must parse as hex and equal this grid's address.
    if (parts.size() != 2 || parts[0].toULongLong(&okGrid, 16) != quintptr(grid) || !okGrid)
        return -1;
    const int c = parts[1].toInt(&okCol);
    // The column part must parse as an integer in [0, columnCount).
    return okCol && c >= 0 && c < grid->columnCount() ? c : -1;
}

// ---- view ----

GridView::GridView(Grid* grid) : QTableView(grid), grid_(grid), corner_(new QToolButton(this))
{
    corner_->setObjectName(QStringLiteral("customizeButton"));
    corner_->setToolTip(QStringLiteral("Sütunları Özelleştir"));
    corner_->setAutoRaise(true);
    corner_->setText(QStringLiteral("\u2261"));
    // Stays hidden until setCornerVisible(true). After that, updateGeometries decides whether it
    // shows.
    corner_->hide();
    // Opens the customization popup just below the button, at the global position of its
    // bottom-left corner.
    connect(corner_, &QToolButton::clicked, this, [this] {
        grid_->showCustomization(corner_->mapToGlobal(QPoint(0, corner_->height())));
    });
}

// The flag makes every later updateGeometries place the button again. Calling updateGeometries
// here places it at once.
void GridView::setCornerVisible(bool on)
{
    cornerVisible_ = on;
    corner_->setVisible(on);
    updateGeometries();
}

// The base class paints the cells first, and the overlay goes on top. With no rows, the empty text
// replaces everything. With grouping, each group row is painted as one band the full width of the
// viewport, so its text is not cut at column borders.
void GridView::paintEvent(QPaintEvent* e)
{
    QTableView::paintEvent(e);
    GridModel* m = grid_->model();
    const GridStyle& st = grid_->gridStyle();
    if (m->rowCount() == 0 && !grid_->emptyText().isEmpty()) {
        QPainter p(viewport());
        // Larger than the cells, so the empty area reads as a message rather than a row.
        QFont f = st.font;
        f.setItalic(true);
        // A font is sized in pixels or in points, and pixelSize() is -1 for a point-sized font, so
        // whichever unit is set gets scaled. For example, 12 px becomes 15 px.
        if (f.pixelSize() > 0)
            f.setPixelSize(f.pixelSize() * 5 / 4);
        else
            f.setPointSizeF(f.pointSizeF() * 1.25);
        p.setFont(f);
        QColor ink = st.text;
        // An alpha of 160 out of 255 dims the message against the background.
        ink.setAlpha(160);
        p.setPen(ink);
        p.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, grid_->emptyText());
        return;
    }
    // Without group columns, no group rows exist to overlay.
    if (m->groupColumns().empty() || m->rowCount() == 0)
        return;
    QPainter p(viewport());
    // rowAt gives -1 past the last row. A top past the rows means nothing needs painting, and a
    // bottom past the rows is clamped to the last row.
    int first = rowAt(e->rect().top());
    int last = rowAt(e->rect().bottom());
    if (first < 0)
        return;
    if (last < 0)
        last = m->rowCount() - 1;
    QFont bold = font();
    bold.setBold(true);
    // The band covers the cell's own selection painting, so the current group row is filled with
    // the selection colours here instead.
    const int curRow = currentIndex().isValid() ? currentIndex().row() : -1;
    for (int r = first; r <= last; ++r) {
        if (m->rowKind(r) != RowKind::Group)
            continue;
        const QRect band(0, rowViewportPosition(r), viewport()->width(), rowHeight(r));
        const bool current = r == curRow;
        p.fillRect(band, current ? st.selection : st.group);
        p.setPen(st.gridLine);
        p.drawLine(band.bottomLeft(), band.bottomRight());
        // The glyph's x is 6 + level × 18; for example, level 1 gives 24. The 11x11 glyph is
        // centred vertically in the band, and overGlyph uses the same x.
        const int x = 6 + m->groupLevel(r) * kGroupIndent;
        const QRect glyph(x, band.top() + (band.height() - 11) / 2, 11, 11);
        const QColor ink = current ? st.selectionText : st.text;
        p.setPen(ink);
        p.setBrush(Qt::NoBrush);
        p.drawRect(glyph);
        // The horizontal bar is always drawn. The vertical bar is added only for a collapsed
        // group, which turns the minus into a plus.
        p.drawLine(glyph.left() + 3, glyph.center().y(), glyph.right() - 2, glyph.center().y());
        if (!m->isExpanded(r))
            p.drawLine(glyph.center().x(), glyph.top() + 3, glyph.center().x(), glyph.bottom() - 2);
        p.setFont(bold);
        // The group text starts 18 pixels right of the glyph's left edge, clear of the 11-pixel
        // box.
        p.drawText(band.adjusted(x + 18, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, m->groupText(r));
    }
}

// Tests only the horizontal position, from 4 pixels left of the glyph to 4 pixels past its right
// edge. At level 0 that is x from 2 to 21.
bool GridView::overGlyph(int row, const QPoint& pos) const
{
    const int x = 6 + grid_->model()->groupLevel(row) * kGroupIndent;
    return pos.x() >= x - 4 && pos.x() <= x + 15;
}

// Keeps the current column and makes the same view row current again after the state changes,
// falling back to column 0 when nothing was current.
void GridView::toggleGroup(int row)
{
    GridModel* m = grid_->model();
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    m->setExpanded(row, !m->isExpanded(row));
    setCurrentIndex(m->index(row, col));
}

// Any press on a group row makes it current and is consumed, so the base class starts no selection
// or editing there. Only a left press over the glyph toggles the group.
void GridView::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (idx.isValid() && grid_->model()->rowKind(idx.row()) == RowKind::Group) {
        setCurrentIndex(idx);
        if (e->button() == Qt::LeftButton && overGlyph(idx.row(), e->position().toPoint()))
            toggleGroup(idx.row());
        return;
    }
    QTableView::mousePressEvent(e);
}

// A double click anywhere on a group row toggles it. Data rows get the default handling, and a
// left double click also emits the grid's doubleClicked.
void GridView::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (idx.isValid() && grid_->model()->rowKind(idx.row()) == RowKind::Group) {
        toggleGroup(idx.row());
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        emit grid_->doubleClicked();
}

// On a group row, Plus and Right only expand, Minus and Left only collapse, and Enter toggles.
// These keys are consumed even when the row is already in the wanted state. Every other key falls
// through to the table.
void GridView::keyPressEvent(QKeyEvent* e)
{
    const QModelIndex cur = currentIndex();
    GridModel* m = grid_->model();
    if (cur.isValid() && m->rowKind(cur.row()) == RowKind::Group) {
        switch (e->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Right:
            if (!m->isExpanded(cur.row()))
                toggleGroup(cur.row());
            return;
        case Qt::Key_Minus:
        case Qt::Key_Left:
            if (m->isExpanded(cur.row()))
                toggleGroup(cur.row());
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            toggleGroup(cur.row());
            return;
        default: break;
        }
    }
    QTableView::keyPressEvent(e);
}

// Right-clicking a cell makes it current before the grid's popup menu opens, so the menu sees the
// clicked row as current. Without a menu, nothing is shown.
void GridView::contextMenuEvent(QContextMenuEvent* e)
{
    const QModelIndex idx = indexAt(e->pos());
    if (idx.isValid())
        setCurrentIndex(idx);
    if (QMenu* menu = grid_->popupMenu())
        menu->popup(e->globalPos());
}

// Type-ahead search runs only when the grid's incrementalSearch option is set; otherwise typed
// text is ignored here.
void GridView::keyboardSearch(const QString& search)
{
    if (grid_->options().incrementalSearch)
        QTableView::keyboardSearch(search);
}

// The customize button covers the corner where the vertical and horizontal headers meet, offset by
// the frame width. It shows only when the indicator is at least 10 pixels wide and the header has
// height. Raising it keeps it above the view's own corner widget.
void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    if (cornerVisible_) {
        const int w = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
        const int h = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
        corner_->setVisible(w >= 10 && h > 0);
        corner_->setGeometry(frameWidth(), frameWidth(), w, h);
        corner_->raise();
    }
}

// When the row changes, the indicator repaints so its arrow follows the current row. With
// grouping, the whole viewport repaints too, because group bands take the selection colour from
// the current row outside normal cell repaints.
void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.row() != previous.row()) {
        verticalHeader()->viewport()->update();
        if (!grid_->model()->groupColumns().empty())
            viewport()->update();
    }
    grid_->onCurrentChanged();
}

// ---- column header ----

GridHeader::GridHeader(Grid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    // A minimum of 0 lets a column be shrunk down to nothing.
    setMinimumSectionSize(0);
    setDefaultAlignment(Qt::AlignCenter);
}

// sizeHint reads height_, and updateGeometry makes the layout ask for it again.
void GridHeader::setHeight(int h)
{
    height_ = h;
    updateGeometry();
}

QSize GridHeader::sizeHint() const { return QSize(length(), height_); }

// A filter button needs both the filterButtons and filtering options, a valid column, and a column
// bound to a field.
bool GridHeader::hasFilterButton(int logical) const
{
    const GridOptions& o = grid_->options();
    return o.filterButtons && o.filtering && logical >= 0 && logical < grid_->columnCount() &&
           !grid_->column(logical).field.isEmpty();
}

// Returns an empty rect for a hidden or narrow section, so the contains() test in mousePressEvent
// fails and the press gets normal header handling. The x, x + w − 17, matches paintSection's
// rect.right() − 16, because right() is left + width − 1.
QRect GridHeader::filterButtonRect(int logical) const
{
    if (!hasFilterButton(logical) || isSectionHidden(logical))
        return {};
    const int x = sectionViewportPosition(logical);
    const int w = sectionSize(logical);
    if (w < kFilterButton + 8)
        return {};
    return QRect(x + w - kFilterButton - 3, (height() - kFilterButton) / 2, kFilterButton, kFilterButton);
}

// A one-shot flag: reading it clears it, so each press ended by a drag is reported only once.
bool GridHeader::takeSuppressedClick()
{
    const bool s = suppressClick_;
    suppressClick_ = false;
    return s;
}

// Replaces the default section painting. Each part drawn at the right edge (filter button, then
// sort arrow) narrows textRect, so the caption uses only the room left over.
void GridHeader::paintSection(QPainter* p, const QRect& rect, int logical) const
{
    if (!rect.isValid())
        return;
    const GridStyle& st = grid_->gridStyle();
    GridModel* m = grid_->model();
    p->save();
    p->fillRect(rect, st.header);
    p->setPen(headerLine(st.header));
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());

    QRect textRect = rect.adjusted(4, 2, -4, -2);
    const bool button = hasFilterButton(logical) && rect.width() >= kFilterButton + 8;
    if (button) {
        const QRect b(rect.right() - kFilterButton - 2, rect.top() + (rect.height() - kFilterButton) / 2,
                      kFilterButton, kFilterButton);
        const bool active = m->hasFilter(logical);
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(active ? st.headerText : headerLine(st.header));
        // An active filter shows as a yellow button with a dark triangle. An inactive one blends
        // with the header.
        p->setBrush(active ? QColor(255, 214, 0) : st.header.lighter(112));
        p->drawRoundedRect(QRectF(b).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        drawTriangle(p, b.adjusted(3, 4, -3, -3), true, active ? QColor(40, 40, 40) : st.headerText);
        textRect.setRight(b.left() - 2);
    }
    // The 9x8 sort arrow sits at the right of the remaining text area and points down for a
    // descending sort.
    if (m->sortColumn() == logical) {
        const QRect s(textRect.right() - 9, rect.top() + (rect.height() - 8) / 2, 9, 8);
        drawTriangle(p, s, m->sortOrder() == Qt::DescendingOrder, st.headerText);
        textRect.setRight(s.left() - 2);
    }
    p->setFont(st.headerFont);
    p->setPen(st.headerText);
    const QString caption = m->headerData(logical, Qt::Horizontal).toString();
    const QFontMetrics fm(st.headerFont);
    // Two lines when the header is tall enough and every word fits its width; otherwise one, elided.
    bool wrap = fm.horizontalAdvance(caption) > textRect.width() && textRect.height() >= 2 * fm.height() &&
                caption.contains(u' ');
    // A single word wider than the text area cancels wrapping, because even two lines could not
    // show it whole.
    if (wrap)
        for (const auto& word : caption.split(u' ', Qt::SkipEmptyParts))
            wrap = wrap && fm.horizontalAdvance(word) <= textRect.width();
    if (wrap)
        p->drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, caption);
    else
        p->drawText(textRect, Qt::AlignCenter, fm.elidedText(caption, Qt::ElideRight, textRect.width()));
    p->restore();
}

// A left press on the filter button only emits the signal, so the base class starts no sort, move
// or resize. Other presses record the section and the point a drag to the group box would start
// from.
void GridHeader::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const int logical = logicalIndexAt(pos);
    if (e->button() == Qt::LeftButton && filterButtonRect(logical).contains(pos)) {
        emit filterButtonClicked(logical);
        return;
    }
    // Only a left press can start a drag; any other button clears it.
    pressed_ = e->button() == Qt::LeftButton ? logical : -1;
    pressPos_ = pos;
    QHeaderView::mousePressEvent(e);
}

void GridHeader::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // The drag starts once the mouse moves more than 6 pixels above the header's top (a negative
    // y), and only when the group-by box is enabled. Clearing pressed_ allows one drag per press.
    if (pressed_ >= 0 && grid_->options().groupByBox && pos.y() < -6) {
        const int section = pressed_;
        pressed_ = -1;
        // End the header's own section move before the drag takes the mouse.
        suppressClick_ = true;
        // The synthetic release at the press point ends QHeaderView's own press handling.
        // suppressClick_ flags the click this may produce.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pressPos_), mapToGlobal(QPointF(pressPos_)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QHeaderView::mouseReleaseEvent(&release);
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(kColumnMime), columnDragData(grid_, section));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        const QRect r(sectionViewportPosition(section), 0, sectionSize(section), height());
        // The drag image is the section as it is currently drawn.
        drag->setPixmap(viewport()->grab(r));
        // exec runs the drag until it is dropped or cancelled, offering only a move.
        drag->exec(Qt::MoveAction);
        return;
    }
    QHeaderView::mouseMoveEvent(e);
}

// Clearing pressed_ stops mouse moves without a press from starting a drag.
void GridHeader::mouseReleaseEvent(QMouseEvent* e)
{
    pressed_ = -1;
    QHeaderView::mouseReleaseEvent(e);
}

// Passes the section under the pointer, which is -1 past the last section, along with the global
// position.
void GridHeader::contextMenuEvent(QContextMenuEvent* e) { emit menuRequested(logicalIndexAt(e->pos()), e->globalPos()); }

// ---- row indicator ----

IndicatorHeader::IndicatorHeader(Grid* grid) : QHeaderView(Qt::Vertical, grid), grid_(grid)
{
    // Fixed mode stops rows from being resized through the indicator.
    setSectionResizeMode(QHeaderView::Fixed);
    setHighlightSections(false);
    setSectionsClickable(true);
}

// Same pattern as GridHeader::setHeight: sizeHint reads width_.
void IndicatorHeader::setWidth(int w)
{
    width_ = w;
    updateGeometry();
}

QSize IndicatorHeader::sizeHint() const { return QSize(width_, length()); }

// Draws a right-pointing arrow on the current row only, of size min(width − 4, 8); a 20-pixel-wide
// indicator gets the full 8. The arrow is dark on a light indicator and white on a dark one.
// Sections under 8 pixels wide get none.
void IndicatorHeader::paintSection(QPainter* p, const QRect& rect, int logical) const
{
    const GridStyle& st = grid_->gridStyle();
    p->fillRect(rect, st.indicator);
    p->setPen(st.indicator.darker(130));
    p->drawLine(rect.bottomLeft(), rect.bottomRight());
    const QModelIndex cur = grid_->view()->currentIndex();
    if (cur.isValid() && cur.row() == logical && rect.width() >= 8) {
        const int s = std::min(rect.width() - 4, 8);
        const QRect tri(rect.left() + (rect.width() - s) / 2, rect.top() + (rect.height() - s) / 2, s, s);
        const QColor ink = st.indicator.lightness() > 128 ? QColor(40, 40, 40) : QColor(255, 255, 255);
        QPainterPath path;
        path.moveTo(tri.left() + s * 0.2, tri.top());
        path.lineTo(tri.right(), tri.center().y() + 0.5);
        path.lineTo(tri.left() + s * 0.2, tri.bottom() + 1);
        path.closeSubpath();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(ink);
        p->drawPath(path);
        p->restore();
    }
}

// ---- footer ----

GridFooter::GridFooter(Grid* grid) : QWidget(grid), grid_(grid) {}

// Counts the most footer texts under any one column, never fewer than 1.
int GridFooter::lines() const
{
    int n = 1;
    for (int c = 0; c < grid_->columnCount(); ++c)
        n = std::max(n, int(grid_->model()->footerTexts(c).size()));
    return n;
}

// The height is lines × (font height + 4) + 9. For example, 2 lines with a 15-pixel font give 47.
// The width of 100 is only nominal, since the layout stretches the footer.
QSize GridFooter::sizeHint() const
{
    const QFontMetrics fm(grid_->gridStyle().font);
    return QSize(100, lines() * (fm.height() + 4) + 9);
}

void GridFooter::paintEvent(QPaintEvent*)
{
    const GridStyle& st = grid_->gridStyle();
    QPainter p(this);
    p.fillRect(rect(), st.footer);
    p.setPen(st.gridLine.darker(115));
    p.drawLine(0, 0, width(), 0);
    QTableView* v = grid_->view();
    QHeaderView* h = v->horizontalHeader();
    // The view's viewport origin is mapped into footer coordinates through their common parent,
    // the grid, so footer cells line up with the columns above.
    const QPoint origin = v->viewport()->mapTo(grid_, QPoint(0, 0)) - mapTo(grid_, QPoint(0, 0));
    // An indicator-coloured strip is drawn under the vertical header so the footer continues its
    // column.
    if (v->verticalHeader()->isVisible())
        p.fillRect(QRect(v->verticalHeader()->mapTo(grid_, QPoint(0, 0)).x() - mapTo(grid_, QPoint(0, 0)).x(), 1,
                         v->verticalHeader()->width(), height() - 1),
                   st.indicator);
    // Clipping to the viewport's horizontal extent keeps cells of scrolled-off columns from
    // painting over the indicator strip.
    p.setClipRect(QRect(origin.x(), 0, v->viewport()->width(), height()));
    QFont f = st.font;
    p.setFont(f);
    const QFontMetrics fm(f);
    const int lh = fm.height() + 4;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        const QStringList texts = grid_->model()->footerTexts(c);
        if (texts.isEmpty())
            continue;
        // sectionViewportPosition already includes the horizontal scroll, so adding origin.x
        // places the cell under its visible column.
        const int x = origin.x() + h->sectionViewportPosition(c);
        const QRect cell(x + 2, 4, h->sectionSize(c) - 4, height() - 8);
        // Cells 4 pixels wide or narrower are skipped.
        if (cell.width() <= 4)
            continue;
        p.setPen(st.gridLine.darker(110));
        p.setBrush(st.content);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(st.text);
        for (int i = 0; i < texts.size(); ++i) {
            // Text line i starts at the cell's top + 1 + i × (font height + 4).
            const QRect line(cell.left() + 4, cell.top() + 1 + i * lh, cell.width() - 8, lh);
            // A sum wider than its column is drawn smaller before any digit is given up.
            QFont kucuk = f;
            // Shrinks only pixel-sized fonts, and never below 9 px. A point-sized font has
            // pixelSize() −1, so it skips the loop and only elision applies. ElideLeft drops
            // leading characters.
            while (kucuk.pixelSize() > 9 && QFontMetrics(kucuk).horizontalAdvance(texts[i]) > line.width())
                kucuk.setPixelSize(kucuk.pixelSize() - 1);
            p.setFont(kucuk);
            p.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                       QFontMetrics(kucuk).elidedText(texts[i], Qt::ElideLeft, line.width()));
            // The unshrunk font is restored, so each text line starts measuring from full size.
            p.setFont(f);
        }
    }
}

// ---- group-by box ----

GroupByBox::GroupByBox(Grid* grid) : QWidget(grid), grid_(grid) { setAcceptDrops(true); }

// Chips step 6 pixels lower each, so every group column past the first adds 6 pixels. For example,
// three columns give font height + 26.
QSize GroupByBox::sizeHint() const
{
    const QFontMetrics fm(grid_->gridStyle().headerFont);
    const int n = std::max<int>(1, int(grid_->model()->groupColumns().size()));
    return QSize(100, fm.height() + 14 + (n - 1) * 6);
}

// Lays chips out left to right, each one its caption width + 34 wide, with 10-pixel gaps, and each
// 6 pixels lower than the one before. An index past the group columns gives a null rect.
QRect GroupByBox::chipRect(int i) const
{
    const auto& cols = grid_->model()->groupColumns();
    const QFontMetrics fm(grid_->gridStyle().headerFont);
    int x = 8;
    for (int k = 0; k <= i && k < int(cols.size()); ++k) {
        const int w = fm.horizontalAdvance(grid_->column(cols[std::size_t(k)]).shownCaption()) + 34;
        if (k == i)
            return QRect(x, 5 + k * 6, w, fm.height() + 6);
        x += w + 10;
    }
    return {};
}

// The remove cross is a 12x12 square ending 5 pixels inside the chip's right edge and centred
// vertically. An invalid chip gives an empty rect.
QRect GroupByBox::removeRect(int i) const
{
    const QRect c = chipRect(i);
    return c.isValid() ? QRect(c.right() - 16, c.top() + (c.height() - 12) / 2, 12, 12) : QRect();
}

void GroupByBox::paintEvent(QPaintEvent*)
{
    const GridStyle& st = grid_->gridStyle();
    QPainter p(this);
    // A light header gets a slightly darker box. A dark header gets a fixed grey.
    p.fillRect(rect(), st.header.lightness() > 128 ? st.header.darker(108) : QColor(128, 128, 128));
    const auto& cols = grid_->model()->groupColumns();
    p.setFont(st.headerFont);
    // With no grouping, only the hint text is drawn.
    if (cols.empty()) {
        p.setPen(QColor(250, 250, 250));
        p.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Gruplamak için bir sütun başlığını buraya sürükleyin"));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < int(cols.size()); ++i) {
        const QRect c = chipRect(i);
        // A connector runs down from 10 pixels left of the previous chip's right edge to this
        // chip's centre line, then right to its left edge.
        if (i > 0) {
            const QRect prev = chipRect(i - 1);
            p.setPen(QColor(90, 90, 90));
            p.drawLine(prev.right() - 10, prev.bottom(), prev.right() - 10, c.center().y());
            p.drawLine(prev.right() - 10, c.center().y(), c.left(), c.center().y());
        }
        p.setPen(headerLine(st.header));
        p.setBrush(st.header);
        p.drawRoundedRect(QRectF(c).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.setPen(st.headerText);
        p.drawText(c.adjusted(8, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter, grid_->column(cols[std::size_t(i)]).shownCaption());
        const QRect x = removeRect(i);
        p.drawLine(x.topLeft() + QPoint(3, 3), x.bottomRight() - QPoint(3, 3));
        p.drawLine(QPoint(x.left() + 3, x.bottom() - 3), QPoint(x.right() - 3, x.top() + 3));
    }
}

// A left press on a chip's cross removes that column from grouping. Every other press goes to
// QWidget.
void GroupByBox::mousePressEvent(QMouseEvent* e)
{
    const auto cols = grid_->model()->groupColumns();
    for (int i = 0; i < int(cols.size()); ++i)
        if (removeRect(i).contains(e->position().toPoint()) && e->button() == Qt::LeftButton) {
            grid_->ungroupColumn(cols[std::size_t(i)]);
            return;
        }
    QWidget::mousePressEvent(e);
}

// hit holds the grid column, not the chip position. Where chips overlap, the later one wins. With
// no grouping and no hit, the menu is empty and is not shown.
void GroupByBox::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    const auto cols = grid_->model()->groupColumns();
    int hit = -1;
    for (int i = 0; i < int(cols.size()); ++i)
        if (chipRect(i).contains(e->pos()))
            hit = cols[std::size_t(i)];
    if (hit >= 0)
        menu.addAction(QStringLiteral("Gruplamayı Kaldır"), this, [this, hit] { grid_->ungroupColumn(hit); });
    if (!cols.empty()) {
        menu.addAction(QStringLiteral("Tümünü Genişlet"), this, [this] { grid_->expandAll(); });
        menu.addAction(QStringLiteral("Tümünü Daralt"), this, [this] { grid_->collapseAll(); });
    }
    if (!menu.isEmpty())
        menu.exec(e->globalPos());
}

// Accepts only column drags that come from this grid's own header.
void GroupByBox::dragEnterEvent(QDragEnterEvent* e)
{
    if (droppedColumn(grid_, e->mimeData()) >= 0)
        e->acceptProposedAction();
}

void GroupByBox::dragMoveEvent(QDragMoveEvent* e) { e->acceptProposedAction(); }

// Returns the insertion index: the first chip whose centre lies right of the point, or the end
// when none does. For example, with chip centres at 40 and 120, a drop at x = 80 gives 1.
int GroupByBox::dropPosition(const QPoint& p) const
{
    const auto& cols = grid_->model()->groupColumns();
    for (int i = 0; i < int(cols.size()); ++i)
        if (p.x() < chipRect(i).center().x())
            return i;
    return int(cols.size());
}

// Malformed data or data from another grid is ignored. Otherwise the column is grouped at the drop
// position.
void GroupByBox::dropEvent(QDropEvent* e)
{
    const int col = droppedColumn(grid_, e->mimeData());
    if (col < 0)
        return;
    grid_->groupByColumn(col, dropPosition(e->position().toPoint()));
    e->acceptProposedAction();
}

// ---- filter bar ----

FilterBar::FilterBar(Grid* grid) : QWidget(grid), clear_(new QToolButton(this)), label_(new QLabel(this))
{
    // The clear button comes first, and the label takes all the remaining width through its
    // stretch of 1.
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(6, 2, 6, 2);
    lay->setSpacing(6);
    clear_->setObjectName(QStringLiteral("clearFilterButton"));
    clear_->setText(QStringLiteral("\u2715"));
    clear_->setToolTip(QStringLiteral("Filtreyi Temizle"));
    clear_->setAutoRaise(true);
    label_->setObjectName(QStringLiteral("filterText"));
    // Plain text keeps markup-like characters in a filter description from being read as rich
    // text.
    label_->setTextFormat(Qt::PlainText);
    lay->addWidget(clear_);
    lay->addWidget(label_, 1);
    // The clear button removes every filter through the grid.
    connect(clear_, &QToolButton::clicked, grid, &Grid::clearFilter);
}

void FilterBar::setText(const QString& t) { label_->setText(t); }
QString FilterBar::text() const { return label_->text(); }

// The bar uses a fixed pale fill and a top line whatever the grid style is.
void FilterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 250, 225));
    p.setPen(QColor(220, 205, 150));
    p.drawLine(0, 0, width(), 0);
}

} // namespace kit
