// Draws a report document into a PDF with QPdfWriter: two passes, the first only counts the pages.
#include "reports/document.h"

#include "tutar.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <mutex>

namespace reports {

namespace {

const QString kFamily = QStringLiteral("DejaVu Sans");
const QColor kBrand(176, 20, 28);      // the wholesaler's red
const QColor kInk(29, 42, 56);
const QColor kHead(15, 58, 99);        // table header
const QColor kZebra(243, 246, 249);
const QColor kGroup(223, 231, 239);
const QColor kTotal(232, 236, 240);
const QColor kRule(154, 169, 185);
const QColor kGrey(96, 108, 120);

// The fonts come with the program's dependencies; the system may not list them as its own.
bool fontsReady()
{
    // The once flag runs font registration and the family check a single time, even when several
    // threads render at once; every later call returns the stored result.
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        // Without a QGuiApplication the lambda ends here and ready stays false. Because the once
        // flag is then spent, every render in this process throws RenderError.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        // Each file is registered only if it exists at the fixed path. A missing file is not an
        // error by itself; the family check below decides.
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
            const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(file);
            if (QFile::exists(path))
                QFontDatabase::addApplicationFont(path);
        }
        // Ready only when the family the reports draw with is now known to the font database,
        // whether it came from the files above or from the system.
        ready = QFontDatabase::families().contains(kFamily);
    });
    return ready;
}

// Page geometry and drawing in millimetres; the painter is null in the counting pass.
class Pager {
public:
    // The writer's resolution and page layout are read once, here, so they must be set before a
    // Pager is built. w and d are held by reference and must outlive it.
    Pager(QPdfWriter& w, QPainter* p, const Document& d, int pages)
        : w_(w), p_(p), d_(d), pages_(pages)
    {
        // Device units per millimetre. At the 600 dpi renderPdf sets, this is 600 / 25.4 ≈ 23.62,
        // so a 10 mm box spans about 236 device units.
        dpmm_ = w.resolution() / 25.4;
        // The area inside the margins. For portrait A4 (210 × 297 mm) with margins 14, 12, 14, 10
        // it is 182 × 275 mm; landscape gives 269 × 188 mm.
        const QSizeF size = w.pageLayout().paintRect(QPageLayout::Millimeter).size();
        width_ = size.width();
        height_ = size.height();
    }

    // Lays out the whole document and returns the number of pages used. Both passes run this same
    // layout, so the counted total matches the drawn pages.
    int run()
    {
        startPage(true);
        if (!d_.info.empty())
            infoBlock();
        tableHeader();
        // With no rows, the table still shows its header, followed by the document's empty-text
        // line.
        if (d_.rows.empty()) {
            text(QRectF(0, y_, width_, 8), d_.empty, font(8.5, false, true), kGrey, Qt::AlignLeft | Qt::AlignVCenter);
            y_ += 9;
        }
        bool zebra = false;
        for (const Row& r : d_.rows) {
            // Group, subtotal and total rows are 0.8 mm taller than data rows.
            const double h = r.kind == Row::Data ? kRow : kRow + 0.8;
            // A row that would reach into the footer strip starts a new page, and the header is
            // repeated there.
            if (y_ + h > bottom()) {
                newPage();
                tableHeader();
            }
            drawRow(r, h, zebra);
            // Stripes alternate over data rows only. Any other row resets them, so the first data
            // row after a group, subtotal or total is never striped.
            zebra = r.kind == Row::Data ? !zebra : false;
            y_ += h;
        }
        // Notes start 4 mm below the table. They may spill onto a new page, which then gets no
        // table header.
        y_ += 4;
        for (const QString& n : d_.notes) {
            if (y_ + 5 > bottom())
                newPage();
            text(QRectF(0, y_, width_, 5), n, font(8, false, false), kGrey, Qt::AlignLeft | Qt::AlignVCenter);
            y_ += 4.6;
        }
        // This is the last page's footer; earlier pages get theirs from newPage.
        footer();
        return page_;
    }

private:
    static constexpr double kRow = 5.4;
    static constexpr double kFooter = 10;

    double bottom() const { return height_ - kFooter; }

    QFont font(double pt, bool bold, bool italic = false) const
    {
        QFont f(kFamily);
        f.setPointSizeF(pt);
        f.setBold(bold);
        f.setItalic(italic);
        f.setKerning(true);
        return f;
    }

    QRectF dev(const QRectF& mm) const
    {
        return QRectF(mm.x() * dpmm_, mm.y() * dpmm_, mm.width() * dpmm_, mm.height() * dpmm_);
    }

    // Each drawing helper does nothing when the painter is null. That is what turns run() into a
    // pure page count in the first pass.
    void fill(const QRectF& mm, const QColor& c)
    {
        if (p_)
            p_->fillRect(dev(mm), c);
    }

    void line(double x1, double y1, double x2, double y2, const QColor& c, double widthMm)
    {
        if (!p_)
            return;
        // The pen width is given in millimetres and scaled, so a 0.2 mm rule stays 0.2 mm at any
        // resolution.
        p_->setPen(QPen(c, widthMm * dpmm_));
        p_->drawLine(QPointF(x1 * dpmm_, y1 * dpmm_), QPointF(x2 * dpmm_, y2 * dpmm_));
    }

    // One line of text in the box, cut with an ellipsis when it does not fit.
    void text(const QRectF& mm, const QString& s, const QFont& f, const QColor& c, Qt::Alignment a)
    {
        if (!p_)
            return;
        p_->setFont(f);
        p_->setPen(c);
        const QRectF r = dev(mm);
        // Text is measured against the writer itself, so the metrics are in the same device units
        // as r.
        const QString shown = QFontMetricsF(f, &w_).elidedText(s, Qt::ElideRight, r.width());
        p_->drawText(r, int(a) | Qt::TextSingleLine, shown);
    }

    // Draws the same header on every page and moves the cursor to 19 mm, below the 15.5 mm rule,
    // whatever it was before.
    void letterhead()
    {
        text(QRectF(0, 0, width_ * 0.6, 8), QStringLiteral("TEZVAL OTOMOTİV"), font(17, true), kBrand,
             Qt::AlignLeft | Qt::AlignVCenter);
        text(QRectF(0, 8, width_ * 0.6, 5), QStringLiteral("Otomotiv Yedek Parça Sanayi ve Ticaret A.Ş."),
             font(8.5, false), kInk, Qt::AlignLeft | Qt::AlignVCenter);
        const QStringList right{QStringLiteral("Organize Sanayi Bölgesi 4. Cadde No: 12"),
                                QStringLiteral("Tuzla / İstanbul"),
                                QStringLiteral("Tel: 0216 555 12 34  •  b2b@tezval.example"),
                                QStringLiteral("Tuzla V.D. 8460012345")};
        for (int i = 0; i < right.size(); ++i)
            text(QRectF(width_ * 0.5, 0.5 + i * 3.6, width_ * 0.5, 3.6), right[i], font(7.5, false), kGrey,
                 Qt::AlignRight | Qt::AlignVCenter);
        line(0, 15.5, width_, 15.5, kBrand, 0.6);
        y_ = 19;
    }

    void titleBlock()
    {
        text(QRectF(0, y_, width_, 7), d_.title, font(13.5, true), kInk, Qt::AlignHCenter | Qt::AlignVCenter);
        y_ += 7.5;
        for (const QString& s : d_.subtitles) {
            text(QRectF(0, y_, width_, 4.6), s, font(8.5, false), kGrey, Qt::AlignHCenter | Qt::AlignVCenter);
            y_ += 4.6;
        }
        y_ += 3;
    }

    // The page is counted before anything is drawn, so page_ already holds the new page's number
    // when its footer is drawn.
    void startPage(bool first)
    {
        ++page_;
        letterhead();
        if (first) {
            titleBlock();
        } else {
            // Continuation pages replace the title block with one smaller title line ending in
            // "(devam)".
            text(QRectF(0, y_, width_, 5), d_.title + QStringLiteral(" (devam)"), font(9.5, true), kInk,
                 Qt::AlignLeft | Qt::AlignVCenter);
            y_ += 7;
        }
    }

    // Closes the current page with its footer first. Only the drawing pass asks the writer for a
    // new page; in the counting pass, page_ alone advances.
    void newPage()
    {
        footer();
        if (p_)
            w_.newPage();
        startPage(false);
    }

    void footer()
    {
        // The footer rule sits 3 mm into the 10 mm strip, so it never overlaps a row that ended at
        // bottom().
        const double y = height_ - kFooter + 3;
        line(0, y, width_, y, kRule, 0.2);
        const QString when = QLocale(QLocale::Turkish, QLocale::Turkey)
                                 .toString(QDateTime::currentDateTime(), QStringLiteral("dd.MM.yyyy HH:mm"));
        text(QRectF(0, y + 0.8, width_ * 0.7, 4.5), QStringLiteral("Tezval Otomotiv B2B  •  Düzenlenme: ") + when,
             font(7.5, false), kGrey, Qt::AlignLeft | Qt::AlignVCenter);
        // pages_ is 0 in the counting pass, so max falls back to the current page. In the drawing
        // pass it is the counted total: page 2 of 3 prints "Sayfa 2 / 3".
        text(QRectF(width_ * 0.7, y + 0.8, width_ * 0.3, 4.5),
             QStringLiteral("Sayfa %1 / %2").arg(page_).arg(std::max(pages_, page_)), font(7.5, true), kInk,
             Qt::AlignRight | Qt::AlignVCenter);
    }

    void infoBlock()
    {
        // Two columns of label and value pairs inside a thin frame.
        const int perColumn = int((d_.info.size() + 1) / 2);
        const double half = width_ / 2, lh = 4.8;
        const double top = y_;
        // perColumn is half the pair count, rounded up. With 13 pairs it is 7: the left column
        // holds pairs 0 to 6, and pairs 7 to 12 fill rows 0 to 5 on the right. The frame is then 7
        // × 4.8 + 2 = 35.6 mm tall.
        const double h = perColumn * lh + 2;
        fill(QRectF(0, top, width_, h), kZebra);
        for (int i = 0; i < int(d_.info.size()); ++i) {
            const double x = i < perColumn ? 2 : half + 2;
            const double y = top + 1 + (i % perColumn) * lh;
            // Labels get a fixed 28 mm. The value starts 1 mm after the label and ends 2 mm short
            // of its half of the page.
            text(QRectF(x, y, 28, lh), d_.info[std::size_t(i)].first, font(8, true), kInk, Qt::AlignLeft | Qt::AlignVCenter);
            text(QRectF(x + 29, y, half - 33, lh), d_.info[std::size_t(i)].second, font(8, false), kInk,
                 Qt::AlignLeft | Qt::AlignVCenter);
        }
        y_ = top + h + 4;
    }

    // Splits the width in proportion to the shares. For example, shares 1.1, 1.6, 1.7, 1.1, 1.3,
    // 1.3, 1.3 add up to 9.4, so on a 182 mm page the first column is 182 × 1.1 / 9.4 ≈ 21.3 mm.
    // Each pair is a column's left edge and width.
    std::vector<std::pair<double, double>> columnSpans() const
    {
        double total = 0;
        for (const Column& c : d_.columns)
            total += c.share;
        std::vector<std::pair<double, double>> spans;
        double x = 0;
        for (const Column& c : d_.columns) {
            const double w = width_ * c.share / total;
            spans.emplace_back(x, w);
            x += w;
        }
        return spans;
    }

    static Qt::Alignment alignment(Align a)
    {
        switch (a) {
        case Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
        case Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
        case Align::Left: break;
        }
        return Qt::AlignLeft | Qt::AlignVCenter;
    }

    void tableHeader()
    {
        const double h = 6.5;
        // A header is drawn only where at least one row fits under it; otherwise it goes to a
        // fresh page.
        if (y_ + h + kRow > bottom())
            newPage();
        fill(QRectF(0, y_, width_, h), kHead);
        const auto spans = columnSpans();
        for (std::size_t i = 0; i < d_.columns.size(); ++i)
            text(QRectF(spans[i].first + 1.2, y_, spans[i].second - 2.4, h), d_.columns[i].caption, font(7.8, true),
                 Qt::white, alignment(d_.columns[i].align));
        y_ += h;
    }

    void drawRow(const Row& r, double h, bool zebra)
    {
        const auto spans = columnSpans();
        const QRectF band(0, y_, width_, h);
        switch (r.kind) {
        case Row::Data:
            if (zebra)
                fill(band, kZebra);
            break;
        // A group row draws only its first cell, across the full width, and returns before the
        // per-column cells and the separator.
        case Row::Group:
            fill(band, kGroup);
            text(QRectF(1.2, y_, width_ - 2.4, h), r.cells.value(0), font(8.3, true), kHead, Qt::AlignLeft | Qt::AlignVCenter);
            return;
        case Row::Subtotal:
            line(0, y_, width_, y_, kRule, 0.25);
            break;
        case Row::Total:
            fill(band, kTotal);
            line(0, y_, width_, y_, kInk, 0.35);
            line(0, y_ + h, width_, y_ + h, kInk, 0.35);
            break;
        }
        const bool bold = r.kind != Row::Data;
        // Stops at the smaller of the column count and the cell count: extra cells are ignored,
        // and missing ones leave blanks.
        for (std::size_t i = 0; i < d_.columns.size() && int(i) < r.cells.size(); ++i)
            text(QRectF(spans[i].first + 1.2, y_, spans[i].second - 2.4, h), r.cells[int(i)], font(7.8, bold), kInk,
                 alignment(d_.columns[i].align));
        // Only data rows get the thin separator below them. Subtotals have a rule above; totals
        // have rules above and below.
        if (r.kind == Row::Data)
            line(0, y_ + h, width_, y_ + h, QColor(226, 231, 236), 0.1);
    }

    QPdfWriter& w_;
    QPainter* p_;
    const Document& d_;
    int pages_;
    int page_ = 0;
    double dpmm_ = 1, width_ = 0, height_ = 0, y_ = 0;
};

} // namespace

QString amount(double v) { return para::Metin(v); }

// An invalid date prints as an empty string, so a missing date leaves its cell blank.
QString date(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

QByteArray renderPdf(const Document& d)
{
    if (d.columns.empty())
        throw RenderError("Rapor sütunsuz olamaz");
    if (!fontsReady())
        throw RenderError("Rapor yazı tipi yüklenemedi (DejaVu Sans)");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter w(&buffer);
        // Resolution and layout are set before either Pager exists, because each Pager reads them
        // in its constructor.
        w.setResolution(600);
        w.setTitle(d.title);
        w.setCreator(QStringLiteral("Tezval Otomotiv B2B"));
        w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                    d.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(14, 12, 14, 10), QPageLayout::Millimeter));
        // First pass: with no painter, nothing is drawn, and the result is the page total that the
        // second pass prints in every footer.
        const int pages = Pager(w, nullptr, d, 0).run();
        QPainter p;
        if (!p.begin(&w))
            throw RenderError("PDF yazıcısı açılamadı");
        p.setRenderHint(QPainter::Antialiasing);
        // Second pass: draws for real, using the counted total.
        Pager(w, &p, d, pages).run();
        p.end();
    }
    // The writer belongs to the inner block, so it has already been destroyed when the buffer's
    // bytes are returned.
    return buffer.data();
}

} // namespace reports
