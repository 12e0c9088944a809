// Reading the first sheet of a workbook or a CSV file.
#include "core/tablooku.h"

#include "core/zip.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cmath>

namespace tablo {

namespace {

// Writes the message only when the caller passed somewhere to put it; a null pointer means the
// caller wants only the failure itself, so every failure path below goes through this.
void yaz(QString* hata, const QString& metin)
{
    if (hata)
        *hata = metin;
}

// One message for every structural failure of a workbook: a broken archive part, XML that does not
// parse, a bad cell reference or a shared-text index out of range.
const QString kBozukXlsx = QStringLiteral("Dosya bozuk ya da bir Excel (xlsx) dosyası değil.");
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

QString cokSatir(int n) { return QStringLiteral("Dosyada %1 satırdan fazla dolu satır var; okunmadı.").arg(n); }

// Ends a row: kept when a cell holds something, then emptied for the next one; false once more rows
// than the limit are kept.
bool satirBitir(Satirlar& out, QStringList& satir, int sinir)
{
    // A row whose cells are all empty or whitespace is dropped, so blank lines never count against
    // the row limit.
    bool dolu = false;
    for (const QString& h : satir)
        dolu = dolu || !h.trimmed().isEmpty();
    if (dolu)
        out.push_back(satir);
    satir.clear();
    // The row is kept before the check, so with a limit of 2 the third kept row makes the size 3
    // and the result false; callers then give up on the whole read.
    return int(out.size()) <= sinir;
}

// The number as a Turkish user writes it: no grouping, a comma before the decimals.
QString sayiYazisi(const QString& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return v;
    return QString::number(d, 'g', 15).replace(u'.', u',');
}

// "BC12" → column 54 (0-based); -1 for a reference without letters or beyond Excel's last column.
int sutunNo(QStringView ref)
{
    // Bijective base 26: for "BC12", B gives n = 2, C gives 2 * 26 + 3 = 55, the digit '1' stops
    // the loop, and 55 - 1 = 54. Lower case is accepted; a fourth letter gives -1.
    int n = 0, harf = 0;
    for (const QChar c : ref) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        n = n * 26 + (u - u'A' + 1);
        if (++harf > 3)
            return -1;
    }
    return harf ? n - 1 : -1;
}

// Every text of a <si> (or <is>) element, its runs joined; phonetic runs left out.
QString metinTopla(QXmlStreamReader& x)
{
    // Must be called with the reader on the opening element; its name is kept so the loop stops at
    // the matching end tag and leaves the reader there.
    const QString bitis = x.name().toString();
    QString out;
    // A depth counter, so <t> inside any phonetic run is skipped; readElementText consumes through
    // </t>, so the loop never sees the end of a <t>.
    int fonetik = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"rPh")
                ++fonetik;
            else if (x.name() == u"t" && !fonetik)
                out += x.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (x.isEndElement()) {
            if (x.name() == u"rPh")
                --fonetik;
            else if (x.name() == bitis)
                break;
        }
    }
    return out;
}

// Shared texts in document order, so a cell of type "s" holding i reads entry i. The limit is
// checked before each addition, so at most enCok entries are kept; an XML error is only noticed
// after the loop.
std::optional<QStringList> paylasilanlar(const QByteArray& xml, int enCok, QString* hata)
{
    QStringList out;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"si") {
            if (out.size() >= enCok) {
                yaz(hata, QStringLiteral("Dosyada okunamayacak kadar çok metin var."));
                return std::nullopt;
            }
            out << metinTopla(x);
        }
    }
    if (x.hasError()) {
        yaz(hata, kBozukXlsx);
        return std::nullopt;
    }
    return out;
}

// The first sheet's entry: the workbook's first <sheet>, through the workbook's relationships (the
// usual name when a workbook lacks them). Nothing when one of them is there but damaged.
std::optional<QString> ilkSayfa(const zip::Arsiv& a, QString* hata)
{
    // Taken when the workbook or its relationships are absent, when no <sheet> carries a
    // relationship id, or when no relationship has that id.
    const QString yedek = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString kitapAdi = QStringLiteral("xl/workbook.xml"), iliskiAdi = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (!a.varmi(kitapAdi) || !a.varmi(iliskiAdi))
        return yedek;
    // The relationships are read only after the workbook was, so hata keeps the first failure.
    const std::optional<QByteArray> kitap = a.oku(kitapAdi, hata);
    const std::optional<QByteArray> iliski = kitap ? a.oku(iliskiAdi, hata) : std::nullopt;
    if (!kitap || !iliski)
        return std::nullopt;
    QString id;
    QXmlStreamReader x(*kitap);
    // Stops at the first <sheet> with a non-empty id; a <sheet> without one is passed over for the
    // next.
    while (!x.atEnd() && id.isEmpty()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"sheet")
            id = x.attributes().value(kRelNs, QStringLiteral("id")).toString();
    }
    if (id.isEmpty())
        return yedek;
    QXmlStreamReader r(*iliski);
    while (!r.atEnd()) {
        r.readNext();
        // Targets resolve against "xl/": "/xl/worksheets/a.xml" loses its slash,
        // "worksheets/a.xml" becomes "xl/worksheets/a.xml", and each leading "../" is stripped, so
        // "../a.xml" gives "xl/a.xml".
        if (r.isStartElement() && r.name() == u"Relationship" && r.attributes().value(QLatin1String("Id")) == id) {
            QString hedef = r.attributes().value(QLatin1String("Target")).toString();
            if (hedef.startsWith(u'/'))
                return hedef.mid(1);
            while (hedef.startsWith(QStringLiteral("../")))
                hedef = hedef.mid(3);
            return QStringLiteral("xl/") + hedef;
        }
    }
    return yedek;
}

} // namespace

// Inverse of the reference parsing above: 0 gives "A", 25 "Z", 26 "AA"; for 54, n = 55 gives 'C',
// then n = 2 gives 'B', so "BC". A negative column gives an empty string.
QString SutunHarfi(int sutun)
{
    QString out;
    for (int n = sutun + 1; n > 0; n = (n - 1) / 26)
        out.prepend(QChar(u'A' + (n - 1) % 26));
    return out;
}

std::optional<Satirlar> XlsxOku(const QByteArray& veri, QString* hata, Sinirlar s)
{
    // The size limit is checked before the archive is opened, so an oversized file is never
    // unpacked.
    if (veri.size() > s.dosyaBoyutu) {
        yaz(hata, QStringLiteral("Dosya okunamayacak kadar büyük."));
        return std::nullopt;
    }
    zip::Arsiv a;
    if (!a.ac(veri, hata))
        return std::nullopt;
    // Stays empty when the workbook has no shared texts; any cell of type "s" then fails as
    // damaged.
    QStringList ortak;
    const QString ortakAdi = QStringLiteral("xl/sharedStrings.xml");
    if (a.varmi(ortakAdi)) {
        const std::optional<QByteArray> xml = a.oku(ortakAdi, hata);
        if (!xml)
            return std::nullopt;
        std::optional<QStringList> o = paylasilanlar(*xml, s.ortakMetin, hata);
        if (!o)
            return std::nullopt;
        ortak = std::move(*o);
    }
    const std::optional<QString> sayfaAdi = ilkSayfa(a, hata);
    const std::optional<QByteArray> sayfa = sayfaAdi ? a.oku(*sayfaAdi, hata) : std::nullopt;
    if (!sayfa)
        return std::nullopt;

    Satirlar out;
    QStringList satir;
    QXmlStreamReader x(*sayfa);
    // Cells without an "r" reference take the column after the previous cell; the count restarts
    // at each row.
    int sonSutun = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement() && x.name() == u"row") {
            if (!satirBitir(out, satir, s.satir)) {
                yaz(hata, cokSatir(s.satir));
                return std::nullopt;
            }
            continue;
        }
        if (!x.isStartElement())
            continue;
        if (x.name() == u"row") {
            satir.clear();
            sonSutun = -1;
            continue;
        }
        if (x.name() != u"c")
            continue;
        const QXmlStreamAttributes at = x.attributes();
        const QStringView ref = at.value(QLatin1String("r"));
        const int sutun = ref.isEmpty() ? sonSutun + 1 : sutunNo(ref);
        if (sutun < 0) {
            yaz(hata, kBozukXlsx);
            return std::nullopt;
        }
        sonSutun = sutun;
        const QString tur = at.value(QLatin1String("t")).toString();
        QString deger;
        bool degerVar = false;
        // Consumes the cell up to its end tag; only <v> and inline <is> give a value (formulas are
        // skipped), and when both appear the later one wins.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == u"c")
                break;
            if (!x.isStartElement())
                continue;
            if (x.name() == u"v") {
                deger = x.readElementText();
                degerVar = true;
            } else if (x.name() == u"is") {
                deger = metinTopla(x);
                degerVar = true;
            }
        }
        // A cell without a value, or at or beyond the column limit, adds nothing but still moves
        // sonSutun.
        if (!degerVar || sutun >= s.sutun)
            continue;
        // Types other than shared text and number (inline, boolean, error and others) keep their
        // raw text.
        if (tur == u"s") {
            bool ok = false;
            const int i = deger.toInt(&ok);
            if (!ok || i < 0 || i >= ortak.size()) {
                yaz(hata, kBozukXlsx);
                return std::nullopt;
            }
            deger = ortak[i];
        } else if (tur.isEmpty() || tur == u"n") {
            deger = sayiYazisi(deger);
        }
        // Pads with empty strings so position equals column: cells only in A and C give ["a", "",
        // "c"].
        while (satir.size() <= sutun)
            satir << QString();
        satir[sutun] = deger;
    }
    if (x.hasError()) {
        yaz(hata, kBozukXlsx);
        return std::nullopt;
    }
    // Flushes cells that came after the last </row>; normally the row is empty here and is not
    // kept.
    if (!satirBitir(out, satir, s.satir)) {
        yaz(hata, cokSatir(s.satir));
        return std::nullopt;
    }
    return out;
}

namespace {

// Windows-1254 from 0x80: Windows-1252's letters with the six Turkish ones in place; 0 undefined.
constexpr char16_t kCp1254[128] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,
    0,      0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
    0x0153, 0,      0,      0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9,
    0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5,
    0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x011E, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF, 0x00E0, 0x00E1,
    0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131,
    0x015F, 0x00FF};

// Bytes below 0x80 pass through unchanged; the rest go through the table, and its undefined slots
// become the Unicode replacement character.
QString cp1254(QByteArrayView b)
{
    QString out;
    out.reserve(b.size());
    for (const char c : b) {
        const auto u = uchar(c);
        out += u < 0x80 ? QChar(char16_t(u)) : QChar(kCp1254[u - 0x80] ? kCp1254[u - 0x80] : char16_t(0xFFFD));
    }
    return out;
}

// A byte order mark picks UTF-8 or either UTF-16 order and is removed; without one, strict UTF-8
// is tried and any invalid sequence sends the whole input to Windows-1254 instead. Plain ASCII
// decodes the same either way.
QString coz(const QByteArray& veri)
{
    if (veri.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(veri.mid(3));
    if (veri.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringConverter::Utf16LE);
        return d(veri.mid(2));
    }
    if (veri.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringConverter::Utf16BE);
        return d(veri.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString s = utf8(veri);
    if (!utf8.hasError())
        return s;
    return cp1254(veri);
}

// The separator of the first line: the most frequent of ";", tab and "," outside quotes (";" on a tie,
// as Turkish Excel writes), none when the line has none.
QChar ayracBul(const QString& metin)
{
    // Only the first line outside quotes is counted: for a;b,c;d semicolons win 2 to 1, and in
    // "1,5";x the quoted comma is ignored. A tab beats a comma on a tie.
    int noktaliVirgul = 0, sekme = 0, virgul = 0;
    bool tirnak = false;
    for (const QChar c : metin) {
        if (c == u'"')
            tirnak = !tirnak;
        else if (!tirnak && (c == u'\n' || c == u'\r'))
            break;
        else if (!tirnak && c == u';')
            ++noktaliVirgul;
        else if (!tirnak && c == u'\t')
            ++sekme;
        else if (!tirnak && c == u',')
            ++virgul;
    }
    if (noktaliVirgul && noktaliVirgul >= sekme && noktaliVirgul >= virgul)
        return u';';
    if (sekme && sekme >= virgul)
        return u'\t';
    return virgul ? QChar(u',') : QChar();
}

} // namespace

// tirnak is true inside a quoted section; tirnakliydi marks that the current cell was quoted, so
// its spaces are kept rather than trimmed.
std::optional<Satirlar> CsvOku(const QByteArray& veri, QString* hata, Sinirlar s)
{
    if (veri.size() > s.dosyaBoyutu) {
        yaz(hata, QStringLiteral("Dosya okunamayacak kadar büyük."));
        return std::nullopt;
    }
    const QString metin = coz(veri);
    const QChar ayrac = ayracBul(metin);
    Satirlar out;
    QStringList satir;
    QString hucre;
    bool tirnak = false, tirnakliydi = false;
    auto hucreBitti = [&] {
        // Cells past the column limit are dropped but still end at the separator.
        if (satir.size() < s.sutun)
            satir << (tirnakliydi ? hucre : hucre.trimmed());
        hucre.clear();
        tirnakliydi = false;
    };
    auto satirBitti = [&] {
        hucreBitti();
        return satirBitir(out, satir, s.satir);
    };
    for (qsizetype i = 0; i < metin.size(); ++i) {
        const QChar c = metin[i];
        if (tirnak) {
            if (c == u'"') {
                // A doubled quote inside quotes is one literal quote: "a""b" gives a"b.
                if (i + 1 < metin.size() && metin[i + 1] == u'"') {
                    hucre += u'"';
                    ++i;
                } else {
                    tirnak = false;
                }
            } else {
                hucre += c;
            }
        } else if (c == u'"' && hucre.trimmed().isEmpty()) {
            hucre.clear();
            tirnak = tirnakliydi = true;
        } else if (!ayrac.isNull() && c == ayrac) {
            hucreBitti();
        } else if (c == u'\n' || c == u'\r') {
            // CRLF ends one row, a lone CR or LF also ends one; newlines inside quotes stay in the
            // cell.
            if (c == u'\r' && i + 1 < metin.size() && metin[i + 1] == u'\n')
                ++i;
            if (!satirBitti()) {
                yaz(hata, cokSatir(s.satir));
                return std::nullopt;
            }
        } else {
            hucre += c;
        }
    }
    if (tirnak) {
        yaz(hata, QStringLiteral("Dosya bozuk: kapanmamış bir tırnak var."));
        return std::nullopt;
    }
    // Ends the last line; a file ending in a newline leaves an empty row here, which is not kept.
    if (!satirBitti()) {
        yaz(hata, cokSatir(s.satir));
        return std::nullopt;
    }
    return out;
}

std::optional<Satirlar> DosyaOku(const QString& yol, QString* hata, Sinirlar s)
{
    const QString uzanti = QFileInfo(yol).suffix().toLower();
    // The extension is compared in lower case; "txt" is read as CSV.
    if (uzanti != u"xlsx" && uzanti != u"csv" && uzanti != u"txt") {
        yaz(hata, QStringLiteral("Yalnızca Excel (xlsx) ve CSV dosyaları okunabilir."));
        return std::nullopt;
    }
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) {
        yaz(hata, QStringLiteral("Dosya açılamadı: %1").arg(f.errorString()));
        return std::nullopt;
    }
    if (f.size() > s.dosyaBoyutu) {
        yaz(hata, QStringLiteral("Dosya okunamayacak kadar büyük."));
        return std::nullopt;
    }
    // Reads at most one byte past the limit, so a file that grew after the size check still fails
    // the readers' own size test.
    const QByteArray veri = f.read(s.dosyaBoyutu + 1);
    if (uzanti == u"xlsx")
        return XlsxOku(veri, hata, s);
    return CsvOku(veri, hata, s);
}

} // namespace tablo
