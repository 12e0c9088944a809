// Reading a quick order's list.
#include "core/hizligiris.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace hizli {

namespace {

// An empty view is not digits; only ASCII 0 to 9 count.
bool rakamlar(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Digits grouped by three after the first group of 1 to 3 ("1.250.000"), the separator given.
bool gruplu(QStringView s, QChar ayrac)
{
    // With '.', "1.250.000" splits into 1, 250 and 000 and passes; "1250.000" fails on its 4-digit
    // first group, and "12" fails with one part.
    const QList<QStringView> parcalar = s.split(ayrac);
    if (parcalar.size() < 2 || parcalar[0].size() > 3 || !rakamlar(parcalar[0]))
        return false;
    for (qsizetype i = 1; i < parcalar.size(); ++i)
        if (parcalar[i].size() != 3 || !rakamlar(parcalar[i]))
            return false;
    return true;
}

// Folds a caption for comparison: Turkish letters to plain ones, lower case, only letters and digits.
QString katla(const QString& s)
{
    QString out;
    out.reserve(s.size());
    // "Stok Kodu" folds to "stokkodu" and "Miktarı" to "miktari": blanks and punctuation are
    // dropped.
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'İ': case u'I': case u'ı': c = u'i'; break;
        case u'Ğ': case u'ğ': c = u'g'; break;
        case u'Ü': case u'ü': c = u'u'; break;
        case u'Ş': case u'ş': c = u's'; break;
        case u'Ö': case u'ö': c = u'o'; break;
        case u'Ç': case u'ç': c = u'c'; break;
        default: c = c.toLower();
        }
        if (c.isLetterOrNumber())
            out += c;
    }
    return out;
}

// The captions known for each column, in order of preference, folded.
const QStringList& kodBasliklari()
{
    static const QStringList l = {QStringLiteral("kod"),          QStringLiteral("kodu"),
                                  QStringLiteral("stokkodu"),     QStringLiteral("stokkod"),
                                  QStringLiteral("urunkodu"),     QStringLiteral("urunkod"),
                                  QStringLiteral("malzemekodu"),  QStringLiteral("parcano"),
                                  QStringLiteral("parcanumarasi"), QStringLiteral("parcakodu"),
                                  QStringLiteral("urunno"),       QStringLiteral("refno"),
                                  QStringLiteral("referans"),     QStringLiteral("referansno"),
                                  QStringLiteral("ureticikodu"),  QStringLiteral("partno"),
                                  QStringLiteral("code"),         QStringLiteral("barkod"),
                                  QStringLiteral("barcode"),      QStringLiteral("oem"),
                                  QStringLiteral("oemno"),        QStringLiteral("oemkodu")};
    return l;
}
const QStringList& miktarBasliklari()
{
    static const QStringList l = {QStringLiteral("miktar"),        QStringLiteral("miktari"),
                                  QStringLiteral("adet"),          QStringLiteral("adedi"),
                                  QStringLiteral("siparismiktari"), QStringLiteral("siparisadedi"),
                                  QStringLiteral("qty"),           QStringLiteral("quantity")};
    return l;
}

// The candidates' order decides, not the columns': for the captions barkod and kod, "kod" comes
// first in the list, so 1 is returned.
int bul(const QStringList& katli, const QStringList& aday)
{
    for (const QString& a : aday) {
        const qsizetype i = katli.indexOf(a);
        if (i >= 0)
            return int(i);
    }
    return -1;
}

// Whether a blank-separated last word is written as a quantity (see MetniCoz).
bool miktarBicimi(const QString& w)
{
    // A sign, then 0, 1 to 4 digits without a leading zero, or dot-grouped thousands, then an
    // optional fraction: "12" and "1.250" match, "12345" does not, so "ABC 12345" stays one code.
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(0|[1-9][0-9]{0,3}|[1-9][0-9]{0,2}(\\.[0-9]{3})+)([.,][0-9]+)?$"));
    return re.match(w).hasMatch();
}

// "1.250" as the Turkish fraction it may have meant: "1,25".
QString kesirli(QString s)
{
    // "1.250" becomes "1,250" and then "1,25"; "2.000" becomes "2,", then "2".
    s.replace(u'.', u',');
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u','))
        s.chop(1);
    return s;
}

} // namespace

std::optional<double> MiktarOku(const QString& yazi, bool* belirsiz)
{
    // Blanks are removed anywhere, so "1 250" reads as 1250.
    if (belirsiz)
        *belirsiz = false;
    QString s = yazi.trimmed();
    s.remove(u' ');
    s.remove(QChar(0x00A0)); // a workbook's grouping blank
    if (s.isEmpty())
        return std::nullopt;
    bool eksi = false;
    // The sign is taken off first; "+" is accepted and gives a positive value.
    if (s.front() == u'-' || s.front() == u'+') {
        eksi = s.front() == u'-';
        s.remove(0, 1);
    }
    const qsizetype virgul = s.count(u',');
    const qsizetype nokta = s.count(u'.');
    QString tam = s, kesir;
    // "1.250,5": the comma comes last, so it is the decimal separator; "1.250" must be grouped by
    // dots, which gives 1250.5.
    if (virgul && nokta) {
        // Both: the last one is the decimal separator, the other groups thousands.
        const qsizetype v = s.lastIndexOf(u','), n = s.lastIndexOf(u'.');
        const QChar ondalik = v > n ? u',' : u'.';
        const QChar grup = v > n ? u'.' : u',';
        // "1.2,3,4" has two of its decimal separator and is refused.
        if (s.count(ondalik) != 1)
            return std::nullopt;
        const qsizetype i = s.indexOf(ondalik);
        tam = s.left(i);
        kesir = s.mid(i + 1);
        if (!gruplu(tam, grup))
            return std::nullopt;
        tam.remove(grup);
    } else if (virgul || nokta) {
        const QChar ayrac = virgul ? u',' : u'.';
        // "1.250.000" and "1,250,000" both read as 1250000.
        if (s.count(ayrac) > 1) {
            if (!gruplu(s, ayrac))
                return std::nullopt;
            tam = QString(s).remove(ayrac);
        } else {
            const qsizetype i = s.indexOf(ayrac);
            tam = s.left(i);
            kesir = s.mid(i + 1);
            // A single dot followed by exactly 3 digits after a nonzero whole part, as in "1.250",
            // may be thousands or a fraction, so it is refused as ambiguous; "0.250" reads as 0.25
            // and "1,250" as 1.25.
            if (ayrac == u'.' && kesir.size() == 3 && rakamlar(tam) && tam != u"0" && rakamlar(kesir)) {
                if (belirsiz)
                    *belirsiz = true;
                return std::nullopt;
            }
        }
    }
    // ".5" reads as 0.5.
    if (tam.isEmpty())
        tam = QStringLiteral("0");
    // At most 15 whole digits, which a double holds exactly.
    if (!rakamlar(tam) || (!kesir.isEmpty() && !rakamlar(kesir)) || tam.size() > 15)
        return std::nullopt;
    bool ok = false;
    const double v = (kesir.isEmpty() ? tam : tam + u'.' + kesir).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return eksi ? -v : v;
}

// The checks run in order: empty, longer than kKodUzunlugu, then any control character; an empty
// result means all three passed.
QString KodHatasi(const QString& kod)
{
    if (kod.isEmpty())
        return QStringLiteral("Kod yazılmamış");
    if (kod.size() > kKodUzunlugu)
        return QStringLiteral("Kod çok uzun (en çok %1 karakter)").arg(kKodUzunlugu);
    if (std::any_of(kod.cbegin(), kod.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("Kodda geçersiz karakter var");
    return {};
}

GirisSatiri SatirKur(int no, const QString& kod, const QString& miktarYazi)
{
    GirisSatiri s;
    s.no = no;
    // simplified trims the code and collapses inner runs of blanks: "  AB   12 " becomes "AB 12".
    s.kod = kod.simplified();
    s.miktarYazi = miktarYazi.trimmed();
    s.hata = KodHatasi(s.kod);
    if (!s.gecerli())
        return s;
    // A line without a quantity orders 1.
    if (s.miktarYazi.isEmpty()) {
        s.miktar = 1;
        return s;
    }
    bool belirsiz = false;
    const std::optional<double> m = MiktarOku(s.miktarYazi, &belirsiz);
    // For "1.250" the message offers "1250" and "1,25"; the value checks that follow are zero,
    // then negative, then 1e9 or more.
    if (!m)
        s.hata = belirsiz ? QStringLiteral("Miktar belirsiz: %1 yerine %2 ya da %3 yazınız")
                                .arg(s.miktarYazi, QString(s.miktarYazi).remove(u'.'), kesirli(s.miktarYazi))
                          : QStringLiteral("Miktar sayı değil: %1").arg(s.miktarYazi);
    else if (*m == 0)
        s.hata = QStringLiteral("Miktar sıfır olamaz");
    else if (*m < 0)
        s.hata = QStringLiteral("Miktar eksi olamaz");
    else if (*m >= 1e9)
        s.hata = QStringLiteral("Miktar çok büyük");
    else
        s.miktar = *m;
    return s;
}

namespace {

// A line split into its code and the quantity as written (see MetniCoz).
std::pair<QString, QString> ayir(const QString& satir)
{
    // A tab is tried before a semicolon, and the first one present decides; the quantity is the
    // last non-blank field after the first, so "ABC;2;;" gives 2, and field 0 is never the
    // quantity.
    for (const QChar ayrac : {QChar(u'\t'), QChar(u';')}) {
        if (!satir.contains(ayrac))
            continue;
        const QStringList f = satir.split(ayrac);
        QString miktar;
        for (qsizetype i = f.size() - 1; i > 0 && miktar.isEmpty(); --i)
            miktar = f[i].trimmed();
        return {f[0], miktar};
    }
    // Without those, a last word shaped as a quantity splits off: "ABC 12 2" gives the code "ABC
    // 12" and the quantity "2".
    const QString s = satir.trimmed();
    const qsizetype bosluk = s.lastIndexOf(u' ');
    if (bosluk > 0 && miktarBicimi(s.mid(bosluk + 1))) {
        QString kod = s.left(bosluk).trimmed();
        while (kod.endsWith(u',')) // "ABC, 2"
            kod.chop(1);
        return {kod, s.mid(bosluk + 1)};
    }
    // Then the first comma splits: "ABC,2" gives "ABC" and "2".
    const qsizetype virgul = s.indexOf(u',');
    if (virgul >= 0)
        return {s.left(virgul), s.mid(virgul + 1)};
    // No separator at all: the whole line is the code and the quantity is empty, so it orders 1.
    return {s, QString()};
}

} // namespace

std::vector<GirisSatiri> MetniCoz(const QString& metin)
{
    std::vector<GirisSatiri> out;
    // CR is removed from each line, so CR LF text reads the same; a row's number counts blank
    // lines too, so it matches the pasted line.
    const QStringList satirlar = metin.split(u'\n');
    bool ilk = true;
    for (qsizetype i = 0; i < satirlar.size(); ++i) {
        QString satir = satirlar[i];
        satir.remove(u'\r');
        if (satir.trimmed().isEmpty())
            continue;
        const auto [kod, miktar] = ayir(satir);
        // Only the first non-blank line can be captions, and it is skipped only when the code
        // caption is its first part and the quantity caption its second, as in "Stok Kodu;Miktar".
        if (ilk) {
            ilk = false;
            const Sutunlar b = BaslikSutunlari({kod, miktar});
            if (b.kod == 0 && b.miktar == 1)
                continue; // the captions of a pasted table
        }
        out.push_back(SatirKur(int(i) + 1, kod, miktar));
    }
    return out;
}

// Each index is -1 when no known caption is found.
Sutunlar BaslikSutunlari(const QStringList& basliklar)
{
    QStringList katli;
    katli.reserve(basliklar.size());
    for (const QString& b : basliklar)
        katli << katla(b);
    Sutunlar s;
    s.kod = bul(katli, kodBasliklari());
    s.miktar = bul(katli, miktarBasliklari());
    return s;
}

std::vector<GirisSatiri> TablodanSatirlar(const std::vector<QStringList>& satirlar, int kodSutunu, int miktarSutunu,
                                          bool baslikVar)
{
    std::vector<GirisSatiri> out;
    // Without a code column no rows are read.
    if (kodSutunu < 0)
        return out;
    // The header row is skipped when present; no is r + 1, the row's number in the sheet.
    for (size_t r = baslikVar ? 1 : 0; r < satirlar.size(); ++r) {
        const QStringList& s = satirlar[r];
        // Rows shorter than a column give empty text there; a row empty in both is skipped, while
        // a quantity without a code becomes a row with the "Kod yazılmamış" error.
        const QString kod = kodSutunu < s.size() ? s[kodSutunu] : QString();
        const QString miktar = miktarSutunu >= 0 && miktarSutunu < s.size() ? s[miktarSutunu] : QString();
        if (kod.trimmed().isEmpty() && miktar.trimmed().isEmpty())
            continue;
        out.push_back(SatirKur(int(r) + 1, kod, miktar));
    }
    return out;
}

QString SatirlariMetneYaz(const std::vector<GirisSatiri>& satirlar)
{
    QStringList out;
    out.reserve(qsizetype(satirlar.size()));
    // Tabs inside the code or quantity become blanks, so MetniCoz splits each line at its single
    // tab; lines are joined with LF only.
    for (const GirisSatiri& s : satirlar) {
        // A tab always, so the code is read back whole whatever it holds.
        QString kod = s.kod;
        out << kod.replace(u'\t', u' ') + u'\t' + QString(s.miktarYazi).replace(u'\t', u' ');
    }
    return out.join(u'\n');
}

} // namespace hizli
