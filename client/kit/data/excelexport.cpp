// Grid export to .xlsx through libxlsxwriter.
#include "kit/data/excelexport.h"

#include "core/numberformat.h"
#include "kit/data/grid.h"
#include "kit/ui/modal.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <map>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kit {

namespace {

// Excel counts days from 1899-12-30, as our wire dates do.
const qint64 kExcelDayZero = QDate(1899, 12, 30).toJulianDay();

// Turns a libxlsxwriter error into the Turkish reason shown to the user; a code without its own
// text is shown by its number.
QString reasonText(lxw_error e)
{
    switch (e) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("Dosya oluşturulamadı. Klasörün var olduğunu, yazma izninizin olduğunu ve dosyanın "
                              "başka bir programda açık olmadığını kontrol edin.");
    case LXW_ERROR_CREATING_TMPFILE: return QStringLiteral("Geçici dosya oluşturulamadı.");
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("Bellek yetersiz.");
    default: return QStringLiteral("Yazma hatası (kod %1).").arg(int(e));
    }
}

// The workbook's cell formats, made once per pattern.
class Formats {
public:
    // The header and group-row formats are made once here and shared by every cell of their kind.
    explicit Formats(lxw_workbook* wb) : wb_(wb)
    {
        header_ = workbook_add_format(wb);
        format_set_bold(header_);
        format_set_bg_color(header_, 0xE4E7EC);
        format_set_border(header_, LXW_BORDER_THIN);
        format_set_border_color(header_, 0xB8BCC4);
        format_set_align(header_, LXW_ALIGN_CENTER);
        format_set_align(header_, LXW_ALIGN_VERTICAL_CENTER);
        format_set_text_wrap(header_);
        group_ = workbook_add_format(wb);
        format_set_bold(group_);
        format_set_bg_color(group_, 0xE2E6EC);
    }
    lxw_format* header() const { return header_; }
    lxw_format* group() const { return group_; }

    // A number format; bold for footer cells.
    lxw_format* number(const std::string& pattern, bool bold)
    {
        // Plain and bold forms of one pattern are separate formats, so the key marks bold; an
        // empty pattern gives a format with no number format set.
        const std::string key = pattern + (bold ? "|b" : "");
        auto it = cache_.find(key);
        if (it != cache_.end())
            return it->second;
        lxw_format* f = workbook_add_format(wb_);
        if (!pattern.empty())
            format_set_num_format(f, pattern.c_str());
        if (bold) {
            format_set_bold(f);
            format_set_top(f, LXW_BORDER_THIN);
        }
        cache_.emplace(key, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    lxw_format* header_;
    lxw_format* group_;
    std::map<std::string, lxw_format*> cache_;
};

// The Excel form of a display pattern: grouping and the decimal count carry over.
std::string excelPattern(const QString& pattern)
{
    // A pattern with grouping and two decimals gives "#,##0.00"; one with neither gives "0".
    const NumberFormat nf(pattern);
    std::string s = nf.grouping() ? "#,##0" : "0";
    if (nf.decimals() > 0)
        s += "." + std::string(std::size_t(nf.decimals()), '0');
    return s;
}

// libxlsxwriter takes UTF-8 text, which toStdString gives.
std::string utf8(const QString& s) { return s.toStdString(); }

// Moves a finished file over the target in one step, so that the target is either the old file or
// the new one, never a half-written one.
bool replaceFile(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    // On Windows the move replaces the target and is written through to disk before returning;
    // elsewhere rename replaces the target.
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

} // namespace

QString excelFileName(const QString& chosen)
{
    // "rapor.xlsx" stays as it is; "Rapor.XLS" becomes "Rapor.xlsx", because the ending is
    // compared in lower case; "rapor" and "rapor.csv" get ".xlsx" appended.
    const QFileInfo fi(chosen);
    const QString suffix = fi.suffix().toLower();
    if (suffix == u"xlsx")
        return chosen;
    if (suffix == u"xls")
        return chosen.left(chosen.size() - 3) + QStringLiteral("xlsx");
    return chosen + QStringLiteral(".xlsx");
}

// Returns true only after the finished workbook has taken the place of path; error may be null.
bool writeExcel(const Grid& grid, const QString& path, QString* error)
{
    // Written beside the target and moved over it once complete: a write that fails half-way leaves
    // a file of that name as it was.
    // The temporary file only reserves the name: on Windows it keeps a hold on its file that would
    // keep the finished workbook from being moved.
    QString yazilan;
    {
        // The name is made in the target's own folder, so the final move stays within that folder;
        // the XXXXXX part gives a name that no other file has.
        QTemporaryFile ayrilan(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".excel-XXXXXX.xlsx")));
        if (!ayrilan.open()) {
            if (error)
                *error = reasonText(LXW_ERROR_CREATING_XLSX_FILE);
            return false;
        }
        // With auto-removal off, the file outlives this scope, closed, and its name is kept in
        // yazilan.
        ayrilan.setAutoRemove(false);
        yazilan = ayrilan.fileName();
    }
    // Removes the temporary file on every return while ad is set, so a failure anywhere below
    // leaves no stray file beside the target.
    struct Temizle {
        QString ad;
        ~Temizle()
        {
            if (!ad.isEmpty())
                QFile::remove(ad);
        }
    } temizle{yazilan};
    const QByteArray file = QFile::encodeName(QDir::toNativeSeparators(yazilan));
    // tmpdir points the library's scratch files to the system temporary folder; tmp must stay
    // alive until workbook_close, and here it does.
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options opts{};
    opts.constant_memory = LXW_TRUE; // rows stream out in order, so a long grid needs little memory
    opts.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* wb = workbook_new_opt(file.constData(), &opts);
    if (!wb) {
        if (error)
            *error = reasonText(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sayfa1");
    Formats fmt(wb);
    const GridModel* m = grid.model();
    const Table* t = m->table();
    const auto cols = grid.visibleColumns();
    const QHeaderView* header = grid.view()->horizontalHeader();

    for (std::size_t i = 0; i < cols.size(); ++i) {
        // Widths follow the grid's visible columns, with a floor of 24 pixels so that a very
        // narrow section still shows.
        const int px = std::max(header->sectionSize(cols[i]), 24);
        worksheet_set_column_pixels(ws, lxw_col_t(i), lxw_col_t(i), std::uint32_t(px), nullptr);
    }
    // Row 0 holds the captions; freezing the panes below it keeps them in view while scrolling.
    worksheet_freeze_panes(ws, 1, 0);
    lxw_row_t row = 0;
    for (std::size_t i = 0; i < cols.size(); ++i)
        worksheet_write_string(ws, row, lxw_col_t(i), utf8(grid.column(cols[i]).shownCaption()).c_str(), fmt.header());
    ++row;

    // For each visible column, the first summary that maps to it and has a valid value is written
    // in bold in the current row. Counts use "0"; other summaries use their own format, else the
    // field's display format, else the amount pattern.
    auto writeSummaries = [&](const std::vector<SummaryDef>& defs, auto valueOf) {
        for (std::size_t i = 0; i < cols.size(); ++i) {
            for (std::size_t k = 0; k < defs.size(); ++k) {
                if (m->columnByKey(defs[k].column) != cols[i])
                    continue;
                const QVariant v = valueOf(int(k));
                if (!v.isValid())
                    continue;
                std::string pattern = "0";
                if (defs[k].kind != Summary::Count) {
                    if (!defs[k].format.isEmpty()) {
                        pattern = excelPattern(defs[k].format);
                    } else {
                        const int fi = m->fieldOf(cols[i]);
                        const QString df = fi >= 0 ? t->field(fi).displayFormat() : QString();
                        pattern = excelPattern(df.isEmpty() ? QString::fromUtf16(kAmountPattern) : df);
                    }
                }
                worksheet_write_number(ws, row, lxw_col_t(i), v.toDouble(), fmt.number(pattern, true));
                break; // one value per cell; further summaries of the column share the cell's place
            }
        }
    };

    // Each layout entry is a group heading, a group footer or a data row, and each one takes one
    // sheet row.
    const auto layout = m->expandedLayout();
    for (const auto& lr : layout) {
        if (lr.kind == RowKind::Group) {
            // The heading goes in the first column, indented four spaces per level; the other
            // cells are written blank in the group format so that the band spans the whole row.
            const std::string text = utf8(QString(lr.level * 4, u' ') + m->groupTextOf(lr.index));
            worksheet_write_string(ws, row, 0, text.c_str(), fmt.group());
            for (std::size_t i = 1; i < cols.size(); ++i)
                worksheet_write_blank(ws, row, lxw_col_t(i), fmt.group());
            ++row;
            continue;
        }
        if (lr.kind == RowKind::GroupFooter) {
            writeSummaries(m->groupSummaries(), [&](int k) { return m->groupValueOf(lr.index, k); });
            ++row;
            continue;
        }
        // For a data row, the layout index is the table row.
        const int dr = lr.index;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const int c = cols[i];
            const ColumnDef& cd = m->column(c);
            const auto col = lxw_col_t(i);
            const int fi = m->fieldOf(c);
            // Picture columns are left empty; image combos, custom-drawn text columns and columns
            // with no field write the model's cell text as a string.
            if (cd.editor == Editor::Picture)
                continue;
            if (cd.editor == Editor::ImageCombo || (cd.editor == Editor::CustomDraw && cd.text) || fi < 0) {
                const QString s = m->cellText(dr, c);
                if (!s.isEmpty())
                    worksheet_write_string(ws, row, col, utf8(s).c_str(), nullptr);
                continue;
            }
            // A null value leaves the cell empty instead of writing zero.
            if (t->isNull(dr, fi))
                continue;
            const Field& f = t->field(fi);
            switch (f.type()) {
            case FieldType::Integer:
            case FieldType::LargeInt:
                worksheet_write_number(ws, row, col, double(t->integer(dr, fi)),
                                       f.displayFormat().isEmpty() ? nullptr : fmt.number(excelPattern(f.displayFormat()), false));
                break;
            case FieldType::Float:
            case FieldType::Currency: {
                // A currency field with no format of its own falls back to the amount pattern; a
                // float field with none is written with no number format.
                const QString df = f.displayFormat().isEmpty() && f.type() == FieldType::Currency
                                       ? QString::fromUtf16(kAmountPattern)
                                       : f.displayFormat();
                worksheet_write_number(ws, row, col, t->real(dr, fi),
                                       df.isEmpty() ? nullptr : fmt.number(excelPattern(df), false));
                break;
            }
            case FieldType::Boolean: worksheet_write_boolean(ws, row, col, t->integer(dr, fi) != 0, nullptr); break;
            case FieldType::Date:
                // The field's integer minus kExcelDayZero is written as the cell's number and
                // shown as a date.
                worksheet_write_number(ws, row, col, double(t->integer(dr, fi) - kExcelDayZero), fmt.number("dd.mm.yyyy", false));
                break;
            case FieldType::DateTime: {
                const QDateTime dt = t->value(dr, fi).toDateTime();
                // The day number plus the time as a fraction of 86,400,000 ms, so 18:00 adds 0.75.
                const double days = double(dt.date().toJulianDay() - kExcelDayZero) +
                                    dt.time().msecsSinceStartOfDay() / 86400000.0;
                worksheet_write_number(ws, row, col, days, fmt.number("dd.mm.yyyy hh:mm:ss", false));
                break;
            }
            case FieldType::Text: {
                // Empty text, like a null value, leaves the cell empty.
                const auto s = t->utf8(dr, fi);
                if (!s.empty())
                    worksheet_write_string(ws, row, col, std::string(s).c_str(), nullptr);
                break;
            }
            case FieldType::Blob: break;
            }
        }
        ++row;
    }
    // The footer row is written after the last layout row, and only when the grid shows its
    // footer.
    if (!m->footerSummaries().empty() && grid.options().showFooter)
        writeSummaries(m->footerSummaries(), [&](int k) { return m->footerValue(k); });

    // Errors from writing the file are returned here, after every row has been given.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        if (error)
            *error = reasonText(e);
        return false;
    }
    // The new file gets the old one's permissions, or those of a file made in the ordinary way.
    QFile::setPermissions(yazilan, QFileInfo::exists(path) ? QFile::permissions(path)
                                                           : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                 QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // On failure, temizle removes the temporary file and the target stays as it was.
    if (!replaceFile(yazilan, path)) {
        if (error)
            *error = QStringLiteral("Dosya yerine yazılamadı. Aynı adda bir klasör olmadığını, yazma izninizin "
                                    "olduğunu ve dosyanın başka bir programda açık olmadığını kontrol edin.");
        return false;
    }
    temizle.ad.clear(); // it has become the target
    return true;
}

QString saveGridAsExcel(Grid& grid, QWidget* parent)
{
    // The caller's widget, or the grid when none is given, parents the dialog and also the
    // question and error boxes.
    QFileDialog dlg(parent ? parent : &grid, QStringLiteral("Excel Kaydet"));
    dlg.setObjectName(QStringLiteral("excelSaveDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // "*.xls*" lists both .xls and .xlsx files; a chosen .xls name becomes .xlsx through
    // excelFileName.
    dlg.setNameFilter(QStringLiteral("Excel (*.xls*)"));
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.setDirectory(QDir::homePath());
    // The dialog's own overwrite question would name the file chosen, not the .xlsx written: the
    // question is asked here, about the file that would be replaced, and "Hayır" goes back to it.
    QString path;
    for (;;) {
        // Cancelling, whether at the first dialog or after a "Hayır", returns an empty path.
        if (execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return {};
        path = excelFileName(dlg.selectedFiles().first());
        if (!QFileInfo::exists(path) ||
            askYesNo(QStringLiteral("\"%1\" dosyası zaten var.\nÜzerine yazılsın mı?").arg(QFileInfo(path).fileName()),
                     parent ? parent : &grid))
            break;
    }
    QString why;
    // A failed write shows the path and the reason and returns an empty path; success returns the
    // path written.
    if (!writeExcel(grid, path, &why)) {
        showError(QStringLiteral("Excel dosyası kaydedilemedi:\n%1\n\n%2").arg(QDir::toNativeSeparators(path), why),
                  parent ? parent : &grid);
        return {};
    }
    return path;
}

} // namespace kit
