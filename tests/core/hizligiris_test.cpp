// A quick order's list: pasted text into lines of code and quantity, and the workbook and CSV readers
// (with damaged and hostile files).
#include "core/hizligiris.h"
#include "core/tablooku.h"
#include "core/zip.h"

#include <QTemporaryDir>

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

using hizli::GirisSatiri;

// ---------------------------------------------------------------------------------------------
// Pasted text

struct Durum {
    const char* metin;      // one line
    const char* kod;        // expected code
    double miktar;          // expected quantity when valid
    const char* hata;       // expected start of the reason, nullptr when valid
};

// Each entry is one pasted line, and MetniCoz must return exactly one line for it. For a valid
// line the code and quantity are compared. For an invalid line only the code and the start of the
// reason are compared. The table's 0 quantity for invalid lines is never checked.
TEST(HizliGiris, SatirlarAyrilir)
{
    // Tab, semicolon, comma and blank all separate code from quantity. A line with only a code
    // gets quantity 1. Dot or comma can each be the decimal mark when the other groups thousands,
    // so "1.250,5" reads as 1250.5 and "1,250.5" also reads as 1250.5. A bare "1.250" is refused
    // because it could be either 1250 or 1,25.
    const Durum durumlar[] = {
        {"ABC123\t4", "ABC123", 4, nullptr},
        {"ABC123;4", "ABC123", 4, nullptr},
        {"ABC123 ; 2,5", "ABC123", 2.5, nullptr},
        {"ABC123,4", "ABC123", 4, nullptr},
        {"ABC123,1,5", "ABC123", 1.5, nullptr},
        {"ABC123, 3", "ABC123", 3, nullptr},
        {"ABC123 4", "ABC123", 4, nullptr},
        {"ABC123    1,5", "ABC123", 1.5, nullptr},
        {"ABC123 1.5", "ABC123", 1.5, nullptr},
        {"ABC123 1.250,5", "ABC123", 1250.5, nullptr},
        {"ABC123\t1.250.000", "ABC123", 1250000, nullptr},
        {"ABC123\t1,250.5", "ABC123", 1250.5, nullptr},
        {"  ABC123  ", "ABC123", 1, nullptr},
        // Codes with blanks and hyphens stay whole: a long number or a word is part of the code.
        {"FRE SS 57070", "FRE SS 57070", 1, nullptr},
        {"FRE SS 57070 2", "FRE SS 57070", 2, nullptr},
        {"FRE-SS-57070 12", "FRE-SS-57070", 12, nullptr},
        {"FRE SS 57070,3", "FRE SS 57070", 3, nullptr},
        {"0 986 452 041", "0 986 452 041", 1, nullptr},
        {"0 986 452 041\t6", "0 986 452 041", 6, nullptr},
        {"BKR 0123", "BKR 0123", 1, nullptr},
        {"KOD\tAçıklama sütunu\t7", "KOD", 7, nullptr},
        {"KOD\t5\t", "KOD", 5, nullptr},
        {"KOD\t", "KOD", 1, nullptr},
        // Quantities that cannot be ordered keep their line with the reason.
        {"ABC123 0", "ABC123", 0, "Miktar sıfır"},
        {"ABC123;0,0", "ABC123", 0, "Miktar sıfır"},
        {"ABC123 -2", "ABC123", 0, "Miktar eksi"},
        {"ABC123;iki", "ABC123", 0, "Miktar sayı değil"},
        {"ABC123\t1,5,5", "ABC123", 0, "Miktar sayı değil"},
        {"ABC123\t12.34.5", "ABC123", 0, "Miktar sayı değil"},
        {"ABC123,adet", "ABC123", 0, "Miktar sayı değil"},
        {"ABC123\t1.250", "ABC123", 0, "Miktar belirsiz: 1.250 yerine 1250 ya da 1,25"},
        {"ABC123\t5000000000", "ABC123", 0, "Miktar çok büyük"},
        {";4", "", 0, "Kod yazılmamış"},
    };
    for (const Durum& d : durumlar) {
        // Names the pasted line in any failure, since every case runs in this one loop.
        SCOPED_TRACE(d.metin);
        const std::vector<GirisSatiri> s = hizli::MetniCoz(QString::fromUtf8(d.metin));
        // ASSERT rather than EXPECT, so that s[0] below is never read from an empty result.
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].kod, QString::fromUtf8(d.kod));
        if (d.hata) {
            EXPECT_FALSE(s[0].gecerli());
            // The reason is matched by its start only, so the code may add detail after the
            // expected words.
            EXPECT_TRUE(s[0].hata.startsWith(QString::fromUtf8(d.hata))) << s[0].hata.toStdString();
        } else {
            EXPECT_TRUE(s[0].gecerli()) << s[0].hata.toStdString();
            EXPECT_DOUBLE_EQ(s[0].miktar, d.miktar);
        }
    }
    // A control character in a code (a damaged file's NUL) marks that line only; the server would
    // refuse the whole list for it.
    const std::vector<GirisSatiri> nul =
        hizli::MetniCoz(QStringLiteral("ABC") + QChar(0) + QStringLiteral("123\t2\nKOD\t3"));
    ASSERT_EQ(nul.size(), 2u);
    EXPECT_EQ(nul[0].hata, u"Kodda geçersiz karakter var");
    EXPECT_TRUE(nul[1].gecerli());
}

TEST(HizliGiris, BosSatirlarVeBasliklarAtlanirNumaralarKalir)
{
    const std::vector<GirisSatiri> s =
        hizli::MetniCoz(QStringLiteral("Ürün Kodu\tADET\r\n\r\nAAA\t2\r\n   \n\tBBB\nCCC 3\n"));
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].no, 3);
    EXPECT_EQ(s[0].kod, u"AAA");
    EXPECT_EQ(s[1].no, 5);
    EXPECT_EQ(s[1].hata, u"Kod yazılmamış"); // a tab first: the first field is the code, and it is empty
    EXPECT_EQ(s[2].no, 6);
    EXPECT_EQ(s[2].miktar, 3);
    // A caption row is only a caption row at the top.
    EXPECT_EQ(hizli::MetniCoz(QStringLiteral("AAA\t2\nKod\tMiktar")).size(), 2u);
    // A code longer than a part number can be is refused, not cut.
    EXPECT_FALSE(hizli::MetniCoz(QString(80, u'X')).at(0).gecerli());
}

// BaslikSutunlari gives zero-based column indexes for code and quantity, with -1 when no caption
// fits. "STOK KODU"/"MİKTAR" and "ürün kodu"/"Adet" are both found, so dotted capital İ and case
// make no difference.
TEST(HizliGiris, BasliklarTurkceHarfVeBuyukKucukHarfGozetmez)
{
    struct B {
        QStringList basliklar;
        int kod, miktar;
    };
    const B durumlar[] = {
        {{QStringLiteral("Sıra"), QStringLiteral("STOK KODU"), QStringLiteral("Açıklama"), QStringLiteral("MİKTAR")}, 1, 3},
        {{QStringLiteral("ürün kodu"), QStringLiteral("Adet")}, 0, 1},
        {{QStringLiteral("Parça No."), QStringLiteral("Sipariş Miktarı")}, 0, 1},
        // The code is preferred to the barcode and the OEM number.
        {{QStringLiteral("OEM"), QStringLiteral("Barkod"), QStringLiteral("Kod"), QStringLiteral("adet")}, 2, 3},
        {{QStringLiteral("OEM No"), QStringLiteral("Barkod")}, 1, -1},
        {{QStringLiteral("A"), QStringLiteral("B")}, -1, -1},
    };
    for (const B& b : durumlar) {
        SCOPED_TRACE(b.basliklar.join(u'|').toStdString());
        const hizli::Sutunlar s = hizli::BaslikSutunlari(b.basliklar);
        EXPECT_EQ(s.kod, b.kod);
        EXPECT_EQ(s.miktar, b.miktar);
    }
}

TEST(HizliGiris, TablodanMetneVeGeri)
{
    const std::vector<QStringList> tablo = {
        {QStringLiteral("Kod"), QStringLiteral("Ad"), QStringLiteral("Miktar")},
        {QStringLiteral("FRE SS 57070"), QStringLiteral("Balata"), QStringLiteral("2,125")},
        {QString(), QString(), QString()},
        {QStringLiteral("X-1"), QStringLiteral("Y")}, // no quantity cell: 1
        {QStringLiteral("X-2"), QString(), QStringLiteral("adet")},
    };
    // Code from column 0, quantity from column 2. The five rows give three lines: the caption row
    // and the all-blank row do not appear. A row too short to have a quantity cell gets 1.
    const std::vector<GirisSatiri> s = hizli::TablodanSatirlar(tablo, 0, 2, true);
    ASSERT_EQ(s.size(), 3u);
    // Writing the lines back to text and parsing that text must give the same codes, quantities
    // and reasons.
    const std::vector<GirisSatiri> geri = hizli::MetniCoz(hizli::SatirlariMetneYaz(s));
    ASSERT_EQ(geri.size(), 3u);
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(geri[i].kod, s[i].kod);
        EXPECT_EQ(geri[i].miktar, s[i].miktar);
        EXPECT_EQ(geri[i].hata, s[i].hata);
    }
    // The cell "2,125" is read as 2.125, with the comma as decimal mark. It must survive the trip
    // through text unchanged.
    EXPECT_EQ(geri[0].miktar, 2.125);
    EXPECT_EQ(geri[1].miktar, 1);
    // "adet" is not a number, so the line stays invalid and keeps its reason after the round trip.
    EXPECT_FALSE(geri[2].gecerli());
}

// ---------------------------------------------------------------------------------------------
// Workbooks, made here byte by byte so that damaged ones can be made too

struct Parca {
    // Entry name inside the archive.
    QByteArray ad;
    QByteArray icerik;
    // true stores the entry deflated (method 8); false stores the raw bytes (method 0).
    bool sikistir = true;
};

// Makes raw deflate data: negative window bits leave out the zlib header and trailer, as zip
// entries expect. The output buffer is compressBound plus slack, so a single Z_FINISH call fits
// everything. It is then cut to total_out.
QByteArray deflate(const QByteArray& b)
{
    QByteArray out(int(compressBound(uLong(b.size()))) + 64, 0);
    z_stream z;
    std::memset(&z, 0, sizeof z);
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.constData()));
    z.avail_in = uInt(b.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// Appends the low n bytes of v, least significant first. For example, v = 0x02014b50 with n = 4
// appends 0x50, 0x4B, 0x01, 0x02.
void le(QByteArray& b, quint32 v, int n)
{
    for (int i = 0; i < n; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A zip archive; acikBoyu overrides an entry's declared unpacked size (to make a lying entry).
QByteArray zipYap(const std::vector<Parca>& parcalar, std::optional<quint32> acikBoyu = {})
{
    // out collects local headers and their data. dizin collects the matching central directory
    // records, which are appended after the last entry.
    QByteArray out, dizin;
    for (const Parca& p : parcalar) {
        const QByteArray veri = p.sikistir ? deflate(p.icerik) : p.icerik;
        // The CRC is taken over the unpacked content, so it stays correct whether or not the entry
        // is deflated.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(p.icerik.constData()), uInt(p.icerik.size())));
        // When set, the override replaces the declared unpacked size of every entry, in both
        // headers.
        const quint32 acik = acikBoyu.value_or(quint32(p.icerik.size()));
        // Offset of this local header, written into the central record so that a reader can locate
        // the entry.
        const quint32 yer = quint32(out.size());
        // Local header: signature, version 20, flags 0, method, then time and date as 0.
        le(out, 0x04034b50, 4); le(out, 20, 2); le(out, 0, 2); le(out, p.sikistir ? 8 : 0, 2); le(out, 0, 4);
        le(out, crc, 4); le(out, quint32(veri.size()), 4); le(out, acik, 4); le(out, quint32(p.ad.size()), 2);
        le(out, 0, 2);
        out += p.ad + veri;
        // Central record: signature, versions made-by and needed, flags, method, time/date, CRC,
        // sizes, name length, then empty extra, comment, disk, attributes and the local header
        // offset.
        le(dizin, 0x02014b50, 4); le(dizin, 20, 2); le(dizin, 20, 2); le(dizin, 0, 2); le(dizin, p.sikistir ? 8 : 0, 2);
        le(dizin, 0, 4); le(dizin, crc, 4); le(dizin, quint32(veri.size()), 4); le(dizin, acik, 4);
        le(dizin, quint32(p.ad.size()), 2); le(dizin, 0, 2); le(dizin, 0, 2); le(dizin, 0, 2); le(dizin, 0, 2);
        le(dizin, 0, 4); le(dizin, yer, 4);
        dizin += p.ad;
    }
    // End record: disk numbers 0, entry count twice, directory size, directory offset, comment
    // length 0.
    const quint32 dizinYeri = quint32(out.size());
    out += dizin;
    le(out, 0x06054b50, 4); le(out, 0, 2); le(out, 0, 2); le(out, quint32(parcalar.size()), 2);
    le(out, quint32(parcalar.size()), 2); le(out, quint32(dizin.size()), 4); le(out, dizinYeri, 4); le(out, 0, 2);
    return out;
}

// A workbook whose first sheet (by the workbook's order, not its file name) is `sayfa`.
QByteArray kitap(const QByteArray& sayfa, const QByteArray& ortak = {})
{
    // The workbook lists "Liste" first, and rId7 points to sheet2.xml through an absolute target.
    // sheet1.xml holds "YANLIS", so a reader that picks the sheet by file name or by first
    // relationship returns the wrong rows. sheet2 is stored undeflated, so its bytes appear
    // verbatim in the archive; the CRC case below depends on that.
    std::vector<Parca> p = {
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Liste\" sheetId=\"2\" r:id=\"rId7\"/><sheet name=\"Diger\" sheetId=\"1\" r:id=\"rId1\"/>"
         "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId7\" Type=\"x/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>YANLIS"
                                     "</t></is></c></row></sheetData></worksheet>"},
        {"xl/worksheets/sheet2.xml", sayfa, false},
    };
    // The shared string part is added only when given; the "paylasilan yok" case relies on its
    // absence.
    if (!ortak.isEmpty())
        p.push_back({"xl/sharedStrings.xml", ortak});
    return zipYap(p);
}

// Index 2 is rich text, so its runs "FRE " and "SS 57070" must join into "FRE SS 57070", and the
// phonetic rPh text "x" must be left out. Index 3 keeps its inner blank.
const QByteArray kOrtak = "<sst><si><t>Stok Kodu</t></si><si><t>Miktar</t></si>"
                          "<si><r><t>FRE </t></r><r><t>SS 57070</t></r><rPh><t>x</t></rPh></si>"
                          "<si><t xml:space=\"preserve\">Ürün Ş</t></si></sst>";

// Row 3 is absent and row 6 holds only an empty cell, so neither appears in the result. C1 without
// B1 leaves an empty middle cell. Cells in row 5 without an r attribute take the next column.
// Numbers come back with a decimal comma: 2.125 becomes "2,125", 1E3 becomes "1000", and
// 0.30000000000000004 becomes "0,3". 8690000000001 stays whole.
TEST(TabloOku, XlsxIlkSayfaPaylasilanVeSatirIciMetinlerSayilarHucreYerleri)
{
    const QByteArray sayfa =
        "<worksheet><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"C2\"><v>2.125</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>OEM 1</t></is></c><c r=\"B4\" t=\"s\"><v>3</v></c>"
        "<c r=\"C4\" t=\"n\"><v>1E3</v></c></row>"
        "<row r=\"5\"><c r=\"A5\"><v>8690000000001</v></c><c t=\"str\"><v>f</v></c><c><v>0.30000000000000004</v></c></row>"
        "<row r=\"6\"><c r=\"A6\"/></row>"
        "</sheetData></worksheet>";
    QString hata;
    const std::optional<tablo::Satirlar> t = tablo::XlsxOku(kitap(sayfa, kOrtak), &hata);
    ASSERT_TRUE(t) << hata.toStdString();
    const tablo::Satirlar beklenen = {
        {QStringLiteral("Stok Kodu"), QString(), QStringLiteral("Miktar")},
        {QStringLiteral("FRE SS 57070"), QString(), QStringLiteral("2,125")},
        {QStringLiteral("OEM 1"), QStringLiteral("Ürün Ş"), QStringLiteral("1000")},
        {QStringLiteral("8690000000001"), QStringLiteral("f"), QStringLiteral("0,3")},
    };
    EXPECT_EQ(*t, beklenen);
}

TEST(TabloOku, BozukVeSaldirganDosyalarTurkceHataVerir)
{
    const QByteArray sayfa = "<worksheet><sheetData><row><c t=\"s\"><v>0</v></c></row></sheetData></worksheet>";
    const QByteArray iyi = kitap(sayfa, kOrtak);
    // The undamaged workbook must read, so each failure below comes from its damage alone.
    ASSERT_TRUE(tablo::XlsxOku(iyi, nullptr));

    // Half the bytes: the central directory and end record are gone.
    QByteArray kesik = iyi.left(iyi.size() / 2);
    QByteArray crcBozuk = iyi; // a letter of the stored sheet changed
    // Changes one byte inside the stored sheet, so its data no longer matches the CRC in the
    // headers.
    crcBozuk[crcBozuk.indexOf(sayfa) + 20] = 'Z';
    // 100000 bytes that claim to unpack to 100.
    const QByteArray yalanci = zipYap({{"xl/worksheets/sheet1.xml", QByteArray(100000, 'a')}}, 100);
    // One byte that claims to unpack to 0x7FFFFFFF. Its reason must be the size one, not the
    // corrupt-file one.
    const QByteArray dev = zipYap({{"xl/worksheets/sheet1.xml", "x"}}, 0x7FFFFFFF);
    // Twenty stored entries, p0 to p19, checked below against an archive limit of 10.
    std::vector<Parca> cokParca;
    for (int i = 0; i < 20; ++i)
        cokParca.push_back({QByteArray("p") + QByteArray::number(i), "x", false});
    // Thirty rows against the row limit of 20 set below. The reason quotes that limit.
    QByteArray cokSatir = "<worksheet><sheetData>";
    for (int i = 0; i < 30; ++i)
        cokSatir += "<row><c t=\"inlineStr\"><is><t>A</t></is></c></row>";
    cokSatir += "</sheetData></worksheet>";

    struct K {
        const char* ad;
        QByteArray veri;
        tablo::Sinirlar s;
        const char* hata;
    };
    tablo::Sinirlar az;
    az.satir = 20;
    tablo::Sinirlar azMetin;
    // Three si items against a limit of 2.
    azMetin.ortakMetin = 2;
    const K durumlar[] = {
        {"bos", QByteArray(), {}, "Dosya bozuk"},
        {"zip degil", QByteArray("PK\x03\x04 this is no archive at all, not even close ......"), {}, "Dosya bozuk"},
        {"kesik", kesik, {}, "Dosya bozuk"},
        {"crc", crcBozuk, {}, "Dosya bozuk"},
        {"acik boyu yalan", yalanci, {}, "Dosya bozuk"},
        {"dev girdi", dev, {}, "Dosya okunamayacak kadar büyük"},
        {"paylasilan yok", kitap(sayfa), {}, "Dosya bozuk"},
        {"xml bozuk", kitap("<worksheet><sheetData><row><c><v>1</v></row>"), {}, "Dosya bozuk"},
        {"hucre adresi", kitap("<worksheet><sheetData><row><c r=\"ABCD1\"><v>1</v></c></row></sheetData></worksheet>"),
         {}, "Dosya bozuk"},
        {"cok satir", kitap(cokSatir), az, "Dosyada 20 satırdan fazla"},
        {"cok ortak metin", kitap(sayfa, "<sst><si><t>A</t></si><si/><si/></sst>"), azMetin, "Dosyada okunamayacak kadar çok metin"},
    };
    for (const K& k : durumlar) {
        SCOPED_TRACE(k.ad);
        QString hata;
        // Every case must fail, and its reason must start with the expected words.
        EXPECT_FALSE(tablo::XlsxOku(k.veri, &hata, k.s));
        EXPECT_TRUE(hata.startsWith(QString::fromUtf8(k.hata))) << hata.toStdString();
    }
    // The archive reader is checked on its own here, with its own entry limit and exact message.
    zip::Arsiv a;
    zip::Sinirlar zs;
    zs.girdiSayisi = 10;
    QString hata;
    EXPECT_FALSE(a.ac(zipYap(cokParca), &hata, zs));
    EXPECT_EQ(hata, u"Dosyada çok fazla parça var; okunmadı.");
    // Far-away columns are left out, not grown into.
    const std::optional<tablo::Satirlar> genis = tablo::XlsxOku(
        kitap("<worksheet><sheetData><row><c r=\"A1\"><v>1</v></c><c r=\"XFD1\"><v>2</v></c></row></sheetData></worksheet>"),
        nullptr);
    ASSERT_TRUE(genis);
    EXPECT_EQ(genis->at(0), QStringList{QStringLiteral("1")});
}

// Rows of UTF-8 texts.
tablo::Satirlar T(std::initializer_list<std::initializer_list<const char*>> satirlar)
{
    tablo::Satirlar out;
    for (const auto& s : satirlar) {
        QStringList l;
        for (const char* h : s)
            l << QString::fromUtf8(h);
        out.push_back(l);
    }
    return out;
}

// Each file's separator is found from its content: semicolon, comma or tab. A UTF-8 mark is
// dropped, and fully blank lines are skipped. Doubled quotes inside quotes give one quote, and a
// quoted newline stays in the cell. The windows-1254 case expects its bytes read in that Turkish
// code page.
TEST(TabloOku, CsvAyracKodlamaTirnaklar)
{
    struct C {
        const char* ad;
        QByteArray veri;
        tablo::Satirlar beklenen;
    };
    const C durumlar[] = {
        {"noktali virgul, utf8 isaretli", "\xEF\xBB\xBFKod;Miktar\r\nFRE SS 57070;1,5\r\n\r\n\"A;B\";\"2\"\r\n",
         T({{"Kod", "Miktar"}, {"FRE SS 57070", "1,5"}, {"A;B", "2"}})},
        {"virgul, tirnak icinde satir ve tirnak", "Kod,Adet\n\"X \"\"1\"\"\nY\",\"1,5\"\n",
         T({{"Kod", "Adet"}, {"X \"1\"\nY", "1,5"}})},
        {"sekme", "Kod\tAdet\nA-1\t3\n", T({{"Kod", "Adet"}, {"A-1", "3"}})},
        {"tek sutun", "A-1\nB-2", T({{"A-1"}, {"B-2"}})},
        {"windows-1254", "\xDCr\xFCn Kodu;Miktar\n\xDE\xFD\xF0\xDD;2\n",
         T({{"Ürün Kodu", "Miktar"}, {"Şığİ", "2"}})},
        {"utf-16", QByteArray("\xFF\xFE" "K\0;\0" "2\0", 8), T({{"K", "2"}})},
    };
    for (const C& c : durumlar) {
        SCOPED_TRACE(c.ad);
        QString hata;
        const std::optional<tablo::Satirlar> t = tablo::CsvOku(c.veri, &hata);
        ASSERT_TRUE(t) << hata.toStdString();
        EXPECT_EQ(*t, c.beklenen);
    }
    QString hata;
    // The quote opened on the second line never closes, so the whole file is refused.
    EXPECT_FALSE(tablo::CsvOku("Kod;Miktar\n\"A;1\n", &hata));
    EXPECT_EQ(hata, u"Dosya bozuk: kapanmamış bir tırnak var.");
    tablo::Sinirlar az;
    az.satir = 2;
    // Three filled lines against a limit of 2.
    EXPECT_FALSE(tablo::CsvOku("a\nb\nc\n", &hata, az));
    EXPECT_EQ(hata, u"Dosyada 2 satırdan fazla dolu satır var; okunmadı.");
}

TEST(TabloOku, DosyaAdinaGoreVeDiskHatalari)
{
    QTemporaryDir dir;
    QString hata;
    // DosyaOku picks its reader from the extension. The xlsx name passes that check, so the reason
    // comes from opening the missing file.
    EXPECT_FALSE(tablo::DosyaOku(dir.filePath(QStringLiteral("yok.xlsx")), &hata));
    EXPECT_TRUE(hata.startsWith(u"Dosya açılamadı")) << hata.toStdString();
    // This file does not exist either, yet the reason is about the format, so the extension is
    // checked before the file is opened.
    EXPECT_FALSE(tablo::DosyaOku(dir.filePath(QStringLiteral("liste.xls")), &hata));
    EXPECT_EQ(hata, u"Yalnızca Excel (xlsx) ve CSV dosyaları okunabilir.");
    QFile f(dir.filePath(QStringLiteral("liste.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Kod;Miktar\nA;2\n");
    f.close();
    const std::optional<tablo::Satirlar> t = tablo::DosyaOku(f.fileName(), &hata);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->size(), 2u);
    // Columns are zero-based: 0 is A, 25 is Z, 26 is AA and 27 is AB.
    EXPECT_EQ(tablo::SutunHarfi(0), u"A");
    EXPECT_EQ(tablo::SutunHarfi(27), u"AB");
}

} // namespace
