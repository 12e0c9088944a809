// A table from a file: the first sheet of an Excel workbook (.xlsx) or a CSV text, as rows of cell
// texts. Bounded (file size, rows, columns) and safe against damaged files: a file that cannot be read
// gives a Turkish reason.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tablo {

struct Sinirlar {
    qint64 dosyaBoyutu = 32 * 1024 * 1024; // the file as it is on disk
    int satir = 5000;                      // rows holding something
    int sutun = 100;                       // columns read; cells beyond them are ignored
    int ortakMetin = 1000000;              // a workbook's shared texts: empty ones cost a few bytes
                                           // of the file each and far more once read
};

// Rows of cells in sheet order; a row's cells placed by their column (empty texts between). Empty
// rows are left out. Numbers are written without grouping, with a comma before the decimals
// ("2,125"), as a Turkish user writes them.
using Satirlar = std::vector<QStringList>;

std::optional<Satirlar> XlsxOku(const QByteArray& veri, QString* hata, Sinirlar s = {});

// Separator (";", "," or tab) taken from the first line, quotes as Excel writes them; UTF-8 with or
// without its mark, UTF-16 with its mark, else Windows-1254 (Turkish Excel's "CSV").
std::optional<Satirlar> CsvOku(const QByteArray& veri, QString* hata, Sinirlar s = {});

// The file by its name's ending (.xlsx, .csv or .txt); the reason in *hata when it cannot be read.
std::optional<Satirlar> DosyaOku(const QString& yol, QString* hata, Sinirlar s = {});

// A column's letters as Excel shows them (0 → "A", 26 → "AA").
QString SutunHarfi(int sutun);

} // namespace tablo
